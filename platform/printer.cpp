/*
 * Drives one Qt printer and painter per document: Execute lets the installed chooser or Qt's
 * dialog configure the QPrinter, BeginDoc sets resolution, orientation and full-page mode and
 * lends a new QPainter to the canvas, and EndDoc takes it back. Until the canvas has a painter it
 * only stores font and brush settings. One chooser, held in a function-local static, serves every
 * printer.
 */
#include "platform/printer.h"

#include <QFont>
#include <algorithm>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/owneddialog.h"
#include "platform/qtext.h"

namespace {

TPrintChooser& Chooser() {
  static TPrintChooser chooser;
  return chooser;
}

bool AskUser(QPrinter& printer) {
  TOwnedDialog<QPrintDialog> dialog(&printer);
  return dialog.exec() == QDialog::Accepted;
}

// Unpacks 0x00BBGGRR with red in the low byte: 0x0000FF gives pure red, 0xFFFFFF white.
QColor ColorOf(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

}  // namespace

TPrintChooser SetPrintChooser(TPrintChooser chooser) {
  TPrintChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

TPrintChooser PrintToPdfFile(const std::string& path) {
  // The path is captured by value, so the chooser stays usable after the caller's string is gone.
  return [path](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    return true;
  };
}

// ---- Canvas ------------------------------------------------------------------------------------

void TPrinterCanvas::SetFontName(const std::string& name) {
  fontName_ = name;
  ApplyFont();
}

void TPrinterCanvas::SetFontSize(int points) {
  fontSize_ = points;
  ApplyFont();
}

void TPrinterCanvas::SetFontBold(bool bold) {
  bold_ = bold;
  ApplyFont();
}

void TPrinterCanvas::SetBrushColor(int color) { brushColor_ = color; }

void TPrinterCanvas::ApplyFont() {
  // Font settings made before BeginDoc are only stored; BeginDoc calls this again once the painter
  // exists.
  if (!painter_) return;
  // The size is in 600 dpi device pixels: 10 points give 10 * 600 / 72 = 83 pixels, and max keeps
  // a zero or negative size at 1.
  QFont font(ToQString(fontName_));
  // Points of the 600 dpi device, whatever resolution the printer really has: the painter's
  // scale takes the rest.
  font.setPixelSize(std::max(1, fontSize_ * TPrinter::Resolution / 72));
  font.setBold(bold_);
  painter_->setFont(font);
}

void TPrinterCanvas::FillRect(int left, int top, int right, int bottom) {
  if (!painter_ || right <= left || bottom <= top) return;
  painter_->fillRect(QRect(left, top, right - left, bottom - top), ColorOf(brushColor_));
}

void TPrinterCanvas::TextOut(int x, int y, const std::string& text) {
  if (!painter_) return;
  const QFontMetricsF metrics(painter_->font(), painter_->device());
  painter_->setPen(Qt::black);
  // Qt draws text on its baseline, so the baseline is moved down by the font's ascent to put the
  // line's top at y.
  painter_->drawText(QPointF(x, y + metrics.ascent()), ToQString(text));
}

// ---- Printer -----------------------------------------------------------------------------------

TPrinter::TPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  printer_->setPageSize(QPageSize(QPageSize::A4));
}

TPrinter::~TPrinter() {
  if (printing_) EndDoc();
}

bool TPrinter::Execute() {
  return Chooser() ? Chooser()(*printer_) : AskUser(*printer_);
}

void TPrinter::SetOrientation(TPrinterOrientation orientation) {
  if (printing_) throw EPrinter("Die Ausrichtung kann w\xE4hrend des Druckens nicht ge\xE4ndert werden");
  orientation_ = orientation;
  printer_->setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TPrinter::BeginDoc(const std::string& title) {
  if (printing_) throw EPrinter("Es wird bereits gedruckt");
  // Applied again after Execute, so the orientation chosen through SetOrientation holds over
  // whatever the dialog set.
  printer_->setPageOrientation(orientation_ == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer_->setResolution(Resolution);
  // Device coordinates start at the paper's corner, as the page layouts assume.
  printer_->setFullPage(true);
  printer_->setDocName(ToQString(title));
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    // Without a painter, printing_ stays false and the destructor does not try to end the
    // document.
    painter_.reset();
    throw EPrinter("Der Drucker konnte nicht ge\xF6" "ffnet werden");
  }
  // A printer that keeps its own resolution still gets the 600 dpi layout at its true size.
  const double scale = static_cast<double>(printer_->resolution()) / Resolution;
  if (scale != 1.0) painter_->scale(scale, scale);
  painter_->setPen(Qt::NoPen);
  painter_->setBackgroundMode(Qt::TransparentMode);
  canvas_.painter_ = painter_.get();
  canvas_.ApplyFont();
  printing_ = true;
  pageNumber_ = 1;
}

void TPrinter::NewPage() {
  if (!printing_) throw EPrinter("Es wird nicht gedruckt");
  printer_->newPage();
  ++pageNumber_;
}

void TPrinter::EndDoc() {
  if (!printing_) throw EPrinter("Es wird nicht gedruckt");
  painter_->end();
  // Cleared before the painter is destroyed, so later canvas calls do nothing instead of using a
  // freed painter.
  canvas_.painter_ = nullptr;
  painter_.reset();
  printing_ = false;
}

int TPrinter::PageWidth() const {
  const QSizeF size = printer_->pageLayout().fullRectPoints().size();
  return static_cast<int>(size.width() * Resolution / 72.0 + 0.5);
}

int TPrinter::PageHeight() const {
  const QSizeF size = printer_->pageLayout().fullRectPoints().size();
  return static_cast<int>(size.height() * Resolution / 72.0 + 0.5);
}
