/*
 * Runs poppler's pdfinfo and pdftotext through the shell and reads a page count, a page
 * orientation, page text or word boxes out of their output. Quoted protects each path inside the
 * command. Run returns standard output with errors discarded, so a missing tool or an unreadable
 * file gives empty output. Each reader then returns its empty or zero result.
 */
#include "tests/support/pdftext.h"

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace {

std::string Quoted(const std::string& text) {
  std::string out = "'";
  // Each quote becomes '\'' (close the quote, an escaped quote, reopen), so the path it's becomes
  // 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Run(const std::string& command) {
  std::string output;
  // If popen fails, the output stays empty.
  if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

std::string Info(const std::string& path, int page) {
  return Run("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + Quoted(path));
}

std::string Unescape(std::string text) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                                          {"&apos;", "'"}, {"&amp;", "&"}};
  // "&amp;" comes last so that an escaped entity such as "&amp;lt;" ends as "&lt;" and is not
  // turned into "<" too.
  for (const auto& [entity, plain] : entities)
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::string(entity).size(), plain);
  return text;
}

}  // namespace

bool PdfToolsInstalled() {
  return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") == 0;
}

int PdfPageCount(const std::string& path) {
  std::smatch m;
  const std::string info = Run("pdfinfo " + Quoted(path));
  static const std::regex pages(R"(Pages:\s+(\d+))");
  // With no "Pages:" line, the count is 0.
  return std::regex_search(info, m, pages) ? std::atoi(m[1].str().c_str()) : 0;
}

std::string PdfPageOrientation(const std::string& path, int page) {
  std::smatch m;
  const std::string info = Info(path, page);
  static const std::regex size(R"(size:\s+([\d.]+) x ([\d.]+) pts)");
  if (!std::regex_search(info, m, size)) return {};
  // Only a page wider than it is tall is landscape; a square page counts as portrait.
  return std::atof(m[1].str().c_str()) > std::atof(m[2].str().c_str()) ? "landscape" : "portrait";
}

std::string PdfPageText(const std::string& path, int page) {
  const std::string p = std::to_string(page);
  return Run("pdftotext -enc UTF-8 -f " + p + " -l " + p + " " + Quoted(path) + " -");
}

std::vector<TPdfWord> PdfPageWords(const std::string& path, int page) {
  const std::string p = std::to_string(page);
  // With -bbox, pdftotext writes each word as an element whose four coordinates always come in the
  // same order before its text. The regex captures them as groups 1 to 4, with the text as group
  // 5.
  const std::string html = Run("pdftotext -bbox -enc UTF-8 -f " + p + " -l " + p + " " + Quoted(path) + " -");
  static const std::regex word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<TPdfWord> words;
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
    words.push_back({Unescape((*it)[5].str()), std::atof((*it)[1].str().c_str()), std::atof((*it)[2].str().c_str()),
                     std::atof((*it)[3].str().c_str()), std::atof((*it)[4].str().c_str())});
  return words;
}
