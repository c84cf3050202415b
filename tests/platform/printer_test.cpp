/*
 * Prints through TPrinter into a PDF file chosen with SetPrintChooser and PrintToPdfFile. It then
 * reads the file back with the poppler tools to check page count, orientation, text and word
 * positions in device units. The required order is Execute, then BeginDoc, drawing with NewPage
 * between pages, then EndDoc. Steps out of this order raise EPrinter. Each test is skipped when
 * pdftotext and pdfinfo are missing.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/pdftext.h"
#include "tests/support/tempdir.h"

namespace {

class PrinterTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!PdfToolsInstalled()) GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
    SetPrintChooser(PrintToPdfFile(pdf));
  }
  TTestDir dir;
  // Declared after dir so that dir exists when this path is built from it.
  const std::string pdf = dir / "out.pdf";
};

const TPdfWord* Find(const std::vector<TPdfWord>& words, const std::string& text) {
  for (const TPdfWord& w : words)
    if (w.Text == text) return &w;
  return nullptr;
}

// 600 device units are one inch, 72 points.
double Points(int units) { return units * 72.0 / TPrinter::Resolution; }

TEST_F(PrinterTest, PagesOrientationAndTextLandWhereTheDeviceUnitsSay) {
  TPrinter printer;
  ASSERT_TRUE(printer.Execute());
  printer.SetOrientation(poLandscape);
  EXPECT_GT(printer.PageWidth(), printer.PageHeight());
  // The long side of A4, 297 mm, is 11.69 inches, which is about 7016 units at 600 dpi.
  EXPECT_NEAR(printer.PageWidth(), 7016, 2);  // A4 lying at 600 dpi
  printer.BeginDoc("Test");
  TPrinterCanvas& c = printer.Canvas();
  c.SetFontName("Arial");
  c.SetFontSize(16);
  c.SetFontBold(true);
  c.TextOut(300, 300, "Seite eins");
  c.SetFontSize(8);
  c.SetFontBold(false);
  c.SetBrushColor(0xF0F0F0);
  c.FillRect(300, 690, 6500, 802);
  // The text is written in Windows-1252 bytes; the PDF words read back as UTF-8, hence the other
  // spelling below.
  c.TextOut(6080, 710, "Gr\xFC\xDF" "e");  // 1252 text, far right
  EXPECT_EQ(printer.PageNumber(), 1);
  printer.NewPage();
  EXPECT_EQ(printer.PageNumber(), 2);
  c.TextOut(350, 710, "zwei");
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());

  ASSERT_EQ(PdfPageCount(pdf), 2);
  EXPECT_EQ(PdfPageOrientation(pdf, 1), "landscape");
  EXPECT_EQ(PdfPageOrientation(pdf, 2), "landscape");
  const std::vector<TPdfWord> one = PdfPageWords(pdf, 1);
  const TPdfWord* title = Find(one, "Seite");
  const TPdfWord* right = Find(one, "Gr\xC3\xBC\xC3\x9F" "e");
  ASSERT_TRUE(title && right);
  EXPECT_NEAR(title->XMin, Points(300), 2.0);
  EXPECT_NEAR(title->YMin, Points(300), 3.0);
  EXPECT_NEAR(right->XMin, Points(6080), 2.0);
  EXPECT_NEAR(right->YMin, Points(710), 3.0);
  // Size 16 is twice as high as size 8.
  EXPECT_NEAR((title->YMax - title->YMin) / (right->YMax - right->YMin), 2.0, 0.3);
  EXPECT_EQ(PdfPageText(pdf, 2).find("zwei") != std::string::npos, true);
  EXPECT_EQ(PdfPageText(pdf, 2).find("Seite"), std::string::npos);
}

TEST_F(PrinterTest, PortraitIsTheDefaultAndAnEmptyDocumentIsOneBlankPage) {
  TPrinter printer;
  ASSERT_TRUE(printer.Execute());
  EXPECT_GT(printer.PageHeight(), printer.PageWidth());
  printer.BeginDoc("leer");
  printer.EndDoc();
  ASSERT_EQ(PdfPageCount(pdf), 1);
  EXPECT_EQ(PdfPageOrientation(pdf, 1), "portrait");
  // A blank page's text holds nothing but spaces, newlines and form feeds.
  EXPECT_EQ(PdfPageText(pdf, 1).find_first_not_of(" \n\f"), std::string::npos);
}

TEST_F(PrinterTest, CancelledDialogAndStepsOutOfOrder) {
  // A chooser returning false stands for a cancelled dialog: Execute fails, and the steps that
  // need a document throw.
  SetPrintChooser([](QPrinter&) { return false; });
  TPrinter printer;
  EXPECT_FALSE(printer.Execute());
  EXPECT_THROW(printer.NewPage(), EPrinter);
  EXPECT_THROW(printer.EndDoc(), EPrinter);
  SetPrintChooser(PrintToPdfFile(pdf));
  ASSERT_TRUE(printer.Execute());
  printer.BeginDoc("x");
  EXPECT_THROW(printer.BeginDoc("x"), EPrinter);
  // Orientation cannot change once a document has begun.
  EXPECT_THROW(printer.SetOrientation(poLandscape), EPrinter);
  // The destructor ends a document left open.
}

TEST_F(PrinterTest, APrinterThatCannotBeOpenedRaises) {
  // The target folder does not exist. Execute still succeeds, and the failure comes at BeginDoc,
  // which leaves the printer not printing.
  SetPrintChooser(PrintToPdfFile(dir / "no/such/folder/out.pdf"));
  TPrinter printer;
  ASSERT_TRUE(printer.Execute());
  EXPECT_THROW(printer.BeginDoc("x"), EPrinter);
  EXPECT_FALSE(printer.Printing());
}

}  // namespace
