// Test support for the content managers: a published content tree, the development server and a fault
// server on loopback, a fresh data folder per test, and running routines frame by frame.
//
// The published tree is made once per test program by the real tool (`prismora-content publish`). The
// fault server (cpp-httplib, 127.0.0.1, a free port) answers from that tree, but each path can be told to
// misbehave (`SetFault`) or to answer a body of the test's choosing (`SetBody`); it records every path
// asked for. Paths are the request paths without the leading "/", e.g. "api/Settings/".
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/log/log_capture.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/loopback.h"
#include "engine/testing/temp_dir.h"

namespace httplib {
class Server;
}

namespace runtime_test {

inline const std::filesystem::path kShippedContent = PRISMORA_BINARY_DIR "/content";
inline const std::filesystem::path kTool = PRISMORA_BINARY_DIR "/tools/prismora-content";

// The tree `prismora-content publish` wrote for this test program (made on first use).
const std::filesystem::path& PublishedTree();

enum class Fault {
  NONE,
  NOT_FOUND,         // 404 with an error page
  SERVER_ERROR,      // 500
  EMPTY_BODY,        // 200 with no body
  GARBAGE,           // 200 with bytes that are neither JSON nor Base64
  TRUNCATED_BASE64,  // 200 with the right body cut in the middle of a Base64 group
  SLOW,              // the right answer after 4 s (past the client's 3 s time-out)
  LATE,              // the right answer after 1 s (within the time-out, past a short start-up budget)
  SILENT,            // says nothing for 1.2 s, then closes (past a short start-up budget)
  DROP,              // the connection closes after half of the right body
  LYING_LENGTH,      // Content-Length says 100 bytes more than the body that is sent
  NO_CONTENT,        // 204 without a body
  HUGE_LENGTH,       // 200 declaring a 1 GiB body, sent as fast as the client takes it
  ENDLESS_CHUNKED,   // 200 with a chunked body that never ends
};

class FaultServer {
 public:
  // Serves `root` (the published tree by default) on a free loopback port.
  explicit FaultServer(std::filesystem::path root = PublishedTree());
  ~FaultServer();

  int Port() const { return port_; }
  std::string ApiUrl() const;  // http://127.0.0.1:<port>/api/

  void SetFault(const std::string& path, Fault fault);
  void SetBody(const std::string& path, std::string body);
  // Every path asked for, in order (method "GET" or "HEAD" first: "GET api/Settings/").
  std::vector<std::string> Requests() const;
  bool WasRequested(const std::string& path) const;

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::filesystem::path root_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Fault> faults_;
  std::map<std::string, std::string> bodies_;
  std::vector<std::string> requests_;
};

// `prismora-content serve` on a free port, stopped on destruction.
class DevServer {
 public:
  explicit DevServer(const std::filesystem::path& root = PublishedTree());
  ~DevServer();
  std::string ApiUrl() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  engine::testing::TempDir log_{"prismora-devserver"};
};

// A headless engine whose data folders live in a fresh temporary folder, the shipped content set to
// `content` (the built content by default) and the managers' run settings reset.
class ContentRun {
 public:
  explicit ContentRun(const std::filesystem::path& dataRoot, const std::filesystem::path& content = kShippedContent);
  ~ContentRun();

  engine::HeadlessHarness& Harness() { return harness_; }
  engine::Engine& GetEngine() { return harness_.GetEngine(); }
  std::filesystem::path DataFolder();

  // Starts `routine` on `owner` and steps frames until it ended (at most `seconds` of real time).
  // Returns false when it did not end in time.
  bool Run(engine::Component& owner, engine::Routine routine, double seconds = 20);

 private:
  engine::HeadlessHarness harness_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// A copy of the built content in `dir` (resources/ and bundles/).
void CopyShippedContent(const std::filesystem::path& dir);

}  // namespace runtime_test
