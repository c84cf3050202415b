#pragma once
// Runs a program as a child process, without a shell: the arguments reach it exactly as given,
// so names and passwords can never be read as shell syntax.
#include <string>
#include <vector>

struct TChildProcessResult {
  bool Started = false;   // false: the program could not be run at all
  bool TimedOut = false;  // the child was killed at the deadline
  int ExitCode = -1;      // -1 when it did not exit normally
  std::string Output;     // its standard output
  std::string Errors;     // its standard error
};

// program is a path (no search of PATH). input is written to the child's standard input, which is
// then closed. The child runs with LC_ALL=C so that its answers do not depend on the user's
// language. It is killed when it runs longer than timeoutMs.
TChildProcessResult RunChildProcess(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& input, int timeoutMs);

// The first executable file called name in the directories of PATH, or empty.
std::string FindProgramInPath(const std::string& name);
