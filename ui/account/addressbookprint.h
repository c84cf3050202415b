#pragma once
// The address book on paper: the visible entries of the table in its order, 35 rows a page in
// landscape, each page with its number and the column headings; a list prints bold with its
// number and name only. An empty table gives a document without a heading.
class TClientDataSet;
class TPrinter;

// The printer is chosen and landscape; the document is begun and ended here.
void PrintAddressBook(TPrinter& printer, TClientDataSet& book);
