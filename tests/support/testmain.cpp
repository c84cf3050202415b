/*
 * Entry point of each test program: all tests run under strict dialog hooks.
 */
#include "tests/support/testrunner.h"

int main(int argc, char** argv) { return RunTestsWithStrictDialogs(argc, argv); }
