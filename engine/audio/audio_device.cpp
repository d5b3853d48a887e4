#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/output_limiter.h"
#include "engine/log/log.h"

namespace engine {

namespace {

enum class State { Closed, Open, Failed };
State g_state = State::Closed;
bool g_silent = false;
// Never destroyed: the device's thread may still run the post-mix hook while the process exits.
OutputLimiter& Limiter() {
  static auto* limiter = new OutputLimiter();
  return *limiter;
}
int g_outputChannels = 2;

// The mixer's output block, summed in floating point (nothing clipped yet), limited before the device
// turns it into its own format.
void LimitOutput(void* /*unused*/, Uint8* stream, int bytes) {
  const auto frames = static_cast<size_t>(bytes) / (sizeof(float) * static_cast<size_t>(g_outputChannels));
  Limiter().Process(reinterpret_cast<float*>(stream), frames, g_outputChannels);
}

bool OpenMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // Floating-point samples keep the mix's sum unclipped until the limiter has brought it down; the
  // format is kept as asked (SDL converts for hardware that wants another).
  if (Mix_OpenAudioDevice(44100, AudioDevice::kFormat, 2, 1024, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// Installs the limiter on the opened mixer's output.
void InstallLimiter() {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels) || format != AudioDevice::kFormat || channels <= 0) {
    Log::Warning("Audio output is not floating point; it plays without a limiter");
    return;
  }
  g_outputChannels = channels;
  Limiter() = OutputLimiter({.rate = rate});
  Mix_SetPostMix(LimitOutput, nullptr);
}

// True when the machine plainly has no sound output: no sound card and no sound server socket. Trying
// the real drivers there only fills the log with the sound library's complaints.
bool NoOutputPresent() {
#ifdef __EMSCRIPTEN__
  return false;  // a page plays through the browser's Web Audio
#endif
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
  InstallLimiter();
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
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  // The audio thread is gone: the limiter's record can be read.
  if (Limiter().LowestGain() < 1.0f)
    Log::Infof("Audio limiter: lowest gain {:.2f} ({:.1f} dB)", Limiter().LowestGain(),
               20.0 * std::log10(static_cast<double>(Limiter().LowestGain())));
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_state = State::Closed;
}

}  // namespace engine
