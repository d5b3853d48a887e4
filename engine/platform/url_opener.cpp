/*
 * Checks an address or a file, turns it into a form the desktop can open and gives it to a
 * replaceable backend. Open goes through DesktopForm and OpenFile through its own file test and
 * FileUrl; both end in HandOn, which logs the address, calls the backend and remembers what was
 * opened. DesktopForm signals a refusal with an empty string, so callers must test for that before
 * going on.
 */
#include "engine/platform/url_opener.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/log/log.h"

#ifndef PRISMORA_APPLICATION_ID
#define PRISMORA_APPLICATION_ID "com.prismora.game"
#endif

namespace engine {

namespace {

constexpr std::string_view kStorePrefix = "market://details?id=";
constexpr std::string_view kStoreWebPrefix = "https://play.google.com/store/apps/details?id=";

class SdlUrlBackend : public UrlOpener::Backend {
 public:
  bool Open(const std::string& url) override {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning("Cannot open " + url + ": " + SDL_GetError());
    return false;
  }
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast matters: std::tolower is undefined for a negative char, which bytes above 0x7f can
  // be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Leaving out characters such as '&', '#' and '%' means an id cannot add further parameters to the
// store's web address.
bool IsStoreId(std::string_view id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
  });
}

}  // namespace

std::string_view ApplicationIdentifier() { return PRISMORA_APPLICATION_ID; }

std::string StorePageUrl() { return std::string(kStorePrefix) + std::string(ApplicationIdentifier()); }

UrlOpener::UrlOpener() : backend_(std::make_unique<SdlUrlBackend>()) {}
UrlOpener::UrlOpener(Engine& /*engine*/) : UrlOpener() {}
UrlOpener::~UrlOpener() = default;

std::string UrlOpener::DesktopForm(std::string_view url) {
  // No spaces or control characters: one address, nothing a helper program could read as more.
  if (url.empty() ||
      std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; })) {
    return {};
  }
  std::string lower = Lower(url.substr(0, std::min<size_t>(url.size(), kStorePrefix.size())));
  if (lower == kStorePrefix) {
    std::string_view id = url.substr(kStorePrefix.size());
    return IsStoreId(id) ? std::string(kStoreWebPrefix) + std::string(id) : std::string();
  }
  // Without a colon the whole text counts as the scheme; a bare "https" passes the comparison
  // below but fails the "://" test.
  std::string scheme = Lower(url.substr(0, url.find(':')));
  if (scheme == "http" || scheme == "https") {
    return url.substr(scheme.size()).starts_with("://") && url.size() > scheme.size() + 3 ? std::string(url)
                                                                                          : std::string();
  }
  // 7 is the length of "mailto:", so the scheme with nothing after it is refused.
  if (scheme == "mailto" && url.size() > 7) return std::string(url);
  return {};
}

std::string UrlOpener::FileUrl(const std::filesystem::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : file.string()) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      url += c;
    } else {
      // Each byte is encoded on its own: a space (0x20) becomes "%20", and a two-byte UTF-8 letter
      // becomes two such groups.
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0xf];
    }
  }
  return url;
}

bool UrlOpener::Open(std::string_view url) {
  std::string address = DesktopForm(url);
  if (address.empty()) {
    Log::Warning("Refused to open the address " + std::string(url));
    return false;
  }
  return HandOn(std::move(address));
}

bool UrlOpener::OpenFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!file.is_absolute() || !std::filesystem::is_regular_file(file, ec)) {
    Log::Warning("Refused to open the file " + file.string() + ": not an existing file");
    return false;
  }
  return HandOn(FileUrl(file));
}

bool UrlOpener::HandOn(std::string address) {
  Log::Info("Opening " + address);
  if (!backend_ || !backend_->Open(address)) return false;
  // Recorded only after the backend succeeds, so a failed attempt leaves the previous address in
  // place.
  lastOpened_ = std::move(address);
  return true;
}

void UrlOpener::SetBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

}  // namespace engine
