// The development server under hostile or careless clients: files replaced while served, unreadable
// files, request bodies, floods of header fields, slow clients and forged log lines. Each case shows one
// fault the server once had.
#include "tools/content_server.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tool_support.h"

namespace {

namespace fs = std::filesystem;
using tooltest::HttpRequest;

// Runs the real tool as a child process on a temporary tree of its own. The port and folder are
// set by the member initializers, before the constructor body uses them to start the program.
struct RunningServer {
  tooltest::TempDir dir;
  int port = engine::testing::FreeLoopbackPort();
  pid_t pid = -1;
  fs::path Root() const { return dir.Path() / "tree"; }
  fs::path Log() const { return dir.Path() / "serve.log"; }
  RunningServer() {
    fs::create_directories(Root() / "api");
    // The known size of 1000 bytes lets a test tell a whole answer from a cut one.
    tooltest::WriteFile(Root() / "api" / "file", std::string(1000, 'a'));
    pid = tooltest::StartProgram(tooltest::ToolPath().string(),
                                 {"serve", Root().string(), "--port", std::to_string(port)}, Log());
    // An ASSERT cannot be used in a constructor, so a server that does not come up is recorded as
    // a failure and the test body still runs.
    EXPECT_TRUE(engine::testing::WaitForLoopbackPort(port, 10));
  }
  ~RunningServer() { tooltest::StopProgram(pid); }
};

// Returns -1 when the connection fails; otherwise the caller owns the socket and closes it. The
// receive time-out makes a blocking recv give up after 10 s instead of hanging the test.
int Connect(int port) {
  const int fd = engine::testing::ConnectLoopback(port);
  if (fd < 0) return -1;
  timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return fd;
}

// Read has three outcomes: bytes, a successful result holding null for a missing file, and an
// error for something that is there but is not a regular file.
TEST(ContentServer, ReadsOnlyRegularFilesAndSaysWhyNot) {
  tooltest::TempDir dir;
  tooltest::WriteFile(dir.Path() / "file", "bytes");
  fs::create_directories(dir.Path() / "folder");
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
  ASSERT_EQ(mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
  game::ServedFileCache files;
  const engine::Result<game::ServedFileCache::Bytes> read = files.Read(dir.Path() / "file");
  ASSERT_TRUE(read && *read);
  EXPECT_EQ(**read, "bytes");
  const engine::Result<game::ServedFileCache::Bytes> missing = files.Read(dir.Path() / "missing");
  EXPECT_TRUE(missing && !*missing) << "no such file: not found, not a failure";
  for (const char* name : {"folder", "fifo"}) {  // a FIFO must not block the worker
    const engine::Result<game::ServedFileCache::Bytes> refused = files.Read(dir.Path() / name);
    ASSERT_FALSE(refused) << name;
    EXPECT_NE(refused.Error(), "") << name;
  }
}

TEST(ContentServer, AFileReplacedWhileServedIsAnsweredWholeOrNotFound) {
  RunningServer server;
  // Publishing renames new versions into place, and may remove the tree first.
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      // The temporary file lies in the same folder as its target, so the rename stays within one
      // file system and swaps the versions in a single step.
      const fs::path temp = server.Root() / "api" / "file.tmp";
      tooltest::WriteFile(temp, std::string(1000, static_cast<char>('a' + i % 26)));
      fs::rename(temp, server.Root() / "api" / "file");
      // Removes the file after every tenth version, starting with the first, which makes 404 a
      // proper answer between two versions.
      if (i % 10 == 0) fs::remove(server.Root() / "api" / "file");
    }
  });
  int ok = 0;
  for (int i = 0; i < 1000; ++i) {
    const auto response = HttpRequest(server.port, "GET", "/api/file");
    if (response.status == 200) {
      ++ok;
      ASSERT_EQ(response.body.size(), 1000u) << "request " << i;
    } else {
      ASSERT_EQ(response.status, 404) << "request " << i;
    }
  }
  stop = true;
  writer.join();
  // Without this check the test would pass even if each request had met a missing file.
  EXPECT_GT(ok, 0);
}

TEST(ContentServer, RefusesBodiesAndFloodsOfHeaderFields) {
  RunningServer server;
  // A 256 MB body announced and never sent: refused at once, nothing read.
  const auto upload = HttpRequest(server.port, "POST", "/api/file", {{"Content-Length", "268435456"}});
  EXPECT_EQ(upload.status, 413);
  const auto getWithBody = HttpRequest(server.port, "GET", "/api/file", {{"Content-Length", "268435456"}});
  EXPECT_EQ(getWithBody.status, 413);
  std::map<std::string, std::string> many;
  for (int i = 0; i < 200; ++i) many.emplace(fmt::format("X-Field-{}", i), "v");
  EXPECT_EQ(HttpRequest(server.port, "GET", "/api/file", many).status, 431);
  EXPECT_EQ(HttpRequest(server.port, "GET", "/api/file").status, 200);
}

TEST(ContentServer, ASlowClientIsCutOffAtTheRequestDeadline) {
  RunningServer server;
  // 30 clients trickle a request byte by byte, each read well inside the per-read time-out.
  std::vector<int> slow;
  for (int i = 0; i < 30; ++i) {
    const int fd = Connect(server.port);
    ASSERT_GE(fd, 0);
    // The request line is 24 bytes long, and no blank line follows it, so the request never
    // becomes complete.
    ASSERT_EQ(send(fd, "GET /api/file HTTP/1.1\r\n", 24, MSG_NOSIGNAL), 24);
    slow.push_back(fd);
  }
  // Meanwhile a normal request is answered.
  EXPECT_EQ(HttpRequest(server.port, "GET", "/api/file").status, 200);
  const auto start = std::chrono::steady_clock::now();
  bool closed = false;
  while (!closed && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // send comes first in the condition so that each socket gets its byte in each round, even
    // after one was found closed. MSG_NOSIGNAL turns a write to a closed connection into an error
    // instead of a signal that would end the test program.
    for (const int fd : slow) closed = send(fd, "X", 1, MSG_NOSIGNAL) < 0 || closed;
    char byte;
    // recv gives 0 only when the server has closed its side. With MSG_DONTWAIT an open but silent
    // connection gives -1 and does not count.
    closed = closed || recv(slow.front(), &byte, 1, MSG_DONTWAIT) == 0;
  }
  EXPECT_TRUE(closed) << "the trickling clients were never cut off";
  for (const int fd : slow) close(fd);
}

TEST(ContentServer, IdleKeepAliveClientsDoNotHoldTheWorkers) {
  RunningServer server;
  // More idle keep-alive clients than the server has workers: each has had one answer and says nothing.
  const std::string request = "GET /api/file HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";
  std::vector<int> idle;
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < game::kContentServerLimits.workers + 20; ++i) {
    const int fd = Connect(server.port);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    idle.push_back(fd);
  }
  // The first ones are answered at once; the rest wait for a worker, which an idle one gives up.
  char buffer[4096];
  for (const int fd : idle) EXPECT_GT(recv(fd, buffer, sizeof buffer, 0), 0) << "an idle client got no answer";
  // Every idle client, and then a new one, is answered well before the idle ones' keep-alive time-out
  // would free a worker.
  EXPECT_EQ(HttpRequest(server.port, "GET", "/api/file").status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - start, game::kContentServerLimits.keepAliveIdle / 2);
  for (const int fd : idle) close(fd);
}

// The path carries an encoded CR LF and the header a raw escape character; both must reach the log
// as visible text on one line.
TEST(ContentServer, ControlCharactersCannotForgeLogLines) {
  RunningServer server;
  EXPECT_EQ(HttpRequest(server.port, "GET", "/api/x%0d%0a[info]%20forged", {{"SettingsVersion", "7\x1b[31m"}}).status,
            404);
  tooltest::StopProgram(server.pid);
  // Keeps the destructor from stopping the same process id a second time.
  server.pid = -1;
  const std::string log = tooltest::ReadFile(server.Log());
  EXPECT_EQ(log.find("\n[info] forged"), std::string::npos) << log;
  EXPECT_NE(log.find("/api/x\\x0d\\x0a[info] forged SettingsVersion=7\\x1b[31m -> 404"), std::string::npos) << log;
  // The backslash is escaped as well, so a client that sends the literal text \x0d cannot be
  // confused with a real carriage return.
  EXPECT_EQ(game::EscapeForLog("a\tb\\c"), "a\\x09b\\x5cc");
}

}  // namespace
