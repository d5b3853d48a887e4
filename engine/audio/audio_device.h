// AudioDevice: the process's one SDL2_mixer output.
//
// Opened on first use (loading a clip or playing a source). When no real output can be opened (no sound
// card, no sound server) SDL's "dummy" driver is used instead: everything plays, mixes and finishes in
// real time, silently, so code and tests behave the same with and without speakers. Only when even that
// fails is the device unavailable; clips then load empty and sources play nothing, without errors.
// SDL_AUDIODRIVER, when set, picks the driver as usual.
//
// The mixer works in 32-bit floating point, stereo, 44.1 kHz (the driver may change the rate and the
// channels, never the format), and an OutputLimiter (engine/audio/output_limiter.h) keeps its output
// below full scale, however many voices sound together. SDL's "disk" driver therefore writes 32-bit
// float samples.
#pragma once

#include <SDL2/SDL_audio.h>

#include <string>

namespace engine {

class AudioDevice {
 public:
  // Opens the device if it is not open yet. True when a mixer (real or silent) is available.
  static bool Open();
  // True once Open succeeded.
  static bool IsOpen();
  // True when the output is the silent dummy driver.
  static bool IsSilent();
  // The SDL audio driver in use ("pulseaudio", "alsa", "dummy"), or empty.
  static std::string DriverName();
  // Pauses (true) or resumes (false) every sound playing and the music, where they were: the app in the
  // background is silent (engine/platform/sdl_platform.h). Nothing when the device is not open.
  static void SetPaused(bool paused);
  // Closes the mixer and SDL audio (at program end). Clips must be gone by then.
  static void Close();
  // Mixer channels available to sources.
  static constexpr int kChannels = 32;
  // The mixer's sample format.
  static constexpr SDL_AudioFormat kFormat = AUDIO_F32SYS;
};

}  // namespace engine
