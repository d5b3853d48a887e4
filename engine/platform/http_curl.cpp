// Http's transport on libcurl's multi interface (the desktop; libcurl builds for phones too).
#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/platform/http_exchange.h"

namespace engine {

namespace {

// How long a blocking wait for a request sleeps in curl at most before it looks again.
constexpr int kBlockingPollMilliseconds = 10;

// Several `Http` objects may exist, but libcurl's global set-up runs once per process. `call_once`
// also holds back a second thread until the first has finished it.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// What libcurl uses by pointer during one transfer. The header list and the error buffer must
// outlive the easy handle, so `Release` frees all of them together.
struct HttpTransfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char curlError[CURL_ERROR_SIZE] = {};

  static size_t OnBody(char* data, size_t size, size_t count, void* user);
  static size_t OnHeader(char* data, size_t size, size_t count, void* user);
};

struct Http::Impl::Transport {
  CURLM* multi = nullptr;
};

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* user) {
  auto& state = *static_cast<HttpRequest::State*>(user);
  const size_t bytes = size * count;
  return state.TakeBody(data, bytes) ? bytes : 0;  // 0 ends the transfer with CURLE_WRITE_ERROR
}

// libcurl calls this once per complete header line, including the status line and the blank line
// that ends a head. `line` is not null-terminated and is valid only during the call, so what is
// kept is copied into the state.
size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& state = *static_cast<HttpRequest::State*>(user);
  const size_t bytes = size * count;
  const std::string_view line(data, bytes);
  if (line.starts_with("HTTP/")) {
    // A new answer (after a redirect or a 100 Continue): its headers replace the earlier ones.
    state.statusLine = std::string(TrimHeaderText(line));
    state.responseHeaders.clear();
    // Forgets the length a redirect declared, so it is not held against the body of the answer
    // that follows.
    state.total = -1;
    return bytes;
  }
  if (TrimHeaderText(line).empty()) {
    // The end of a head: a final answer declaring more than the limit is refused before its body is read.
    return state.DeclaresTooLarge() ? 0 : bytes;  // 0 ends the transfer with CURLE_WRITE_ERROR
  }
  // Splits at the first colon only, so a value keeps its own: "X: a:b" gives name "X" and value
  // "a:b". A line without a colon is skipped, and the transfer goes on.
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return bytes;
  state.TakeHeader(TrimHeaderText(line.substr(0, colon)), TrimHeaderText(line.substr(colon + 1)));
  return bytes;
}

Http::Impl::Impl() : transport(std::make_unique<Transport>()) {
  InitCurlOnce();
  transport->multi = curl_multi_init();
}

Http::Impl::~Impl() {
  while (!active.empty()) Finish(*active.back(), HttpResult::Aborted, "aborted: the HTTP service was closed");
  // Comes after the loop because `Finish` calls `Release`, which still needs the multi handle to
  // detach each transfer. The loop ends because each `Finish` removes its entry from `active`.
  curl_multi_cleanup(transport->multi);
}

// Also copes with a `Start` that stopped halfway: `easy` may be null while the header list exists.
// The easy handle leaves the multi handle before it is cleaned up, and the list goes after the
// handle that used it. Nulling `transfer` makes a second call harmless.
void Http::Impl::Release(HttpRequest::State& state) {
  HttpTransfer* transfer = state.transfer;
  if (!transfer) return;
  if (transfer->easy) {
    curl_multi_remove_handle(transport->multi, transfer->easy);
    curl_easy_cleanup(transfer->easy);
  }
  curl_slist_free_all(transfer->headers);
  delete transfer;
  state.transfer = nullptr;
}

std::string Http::Impl::Start(HttpRequest::State& state, const HttpRequestDesc& desc) {
  // Attached to the state at once, so when a later step returns an error, `Finish` frees whatever
  // was made up to then.
  state.transfer = new HttpTransfer;
  HttpTransfer& transfer = *state.transfer;
  for (const auto& [name, value] : desc.headers) {
    transfer.headers = curl_slist_append(transfer.headers, (name + ": " + value).c_str());
  }
  if (!transport->multi || !(transfer.easy = curl_easy_init())) return "cannot start a transfer";
  CURL* easy = transfer.easy;
  curl_easy_setopt(easy, CURLOPT_URL, state.url.c_str());
  // The way back from an easy handle to its request, read in `Poll`. The raw pointer holds because
  // `active` keeps the state alive until `Finish`, which releases the transfer first.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &state);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.curlError);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Prismora");
  if (desc.timeoutSeconds > 0) {
    // libcurl reads a time-out of 0 as no limit, so a tiny one is raised to 1 ms: 3 seconds gives
    // 3000, and 0.0001 seconds would cut to 0 but gives 1.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(desc.timeoutSeconds * 1000.0)));
  }
  if (desc.method == HttpMethod::Head) curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  if (desc.method == HttpMethod::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The size must be set before the copy is made. Without it libcurl would measure the body as a
    // C string and cut it at the first zero byte.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(desc.body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, desc.body.c_str());  // libcurl keeps its own copy
  }
  if (transfer.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
  if (curl_multi_add_handle(transport->multi, easy) != CURLM_OK) return "cannot start a transfer";
  return {};
}

void Http::Impl::Poll(int waitMilliseconds) {
  CURLM* multi = transport->multi;
  if (!multi) return;
  // Skipped when nothing is active, as the wait would then just sleep for its full time.
  if (waitMilliseconds > 0 && !active.empty()) curl_multi_poll(multi, nullptr, 0, waitMilliseconds, nullptr);
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  // One pass may end several transfers, so the queue is read until it is empty.
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    HttpRequest::State* state = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&state));
    if (!state || !state->transfer) continue;
    // The code, the status and the error text are copied out before `Completed`, which frees the
    // transfer and with it the message and the error buffer.
    const CURLcode code = message->data.result;
    curl_easy_getinfo(state->transfer->easy, CURLINFO_RESPONSE_CODE, &state->status);
    std::string networkError;
    // The error buffer holds the more detailed text but may be empty, in which case the general
    // text for the code is used.
    if (code != CURLE_OK)
      networkError = state->transfer->curlError[0] ? state->transfer->curlError : curl_easy_strerror(code);
    // May destroy `state` when no handle is left, so nothing may use it after this call.
    Completed(*state, std::move(networkError));
  }
}

WaitForWorker HttpRequest::operator co_await() const {
  // Both lambdas hold a reference to the state, so the wait works even when the handle is dropped
  // meanwhile. An empty handle counts as done.
  auto done = [state = state_] { return !state || state->result != HttpResult::InProgress; };
  // Blocking (a run that must repeat to the frame): the transfers are moved on here until this one ends.
  auto block = [state = state_, done] {
    while (!done() && state->owner) state->owner->Poll(kBlockingPollMilliseconds);
  };
  return WaitForWorker{.isDone = done, .block = block};
}

}  // namespace engine
