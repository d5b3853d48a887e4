// UrlOpener: opens a web page or the game's store page outside the game.
//
// Only http, https and mailto addresses are opened, and a store link "market://details?id=ID" (which
// desktop browsers cannot open) becomes the store's web page for that id; anything else (file:,
// javascript:, a local program) is refused and logged, since addresses can come from downloaded
// settings. Desktop: SDL_OpenURL (xdg-open). A phone port installs a `Backend`. An engine service:
// `engine.Service<UrlOpener>()`.
//
// `ApplicationIdentifier()` is the build setting PRISMORA_APPLICATION_ID (CMake cache variable), the
// store's id of the game; `StorePageUrl()` is "market://details?id=" plus it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Engine;

std::string_view ApplicationIdentifier();
std::string StorePageUrl();

class UrlOpener {
 public:
  class Backend {
   public:
    virtual ~Backend() = default;
    // Opens an address already checked; false when the system could not.
    virtual bool Open(const std::string& url) = 0;
  };

  UrlOpener();
  explicit UrlOpener(Engine& engine);
  ~UrlOpener();

  // True when the address was handed to the system.
  bool Open(std::string_view url);
  // The address `Open` would hand to the system: the desktop form of a store link, "" when refused.
  static std::string DesktopForm(std::string_view url);
  // The last address handed to the system ("" before any).
  const std::string& LastOpened() const { return lastOpened_; }

  void SetBackend(std::unique_ptr<Backend> backend);

 private:
  std::unique_ptr<Backend> backend_;
  std::string lastOpened_;
};

}  // namespace engine
