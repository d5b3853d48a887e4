#include "engine/platform/http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"

namespace engine {

namespace {

// How long a blocking wait for a request sleeps in curl at most before it looks again.
constexpr int kBlockingPollMilliseconds = 10;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// The status code of a status line ("HTTP/1.1 404 Not Found" gives 404), 0 when there is none.
long StatusOf(std::string_view statusLine) {
  const size_t space = statusLine.find(' ');
  if (space == std::string_view::npos) return 0;
  long status = 0;
  for (size_t i = space + 1; i < statusLine.size() && i < space + 4; ++i) {
    const char c = statusLine[i];
    if (c < '0' || c > '9') return 0;
    status = status * 10 + (c - '0');
  }
  return status;
}

// A header name or value that could end the line and start another (header injection) is refused.
bool IsSafeHeaderPart(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// ---- request state ----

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

  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  Http::Impl* owner = nullptr;  // null once finished
  char curlError[CURL_ERROR_SIZE] = {};
};

struct Http::Impl {
  CURLM* multi = nullptr;
  std::vector<std::shared_ptr<HttpRequest::State>> active;

  Impl() {
    InitCurlOnce();
    multi = curl_multi_init();
  }
  ~Impl() {
    while (!active.empty()) Finish(*active.back(), HttpResult::Aborted, "aborted: the HTTP service was closed");
    curl_multi_cleanup(multi);
  }

  // Ends a transfer: the result, the file of a download, and the curl handles.
  void Finish(HttpRequest::State& state, HttpResult result, std::string error) {
    if (state.fd >= 0) {
      if (result == HttpResult::Success && ::fsync(state.fd) != 0) {
        result = HttpResult::ConnectionError;
        error = "cannot write " + state.partFile.string();
      }
      ::close(state.fd);
      state.fd = -1;
    }
    if (!state.partFile.empty()) {
      std::error_code ec;
      if (result == HttpResult::Success) {
        std::filesystem::rename(state.partFile, state.downloadTo, ec);
        if (ec) {
          result = HttpResult::ConnectionError;
          error = "cannot move the download to " + state.downloadTo.string() + ": " + ec.message();
        }
      }
      if (result != HttpResult::Success) std::filesystem::remove(state.partFile, ec);
    }
    state.result = result;
    state.error = std::move(error);
    if (state.easy) {
      curl_multi_remove_handle(multi, state.easy);
      curl_easy_cleanup(state.easy);
      state.easy = nullptr;
    }
    curl_slist_free_all(state.headers);
    state.headers = nullptr;
    state.owner = nullptr;
    std::erase_if(active, [&](const auto& entry) { return entry.get() == &state; });
  }

  void Completed(HttpRequest::State& state, CURLcode code) {
    curl_easy_getinfo(state.easy, CURLINFO_RESPONSE_CODE, &state.status);
    if (state.tooLarge) {
      Finish(state, HttpResult::ConnectionError,
             "the answer is larger than " + std::to_string(state.maxBody) + " bytes, the most this request takes");
    } else if (state.writeFailed) {
      Finish(state, HttpResult::ConnectionError, "cannot write " + state.partFile.string());
    } else if (code != CURLE_OK) {
      std::string message = state.curlError[0] ? state.curlError : curl_easy_strerror(code);
      Finish(state, HttpResult::ConnectionError, std::move(message));
    } else if (state.status >= 400) {
      std::string line = state.statusLine.empty() ? "HTTP status " + std::to_string(state.status) : state.statusLine;
      Finish(state, HttpResult::ProtocolError, std::move(line));
    } else {
      Finish(state, HttpResult::Success, {});
    }
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& state = *static_cast<HttpRequest::State*>(user);
    size_t bytes = size * count;
    if (state.total > state.maxBody || state.received + static_cast<int64_t>(bytes) > state.maxBody) {
      state.tooLarge = true;
      return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    if (state.fd >= 0) {
      for (size_t done = 0; done < bytes;) {
        ssize_t written = ::write(state.fd, data + done, bytes - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
          state.writeFailed = true;
          return 0;  // ends the transfer with CURLE_WRITE_ERROR
        }
        done += static_cast<size_t>(written);
      }
    } else {
      state.body.insert(state.body.end(), data, data + bytes);
    }
    state.received += static_cast<int64_t>(bytes);
    return bytes;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& state = *static_cast<HttpRequest::State*>(user);
    size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
      // A new answer (after a redirect or a 100 Continue): its headers replace the earlier ones.
      state.statusLine = std::string(Trim(line));
      state.responseHeaders.clear();
      state.total = -1;
      return bytes;
    }
    if (Trim(line).empty()) {
      // The end of a head. A final answer declaring more than the limit is refused before its body is
      // read (a redirect's or an interim answer's length says nothing about the body that will come, and
      // a HEAD answer's length is that of a body that is not sent).
      const long status = StatusOf(state.statusLine);
      const bool passedOn = (status >= 100 && status < 200) || (status >= 300 && status < 400);
      if (!passedOn && state.method != HttpMethod::Head && state.total > state.maxBody) {
        state.tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
      }
      return bytes;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return bytes;
    std::string_view name = Trim(line.substr(0, colon));
    std::string_view value = Trim(line.substr(colon + 1));
    if (EqualsIgnoringCase(name, "Content-Length")) {
      int64_t length = 0;
      bool digits = !value.empty();
      for (char c : value) {
        if (c < '0' || c > '9' || length > (INT64_MAX - 9) / 10) {
          digits = false;
          break;
        }
        length = length * 10 + (c - '0');
      }
      if (digits) state.total = length;
    }
    state.responseHeaders.emplace_back(name, value);
    return bytes;
  }

  std::string Start(HttpRequest::State& state, const HttpRequestDesc& desc) {
    for (const auto& [name, value] : desc.headers) {
      if (name.empty() || !IsSafeHeaderPart(name) || !IsSafeHeaderPart(value) || name.find(':') != std::string::npos) {
        return "refused a request header that is not one header line: " + name;
      }
      state.headers = curl_slist_append(state.headers, (name + ": " + value).c_str());
    }
    if (!desc.downloadTo.empty()) {
      state.downloadTo = desc.downloadTo;
      state.partFile = desc.downloadTo;
      state.partFile += ".part";
      Result<FileDescriptor> part = OpenForWriting(state.partFile, O_CREAT | O_TRUNC);
      if (!part) return "cannot create " + state.partFile.string() + ": " + part.Error();
      state.fd = part->Release();
    }
    if (!multi || !(state.easy = curl_easy_init())) return "cannot start a transfer";
    CURL* easy = state.easy;
    curl_easy_setopt(easy, CURLOPT_URL, state.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &state);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state.curlError);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Prismora");
    if (desc.timeoutSeconds > 0) {
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(desc.timeoutSeconds * 1000.0)));
    }
    if (desc.method == HttpMethod::Head) curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    if (desc.method == HttpMethod::Post) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(desc.body.size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, desc.body.c_str());  // libcurl keeps its own copy
    }
    if (state.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state.headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return "cannot start a transfer";
    return {};
  }

  void Poll(int waitMilliseconds) {
    if (!multi) return;
    if (waitMilliseconds > 0 && !active.empty()) curl_multi_poll(multi, nullptr, 0, waitMilliseconds, nullptr);
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      HttpRequest::State* state = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&state));
      CURLcode code = message->data.result;
      if (state) Completed(*state, code);
    }
  }
};

// ---- HttpRequest ----

bool HttpRequest::IsDone() const { return Result() != HttpResult::InProgress; }
HttpResult HttpRequest::Result() const { return state_ ? state_->result : HttpResult::Aborted; }
long HttpRequest::Status() const { return state_ ? state_->status : 0; }

const std::string& HttpRequest::Error() const {
  static const std::string empty;
  return state_ ? state_->error : empty;
}

const std::vector<uint8_t>& HttpRequest::Body() const {
  static const std::vector<uint8_t> empty;
  return state_ ? state_->body : empty;
}

std::string_view HttpRequest::Text() const {
  const std::vector<uint8_t>& body = Body();
  return {reinterpret_cast<const char*>(body.data()), body.size()};
}

std::string HttpRequest::ResponseHeader(std::string_view name) const {
  if (!state_) return {};
  for (const auto& [key, value] : state_->responseHeaders) {
    if (EqualsIgnoringCase(key, name)) return value;
  }
  return {};
}

bool HttpRequest::TooLarge() const { return state_ && state_->tooLarge; }

int64_t HttpRequest::ReceivedBytes() const { return state_ ? state_->received : 0; }
int64_t HttpRequest::TotalBytes() const { return state_ ? state_->total : -1; }

float HttpRequest::Progress() const {
  if (!state_) return 0;
  if (state_->result == HttpResult::Success) return 1;
  if (state_->total <= 0) return 0;
  return std::min(1.0f, static_cast<float>(state_->received) / static_cast<float>(state_->total));
}

const std::string& HttpRequest::Url() const {
  static const std::string empty;
  return state_ ? state_->url : empty;
}

void HttpRequest::Abort() {
  if (state_ && state_->owner) state_->owner->Finish(*state_, HttpResult::Aborted, "aborted");
}

WaitForWorker HttpRequest::operator co_await() const {
  auto done = [state = state_] { return !state || state->result != HttpResult::InProgress; };
  // Blocking (a run that must repeat to the frame): the transfers are moved on here until this one ends.
  auto block = [state = state_, done] {
    while (!done() && state->owner) state->owner->Poll(kBlockingPollMilliseconds);
  };
  return WaitForWorker{.isDone = done, .block = block};
}

// ---- Http ----

Http::Http() : impl_(std::make_unique<Impl>()) {}

Http::Http(Engine& engine) : Http() {
  engine_ = &engine;
  system_ = engine.AddSystem(FrameStage::Input, [this](Engine&) { Poll(); });
}

Http::~Http() {
  if (engine_) engine_->RemoveSystem(system_);
}

HttpRequest Http::Send(HttpRequestDesc desc) {
  auto state = std::make_shared<HttpRequest::State>();
  state->url = std::move(desc.url);
  state->method = desc.method;
  state->maxBody = desc.maxBodyBytes > 0 ? desc.maxBodyBytes : kDefaultMaxBodyBytes;
  impl_->active.push_back(state);
  state->owner = impl_.get();
  std::string error = impl_->Start(*state, desc);
  if (!error.empty()) impl_->Finish(*state, HttpResult::ConnectionError, std::move(error));
  return HttpRequest(std::move(state));
}

void Http::Poll(int waitMilliseconds) { impl_->Poll(waitMilliseconds); }

size_t Http::ActiveCount() const { return impl_->active.size(); }

}  // namespace engine
