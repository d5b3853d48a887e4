/*
 * Plays clips on one audio source for the interface and one for the music, each governed by an
 * on/off switch in the preferences store. Awake and Start bring the sources and the two muted
 * flags in line with the stored values, and the Mute methods later change store, flag and source
 * together. A sound request passes the muted check, stops the interface source, finds the clip
 * list of its type and picks a clip. That clip then plays at once or through a routine that waits
 * first.
 */
#include "fx/sound_manager.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/math/random.h"
#include "engine/platform/preferences.h"
#include "fx/play_sound_on_show.h"

namespace game {

// PlaySoundOnShow is registered here too: only content names it, and it works only with this manager,
// which is linked whenever the game plays sounds.
static const bool soundTypeNamesRegistered = [] {
  // The lambda runs while the program's static objects are initialised; the bool exists only to
  // give it an initialiser to run in.
  engine::RegisterEnumNames<SoundType>({{"BTN_CLICK", SoundType::BTN_CLICK},
                                        {"PUZZLE_SUCCESS", SoundType::PUZZLE_SUCCESS},
                                        {"PUZZLE_CONNECT", SoundType::PUZZLE_CONNECT},
                                        {"GALLERY_CLICK", SoundType::GALLERY_CLICK},
                                        {"ADD_TO_GALLERY", SoundType::ADD_TO_GALLERY},
                                        {"UI_EXCL_VOICE", SoundType::UI_EXCL_VOICE}});
  return true;
}();

ENGINE_REGISTER_COMPONENT(SoundManager, engine::Field("BGSource", &SoundManager::BGSource),
                          engine::Field("UISource", &SoundManager::UISource),
                          engine::Field("BtnClickSounds", &SoundManager::BtnClickSounds),
                          engine::Field("SuccessSounds", &SoundManager::SuccessSounds),
                          engine::Field("ConnectSounds", &SoundManager::ConnectSounds),
                          engine::Field("ClickInGallery", &SoundManager::ClickInGallery),
                          engine::Field("AddToGallery", &SoundManager::AddToGallery),
                          engine::Field("UIExclamationVoice", &SoundManager::UIExclamationVoice));
ENGINE_REGISTER_COMPONENT(PlaySoundOnShow, engine::Field("Type", &PlaySoundOnShow::Type),
                          engine::Field("PlayOnShow", &PlaySoundOnShow::PlayOnShow));

// ---- the preferences store: every read and write of the two switches goes through here ----

namespace {

int ReadSwitch(engine::Engine& engine, const char* key) {
  // The default of 1 makes a switch that was never stored read as on.
  return static_cast<int>(engine.Service<engine::Preferences>().GetInt(key, 1));
}
void WriteSwitch(engine::Engine& engine, const char* key, int value) {
  engine.Service<engine::Preferences>().SetInt(key, value);
}

}  // namespace

int SoundManager::UISoundVolume() const { return ReadSwitch(GetEngine(), SOUND_VOLUME); }
void SoundManager::SetUISoundVolume(int value) { WriteSwitch(GetEngine(), SOUND_VOLUME, value); }
int SoundManager::BGMusicVolume() const { return ReadSwitch(GetEngine(), BG_MUSIC_VOLUME); }
void SoundManager::SetBGMusicVolume(int value) { WriteSwitch(GetEngine(), BG_MUSIC_VOLUME, value); }

// ---- lifecycle ----

void SoundManager::Awake() {
  AManager<SoundManager, ISoundPlayer>::Awake();
  // Asks the store and not IsBGMuted, which still has its default false here and is only filled in
  // Start.
  if (engine::AudioSource* bg = BGSource.Get(); bg && BGMusicVolume() == 0) bg->SetPlayOnAwake(false);
}

void SoundManager::Start() {
  IsMuted = UISoundVolume() == 0;
  IsBGMuted = BGMusicVolume() == 0;
  engine::AudioSource* bg = BGSource.Get();
  if (bg && IsBGMuted) bg->Stop();
  if (bg) bg->SetVolume(static_cast<float>(BGMusicVolume()));
  if (engine::AudioSource* ui = UISource.Get()) ui->SetVolume(static_cast<float>(UISoundVolume()));
}

// ---- switches ----

void SoundManager::MuteUISounds() {
  const int a = UISoundVolume();
  // The flag is set from the old value, since a flip mutes exactly when the sound was on. Stored 1
  // gives IsMuted true, a stored 0 and volume 0.0; stored 0 gives false, 1 and 1.0.
  IsMuted = a > 0;
  SetUISoundVolume(a <= 0 ? 1 : 0);
  if (engine::AudioSource* ui = UISource.Get()) ui->SetVolume(static_cast<float>(UISoundVolume()));
}

void SoundManager::MuteBG() {
  const int a = BGMusicVolume();
  IsBGMuted = a > 0;
  engine::AudioSource* bg = BGSource.Get();
  if (a <= 0) {
    SetBGMusicVolume(1);
    if (bg) bg->Play();
  } else {
    if (bg) bg->Stop();
    SetBGMusicVolume(0);
  }
  // Read back after either branch has stored its new value, so the source gets 1.0 after Play and
  // 0.0 after Stop.
  if (bg) bg->SetVolume(static_cast<float>(BGMusicVolume()));
}

// ---- playing ----

const SoundManager::ClipList* SoundManager::ClipsOf(SoundType sound) const {
  // There is no default case, so a SoundType added without a case here ends at the null below and
  // PlaySound plays nothing for it.
  switch (sound) {
    case SoundType::BTN_CLICK:
      return &BtnClickSounds;
    case SoundType::PUZZLE_SUCCESS:
      return &SuccessSounds;
    case SoundType::PUZZLE_CONNECT:
      return &ConnectSounds;
    case SoundType::GALLERY_CLICK:
      return &ClickInGallery;
    case SoundType::ADD_TO_GALLERY:
      return &AddToGallery;
    case SoundType::UI_EXCL_VOICE:
      return &UIExclamationVoice;
  }
  return nullptr;
}

engine::AudioClipPtr SoundManager::GetRandom(const ClipList& audioClips) {
  if (audioClips.empty()) return nullptr;
  // Three clips give Range(0, 3), which must yield 0, 1 or 2: the upper bound is exclusive. An
  // empty list has no valid index and has returned already.
  return audioClips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(audioClips.size())))];
}

engine::AudioClipPtr SoundManager::GetSoundByIndex(const ClipList& audioClips, int index) {
  // PlaySound sends negative indices to GetRandom, so the lower check matters to direct callers.
  // With three clips, index 2 is the last valid one and 3 gives null.
  if (index < 0 || static_cast<size_t>(index) >= audioClips.size()) return nullptr;
  return audioClips[static_cast<size_t>(index)];
}

void SoundManager::PlaySound(SoundType sound, int index, float delay) {
  engine::AudioSource* ui = UISource.Get();
  // This check comes before Stop, so a muted request leaves the source untouched.
  if (!ui || IsMuted) return;
  ui->Stop();
  const ClipList* list = ClipsOf(sound);
  if (!list) return;
  engine::AudioClipPtr clip = index < 0 ? GetRandom(*list) : GetSoundByIndex(*list, index);
  if (!clip) return;
  if (delay > 0.0f) {
    PlaySoundWithDelay(std::move(clip), delay);
  } else {
    ui->PlayOneShot(clip);
  }
}

void SoundManager::PlaySoundWithDelay(engine::AudioClipPtr clipToPlay, float delay) {
  StartRoutine(DelayRoutine(std::move(clipToPlay), delay));
}

engine::Routine SoundManager::DelayRoutine(engine::AudioClipPtr clipToPlay, float delay) {
  co_await engine::WaitForSeconds{delay};
  // The source is looked up again because it may have gone during the wait; the clip stays alive
  // because the routine holds its own pointer to it.
  if (engine::AudioSource* ui = UISource.Get()) ui->PlayOneShot(clipToPlay);
}

}  // namespace game
