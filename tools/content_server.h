// The development content server: serves a published tree (tools/content_publish.h) over plain HTTP on
// 127.0.0.1, as the game's local server address expects ("http://127.0.0.1:50097/api/").
//
// GET and HEAD only. A request path maps to a file only inside the tree: the path is split at '/', and a
// segment that is empty (except a trailing one), "." or "..", starts with '.', or holds a backslash or a
// NUL makes the answer 404; so does a file whose real path (symbolic links followed) lies outside the
// tree. A path that names a folder, or ends in '/', is answered with the folder's index.json. A file is
// opened once and what was opened is sent whole (a file replaced meanwhile gives the old or the new
// bytes); a file that cannot be read is answered 500, never an empty 200. The bytes of a file that stays
// the same are kept and answered without reading or copying them again (tools/served_files.h). Each
// request is logged with its method, path, "SettingsVersion" header and status, control characters
// escaped.
//
// It is for one developer's machine, not for production (there the published tree is served by nginx or
// any CDN), but it must not fall over either: every request must arrive whole within a deadline (slow
// clients cannot hold the workers), idle keep-alive connections are closed after a short time and, while
// every worker is taken and a new connection waits, at once, the connection idle longest first (so any
// number of idle clients leaves a new request answered in milliseconds), requests with a body are
// answered 413 without reading it, and the number of header fields is limited.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tools/published_names.h"
#include "tools/served_files.h"

namespace game {

// The server's limits.
struct ContentServerLimits {
  std::size_t workers = 128;                       // connections served at once (each keep-alive one holds one)
  int backlog = 511;                               // connections waiting to be accepted
  std::size_t keepAliveRequests = 10000;           // requests on one connection before it is closed
  std::chrono::seconds keepAliveIdle{2};           // an idle keep-alive connection is closed after this
  std::chrono::seconds readTimeout{2};             // one read of a request
  std::chrono::seconds writeTimeout{5};            // one write of an answer
  std::chrono::milliseconds requestTimeout{5000};  // the whole request line and header fields
  std::size_t maxHeaders = 100;                    // header fields of one request (more: 431)
};
inline constexpr ContentServerLimits kContentServerLimits{};

// `text` with control characters (and '\') written as \xNN, for log lines a request cannot forge.
std::string EscapeForLog(std::string_view text);

// The file that answers `requestPath` (as sent, already percent-decoded) under `root`, or none for 404.
std::optional<std::filesystem::path> ResolveRequestPath(const std::filesystem::path& root,
                                                        std::string_view requestPath);

// Serves `root` on 127.0.0.1:`port` until the process ends. Returns false when it cannot listen.
bool RunContentServer(const std::filesystem::path& root, int port);

}  // namespace game
