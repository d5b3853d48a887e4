// Helpers for the content tool's tests: temporary folders, running prismora-content, a free loopback
// port and a minimal HTTP/1.0 client that sends the request target exactly as given (so tests can send
// paths a normalising client would rewrite).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/testing/loopback.h"
#include "engine/testing/temp_dir.h"

namespace tooltest {

using TempDir = engine::testing::TempDir;  // removed with everything in it on destruction

std::filesystem::path ToolPath();
std::filesystem::path AssetsPath();
// A minimal assets tree under `root` (the shipped general settings, pack_0, and one bundle folder named
// `bundle` whose text asset "note" is the file `file`); returns `root`.
std::filesystem::path MinimalAssets(const std::filesystem::path& root, const std::string& bundle,
                                    const std::string& file);

struct ToolResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};
// Runs prismora-content with `args` and waits for it.
ToolResult RunTool(const std::vector<std::string>& args);

// Starts a program in the background, its output going to `logFile`; returns its process id.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& logFile);
// Ends a process started by StartProgram (SIGTERM, then waits for it).
void StopProgram(pid_t pid);

struct HttpResponse {
  int status = 0;                              // 0: no answer
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};
// Sends "`method` `target` HTTP/1.0" with the given headers to 127.0.0.1:`port` and reads the answer.
HttpResponse HttpRequest(int port, const std::string& method, const std::string& target,
                         const std::map<std::string, std::string>& headers = {});

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tooltest
