// SoundManager: plays all of the game's sounds, on two audio sources.
//
// `BGSource` plays the background music; `UISource` plays interface and puzzle sounds. Each SoundType
// has a list of interchangeable clips (the table in fx/sound_type.h); `PlaySound` picks one at random,
// or the one at a given index, stops whatever interface sound is still sounding and plays the pick
// once, at once or after a delay. The sources, the clip lists, the music's clip, looping and start at
// scene start are set in the template ("SoundManager" in the "sounds" bundle, fx/shipped_sounds.h).
//
// Two on/off switches live in the preferences store (engine/platform/preferences.h): "SOUND_VOLUME" for interface
// sounds and "BG_MUSIC_VOLUME" for the music (int, 1 on, 0 off, 1 when absent). The stored value is also the source's
// volume (0.0 or 1.0). `IsMuted` and `IsBGMuted` mirror them from the first frame on and after each flip; the settings
// panel flips them with MuteUISounds() and MuteBG().
//
// The manager lives with its scene (AManager<SoundManager>, not kept across scene loads). A manager
// that the accessor creates on demand has no sources and plays nothing; the working one is the one in
// the scene. While it is the registered manager it is found as the game's ISoundPlayer
// (fx/sound_player.h, core/interface_registry.h), which is how the puzzle's connect and success sounds
// reach it.
//
// Missing sources, missing or empty clip lists and indices outside a list play nothing, silently.
#pragma once

#include <memory>
#include <vector>

#include "core/amanager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "fx/sound_player.h"
#include "fx/sound_type.h"

namespace game {

class SoundManager : public AManager<SoundManager, ISoundPlayer>, public ISoundPlayer {
 public:
  using ClipList = std::vector<engine::AudioClipPtr>;

  // Preferences keys of the two switches.
  static constexpr const char* SOUND_VOLUME = "SOUND_VOLUME";
  static constexpr const char* BG_MUSIC_VOLUME = "BG_MUSIC_VOLUME";

  engine::Ref<engine::AudioSource> BGSource;  // background music
  engine::Ref<engine::AudioSource> UISource;  // interface and puzzle sounds
  ClipList BtnClickSounds;                    // BTN_CLICK
  ClipList SuccessSounds;                     // PUZZLE_SUCCESS
  ClipList ConnectSounds;                     // PUZZLE_CONNECT
  ClipList ClickInGallery;                    // GALLERY_CLICK
  ClipList AddToGallery;                      // ADD_TO_GALLERY
  ClipList UIExclamationVoice;                // UI_EXCL_VOICE, by index: the exclamation texts' order
  bool IsMuted = false;                       // interface sounds are off
  bool IsBGMuted = false;                     // music is off

  // The stored "SOUND_VOLUME" (1 when absent); setting it stores it.
  int UISoundVolume() const;
  void SetUISoundVolume(int value);
  // The stored "BG_MUSIC_VOLUME" (1 when absent); setting it stores it.
  int BGMusicVolume() const;
  void SetBGMusicVolume(int value);

  // Flips the interface sounds: stores 1 when they were off, else 0; UISource takes the stored volume.
  void MuteUISounds();
  // Flips the music: off stops BGSource, on starts it from the beginning; BGSource takes the volume.
  void MuteBG();

  // Plays a clip of `sound` on UISource: clip number `Index`, or a random one for a negative index,
  // after `Delay` seconds (at once for 0 or less). Nothing while the interface sounds are off (a sound
  // still playing then goes on); otherwise UISource is stopped first, even when the new sound is delayed
  // or there is no clip to play.
  void PlaySound(SoundType sound, int index, float delay) override;
  void PlaySound(SoundType sound) { PlaySound(sound, -1, 0.0f); }
  // Starts DelayRoutine(ClipToPlay, delay).
  void PlaySoundWithDelay(engine::AudioClipPtr clipToPlay, float delay);

  // A clip at a uniform random index of the list; null for an empty list.
  static engine::AudioClipPtr GetRandom(const ClipList& audioClips);
  // The clip at `Index` when 0 <= Index < size; else null.
  static engine::AudioClipPtr GetSoundByIndex(const ClipList& audioClips, int index);
  // The clip list of a sound type; null for a type without one (value 3 and anything unknown).
  const ClipList* ClipsOf(SoundType sound) const;

 protected:
  // With the music stored off, the music source is kept from starting as it is enabled (its first
  // frame comes after the scene is built, and stopping it only then would let a moment of it sound).
  void Awake() override;
  void Start() override;

 private:
  // Waits `delay` seconds (game time), then plays the clip once on UISource at the source's volume of
  // that moment; the switch is not looked at again.
  engine::Routine DelayRoutine(engine::AudioClipPtr clipToPlay, float delay);
};

}  // namespace game
