#pragma once
// Stored values of the table engine and their conversions between field kinds: the rules that
// TField, loading into a designed layout and field-by-name copies share.
#include <memory>
#include <string>
#include <string_view>

#include "platform/field.h"
#include "platform/tablerows.h"
#include "platform/variant.h"

// The value as a variant of the field's kind; a nested table raises EDatabaseError.
Variant CellToVariant(const TCellView& cell, const TFieldDef& def);
// A value for a field of the definition: "" is null for every kind but text; texts are cut to
// a String field's size; unreadable text raises EConvertError; a nested table raises
// EDatabaseError.
TCell VariantToCell(const Variant& value, const TFieldDef& def);
// A value of one field definition made fit for another (same kind: copied, nested rows
// copied by name; other kinds: converted as above).
TCell ConvertCell(const TCellView& cell, const TFieldDef& from, const TFieldDef& to);
// Rows of one nested layout copied into another, field by field by name (case ignored); a
// value that cannot be converted stays null.
std::unique_ptr<TRowStore> CopyRowsByName(const TRowStore& rows, const TFieldDefs& from,
                                          const TFieldDefs& to);

bool IsNullCell(const TCellView& cell);
// Sort order of the index: null first; numbers by value; texts ignoring case first, then by
// bytes; false before true.
int CompareCells(const TCellView& a, const TCellView& b);
// Equality of link and key values (numbers of either kind compare by value).
bool CellsEqual(const TCellView& a, const TCellView& b);

// Lower case of code page 1252 text (ASCII and the accented letters).
char LowerChar1252(char c);
std::string LowerCase1252(std::string_view text);
