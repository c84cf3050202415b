// The desktop tests' main: a desktop of their own first (testdesktop.h), then the shared run.
#include <cstdio>
#include <string_view>

#include "tests/desktop/testdesktop.h"
#include "tests/support/testrunner.h"

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).substr(0, 18) == "--gtest_list_tests") listing = true;
  if (!listing && !TestDesktop::Start()) std::fprintf(stderr, "no desktop: %s\n", TestDesktop::Missing().c_str());
  const int rc = RunTestsWithStrictDialogs(argc, argv);
  TestDesktop::Stop();
  return rc;
}
