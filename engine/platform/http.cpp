/*
 * Runs the life of a request apart from the moving of bytes. `Send` registers the request's state,
 * checks its headers, opens the part file of a download and hands the state to the transport. The
 * transport feeds `TakeHeader`, `DeclaresTooLarge` and `TakeBody`, then reports the end to
 * `Completed`, which picks the result. Endings go through `Finish`, which settles the file, frees
 * the transfer and drops the request from `active`. Handles share that state, so they can still
 * read the result afterwards.
 */
#include "engine/platform/http.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/platform/http_exchange.h"

namespace engine {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because `std::equal` takes no end for `b` and would read past a
  // shorter one. The casts keep bytes above 127 from reaching `tolower` as negative values, which
  // is undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The result is a view into `text`, so it lives no longer than the caller's buffer. A line of
// nothing but blanks and line ends comes back empty.
std::string_view TrimHeaderText(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

long StatusOf(std::string_view statusLine) {
  const size_t space = statusLine.find(' ');
  if (space == std::string_view::npos) return 0;
  long status = 0;
  // Reads at most three characters after the first space: for "HTTP/1.1 404 Not Found" the status
  // grows 4, 40, 404. A character that is not a digit among them gives 0.
  for (size_t i = space + 1; i < statusLine.size() && i < space + 4; ++i) {
    const char c = statusLine[i];
    if (c < '0' || c > '9') return 0;
    status = status * 10 + (c - '0');
  }
  return status;
}

std::string CheckRequestHeaders(const HttpRequestDesc& desc) {
  // A header name or value that could end the line and start another (header injection) is refused.
  const auto isOneLine = [](std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; };
  for (const auto& [name, value] : desc.headers) {
    // A colon in a name would move the split: name "A:B" with value "1" goes out as "A:B: 1" and
    // reads as header "A". Values may hold colons.
    if (name.empty() || !isOneLine(name) || !isOneLine(value) || name.find(':') != std::string::npos) {
      return "refused a request header that is not one header line: " + name;
    }
  }
  return {};
}

// ---- what a request received ----

bool HttpRequest::State::TakeBody(const char* data, size_t bytes) {
  // A block that would pass the limit is refused whole: with a limit of 10 and 8 received, 2 more
  // bytes are taken and 3 are not. The declared length is tested here too, because
  // `DeclaresTooLarge` lets 1xx and 3xx answers through.
  if (total > maxBody || received + static_cast<int64_t>(bytes) > maxBody) {
    tooLarge = true;
    return false;
  }
  if (fd >= 0) {
    for (size_t done = 0; done < bytes;) {
      // `write` may take only part of the block, so the loop goes on from `done`. An interrupted
      // call is tried again rather than counted as a failure.
      const ssize_t written = ::write(fd, data + done, bytes - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        writeFailed = true;
        return false;
      }
      done += static_cast<size_t>(written);
    }
  } else {
    body.insert(body.end(), data, data + bytes);
  }
  received += static_cast<int64_t>(bytes);
  return true;
}

void HttpRequest::State::TakeHeader(std::string_view name, std::string_view value) {
  if (EqualsIgnoringCase(name, "Content-Length")) {
    int64_t length = 0;
    bool digits = !value.empty();
    for (const char c : value) {
      // The bound is tested before the multiplication, so `length * 10 + 9` still fits in 64 bits.
      // A length that is too long, empty or not all digits leaves `total` as it was, and
      // `TakeBody` then limits the body by counting.
      if (c < '0' || c > '9' || length > (INT64_MAX - 9) / 10) {
        digits = false;
        break;
      }
      length = length * 10 + (c - '0');
    }
    if (digits) total = length;
  }
  responseHeaders.emplace_back(name, value);
}

bool HttpRequest::State::DeclaresTooLarge() {
  // The status comes from the status line because the curl transport fills `status` only once the
  // transfer is over. A line without a readable status gives 0, and the limit applies to it.
  const long answerStatus = StatusOf(statusLine);
  const bool passedOn = (answerStatus >= 100 && answerStatus < 200) || (answerStatus >= 300 && answerStatus < 400);
  if (!passedOn && method != HttpMethod::Head && total > maxBody) tooLarge = true;
  return tooLarge;
}

std::string HttpRequest::State::OpenDownload(const std::filesystem::path& file) {
  downloadTo = file;
  // Set before the file is opened, so `Finish` also cleans up after a failed open. The suffix
  // joins the name itself: "map.bin" becomes "map.bin.part".
  partFile = file;
  partFile += ".part";
  engine::Result<FileDescriptor> part = OpenForWriting(partFile, O_CREAT | O_TRUNC);
  if (!part) return "cannot create " + partFile.string() + ": " + part.Error();
  // The state holds the descriptor from here on, and `Finish` closes it.
  fd = part->Release();
  return {};
}

// ---- ending requests ----

void Http::Impl::Finish(HttpRequest::State& state, HttpResult result, std::string error) {
  // The order matters: the bytes are flushed and the descriptor closed before the rename, so the
  // target's name never points at a download whose flush failed. A failed flush turns a success
  // into a `ConnectionError`.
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
    // Tested anew because the rename above may have changed the result. A failed or aborted
    // download, or one answered with 400 or more, leaves no part file, and an earlier target stays
    // untouched.
    if (result != HttpResult::Success) std::filesystem::remove(state.partFile, ec);
  }
  state.result = result;
  state.error = std::move(error);
  Release(state);
  // A null owner marks the request as finished: `Abort` on a leftover handle then does nothing,
  // even after the service is gone.
  state.owner = nullptr;
  // Must come last: when the caller has dropped its handles, this erases the last reference and
  // destroys `state`.
  std::erase_if(active, [&](const auto& entry) { return entry.get() == &state; });
}

void Http::Impl::Completed(HttpRequest::State& state, std::string networkError) {
  // The request's own reasons come before `networkError`. When `TakeBody` refuses a block the
  // transport also reports a write error, and that text would hide the limit or the file that
  // caused it.
  if (state.tooLarge) {
    Finish(state, HttpResult::ConnectionError,
           "the answer is larger than " + std::to_string(state.maxBody) + " bytes, the most this request takes");
  } else if (state.writeFailed) {
    Finish(state, HttpResult::ConnectionError, "cannot write " + state.partFile.string());
  } else if (!networkError.empty()) {
    Finish(state, HttpResult::ConnectionError, std::move(networkError));
  } else if (state.status >= 400) {
    std::string line = state.statusLine.empty() ? "HTTP status " + std::to_string(state.status) : state.statusLine;
    Finish(state, HttpResult::ProtocolError, std::move(line));
  } else {
    Finish(state, HttpResult::Success, {});
  }
}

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
  // Names are kept in order of arrival, so a header sent more than once gives its first value.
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
  // Success is tested first, since an answer without a length, or with length 0, would otherwise
  // stay at 0. While running, 50 of 200 bytes gives 0.25.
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

// ---- Http ----

Http::Http() : impl_(std::make_unique<Impl>()) {}

Http::Http(Engine& engine) : Http() {
  engine_ = &engine;
  system_ = engine.AddSystem(FrameStage::Input, [this](Engine&) { Poll(); });
}

Http::~Http() {
  // The system's callback holds `this`, so it is removed before `impl_` is destroyed.
  if (engine_) engine_->RemoveSystem(system_);
}

HttpRequest Http::Send(HttpRequestDesc desc) {
  auto state = std::make_shared<HttpRequest::State>();
  state->url = std::move(desc.url);
  state->method = desc.method;
  // Zero or a negative limit means the default, not an unlimited body.
  state->maxBody = desc.maxBodyBytes > 0 ? desc.maxBodyBytes : kDefaultMaxBodyBytes;
  // Registered before anything can fail, so each early error below ends through the same `Finish`.
  // The local `state` keeps the object alive after `Finish` erases it, and the caller gets a
  // handle that is already done and carries the error.
  impl_->active.push_back(state);
  state->owner = impl_.get();
  std::string error = CheckRequestHeaders(desc);
  if (error.empty() && !desc.downloadTo.empty()) error = state->OpenDownload(desc.downloadTo);
  if (error.empty()) error = impl_->Start(*state, desc);
  if (!error.empty()) impl_->Finish(*state, HttpResult::ConnectionError, std::move(error));
  return HttpRequest(std::move(state));
}

void Http::Poll(int waitMilliseconds) { impl_->Poll(waitMilliseconds); }

size_t Http::ActiveCount() const { return impl_->active.size(); }

}  // namespace engine
