/*
 * Plays rumbles through SDL and counts the requests. Haptics adds to its count and passes the call
 * to a replaceable backend; the SDL one searches for a device on the first call that needs it and
 * keeps that outcome for its lifetime.
 */
#include "engine/platform/haptics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>

#include "engine/log/log.h"

namespace engine {

namespace {

// The first haptic device that can rumble, opened on first use.
class SdlHapticsBackend : public Haptics::Backend {
 public:
  // The device is closed before the subsystem it belongs to is shut down.
  ~SdlHapticsBackend() override {
    if (haptic_) SDL_HapticClose(haptic_);
    if (initialized_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
  bool HasDevice() override {
    Open();
    return haptic_ != nullptr;
  }
  void Vibrate(int milliseconds, int amplitude) override {
    if (!HasDevice()) return;
    // The clamp keeps strength above zero: amplitude 0 plays as 1/255, and 300 as 1.0.
    float strength = std::clamp(amplitude, 1, 255) / 255.0f;
    // A negative duration becomes 0; cast directly, -5 would turn into 4294967291 milliseconds.
    if (SDL_HapticRumblePlay(haptic_, strength, static_cast<Uint32>(std::max(milliseconds, 0))) != 0) {
      Log::Warning(std::string("Vibration failed: ") + SDL_GetError());
    }
  }

 private:
  void Open() {
    if (tried_) return;
    // Set before the attempt, so a failed search is not repeated on later calls.
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
    initialized_ = true;
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
      SDL_Haptic* haptic = SDL_HapticOpen(i);
      if (!haptic) continue;
      if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
        haptic_ = haptic;
        Log::Info(std::string("Vibration through ") + (SDL_HapticName(i) ? SDL_HapticName(i) : "a haptic device"));
      } else {
        SDL_HapticClose(haptic);
      }
    }
  }

  SDL_Haptic* haptic_ = nullptr;
  bool tried_ = false;
  bool initialized_ = false;
};

}  // namespace

std::unique_ptr<Haptics::Backend> MakeSdlHapticsBackend() { return std::make_unique<SdlHapticsBackend>(); }

Haptics::Haptics() : backend_(MakeSdlHapticsBackend()) {}
Haptics::Haptics(Engine& /*engine*/) : Haptics() {}
Haptics::~Haptics() = default;

void Haptics::Vibrate(int milliseconds, int amplitude) {
  ++count_;
  if (backend_) backend_->Vibrate(milliseconds, amplitude);
}

bool Haptics::HasDevice() { return backend_ && backend_->HasDevice(); }

// Destroys the previous backend. With null, vibrations are still counted and HasDevice is false.
void Haptics::SetBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

}  // namespace engine
