#pragma once
// The branding record's built-in pictures and bar templates (resellerdefaultpictures.cpp, written
// by tools/artwork): a column name and the file's bytes as upper-case hexadecimal text, in one or
// two parts that are joined.
struct TDefaultPicture {
  const char* Column;
  const char* Hex;
  const char* Hex2;
};

extern const TDefaultPicture DefaultPictures[];
extern const int DefaultPictureCount;
