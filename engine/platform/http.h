// Http: HTTP requests driven from the frame (no threads of our own): over libcurl's multi interface, and
// in the browser over its fetch (engine/platform/http_exchange.h names the two transports).
//
//   engine::HttpRequest request = engine.Service<Http>().Send({.url = url, .headers = {{"SettingsVersion", "7"}},
//                                                            .timeoutSeconds = 3});
//   co_await request;                       // inside an engine::Routine: resumes the frame after it ends
//   if (request.Result() == engine::HttpResult::Success) Use(request.Text());
//
// The service adds a system to the engine's input stage that polls every transfer once per frame
// (`Poll`); callbacks and state changes happen there, on the main thread. GET, HEAD and POST, request
// headers, a time-out for the whole transfer, abort, and HTTPS with libcurl's standard certificate
// and host-name validation (never turned off). Redirects are followed (at most 5, http and https only).
// A request with `downloadTo` streams the body into "<file>.part" and renames it over the file once the
// transfer succeeded; `ReceivedBytes()` and `TotalBytes()` report progress while it runs.
//
// Every request has a size limit on its body (`maxBodyBytes`, `kDefaultMaxBodyBytes` unless the caller
// gives another): an answer whose Content-Length is over it is refused when its head arrives, before a
// byte of the body is read, and one without a length (chunked, or read to the close) is aborted as soon
// as it passes the limit. Either ends as a `ConnectionError` whose `Error()` names the limit, so whatever
// a server sends, a request holds at most its limit (in memory, or on disk for a download).
//
// A request ends in one of the `HttpResult`s: a network-level failure (no connection, unresolved host,
// time-out, TLS failure, a body shorter than its Content-Length, a broken connection) is
// `ConnectionError`; an answer with status 400 or more is `ProtocolError` (its body is kept); anything
// else is `Success`. `Error()` gives the text for the log in either failure.
//
// `HttpRequest` is a cheap handle (shared); the transfer goes on when handles are dropped and is
// aborted when the `Http` service goes (with the engine). libcurl builds for phones too, so a port
// keeps this class.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Engine;

enum class HttpMethod { Get, Head, Post };

enum class HttpResult {
  InProgress,       // not finished yet
  Success,          // an answer with a status below 400
  ConnectionError,  // no answer, or not all of it (see Error())
  ProtocolError,    // an answer with status 400 or more
  Aborted,          // Abort() was called (or the service went)
};

// The body limit of a request that gives none: answers to API calls and other small texts.
inline constexpr int64_t kDefaultMaxBodyBytes = 8ll << 20;

struct HttpRequestDesc {
  std::string url;
  HttpMethod method = HttpMethod::Get;
  std::vector<std::pair<std::string, std::string>> headers{};  // name, value
  double timeoutSeconds = 0;                                   // whole transfer; <= 0: no limit
  std::filesystem::path downloadTo{};                          // empty: keep the body in memory
  std::string body{};                                          // sent with Post (give its Content-Type in headers)
  int64_t maxBodyBytes = kDefaultMaxBodyBytes;                 // largest answer body taken, bytes (> 0)
};

class HttpRequest {
 public:
  HttpRequest() = default;  // empty: IsEmpty(), Result() is Aborted

  bool IsEmpty() const { return !state_; }
  bool IsDone() const;  // any result but InProgress
  HttpResult Result() const;
  // Status code of the answer (0 while none came).
  long Status() const;
  // Why the request failed, for the log ("" on success): libcurl's message, or "HTTP/1.1 404 Not Found".
  const std::string& Error() const;

  // The body as received so far (empty for HEAD and for downloads to a file).
  const std::vector<uint8_t>& Body() const;
  std::string_view Text() const;
  // An answer header by name (case-insensitive), "" when absent.
  std::string ResponseHeader(std::string_view name) const;

  // Body bytes received so far (also for downloads to a file).
  int64_t ReceivedBytes() const;
  // The body's full length when the server gave it (Content-Length), else -1.
  int64_t TotalBytes() const;
  // ReceivedBytes / TotalBytes in [0, 1]; 0 while the length is unknown, 1 once done successfully.
  float Progress() const;

  const std::string& Url() const;
  // True when the request ended because the answer was larger than its `maxBodyBytes`.
  bool TooLarge() const;
  // Ends the transfer now (Result() becomes Aborted); harmless when done.
  void Abort();

  // `co_await request` inside a routine: resumes in the frame after the request ended (engine::
  // WaitForWorker: at once when it has ended already; an engine that blocks on workers polls the
  // transfers without letting a frame pass until it ends).
  WaitForWorker operator co_await() const;

 private:
  friend class Http;
  friend struct HttpTransfer;  // the transport's part of one request (engine/platform/http_exchange.h)
  struct State;
  explicit HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

class Http {
 public:
  // Without an engine: poll by hand (tools, tests).
  Http();
  // Adds the per-frame poll to `engine`'s input stage.
  explicit Http(Engine& engine);
  ~Http();
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  HttpRequest Send(HttpRequestDesc desc);
  HttpRequest Get(std::string url, double timeoutSeconds = 0) {
    return Send({.url = std::move(url), .timeoutSeconds = timeoutSeconds});
  }
  HttpRequest Head(std::string url, double timeoutSeconds = 0) {
    return Send({.url = std::move(url), .method = HttpMethod::Head, .timeoutSeconds = timeoutSeconds});
  }

  // Moves every transfer on and finishes the ones that ended. `waitMilliseconds` > 0 first waits up
  // to that long for network activity (tools and tests that have no frame to wait in).
  void Poll(int waitMilliseconds = 0);
  // Requests still running.
  size_t ActiveCount() const;

 private:
  friend class HttpRequest;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Engine* engine_ = nullptr;
  uint64_t system_ = 0;
};

}  // namespace engine
