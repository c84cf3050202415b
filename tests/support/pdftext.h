#pragma once
// Reading a printed PDF back with poppler's tools (pdftotext, pdfinfo). Tests that print skip
// when the tools are not installed.
#include <string>
#include <vector>

bool PdfToolsInstalled();
// The number of pages; 0 when the file is no PDF.
int PdfPageCount(const std::string& path);
// "portrait" or "landscape" of the page (from 1), from its size.
std::string PdfPageOrientation(const std::string& path, int page);
// The text of one page (from 1) in reading order, as UTF-8.
std::string PdfPageText(const std::string& path, int page);

// A word of a page with its box in points from the page's top-left corner.
struct TPdfWord {
  std::string Text;  // UTF-8
  double XMin, YMin, XMax, YMax;
};
std::vector<TPdfWord> PdfPageWords(const std::string& path, int page);
