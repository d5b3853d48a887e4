// The web build's stand-in for engine/platform/http.cpp (libcurl) until the browser's fetch backend is
// there: every request ends at once as a connection error, logged once, so the game runs offline as it
// does without a network. cmake/WebDependencies.cmake builds it in place of http.cpp; the desktop
// compiles it to nothing.
#ifdef __EMSCRIPTEN__
#include <utility>

#include "engine/log/log.h"
#include "engine/platform/http.h"

namespace engine {

namespace {
constexpr const char* kUnavailable = "HTTP is not available in this web build";
}  // namespace

struct HttpRequest::State {
  std::string url;
  std::string error = kUnavailable;
  std::vector<uint8_t> body;
};

struct Http::Impl {};

Http::Http() : impl_(std::make_unique<Impl>()) {}
Http::Http(Engine& engine) : impl_(std::make_unique<Impl>()), engine_(&engine) {}
Http::~Http() = default;

HttpRequest Http::Send(HttpRequestDesc desc) {
  static bool logged = false;
  if (!logged) {
    Log::Warning(std::string(kUnavailable) + ": requests fail as without a network (first: " + desc.url + ")");
    logged = true;
  }
  auto state = std::make_shared<HttpRequest::State>();
  state->url = std::move(desc.url);
  return HttpRequest(std::move(state));
}

void Http::Poll(int /*waitMilliseconds*/) {}
size_t Http::ActiveCount() const { return 0; }

bool HttpRequest::IsDone() const { return true; }
HttpResult HttpRequest::Result() const { return state_ ? HttpResult::ConnectionError : HttpResult::Aborted; }
long HttpRequest::Status() const { return 0; }
const std::string& HttpRequest::Error() const {
  static const std::string none;
  return state_ ? state_->error : none;
}
const std::vector<uint8_t>& HttpRequest::Body() const {
  static const std::vector<uint8_t> none;
  return state_ ? state_->body : none;
}
std::string_view HttpRequest::Text() const { return {}; }
std::string HttpRequest::ResponseHeader(std::string_view /*name*/) const { return {}; }
int64_t HttpRequest::ReceivedBytes() const { return 0; }
int64_t HttpRequest::TotalBytes() const { return -1; }
float HttpRequest::Progress() const { return 0; }
const std::string& HttpRequest::Url() const {
  static const std::string none;
  return state_ ? state_->url : none;
}
bool HttpRequest::TooLarge() const { return false; }
void HttpRequest::Abort() {}
WaitForWorker HttpRequest::operator co_await() const {
  return WaitForWorker{.isDone = [] { return true; }, .block = [] {}};
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
