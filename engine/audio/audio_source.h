// AudioSource: plays clips on the mixer, one main clip (Play, looping or not) plus any number of
// overlapping one-shots.
//
// `Play()` restarts the source's clip from the beginning; `PlayOneShot(clip)` plays another sound over it
// without touching the clip; `Stop()` cuts both the clip and every one-shot still sounding. `IsPlaying()`
// tells whether the main clip is still sounding (as reported by the mixer, in real time; a silent device
// plays in real time too). Volume is 0..1 and applies at once to everything the source is playing.
// Disabling or destroying the source stops it. A streamed clip (engine/audio/audio_clip.h) plays on the
// mixer's one music stream instead of a channel, the same way; a streamed clip started by any source cuts
// the one playing there.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // Start playing the clip when the component is first enabled (default false).
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool value) { playOnAwake_ = value; }

  void Play();
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  void Stop();
  bool IsPlaying() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // A mixer channel (or the music stream) this source started, with the serial that proves it still owns it.
  struct Voice {
    int channel = -1;  // a mixer channel, or the music stream's slot after them
    uint64_t serial = 0;
    float volumeScale = 1.0f;
  };
  static bool Owns(const Voice& voice);
  Voice StartVoice(const std::shared_ptr<AudioClip>& clip, int loops, float volumeScale);
  void ApplyVolume(const Voice& voice) const;

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = false;
  bool playedOnAwake_ = false;
  Voice main_;
  std::vector<Voice> oneShots_;
  std::vector<std::shared_ptr<AudioClip>> held_;  // one-shot clips kept alive while they may sound
};

}  // namespace engine
