/*
 * Starts other programs in two ways: RunForOutput waits for one within a time limit and returns
 * what it printed, and StartDetached launches one that lives on by itself. Both look the name up
 * in PATH first, so an absent program is reported before any process is made. Two helpers stand
 * beside them, one quoting text as a string literal and one telling from the environment whether a
 * display is present.
 */
#include "engine/platform/desktop_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace engine::desktop {

namespace {

// The pointers refer to the caller's strings, so that vector must stay alive and unchanged until
// the program is started. The closing null marks the end of the list for exec.
std::vector<char*> Argv(std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The program's full path from PATH's folders, "" when it is in none.
std::string FindProgram(const std::string& program) {
  // Only bare names are looked up; one with a slash counts as not found.
  if (program.empty() || program.find('/') != std::string::npos) return {};
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty PATH entry traditionally means the current folder; skipping it keeps programs there
    // from being picked up.
    if (folder.empty()) continue;
    std::string candidate = folder + "/" + program;
    struct stat info {};
    // Folders usually have the execute bit as well, so access alone would accept one; the
    // regular-file test rules that out.
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

}  // namespace

bool HasProgram(const std::string& program) { return !FindProgram(program).empty(); }

std::optional<std::string> RunForOutput(const std::vector<std::string>& argv, double timeoutSeconds) {
#ifdef __EMSCRIPTEN__
  // A page starts no programs.
  (void)argv;
  (void)timeoutSeconds;
  return std::nullopt;
#else
  if (argv.empty() || !HasProgram(argv[0])) return std::nullopt;
  int pipeEnds[2];
  // O_CLOEXEC closes the original descriptors when the program is executed, while the copy dup2
  // makes as descriptor 1 stays open.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Input is empty, so a program that asks a question reads end of file instead of waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> args = argv;
  std::vector<char*> pointers = Argv(args);
  pid_t pid = -1;
  int started = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (started != 0) {
    ::close(pipeEnds[0]);
    return std::nullopt;
  }
  std::string output;
  // The steady clock keeps the limit right when the system time is changed.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  bool timedOut = false;
  for (;;) {
    // Recomputed on each round, so the limit covers the whole reading and not each chunk. The cast
    // drops fractions: less than 1 ms left counts as time up.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd wait{pipeEnds[0], POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;  // the time is up, or a signal
    char buffer[4096];
    ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the last write end is closed. That can only be seen because this process closed
    // its own copy after the spawn.
    if (got <= 0) break;
    output.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipeEnds[0]);
  // Killed before the wait below, which would otherwise last as long as the program runs.
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Output of a program that ran out of time or failed is dropped, even if some was read. An empty
  // string is therefore a success that printed nothing.
  if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
#endif
}

bool StartDetached(const std::vector<std::string>& argv) {
#ifdef __EMSCRIPTEN__
  (void)argv;
  return false;  // a page starts no programs
#else
  std::string path = argv.empty() ? std::string() : FindProgram(argv[0]);
  if (path.empty()) return false;
  std::vector<std::string> args = argv;
  // Built before the fork because allocating memory is not async-signal-safe.
  std::vector<char*> pointers = Argv(args);
  // The child starts the program and exits at once, so the program is adopted by init and never waits
  // as a zombie of the game. Between fork and exec only async-signal-safe calls are made (the path was
  // looked up before, so execve needs no search).
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::setsid();
    // The program gets /dev/null for its three standard streams, so it neither reads the game's
    // input nor writes into its output.
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    pid_t program = ::fork();
    if (program == 0) {
      ::execve(path.c_str(), pointers.data(), environ);
      ::_exit(127);
    }
    ::_exit(program < 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // True means the program's process was created. A failing execve ends that process with 127,
  // which is not seen here, as only the first child is waited for.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

std::string GVariantStringLiteral(std::string_view text) {
  std::string literal = "\"";
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      literal += '\\';
      literal += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      // An escape is six characters and the closing NUL, so it fits in 8.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      literal += escape;
    } else {
      literal += c;
    }
  }
  return literal + "\"";
}

bool HasDesktopSession() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as absent.
    if (value && *value) return true;
  }
  return false;
}

}  // namespace engine::desktop
