// Http's transport in the browser: emscripten_fetch (an XMLHttpRequest underneath). The browser follows
// redirects and validates certificates itself. Its callbacks arrive between frames; they only note what
// happened, and Poll (in the frame) turns that into the request's state, so requests change where they
// do on the desktop. The answer is loaded into the module's memory and taken over when it is complete;
// a download writes it to the file then. A request over its body limit is cancelled at the next Poll
// after its head or its progress passed the limit.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>

#include "engine/platform/http_exchange.h"

namespace engine {

struct HttpTransfer {
  emscripten_fetch_t* fetch = nullptr;
  std::vector<std::string> headerText;      // name, value, name, value...
  std::vector<const char*> headerPointers;  // into headerText, then a null
  std::string body;                         // sent with Post
  double startMilliseconds = 0;
  double timeoutMilliseconds = 0;  // <= 0: none
  bool headTaken = false;          // the answer's headers were read
  bool ended = false;              // onsuccess or onerror came

  static void OnEnded(emscripten_fetch_t* fetch);
  // The answer's status line and headers, once the browser has them.
  static void TakeHead(HttpRequest::State& state);
};

struct Http::Impl::Transport {};

// emscripten_fetch_close frees a fetch without stopping its XMLHttpRequest (emscripten 3.1.6), whose
// handlers would then write into the freed fetch: a running request is stopped first (its abort event
// has no handler there; its ready-state change still finds the fetch alive).
EM_JS(void, PrismoraAbortFetchRequest, (unsigned id), {
  var request = Fetch.xhrs[id - 1];
  if (request) request.abort();
});

void HttpTransfer::OnEnded(emscripten_fetch_t* fetch) {
  if (auto* transfer = static_cast<HttpTransfer*>(fetch->userData)) transfer->ended = true;
}

void HttpTransfer::TakeHead(HttpRequest::State& state) {
  HttpTransfer& transfer = *state.transfer;
  emscripten_fetch_t* fetch = transfer.fetch;
  if (transfer.headTaken || fetch->readyState < 2) return;  // 2: HEADERS_RECEIVED
  transfer.headTaken = true;
  state.status = fetch->status;
  state.statusLine = "HTTP " + std::to_string(fetch->status);
  if (fetch->statusText[0]) state.statusLine += std::string(" ") + fetch->statusText;
  const size_t length = emscripten_fetch_get_response_headers_length(fetch);
  std::string text(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
  text.resize(length);
  std::string_view rest(text);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    state.TakeHeader(TrimHeaderText(line.substr(0, colon)), TrimHeaderText(line.substr(colon + 1)));
  }
  state.DeclaresTooLarge();
}

Http::Impl::Impl() : transport(std::make_unique<Transport>()) {}

Http::Impl::~Impl() {
  while (!active.empty()) Finish(*active.back(), HttpResult::Aborted, "aborted: the HTTP service was closed");
}

void Http::Impl::Release(HttpRequest::State& state) {
  HttpTransfer* transfer = state.transfer;
  if (!transfer) return;
  if (transfer->fetch) {
    transfer->fetch->userData = nullptr;  // closing a running fetch calls its onerror: nothing to note then
    if (!transfer->ended) PrismoraAbortFetchRequest(transfer->fetch->id);
    emscripten_fetch_close(transfer->fetch);
  }
  delete transfer;
  state.transfer = nullptr;
}

std::string Http::Impl::Start(HttpRequest::State& state, const HttpRequestDesc& desc) {
  state.transfer = new HttpTransfer;
  HttpTransfer& transfer = *state.transfer;
  for (const auto& [name, value] : desc.headers) {
    transfer.headerText.push_back(name);
    transfer.headerText.push_back(value);
  }
  for (const std::string& text : transfer.headerText) transfer.headerPointers.push_back(text.c_str());
  transfer.headerPointers.push_back(nullptr);
  transfer.body = desc.body;
  transfer.startMilliseconds = emscripten_get_now();
  transfer.timeoutMilliseconds = desc.timeoutSeconds > 0 ? desc.timeoutSeconds * 1000.0 : 0;

  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  const char* method = desc.method == HttpMethod::Head ? "HEAD" : desc.method == HttpMethod::Post ? "POST" : "GET";
  std::strcpy(attributes.requestMethod, method);
  // Straight to the network: the browser's IndexedDB cache of emscripten_fetch is not used (downloads
  // are kept where the caller says; bundles have a cache of their own).
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attributes.userData = &transfer;
  attributes.onsuccess = &HttpTransfer::OnEnded;
  attributes.onerror = &HttpTransfer::OnEnded;
  if (transfer.timeoutMilliseconds > 0) {
    attributes.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, transfer.timeoutMilliseconds));
  }
  attributes.requestHeaders = transfer.headerPointers.data();
  if (desc.method == HttpMethod::Post) {
    attributes.requestData = transfer.body.data();
    attributes.requestDataSize = transfer.body.size();
  }
  transfer.fetch = emscripten_fetch(&attributes, state.url.c_str());
  if (!transfer.fetch) return "cannot start a transfer";
  return {};
}

void Http::Impl::Poll(int /*waitMilliseconds: the browser delivers between frames, never while we wait*/) {
  // Finishing a request takes it out of `active`: walk a copy.
  const std::vector<std::shared_ptr<HttpRequest::State>> running = active;
  const double now = emscripten_get_now();
  for (const auto& state : running) {
    HttpTransfer* transfer = state->transfer;
    if (!transfer || !transfer->fetch) continue;
    emscripten_fetch_t* fetch = transfer->fetch;
    HttpTransfer::TakeHead(*state);
    if (!transfer->ended) {
      // In flight: progress, the body limit, the time-out.
      state->received = static_cast<int64_t>(fetch->dataOffset + fetch->numBytes);
      if (fetch->totalBytes > 0 && state->total < 0) state->total = static_cast<int64_t>(fetch->totalBytes);
      if (state->received > state->maxBody) state->tooLarge = true;
      if (state->tooLarge) {
        Completed(*state, {});
      } else if (transfer->timeoutMilliseconds > 0 &&
                 now - transfer->startMilliseconds > transfer->timeoutMilliseconds) {
        Completed(*state, "timed out after " + std::to_string(static_cast<int64_t>(transfer->timeoutMilliseconds)) +
                              " milliseconds");
      }
      continue;
    }
    // Ended: a status of 0 means no answer came (no connection, a refused cross-origin answer, a time-out).
    state->status = fetch->status;
    if (fetch->status == 0) {
      const bool timedOut =
          transfer->timeoutMilliseconds > 0 && now - transfer->startMilliseconds >= transfer->timeoutMilliseconds;
      Completed(*state, timedOut ? "timed out" : "no answer from " + state->url);
      continue;
    }
    state->received = 0;
    if (state->method != HttpMethod::Head && fetch->data && fetch->numBytes > 0) {
      state->TakeBody(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    Completed(*state, {});
  }
}

WaitForWorker HttpRequest::operator co_await() const {
  // No blocking wait: the browser delivers the answer only once the frame has returned to it, so even a
  // run that blocks on workers waits for a request frame by frame.
  auto done = [state = state_] { return !state || state->result != HttpResult::InProgress; };
  return WaitForWorker{.isDone = done, .block = {}};
}

}  // namespace engine
