/*
 * Starts clips on mixer channels or the music stream and remembers each start as a voice: a slot
 * plus a serial. The slot table is shared by all sources, so a voice counts as owned only while
 * the table still holds its serial and the slot is sounding. Volume changes and halts check that
 * ownership first, which keeps one source from touching another's sound.
 */
#include "engine/audio/audio_source.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/audio_device.h"

namespace engine {

namespace {
// The slot of the mixer's one music stream, after the channels: a streamed clip plays there.
constexpr int kMusicSlot = AudioDevice::kChannels;
// Which start of which source each mixer channel (and the music stream) carries (main thread only). A
// channel that finished can be taken by another start, which changes its serial, so a source never
// mistakes it for its own.
std::array<uint64_t, AudioDevice::kChannels + 1> g_slotSerial{};
uint64_t g_nextSerial = 0;

bool Sounding(int slot) { return slot == kMusicSlot ? Mix_PlayingMusic() != 0 : Mix_Playing(slot) != 0; }
void Halt(int slot) {
  if (slot == kMusicSlot) {
    Mix_HaltMusic();
  } else {
    Mix_HaltChannel(slot);
  }
}
}  // namespace

// Copies settings only: the new source owns no voices and has not yet used its play-on-awake
// start.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {}

AudioSource::~AudioSource() { Stop(); }

bool AudioSource::Owns(const Voice& voice) {
  return voice.channel >= 0 && voice.channel <= kMusicSlot && AudioDevice::IsOpen() &&
         g_slotSerial[static_cast<size_t>(voice.channel)] == voice.serial && Sounding(voice.channel);
}

AudioSource::Voice AudioSource::StartVoice(const std::shared_ptr<AudioClip>& clip, int loops, float volumeScale) {
  if (!clip || !AudioDevice::Open()) return {};
  int slot = -1;
  if (clip->IsStreamed()) {
    if (Mix_PlayMusic(clip->Music(), loops) == 0) slot = kMusicSlot;
  } else if (clip->Chunk()) {
    slot = Mix_PlayChannel(-1, clip->Chunk(), loops);
    if (slot >= AudioDevice::kChannels) slot = -1;
  }
  if (slot < 0) return {};
  // The serial must be in the table before ApplyVolume, which ignores voices that are not owned.
  // Setting the volume on each start matters because a channel keeps the level its previous sound
  // left.
  Voice voice{slot, ++g_nextSerial, volumeScale};
  g_slotSerial[static_cast<size_t>(slot)] = voice.serial;
  ApplyVolume(voice);
  return voice;
}

void AudioSource::ApplyVolume(const Voice& voice) const {
  if (!Owns(voice)) return;
  // For example, volume 0.5 with scale 0.5 gives 0.25, which is level 32 of the mixer's 128.
  const float volume = std::clamp(volume_ * voice.volumeScale, 0.0f, 1.0f);
  const int level = static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
  if (voice.channel == kMusicSlot) {
    Mix_VolumeMusic(level);
  } else {
    Mix_Volume(voice.channel, level);
  }
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume(main_);
  for (const Voice& voice : oneShots_) ApplyVolume(voice);
}

void AudioSource::Play() {
  if (Owns(main_)) Halt(main_.channel);
  // The mixer takes -1 as loop forever and 0 as play once.
  main_ = StartVoice(clip_, loop_ ? -1 : 0, 1.0f);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  std::erase_if(oneShots_, [](const Voice& voice) { return !Owns(voice); });
  // Finished voices leave oneShots_ without their clips, so the two lists do not match by index;
  // clips are let go together once no one-shot is sounding.
  if (oneShots_.empty()) held_.clear();
  const Voice voice = StartVoice(clip, 0, volumeScale);
  if (voice.channel >= 0) {
    oneShots_.push_back(voice);
    held_.push_back(clip);
  }
}

void AudioSource::Stop() {
  if (Owns(main_)) Halt(main_.channel);
  main_ = {};
  for (const Voice& voice : oneShots_) {
    if (Owns(voice)) Halt(voice.channel);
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
