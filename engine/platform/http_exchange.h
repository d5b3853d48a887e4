// The part of Http that does not depend on how bytes travel: what a request has received (its status,
// headers, body or download file, body limit) and how a finished transfer becomes an HttpResult. The
// transports implement the rest of Http::Impl: http_curl.cpp (libcurl's multi interface, the desktop and
// the phones) and http_fetch.cpp (the browser's fetch, through emscripten_fetch). Included only by those
// and http.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/http.h"

namespace engine {

// The transport's own part of one transfer (a curl handle, a browser fetch), defined by the transport.
struct HttpTransfer;

struct HttpRequest::State {
  std::string url;
  HttpMethod method = HttpMethod::Get;
  HttpResult result = HttpResult::InProgress;
  long status = 0;
  std::string error;
  std::string statusLine;  // of the last answer ("HTTP/1.1 404 Not Found")
  std::vector<uint8_t> body;
  std::vector<std::pair<std::string, std::string>> responseHeaders;  // of the last answer
  int64_t received = 0;
  int64_t total = -1;
  int64_t maxBody = kDefaultMaxBodyBytes;
  bool tooLarge = false;  // the answer passed maxBody (declared or received)

  std::filesystem::path downloadTo;
  std::filesystem::path partFile;
  int fd = -1;
  bool writeFailed = false;

  HttpTransfer* transfer = nullptr;  // owned by the transport while the request runs
  Http::Impl* owner = nullptr;       // null once finished

  // Takes `bytes` more of the body: into memory, or into the download's part file. False when the
  // transfer must end: the body passed the limit (tooLarge) or the file cannot be written (writeFailed).
  bool TakeBody(const char* data, size_t bytes);
  // Takes one answer header; "Content-Length" also sets `total`.
  void TakeHeader(std::string_view name, std::string_view value);
  // At the end of an answer's head: whether it declares a body over the limit (then `tooLarge` is set). A
  // redirect's or an interim answer's length says nothing about the body that will come, and a HEAD
  // answer's length is that of a body that is not sent.
  bool DeclaresTooLarge();
  // Creates the download's part file ("<file>.part"); "" or why it cannot.
  std::string OpenDownload(const std::filesystem::path& file);
};

struct Http::Impl {
  struct Transport;  // the transport's state for all transfers (a curl multi handle)
  std::unique_ptr<Transport> transport;
  std::vector<std::shared_ptr<HttpRequest::State>> active;

  Impl();
  ~Impl();

  // ---- the transport's ----
  // Begins the transfer of `state` (its headers already checked); "" or why it cannot start.
  std::string Start(HttpRequest::State& state, const HttpRequestDesc& desc);
  // Moves the transfers on; completed ones go through Completed.
  void Poll(int waitMilliseconds);
  // Frees the transfer of `state` (cancelling it when it still runs).
  void Release(HttpRequest::State& state);

  // ---- shared ----
  // Ends a request: the result, the file of a download, and the transfer.
  void Finish(HttpRequest::State& state, HttpResult result, std::string error);
  // Ends a request whose transfer is over: `networkError` is "" when the whole answer arrived.
  void Completed(HttpRequest::State& state, std::string networkError);
};

// Header names are case-insensitive.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// `text` without the spaces, tabs and line ends around it.
std::string_view TrimHeaderText(std::string_view text);
// The status code of a status line ("HTTP/1.1 404 Not Found" gives 404), 0 when there is none.
long StatusOf(std::string_view statusLine);
// "" when every request header is one header line; else why the request is refused (header injection).
std::string CheckRequestHeaders(const HttpRequestDesc& desc);

}  // namespace engine
