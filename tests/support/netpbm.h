#pragma once
// Debian's netpbm tools as an outside opinion on the logo pictures: PBM pictures drawn by a test
// become logo files (pbmtonokia), and BMP files become pixels (bmptopnm). Tests skip without them.
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

inline bool NetpbmInstalled() {
  return access("/usr/bin/pbmtonokia", X_OK) == 0 && access("/usr/bin/bmptopnm", X_OK) == 0 &&
         access("/usr/bin/pnmtoplainpnm", X_OK) == 0;
}

// The standard output of a shell command (paths the test made, no outside input).
inline std::string RunForOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// A plain PBM ("P1") of the pixels, '1' black, rows from the top without separators.
inline std::string PlainPbm(const std::string& pixels, int width, int height) {
  std::ostringstream pbm;
  pbm << "P1\n" << width << ' ' << height << '\n';
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pbm << pixels[static_cast<std::size_t>(y * width + x)] << ' ';
    pbm << '\n';
  }
  return pbm.str();
}

// The pixels of a picture file as bmptopnm and pnmtoplainpnm read it: '1' black, '0' white,
// rows from the top; empty when the tools do not read it as a bit map.
inline std::string BmpPixels(const std::string& bmpPath, int& width, int& height) {
  std::istringstream plain(RunForOutput("bmptopnm '" + bmpPath + "' 2>/dev/null | pnmtoplainpnm 2>/dev/null"));
  std::string magic;
  plain >> magic >> width >> height;
  if (magic != "P1") return "";
  std::string pixels;
  char c;
  while (plain >> c)
    if (c == '0' || c == '1') pixels.push_back(c);
  return pixels;
}
