// quorvel-branding: writes the branding table a reseller ships (db/reseller_ci_1.07.cds) with the
// built-in look, naming a web host for the start and help pages and a news-ticker script.
//   quorvel-branding FILE WEB_HOST [NEWSTICKER_URL]
// WEB_HOST is like "http://127.0.0.1:8080" (no slash at the end).
#include <cstdio>
#include <exception>
#include <string>

#include "tools/brandingtable.h"
#include "ui/main/resellerci.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: quorvel-branding FILE WEB_HOST [NEWSTICKER_URL]\n");
    return 2;
  }
  TResellerCI ci;
  ci.RESELLER_ID = 0;
  PointAtWebHost(ci, argv[2], argc == 4 ? argv[3] : "");
  try {
    WriteBrandingTable(argv[1], ci);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvel-branding: %s\n", e.what());
    return 1;
  }
  return 0;
}
