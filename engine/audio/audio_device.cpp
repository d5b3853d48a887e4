#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdlib>
#include <filesystem>

#include "engine/log/log.h"

namespace engine {

namespace {

enum class State { Closed, Open, Failed };
State g_state = State::Closed;
bool g_silent = false;

bool OpenMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// True when the machine plainly has no sound output: no sound card and no sound server socket. Trying
// the real drivers there only fills the log with the sound library's complaints.
bool NoOutputPresent() {
  std::error_code error;
  if (std::filesystem::exists("/dev/snd", error)) return false;
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return false;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::filesystem::path dir(runtime);
    if (std::filesystem::exists(dir / "pulse" / "native", error) || std::filesystem::exists(dir / "pipewire-0", error))
      return false;
  }
  return true;
}

}  // namespace

bool AudioDevice::Open() {
  if (g_state == State::Open) return true;
  if (g_state == State::Failed) return false;
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  const bool userChoice = chosen && *chosen;
  bool ok = false;
  if (userChoice || !NoOutputPresent()) ok = OpenMixer();
  if (!ok && !(userChoice && std::string(chosen) == "dummy")) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ok = OpenMixer();
  }
  if (!ok) {
    Log::Warningf("Audio is unavailable ({}); sounds stay silent", Mix_GetError());
    g_state = State::Failed;
    return false;
  }
  Mix_AllocateChannels(kChannels);
  Mix_Init(MIX_INIT_OGG);
  const char* driver = SDL_GetCurrentAudioDriver();
  g_silent = driver && std::string(driver) == "dummy";
  if (g_silent) Log::Info("No audio output found; sounds play silently");
  g_state = State::Open;
  return true;
}

bool AudioDevice::IsOpen() { return g_state == State::Open; }
bool AudioDevice::IsSilent() { return g_state == State::Open && g_silent; }

std::string AudioDevice::DriverName() {
  if (g_state != State::Open) return {};
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver ? driver : "";
}

void AudioDevice::SetPaused(bool paused) {
  if (g_state != State::Open) return;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

void AudioDevice::Close() {
  if (g_state != State::Open) {
    g_state = State::Closed;
    return;
  }
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_state = State::Closed;
}

}  // namespace engine
