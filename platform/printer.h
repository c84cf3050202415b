#pragma once
// The printer as the pages print: a print dialog, then a document of pages drawn in the device
// units of a 600 dpi printer (an A4 page is 4961 x 7016 of them standing, 7016 x 4961 lying), with
// one font, one brush and text placed at fixed coordinates.
//
// Where the document goes is chosen by the print dialog. The program asks the user with Qt's
// dialog; tests install a chooser that names a PDF file instead (PrintToPdfFile), so no test ever
// shows the dialog.
#include <functional>
#include <memory>
#include <string>

#include "platform/exception.h"

class QPainter;
class QPrinter;

// The printer could not be opened or a document step came out of order.
class EPrinter : public Exception {
public:
  using Exception::Exception;
};

enum TPrinterOrientation { poPortrait, poLandscape };

// Fills in where and how to print; false when the user cancelled.
using TPrintChooser = std::function<bool(QPrinter& printer)>;
// Installs the chooser (nullptr: Qt's print dialog) and returns the one installed before.
TPrintChooser SetPrintChooser(TPrintChooser chooser);
// A chooser that prints into the PDF file at the path without asking.
TPrintChooser PrintToPdfFile(const std::string& path);

// What the page draws with. Colours are 0x00BBGGRR numbers; text is code page 1252.
class TPrinterCanvas {
public:
  void SetFontName(const std::string& name);
  void SetFontSize(int points);
  void SetFontBold(bool bold);
  void SetBrushColor(int color);
  // The rectangle from (left, top) up to but not including (right, bottom), in the brush's
  // colour, without an outline.
  void FillRect(int left, int top, int right, int bottom);
  // The text with the top of its line at y, starting at x; the background stays as it is.
  void TextOut(int x, int y, const std::string& text);

private:
  friend class TPrinter;
  void ApplyFont();

  QPainter* painter_ = nullptr;
  std::string fontName_ = "Arial";
  int fontSize_ = 10;
  bool bold_ = false;
  int brushColor_ = 0xFFFFFF;
};

class TPrinter {
public:
  // Device units per inch of every document.
  static constexpr int Resolution = 600;

  TPrinter();
  ~TPrinter();  // a document still open is ended
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The print dialog (or the installed chooser); false when cancelled.
  bool Execute();
  // Before BeginDoc.
  void SetOrientation(TPrinterOrientation orientation);
  // Opens the document with its first page; raises EPrinter when the printer cannot be opened.
  void BeginDoc(const std::string& title);
  void NewPage();
  void EndDoc();
  bool Printing() const { return printing_; }
  int PageNumber() const { return pageNumber_; }
  // The page's size in device units.
  int PageWidth() const;
  int PageHeight() const;
  TPrinterCanvas& Canvas() { return canvas_; }

private:
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  TPrinterCanvas canvas_;
  TPrinterOrientation orientation_ = poPortrait;
  bool printing_ = false;
  int pageNumber_ = 0;
};
