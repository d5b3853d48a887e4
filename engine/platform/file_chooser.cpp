#include "engine/platform/file_chooser.h"

#include <fmt/format.h>
#ifndef __EMSCRIPTEN__
#include <systemd/sd-bus.h>
#endif

#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/platform/sdl_platform.h"
#include "engine/platform/window_identity.h"

namespace engine {

namespace {

#ifndef __EMSCRIPTEN__
constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
#endif

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

#ifndef __EMSCRIPTEN__  // a page has no desktop portal: only the in-game chooser
// Prefers the text the bus sent; without one, `code` may be an errno value of either sign, as
// sd-bus returns them negated.
std::string BusErrorText(const sd_bus_error& error, int code) {
  if (error.message != nullptr) return error.message;
  return std::strerror(code < 0 ? -code : code);
}

// The desktop's own dialog through xdg-desktop-portal. The OpenFile call is sent without waiting; its
// reply (the request's object path) and the request's Response signal arrive while Poll runs the bus,
// once a frame. The response's path is known before the call (the portal derives it from our unique
// name and the handle token), so the signal is subscribed to first and no answer can be missed.
class PortalBackend final : public FileChooser::Backend {
 public:
  // The slots go before the bus: they hold references to it, and their callbacks carry a pointer
  // to this object.
  ~PortalBackend() override {
    Reset();
    sd_bus_flush_close_unref(bus_);
  }

  Status Begin(const FileChooserRequest& request, ChosenFileCallback done) override {
    // The connection is opened at the first choice and kept for later ones; Reset leaves it alone.
    if (bus_ == nullptr) {
      if (const int r = sd_bus_open_user(&bus_); r < 0) {
        bus_ = nullptr;
        return Failure(std::string("no session bus (") + std::strerror(-r) + ")");
      }
    }
    if (!PortalPresent()) return Failure("no desktop portal on the session bus");
    const char* unique = nullptr;
    if (const int r = sd_bus_get_unique_name(bus_, &unique); r < 0 || unique == nullptr || unique[0] != ':') {
      return Failure("the session bus gave no name");
    }
    // The portal builds the request path from the unique name without its colon and with dots as
    // underscores: ":1.42" becomes "1_42", so the first request is expected at
    // ".../request/1_42/prismora1".
    std::string sender = unique + 1;
    for (char& c : sender) {
      if (c == '.') c = '_';
    }
    // The counter gives each choice a path of its own, so a late Response to an earlier request
    // does not match the new subscription.
    const std::string token = "prismora" + std::to_string(++requests_);
    ENGINE_RETURN_IF_FAILED(Subscribe(std::string(kPortalPath) + "/request/" + sender + "/" + token));
    // A portal that goes away (it crashed, the session ended) never answers: that ends the choice too.
    const std::string ownerRule = fmt::format(
        "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
        "arg0='{}'",
        kPortalName);
    if (const int r = sd_bus_add_match(bus_, &ownerSlot_, ownerRule.c_str(), &PortalBackend::OnOwnerChanged, this);
        r < 0) {
      Reset();
      return Failure(std::string("no watch on the portal (") + std::strerror(-r) + ")");
    }

    sd_bus_message* call = nullptr;
    // From here each step runs only while r is not negative, so the first error is the one
    // reported and the message is released at a single place.
    int r = sd_bus_message_new_method_call(bus_, &call, kPortalName, kPortalPath, "org.freedesktop.portal.FileChooser",
                                           "OpenFile");
    if (r >= 0) r = AppendOpenFileArguments(call, request, token);
    // The 0 selects the bus's default timeout. It limits the wait for the method reply, which only
    // names the request, not the time the player takes to choose; when it expires, OnReply
    // receives an error.
    if (r >= 0) r = sd_bus_call_async(bus_, &callSlot_, call, &PortalBackend::OnReply, this, 0);
    sd_bus_message_unref(call);
    if (r < 0) {
      Reset();
      return Failure(std::string("the portal's OpenFile could not be sent (") + std::strerror(-r) + ")");
    }
    // Stored only once the call is queued: a refused Begin keeps no callback, and Poll takes a
    // non-empty done_ to mean that a choice is open.
    done_ = std::move(done);
    return {};
  }

  void Poll() override {
    if (bus_ == nullptr || !done_) return;
    int r = 0;
    // Each call handles at most one message and returns 0 when nothing is left, so this never
    // waits. It stops at the first answer, leaving further messages for a later Poll.
    while ((r = sd_bus_process(bus_, nullptr)) > 0 && !answer_) {
    }
    if (r < 0 && !answer_) answer_ = ChosenFile(Failure(std::string("the session bus failed: ") + std::strerror(-r)));
    if (!answer_) return;
    // Answer and callback are moved out and the state is cleared before the call, because the
    // callback may start another choice on this backend; a Reset after it would wipe that new
    // request.
    ChosenFile answer = std::move(*answer_);
    ChosenFileCallback done = std::move(done_);
    Reset();
    done(std::move(answer));
  }

 private:
  // Asks the bus first whether the portal is running, then whether it could be started. Both are
  // blocking calls made inside Begin, and a failed call counts as a no, which sends the request on
  // to the fallback.
  bool PortalPresent() {
    sd_bus_error error{nullptr, nullptr, 0};  // SD_BUS_ERROR_NULL, a C compound literal
    sd_bus_message* reply = nullptr;
    // An int, not a bool: sd-bus writes a "b" value as a whole int.
    int has = 0;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", &error, &reply, "s", kPortalName) >= 0) {
      if (sd_bus_message_read(reply, "b", &has) < 0) has = 0;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (has != 0) return true;
    // The portal is usually started by the bus on its first call: a name it can activate counts.
    reply = nullptr;
    bool activatable = false;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "ListActivatableNames", &error, &reply, "") >= 0 &&
        sd_bus_message_enter_container(reply, 'a', "s") > 0) {
      const char* name = nullptr;
      while (!activatable && sd_bus_message_read(reply, "s", &name) > 0) {
        activatable = std::strcmp(name, kPortalName) == 0;
      }
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return activatable;
  }

  // Listens for the Response on `path` in place of any former path. Begin calls it with the
  // predicted path, and OnReply calls it again when the portal names a different one.
  Status Subscribe(const std::string& path) {
    sd_bus_slot_unref(matchSlot_);
    matchSlot_ = nullptr;
    requestPath_ = path;
    const int r = sd_bus_match_signal(bus_, &matchSlot_, kPortalName, path.c_str(), kRequestInterface, "Response",
                                      &PortalBackend::OnResponse, this);
    if (r < 0) return Failure(std::string("no subscription to the portal's answer (") + std::strerror(-r) + ")");
    return {};
  }

  // Writes OpenFile's arguments: parent window, title and an a{sv} of options. Returns the first
  // negative sd-bus code; the caller then drops the half-built message.
  static int AppendOpenFileArguments(sd_bus_message* call, const FileChooserRequest& request,
                                     const std::string& token) {
    // Pictures by their MIME types (the desktop knows them), the rest by a glob of the extension.
    std::vector<std::pair<uint32_t, std::string>> patterns;
    // Two extensions can share a pattern: ".jpg" and ".jpeg" both become image/jpeg, which is
    // listed once. The picture extensions thus give image/png, image/jpeg and "*.prismora".
    std::set<std::string> seen;
    for (const std::string& extension : request.extensions) {
      // The number tells the portal how to read the text: 0 is a glob, 1 a MIME type.
      std::pair<uint32_t, std::string> pattern{0u, "*" + extension};
      if (extension == ".png") pattern = {1u, "image/png"};
      if (extension == ".jpg" || extension == ".jpeg") pattern = {1u, "image/jpeg"};
      if (seen.insert(pattern.second).second) patterns.push_back(std::move(pattern));
    }
    int r = sd_bus_message_append(call, "ss", request.parentWindow.c_str(), request.title.c_str());
    if (r >= 0) r = sd_bus_message_open_container(call, 'a', "{sv}");
    if (r >= 0) r = sd_bus_message_append(call, "{sv}", "handle_token", "s", token.c_str());
    if (r >= 0) r = sd_bus_message_append(call, "{sv}", "modal", "b", 1);
    if (r >= 0) r = sd_bus_message_append(call, "{sv}", "multiple", "b", 0);
    // With no extensions the option is left out altogether, so the dialog gets no filter instead
    // of an empty one.
    if (r >= 0 && !patterns.empty()) {
      // filters: a(sa(us)), one filter named by the title holding every pattern.
      r = sd_bus_message_open_container(call, 'e', "sv");
      if (r >= 0) r = sd_bus_message_append(call, "s", "filters");
      if (r >= 0) r = sd_bus_message_open_container(call, 'v', "a(sa(us))");
      if (r >= 0) r = sd_bus_message_open_container(call, 'a', "(sa(us))");
      if (r >= 0) r = sd_bus_message_open_container(call, 'r', "sa(us)");
      if (r >= 0) r = sd_bus_message_append(call, "s", request.title.c_str());
      if (r >= 0) r = sd_bus_message_open_container(call, 'a', "(us)");
      for (const auto& [kind, pattern] : patterns) {
        if (r >= 0) r = sd_bus_message_append(call, "(us)", kind, pattern.c_str());
      }
      // Closes the five containers opened above, innermost first: the pattern array, the filter
      // struct, the filter array, the variant and the dictionary entry. The options array is
      // closed separately below, as it is open with or without filters.
      for (int level = 0; level < 5 && r >= 0; ++level) r = sd_bus_message_close_container(call);
    }
    if (r >= 0) r = sd_bus_message_close_container(call);
    return r;
  }

  // A good reply only means that the request exists, so answer_ stays empty and the choice goes on
  // until Response arrives. An error reply ends it here, since no Response will follow.
  static int OnReply(sd_bus_message* reply, void* data, sd_bus_error* /*error*/) {
    auto* self = static_cast<PortalBackend*>(data);
    if (const sd_bus_error* failed = sd_bus_message_get_error(reply)) {
      self->answer_ = ChosenFile(Failure("the desktop's file chooser failed: " + BusErrorText(*failed, 0)));
      return 0;
    }
    const char* handle = nullptr;
    if (sd_bus_message_read(reply, "o", &handle) < 0 || handle == nullptr) {
      self->answer_ = ChosenFile(Failure("the desktop's file chooser answered without a request"));
      return 0;
    }
    // Portals older than the handle token answer on a path of their own.
    if (self->requestPath_ != handle) {
      // Without this subscription nothing could deliver the Response, so a failure here ends the
      // choice.
      if (Status subscribed = self->Subscribe(handle); !subscribed) {
        self->answer_ = ChosenFile(Failure(subscribed.Error()));
      }
    }
    return 0;
  }

  // NameOwnerChanged(s name, s old_owner, s new_owner) of the portal's name: an empty new owner is gone.
  static int OnOwnerChanged(sd_bus_message* message, void* data, sd_bus_error* /*error*/) {
    auto* self = static_cast<PortalBackend*>(data);
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0 || name == nullptr) return 0;
    // A portal started by our own call raises this signal too, but with a new owner, and is
    // ignored. An answer already recorded is kept.
    if (std::strcmp(name, kPortalName) == 0 && (newOwner == nullptr || *newOwner == '\0') && !self->answer_) {
      self->answer_ = ChosenFile(Failure("the desktop portal went away without an answer"));
    }
    return 0;
  }

  // Response(u response, a{sv} results): 0 chosen (results["uris"] as), 1 cancelled, 2 ended otherwise.
  static int OnResponse(sd_bus_message* message, void* data, sd_bus_error* /*error*/) {
    auto* self = static_cast<PortalBackend*>(data);
    // Starts as "ended otherwise", so a message that cannot be read ends as a failure and not as a
    // choice.
    uint32_t response = 2;
    std::vector<std::string> uris;
    if (sd_bus_message_read(message, "u", &response) >= 0 && sd_bus_message_enter_container(message, 'a', "{sv}") > 0) {
      while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(message, "s", &key) < 0) break;
        if (key != nullptr && std::strcmp(key, "uris") == 0 && sd_bus_message_enter_container(message, 'v', "as") > 0 &&
            sd_bus_message_enter_container(message, 'a', "s") > 0) {
          const char* uri = nullptr;
          while (sd_bus_message_read(message, "s", &uri) > 0) uris.emplace_back(uri);
          // Leaves the string array and then the variant; the dictionary entry is left below for
          // both branches. Unbalanced exits would make the loop read the next key from the wrong
          // place.
          sd_bus_message_exit_container(message);
          sd_bus_message_exit_container(message);
        } else {
          sd_bus_message_skip(message, "v");
        }
        sd_bus_message_exit_container(message);
      }
    }
    if (response == 1) {
      // A cancel is a success without a file, so Choose's wrapper logs no warning for it.
      self->answer_ = ChosenFile(std::nullopt);
    } else if (response != 0) {
      self->answer_ = ChosenFile(Failure("the desktop's file chooser closed without a file"));
    } else if (uris.empty()) {
      self->answer_ = ChosenFile(Failure("the desktop's file chooser answered without a file"));
    } else {
      if (uris.size() > 1) Log::Infof("The file chooser gave {} files; the first is opened", uris.size());
      Result<std::filesystem::path> path = LocalPathFromFileUri(uris.front());
      self->answer_ =
          path ? ChosenFile(std::optional<std::filesystem::path>(std::move(*path))) : ChosenFile(Failure(path.Error()));
    }
    return 0;
  }

  // Ends the current request: releasing callSlot_ cancels a reply still pending, and the two match
  // slots stop their signals. The unref returns null, which clears each pointer in the same step.
  // The bus and the request counter stay for the next choice.
  void Reset() {
    callSlot_ = sd_bus_slot_unref(callSlot_);
    matchSlot_ = sd_bus_slot_unref(matchSlot_);
    ownerSlot_ = sd_bus_slot_unref(ownerSlot_);
    requestPath_.clear();
    answer_.reset();
    done_ = nullptr;
  }

  sd_bus* bus_ = nullptr;
  sd_bus_slot* callSlot_ = nullptr;
  sd_bus_slot* matchSlot_ = nullptr;
  sd_bus_slot* ownerSlot_ = nullptr;
  std::string requestPath_;
  unsigned requests_ = 0;
  ChosenFileCallback done_;
  // Written by the bus callbacks and taken by Poll; once it is set, Poll stops reading the bus.
  std::optional<ChosenFile> answer_;
};
#endif  // __EMSCRIPTEN__

}  // namespace

const std::vector<std::string>& PictureFileExtensions() {
  static const std::vector<std::string> extensions{".png", ".jpg", ".jpeg", ".prismora"};
  return extensions;
}

Result<std::filesystem::path> LocalPathFromFileUri(const std::string& uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size() || uri.compare(0, kScheme.size(), kScheme) != 0) {
    return Failure("not a local file: " + uri);
  }
  std::string_view rest = std::string_view(uri).substr(kScheme.size());
  // Only this machine: an empty host or "localhost".
  if (rest.starts_with("localhost/")) rest.remove_prefix(std::string_view("localhost").size());
  if (!rest.starts_with('/')) return Failure("not a local file: " + uri);
  std::string path;
  path.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    // A bare ? or # would start a query or a fragment. A file name that contains one carries it as
    // %3F or %23, which is decoded below.
    if (rest[i] == '?' || rest[i] == '#') return Failure("not a plain file address: " + uri);
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // Both digits must lie inside the text, so a trailing "%2" is refused. "%20" gives 2 * 16 + 0
    // = 32, a space; "%00" is refused because a zero byte would cut the path short in C calls.
    const int high = i + 2 < rest.size() ? HexDigit(rest[i + 1]) : -1;
    const int low = i + 2 < rest.size() ? HexDigit(rest[i + 2]) : -1;
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return Failure("a broken file address: " + uri);
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return std::filesystem::path(path);
}

FileChooser::FileChooser(Engine& engine)
    : backend_(MakePortalFileChooserBackend()),
      engine_(&engine),
      system_(engine.AddSystem(FrameStage::Input, [this](Engine&) {
        if (active_ != nullptr) active_->Poll();
      })) {}

// The system's function captures `this`, so it must be gone before the members are.
FileChooser::~FileChooser() { engine_->RemoveSystem(system_); }

void FileChooser::Choose(const FileChooserRequest& request, ChosenFileCallback done) {
  if (open_) {
    done(ChosenFile(Failure("A file chooser is already open")));
    return;
  }
  // The chooser is marked free before the caller's callback runs, so that callback may call Choose
  // again at once.
  auto finish = [this, done = std::move(done)](ChosenFile chosen) {
    open_ = false;
    active_ = nullptr;
    if (!chosen) Log::Warning("No file was chosen: " + chosen.Error());
    done(std::move(chosen));
  };
  std::string why;
  for (Backend* backend : {backend_.get(), fallback_.get()}) {
    if (backend == nullptr) continue;
    open_ = true;
    active_ = backend;
    // `finish` is passed as a copy, so after a refusal it is still whole for the next backend and
    // for the failure below.
    Status begun = backend->Begin(request, finish);
    if (begun) return;
    open_ = false;
    active_ = nullptr;
    Log::Infof("File chooser: {}", begun.Error());
    why = begun.Error();
  }
  // Reached when no backend took the request: the callback then runs before Choose returns, with
  // the reason of the last backend asked. Earlier reasons appear only in the log.
  finish(ChosenFile(Failure(why.empty() ? "this device has no file chooser" : why)));
}

void FileChooser::SetBackend(std::unique_ptr<Backend> backend) { Replace(backend_, std::move(backend)); }

void FileChooser::SetFallback(std::unique_ptr<Backend> backend) { Replace(fallback_, std::move(backend)); }

void FileChooser::Replace(std::unique_ptr<Backend>& slot, std::unique_ptr<Backend> backend) {
  // A choice open in the backend that goes is dropped unanswered.
  if (slot != nullptr && active_ == slot.get()) {
    active_ = nullptr;
    open_ = false;
  }
  slot = std::move(backend);
}

void ChoosePictureFile(Engine& engine, const std::string& title, ChosenFileCallback done) {
  FileChooserRequest request{.title = title, .extensions = PictureFileExtensions(), .parentWindow = {}};
  // On a platform other than SdlPlatform the cast gives null and the parent stays empty.
  if (const auto* window = dynamic_cast<const SdlPlatform*>(&engine.GetPlatform())) {
    request.parentWindow = PortalParentWindow(window->Window());
  }
  engine.Service<FileChooser>().Choose(request, std::move(done));
}

std::unique_ptr<FileChooser::Backend> MakePortalFileChooserBackend() {
#ifdef __EMSCRIPTEN__
  // Choose skips a null backend, so a page goes straight to the fallback.
  return nullptr;
#else
  return std::make_unique<PortalBackend>();
#endif
}

}  // namespace engine
