// UrlOpener: opens a web page or the game's store page outside the game.
//
// Only http, https and mailto addresses are opened, and a store link "market://details?id=ID" (which
// desktop browsers cannot open) becomes the store's web page for that id; anything else (file:,
// javascript:, a local program) is refused and logged, since addresses can come from downloaded
// settings. The game's own shipped pages open through `OpenFile`, which takes a file the game found itself
// (never an address from outside) and hands it on as a file:// URL. Every address handed on is logged
// ("Opening ADDRESS"). Desktop: SDL_OpenURL (xdg-open). A phone port
// installs a `Backend`. An engine service: `engine.Service<UrlOpener>()`.
//
// `ApplicationIdentifier()` is the build setting PRISMORA_APPLICATION_ID (CMake cache variable), the
// store's id of the game; `StorePageUrl()` is "market://details?id=" plus it.
#pragma once

#include <filesystem>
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
  // Opens the existing regular file at the absolute path `file` as a file:// URL (FileUrl); false, and
  // logged, when it is not one or the system could not open it.
  bool OpenFile(const std::filesystem::path& file);
  // "file://" and the absolute path `file`, with every byte but letters, digits, "-._~/" percent-encoded.
  static std::string FileUrl(const std::filesystem::path& file);
  // The address `Open` would hand to the system: the desktop form of a store link, "" when refused.
  static std::string DesktopForm(std::string_view url);
  // The last address handed to the system ("" before any).
  const std::string& LastOpened() const { return lastOpened_; }

  void SetBackend(std::unique_ptr<Backend> backend);

 private:
  bool HandOn(std::string address);

  std::unique_ptr<Backend> backend_;
  std::string lastOpened_;
};

}  // namespace engine
