/*
 * Prints the address book table row by row from its first record, with a new page and heading
 * whenever the next row would pass PageEndY. Rows alternate between a shaded band and plain white,
 * starting again with a shaded row on each page. Distribution-list entries show only their running
 * number and name.
 */
#include "ui/account/addressbookprint.h"

#include "data/birthday.h"
#include "data/datamoduleaddresses.h"
#include "platform/clientdataset.h"
#include "platform/printer.h"

namespace {

// Device units of a 600 dpi page.
constexpr int FirstRowY = 710;
constexpr int RowHeight = 108;
constexpr int PageEndY = 4400;
constexpr int ShadeColor = 0xF0F0F0;
constexpr int White = 0xFFFFFF;

struct TColumn {
  int X;
  const char* Heading;
};
constexpr TColumn kColumns[] = {{350, "Nr."},        {700, "Name"},          {2000, "E-Mail-Adresse"},
                                {3380, "Handy"},     {4280, "Tel. Privat"},  {5180, "Tel. B\xFCro"},
                                {6080, "Geburtstag"}};

void PageHead(TPrinterCanvas& c, int page) {
  c.SetFontSize(16);
  c.SetFontBold(true);
  c.TextOut(300, 300, "Quorvel Adressbuch - Seite " + std::to_string(page));
  c.SetFontSize(8);
  for (const TColumn& column : kColumns) c.TextOut(column.X, 600, column.Heading);
}

}  // namespace

void PrintAddressBook(TPrinter& printer, TClientDataSet& book) {
  printer.BeginDoc("Quorvel Adressbuch");
  TPrinterCanvas& c = printer.Canvas();
  c.SetFontName("Arial");
  c.SetBrushColor(White);
  const TAddressBookFields f(book);

  // 10000 is beyond PageEndY, so the first record triggers the first heading. NewPage is skipped
  // for that first page because page is still 0.
  int y = 10000;  // the first row opens the first page
  int page = 0;
  int row = 0;
  int parity = 0;
  for (book.First(); !book.Eof(); book.Next()) {
    // Rows start at 710 and step by 108. The last one that fits is 710 + 34·108 = 4382, the next
    // would be at 4490, so each page holds 35 rows.
    if (y >= PageEndY) {
      if (page > 0) printer.NewPage();
      PageHead(c, ++page);
      y = FirstRowY;
      parity = 0;
    }
    // parity is reset on each page, so every page begins with a shaded row.
    if (parity++ % 2 == 0) {
      c.SetBrushColor(ShadeColor);
      c.FillRect(300, y - 20, 6500, y + 92);
    } else {
      c.SetBrushColor(White);
    }
    const bool isList = f.Type->AsString() == "L";
    c.SetFontBold(isList);
    if (!isList) {
      c.TextOut(2000, y, f.EMail->AsString());
      c.TextOut(3380, y, f.Cell->AsString());
      c.TextOut(4280, y, f.Home->AsString());
      c.TextOut(5180, y, f.Work->AsString());
      c.TextOut(6080, y, f.Birthday->IsNull() ? std::string() : BirthdayText(f.Birthday->AsDateTime()));
    }
    // row is never reset, so the numbers run on across pages.
    c.TextOut(350, y, std::to_string(++row));
    c.TextOut(700, y, f.Name->AsString());
    y += RowHeight;
  }
  printer.EndDoc();
}
