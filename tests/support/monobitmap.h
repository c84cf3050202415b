#pragma once
// A white one-bit BMP file of the given size, as the service sends logos and sponsors' banners.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <string>

inline std::string MonoBitmap(int width, int height) {
  QImage image(width, height, QImage::Format_Mono);
  image.fill(1);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toStdString();
}
