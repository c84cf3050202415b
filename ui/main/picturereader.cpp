#include "ui/main/picturereader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

namespace {

// Decoding a picture of the largest allowed size as 32-bit pixels takes 16 MB; the reader's own
// limit stops a format whose header under-states what it then allocates.
constexpr int kAllocationLimitMb = 32;

QImage ReadLimited(QIODevice& device) {
  QImageReader reader(&device);
  reader.setDecideFormatFromContent(true);
  reader.setAllocationLimit(kAllocationLimitMb);
  const QSize size = reader.size();
  if (!size.isValid() || !PictureSizeAllowed(size.width(), size.height())) return {};
  // A reader may decode another size than its header said; the limits hold for what it gave.
  QImage picture = reader.read();
  if (!picture.isNull() && !PictureSizeAllowed(picture.width(), picture.height())) return {};
  return picture;
}

}  // namespace

bool PictureSizeAllowed(int width, int height) {
  return width > 0 && height > 0 && width <= MaxPictureSide && height <= MaxPictureSide &&
         std::int64_t(width) * height <= MaxPicturePixels;
}

QImage PictureFromBytes(const std::string& bytes) {
  if (bytes.empty() || static_cast<std::int64_t>(bytes.size()) > MaxPictureFileBytes) return {};
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  return ReadLimited(buffer);
}

QImage PictureFromFile(const std::string& path) {
  QFile file(QString::fromLocal8Bit(path.c_str()));
  if (!file.open(QIODevice::ReadOnly) || file.size() > MaxPictureFileBytes) return {};
  return ReadLimited(file);
}
