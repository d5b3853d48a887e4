// Haptics: the device's vibration motor.
//
// `Vibrate(milliseconds, amplitude 1..255)` plays one vibration. Desktop: SDL haptics (a rumble on the
// first haptic device or game controller that has one, opened on first use); without such a device it
// does nothing. Every vibration asked for is counted either way, so tests and the desktop build can see
// that one happened. A phone port installs a `Backend` over the OS vibrator. An engine service:
// `engine.Service<Haptics>()`; the game's `Vibration` switch (fx/vibration.h) plays through it.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Engine;

class Haptics {
 public:
  class Backend {
   public:
    virtual ~Backend() = default;
    virtual bool HasDevice() = 0;
    virtual void Vibrate(int milliseconds, int amplitude) = 0;
  };

  Haptics();  // the SDL backend
  explicit Haptics(Engine& engine);
  ~Haptics();

  void Vibrate(int milliseconds, int amplitude);
  bool HasDevice();
  // Vibrations asked for since start or the last ResetCount.
  int64_t Count() const { return count_; }
  void ResetCount() { count_ = 0; }

  void SetBackend(std::unique_ptr<Backend> backend);

 private:
  std::unique_ptr<Backend> backend_;
  int64_t count_ = 0;
};

// The desktop backend: SDL haptics.
std::unique_ptr<Haptics::Backend> MakeSdlHapticsBackend();

}  // namespace engine
