/*
 * Prints the statement rows in their given order, starting a new page with its heading whenever y
 * reaches PageEndY. Rows with an even index get a shaded band, and the brush is set back to white
 * right after the band. An empty list gives a document without a heading.
 */
#include "ui/account/creditchangesprint.h"

#include "platform/printer.h"

namespace {

// Device units of a 600 dpi page.
constexpr int FirstRowY = 710;
constexpr int RowHeight = 108;
constexpr int PageEndY = 6500;
constexpr int ShadeColor = 15790320;
constexpr int White = 0xFFFFFF;

struct TColumn {
  int X;
  const char* Heading;
};
constexpr TColumn kColumns[] = {{750, "Datum"}, {1400, "Uhrzeit"}, {2050, "Grund"}, {3700, "\xC4nderung"}};

void PageHead(TPrinterCanvas& c, int page) {
  c.SetFontSize(16);
  c.SetFontBold(true);
  c.TextOut(700, 300, "Quorvel Kontoauszug - Seite " + std::to_string(page));
  c.SetFontSize(8);
  for (const TColumn& column : kColumns) c.TextOut(column.X, 600, column.Heading);
  c.SetFontBold(false);
}

}  // namespace

void PrintCreditChanges(TPrinter& printer, const std::vector<TStatementRow>& rows) {
  printer.BeginDoc("Quorvel Kontoauszug");
  TPrinterCanvas& c = printer.Canvas();
  c.SetFontName("Arial");
  c.SetBrushColor(White);
  // Starting beyond PageEndY makes the first row open page 1; NewPage is called only from the
  // second page on.
  int y = 10000;  // the first row opens the first page
  int page = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // 710 + 53·108 = 6434 still fits and the next would be 6542, so 54 rows fit on a page. Because
    // 54 is even, the shading by i starts every page with a shaded row.
    if (y >= PageEndY) {
      if (page > 0) printer.NewPage();
      PageHead(c, ++page);
      y = FirstRowY;
    }
    if (i % 2 == 0) {
      c.SetBrushColor(ShadeColor);
      c.FillRect(700, y - 20, 4100, y + 92);
      c.SetBrushColor(White);
    }
    c.SetFontSize(8);
    const TStatementRow& row = rows[i];
    c.TextOut(kColumns[0].X, y, row.Date);
    c.TextOut(kColumns[1].X, y, row.Time);
    c.TextOut(kColumns[2].X, y, row.Reason);
    c.TextOut(kColumns[3].X, y, row.Change);
    y += RowHeight;
  }
  printer.EndDoc();
}
