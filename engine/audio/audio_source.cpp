#include "engine/audio/audio_source.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/audio_device.h"

namespace engine {

namespace {
// Which start of which source each mixer channel carries (main thread only). A channel that finished
// can be taken by another start, which changes its serial, so a source never mistakes it for its own.
std::array<uint64_t, AudioDevice::kChannels> g_channelSerial{};
uint64_t g_nextSerial = 0;
}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {}

AudioSource::~AudioSource() { Stop(); }

bool AudioSource::Owns(const Voice& voice) {
  return voice.channel >= 0 && voice.channel < AudioDevice::kChannels && AudioDevice::IsOpen() &&
         g_channelSerial[static_cast<size_t>(voice.channel)] == voice.serial && Mix_Playing(voice.channel) != 0;
}

AudioSource::Voice AudioSource::Start(const std::shared_ptr<AudioClip>& clip, int loops, float volumeScale) {
  if (!clip || !clip->Chunk() || !AudioDevice::Open()) return {};
  const int channel = Mix_PlayChannel(-1, clip->Chunk(), loops);
  if (channel < 0 || channel >= AudioDevice::kChannels) return {};
  Voice voice{channel, ++g_nextSerial, volumeScale};
  g_channelSerial[static_cast<size_t>(channel)] = voice.serial;
  ApplyVolume(voice);
  return voice;
}

void AudioSource::ApplyVolume(const Voice& voice) const {
  if (!Owns(voice)) return;
  const float volume = std::clamp(volume_ * voice.volumeScale, 0.0f, 1.0f);
  Mix_Volume(voice.channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume(main_);
  for (const Voice& voice : oneShots_) ApplyVolume(voice);
}

void AudioSource::Play() {
  if (Owns(main_)) Mix_HaltChannel(main_.channel);
  main_ = Start(clip_, loop_ ? -1 : 0, 1.0f);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  std::erase_if(oneShots_, [](const Voice& voice) { return !Owns(voice); });
  if (oneShots_.empty()) held_.clear();
  const Voice voice = Start(clip, 0, volumeScale);
  if (voice.channel >= 0) {
    oneShots_.push_back(voice);
    held_.push_back(clip);
  }
}

void AudioSource::Stop() {
  if (Owns(main_)) Mix_HaltChannel(main_.channel);
  main_ = {};
  for (const Voice& voice : oneShots_) {
    if (Owns(voice)) Mix_HaltChannel(voice.channel);
  }
  oneShots_.clear();
  held_.clear();
}

bool AudioSource::IsPlaying() const { return Owns(main_); }

void AudioSource::OnEnable() {
  if (playOnAwake_ && !playedOnAwake_) {
    playedOnAwake_ = true;
    Play();
  }
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
