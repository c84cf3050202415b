/*
 * Starts a program with posix_spawn, with three pipes wired to its standard input, output and
 * error. One poll loop feeds the input and collects both outputs until both output pipes close or
 * the deadline passes. After spawning, this process closes its copies of the pipe ends the child
 * uses, so end-of-file reaches each side when the other closes. Writes go through a wrapper that
 * blocks SIGPIPE, and a started child is reaped with waitpid before the result is returned.
 * FindProgramInPath is separate: it walks PATH looking for an executable regular file.
 */
#include "foundation/childprocess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Pipe {
  int fd[2] = {-1, -1};
  bool Open() { return pipe2(fd, O_CLOEXEC) == 0; }
  // Closing sets the slot to -1, so a second Close or the destructor does nothing more.
  void Close(int i) {
    if (fd[i] >= 0) close(fd[i]);
    fd[i] = -1;
  }
  ~Pipe() {
    Close(0);
    Close(1);
  }
};

std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    // Both variables are removed so that the LC_ALL=C appended below is the only setting of them.
    if (std::strncmp(*e, "LC_ALL=", 7) == 0 || std::strncmp(*e, "LANGUAGE=", 9) == 0) continue;
    env.emplace_back(*e);
  }
  env.emplace_back("LC_ALL=C");
  return env;
}

// The pointers refer into the strings' buffers, so the strings must live unchanged until
// posix_spawn returns. The trailing null ends the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// A child that has already ended must give EPIPE, not a SIGPIPE that ends this program.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t size) {
  sigset_t pipeSet, oldSet;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
  ssize_t put = write(fd, data, size);
  int saved = errno;
  if (put < 0 && saved == EPIPE) {
    timespec none{0, 0};
    // While blocked, a SIGPIPE raised by the failed write stays pending; taking it here keeps it
    // from being delivered once the old mask returns.
    while (sigtimedwait(&pipeSet, nullptr, &none) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
  errno = saved;
  return put;
}

}  // namespace

TChildProcessResult RunChildProcess(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& input, int timeoutMs) {
  TChildProcessResult result;
  Pipe in, out, err;
  // Started stays false, and any pipes already opened are closed by the Pipe destructors.
  if (!in.Open() || !out.Open() || !err.Open()) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child gets the input pipe's read end and the output pipes' write ends as descriptors 0, 1
  // and 2.
  posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The program's sockets and open files are none of the child's business.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif

  std::vector<std::string> argStrings;
  argStrings.push_back(program);
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = ChildEnvironment();
  std::vector<char*> argv = Pointers(argStrings);
  std::vector<char*> envp = Pointers(envStrings);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return result;
  result.Started = true;
  // Without closing these copies, reads here would never see end-of-file after the child exits.
  in.Close(0);
  out.Close(1);
  err.Close(1);

  // A child that does not read its input must not block us: write only when the pipe takes it.
  fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
  size_t written = 0;
  // With no input, the write end is closed at once so the child reads end-of-file right away.
  if (input.empty()) in.Close(1);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  // The input pipe does not keep the loop alive: once output and error have both reached
  // end-of-file, any unsent input is abandoned.
  while (out.fd[0] >= 0 || err.fd[0] >= 0) {
    pollfd fds[3];
    int n = 0;
    int outIndex = -1, errIndex = -1, inIndex = -1;
    if (out.fd[0] >= 0) { fds[n] = {out.fd[0], POLLIN, 0}; outIndex = n++; }
    if (err.fd[0] >= 0) { fds[n] = {err.fd[0], POLLIN, 0}; errIndex = n++; }
    if (in.fd[1] >= 0) { fds[n] = {in.fd[1], POLLOUT, 0}; inIndex = n++; }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now()).count();
    // The remaining time is recomputed each round, and at or past the deadline the child is
    // killed.
    if (left <= 0) {
      result.TimedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    int ready = poll(fds, n, static_cast<int>(left));
    if (ready < 0) {
      // A signal interrupting poll just starts the round again; any other poll failure kills the
      // child.
      if (errno == EINTR) continue;
      kill(pid, SIGKILL);
      break;
    }
    auto drain = [&](int index, Pipe& p, std::string& target) {
      if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR))) return;
      // A read of 0 means end-of-file and closes that pipe; an error other than EINTR closes it
      // too, and EINTR retries in the next round.
      ssize_t got = read(p.fd[0], buffer, sizeof buffer);
      if (got > 0) target.append(buffer, static_cast<size_t>(got));
      else if (got == 0 || errno != EINTR) p.Close(0);
    };
    drain(outIndex, out, result.Output);
    drain(errIndex, err, result.Errors);
    if (inIndex >= 0 && (fds[inIndex].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = WriteWithoutSigpipe(in.fd[1], input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<size_t>(put);
      // EAGAIN means the pipe is full for now. Other errors, including EPIPE from a child that
      // stopped reading, give up on the input.
      if (put < 0 && errno != EAGAIN && errno != EINTR) in.Close(1);
      if (written >= input.size()) in.Close(1);
    }
  }
  in.Close(1);

  int status = 0;
  // The child is reaped even after SIGKILL, with the wait retried when a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child that was killed, ended by a signal, or exited as the deadline passed leaves ExitCode
  // at -1.
  if (!result.TimedOut && WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  return result;
}

std::string FindProgramInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string dirs = path;
  size_t start = 0;
  // The <= lets the loop visit the empty entry after a trailing ':'. Empty entries are skipped
  // rather than taken as the current directory.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + name;
      struct stat st {};
      // The candidate must be a regular file that this process may execute, so directories and
      // non-executable files are passed over.
      if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    start = end + 1;
  }
  return {};
}
