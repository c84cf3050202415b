#pragma once
// The delimited text files of the address import (any spreadsheet or database program's text
// export), apart from the dialog that shows them.
#include <string>
#include <string_view>
#include <vector>

using TImportRows = std::vector<std::vector<std::string>>;

// The file's bytes as the dialog keeps them: 1252 text with every CR LF as LF. UTF-16 with its
// byte-order mark (a spreadsheet's "Unicode text"), and valid UTF-8 with bytes beyond ASCII or
// with its mark, are converted, characters without a 1252 byte becoming "?"; anything else is
// taken as 1252.
std::string ImportTextFromFile(std::string_view bytes);

// The records of the text: a line feed ends a record, the delimiter a field. A qualifier
// (0: none) switches between inside and outside at each of its characters; inside, delimiter
// and line feed are text. A field of two or more characters that begins and ends with the
// qualifier loses these two; the other qualifier characters stay. Text after the last line feed
// is the last record. Records keep their own number of fields.
TImportRows ParseImportText(std::string_view text, char delimiter, char qualifier);
