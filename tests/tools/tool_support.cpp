/*
 * Runs programs as child processes and talks to a local server over a plain socket, so tests see
 * what a user or client would. Both RunTool and StartProgram go through Spawn, which sends the
 * child's output to a log file; RunTool then waits and reads that file back, while StartProgram
 * returns at once and leaves the caller to pass the process id to StopProgram. HttpRequest reads
 * until the connection ends and only then splits the answer into status, headers and body.
 */
#include "tool_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tooltest {

namespace fs = std::filesystem;

fs::path ToolPath() { return fs::path(PRISMORA_BINARY_DIR) / "tools" / "prismora-content"; }
fs::path AssetsPath() { return fs::path(PRISMORA_SOURCE_DIR) / "assets"; }

// `root` must not hold these files yet, because copy_file throws when its target exists. The
// asset's own file is not created here, and `file` goes into the JSON unescaped.
fs::path MinimalAssets(const fs::path& root, const std::string& bundle, const std::string& file) {
  fs::create_directories(root / "settings");
  fs::copy_file(tooltest::AssetsPath() / "settings" / "GeneralSettings.json",
                root / "settings" / "GeneralSettings.json");
  fs::create_directories(root / "packs");
  fs::copy_file(tooltest::AssetsPath() / "packs" / "pack_0.json", root / "packs" / "pack_0.json");
  fs::create_directories(root / "bundles" / bundle);
  tooltest::WriteFile(root / "bundles" / bundle / "bundle.json",
                      R"({"assets":[{"name":"note","type":"text","file":")" + file + R"("}]})");
  return root;
}

namespace {

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const fs::path& logFile) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(all.size() + 1);
  // argv points into the strings of `all`, so `all` must stay unchanged until posix_spawn has
  // returned.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open: descriptor 2 becomes a copy of the new descriptor 1, and sharing one
  // file offset keeps the two streams from overwriting each other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno.
  if (rc != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
  return pid;
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& args) {
  TempDir logDir;
  const fs::path log = logDir.Path() / "output.txt";
  const pid_t pid = Spawn(ToolPath().string(), args, log);
  int status = 0;
  waitpid(pid, &status, 0);
  ToolResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = ReadFile(log);
  return result;
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& logFile) {
  return Spawn(program, args, logFile);
}

void StopProgram(pid_t pid) {
  // To kill(), 0 means the caller's whole process group and -1 every process it may signal, so
  // neither may get through.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  // Collects the exit status, without which the child would remain as a zombie.
  waitpid(pid, &status, 0);
}

HttpResponse HttpRequest(int port, const std::string& method, const std::string& target,
                         const std::map<std::string, std::string>& headers) {
  HttpResponse response;
  const int fd = engine::testing::ConnectLoopback(port);
  if (fd < 0) return response;
  timeval timeout{5, 0};
  // The five seconds limit each recv, not the whole exchange.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string request = method + " " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
  request += "\r\n";
  // MSG_NOSIGNAL turns a connection closed by the peer into an error return; SIGPIPE would end the
  // test program.
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    close(fd);
    return response;
  }
  std::string raw;
  char buffer[65536];
  // Ends when the server closes (0) or on a timeout or error (-1); whatever arrived before that is
  // still parsed.
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) raw.append(buffer, static_cast<size_t>(n));
  close(fd);

  const size_t headEnd = raw.find("\r\n\r\n");
  if (headEnd == std::string::npos) return response;
  const std::string head = raw.substr(0, headEnd);
  size_t lineEnd = head.find("\r\n");
  const std::string statusLine = head.substr(0, lineEnd);
  const size_t space = statusLine.find(' ');
  if (space == std::string::npos) return response;
  // For "HTTP/1.0 404 Not Found" atoi starts at "404" and stops at the next space.
  response.status = std::atoi(statusLine.c_str() + space + 1);
  while (lineEnd != std::string::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    // `head` ends before the blank line, so the last header has no line break after it and runs to
    // the end.
    const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t valueStart = colon + 1;
    while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
    // When a header name is repeated, the last value stays.
    response.headers[name] = line.substr(valueStart);
  }
  response.body = raw.substr(headEnd + 4);
  return response;
}

// A file that cannot be opened reads as an empty string, with no error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace tooltest
