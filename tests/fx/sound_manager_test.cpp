// SoundManager and PlaySoundOnShow against the real mixer. Without a sound card the device is SDL's
// silent dummy output, which still mixes in real time, so what is sounding is read from the mixer's
// channels: each clip below is a tone of its own, long enough to outlast a test.
#include "fx/sound_manager.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/interface_registry.h"
#include "engine/assets/template_document.h"
#include "engine/audio/audio_device.h"
#include "engine/math/random.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"
#include "fx/play_sound_on_show.h"

namespace {

using game::SoundManager;
using game::SoundType;

// A mono 16-bit WAV of a quiet sine at `frequency` lasting `seconds`.
engine::AudioClipPtr Tone(const std::string& name, float frequency, float seconds = 3.0f) {
  const uint32_t rate = 22050;
  const auto samples = static_cast<uint32_t>(rate * seconds);
  std::vector<uint8_t> bytes(44 + samples * 2);
  // memcpy stores the value in the machine's own byte order, so the header and samples come out as
  // the little-endian WAV wants on a little-endian machine.
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
  std::memcpy(&bytes[0], "RIFF", 4);
  // The RIFF size leaves out its own tag and size field, 8 bytes in all: a 3 second tone has 66150
  // samples, so 132300 bytes of data, 132344 in the file and 132336 here.
  put32(4, 36 + samples * 2);
  std::memcpy(&bytes[8], "WAVEfmt ", 8);
  put32(16, 16);
  // Format 1 is plain PCM. The fields after it must agree with each other: one channel of 2 bytes
  // gives a block of 2 bytes and rate * 2 bytes per second.
  put16(20, 1);
  put16(22, 1);
  put32(24, rate);
  put32(28, rate * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&bytes[36], "data", 4);
  put32(40, samples * 2);
  for (uint32_t i = 0; i < samples; ++i) {
    // The step through int16_t matters: converting a negative floating value straight to an
    // unsigned type is undefined, while int16_t to uint16_t keeps the bit pattern of the sample.
    // The samples start at byte 44, right after the header.
    put16(44 + i * 2, static_cast<uint16_t>(static_cast<int16_t>(2000 * std::sin(2 * M_PI * frequency * i / rate))));
  }
  return engine::AudioClip::LoadFromMemory(bytes, name);
}

// The chunks the mixer is playing now, and the volume of the channel playing `clip` (-1: not playing).
std::set<Mix_Chunk*> Sounding() {
  std::set<Mix_Chunk*> chunks;
  for (int channel = 0; channel < engine::AudioDevice::kChannels; ++channel) {
    // Mix_GetChunk can still name the last chunk of a channel that has finished, so Mix_Playing
    // has to be asked first. Without it a stopped sound would count as sounding.
    if (Mix_Playing(channel)) chunks.insert(Mix_GetChunk(channel));
  }
  return chunks;
}
// Clips are told apart by the address of their chunk, not by their samples. Music streamed through
// the mixer's music player has no channel, so tests of it ask Mix_PlayingMusic instead.
bool IsSounding(const engine::AudioClipPtr& clip) { return Sounding().count(clip->Chunk()) > 0; }
int ChannelVolume(const engine::AudioClipPtr& clip) {
  for (int channel = 0; channel < engine::AudioDevice::kChannels; ++channel) {
    // A volume of -1 asks for the current value and changes nothing. The result runs from 0 to
    // MIX_MAX_VOLUME, so 0 (playing, but silent) stays distinct from the -1 returned when no
    // channel plays the clip.
    if (Mix_Playing(channel) && Mix_GetChunk(channel) == clip->Chunk()) return Mix_Volume(channel, -1);
  }
  return -1;
}

// Each test gets a fresh fixture: SetUp makes the clips, the test calls Build when its stored
// settings are ready, and TearDown silences the mixer, whose channels are shared by the whole
// process.
class Sounds : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.GetEngine().Service<engine::DataFolders>().SetRoot(folder.Path());  // a store of its own
    // Thirty seconds against three for the others: the music has to be still sounding when the
    // interface sounds of a test have come and gone.
    music = Tone("music", 220, 30);
    for (int i = 0; i < 6; ++i) voices.push_back(Tone("voice_" + std::to_string(i), 300.0f + 50.0f * i));
    clicks = {Tone("click_0", 900), Tone("click_1", 950)};
    success = {Tone("success_0", 1200)};
    connect = {Tone("connect_0", 700)};
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to read
    // channels of a device that is not open.
    ASSERT_TRUE(engine::AudioDevice::IsOpen()) << "the silent fallback must always open";
  }
  void TearDown() override {
    // This runs before the fixture's members are destroyed, so the mixer has let go of the chunks
    // by the time the clips are released. It also keeps a long tone from showing up in the next
    // test's Sounding().
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }

  // The manager as a scene holds it: built inactive, filled, then shown, so the music source starts
  // playing as it is enabled. Its first frame (Start) comes with the next step.
  SoundManager& Build(engine::Engine& engine) {
    engine::GameObject& root = engine.CreateObject("SoundManager");
    // While the root is inactive, its children and components are not enabled. The sources and
    // clip lists can therefore be filled in any order before the last SetActive(true).
    root.SetActive(false);
    engine::GameObject& bgObject = engine.CreateObject("BGSource", &root.GetTransform());
    engine::GameObject& uiObject = engine.CreateObject("UISource", &root.GetTransform());
    bg = &bgObject.AddComponent<engine::AudioSource>();
    bg->SetClip(music);
    bg->SetLoop(true);
    bg->SetPlayOnAwake(true);
    ui = &uiObject.AddComponent<engine::AudioSource>();
    // The gallery lists are left empty on purpose of the tests below: a type whose list has no
    // clips must play nothing.
    SoundManager& manager = root.AddComponent<SoundManager>();
    manager.BGSource = bg;
    manager.UISource = ui;
    manager.BtnClickSounds = clicks;
    manager.SuccessSounds = success;
    manager.ConnectSounds = connect;
    manager.UIExclamationVoice = voices;
    root.SetActive(true);
    return manager;
  }

  // Declared before the harness, so destroyed after it: the folder still exists while the engine
  // and its preferences store shut down.
  engine::testing::TempDir folder{"prismora-sounds"};
  engine::HeadlessHarness harness;
  engine::AudioClipPtr music;
  SoundManager::ClipList voices, clicks, success, connect;
  engine::AudioSource* bg = nullptr;
  engine::AudioSource* ui = nullptr;
};

TEST_F(Sounds, WithNoStoredKeysSoundsAndMusicAreOn) {
  SoundManager& manager = Build(harness.GetEngine());
  harness.StepFrame();
  EXPECT_EQ(manager.UISoundVolume(), 1);
  EXPECT_EQ(manager.BGMusicVolume(), 1);
  EXPECT_FALSE(manager.IsMuted);
  EXPECT_FALSE(manager.IsBGMuted);
  EXPECT_TRUE(bg->IsPlaying());
  EXPECT_EQ(bg->Volume(), 1.0f);
  EXPECT_EQ(ui->Volume(), 1.0f);
  // Index -1 leaves the choice of clip to the manager, where GetSoundByIndex would return null for
  // it. With a single success clip the outcome is still certain.
  manager.PlaySound(SoundType::PUZZLE_SUCCESS, -1, 0.0f);
  EXPECT_TRUE(IsSounding(success[0]));
  EXPECT_EQ(ChannelVolume(success[0]), MIX_MAX_VOLUME);
}

TEST_F(Sounds, StoredOffSwitchesMuteFromTheStart) {
  engine::Preferences& store = harness.GetEngine().Service<engine::Preferences>();
  // Both keys are written before Build, because the manager has to find them when it is enabled,
  // ahead of its first frame.
  store.SetInt(SoundManager::SOUND_VOLUME, 0);
  store.SetInt(SoundManager::BG_MUSIC_VOLUME, 0);
  SoundManager& manager = Build(harness.GetEngine());
  EXPECT_FALSE(IsSounding(music)) << "not even for the moment before the manager's first frame";
  harness.StepFrame();
  EXPECT_TRUE(manager.IsMuted);
  EXPECT_TRUE(manager.IsBGMuted);
  EXPECT_FALSE(bg->IsPlaying());
  EXPECT_EQ(bg->Volume(), 0.0f);
  EXPECT_EQ(ui->Volume(), 0.0f);
  manager.PlaySound(SoundType::PUZZLE_CONNECT, -1, 0.0f);
  EXPECT_TRUE(Sounding().empty());
  // MuteBG is a switch, not a one-way mute: called while the music is off, it turns it on.
  manager.MuteBG();  // switched on: from the beginning
  EXPECT_TRUE(bg->IsPlaying());
  EXPECT_EQ(bg->Volume(), 1.0f);
}

TEST_F(Sounds, SwitchesFlipStoreAndSetTheVolumes) {
  SoundManager& manager = Build(harness.GetEngine());
  harness.StepFrame();
  struct Step {
    bool ui;  // flip the interface sounds, else the music
    int stored;
    bool muted;
    bool musicPlaying;
  };
  // The steps share one manager and each flips what the one before left: interface sounds off,
  // then on, then music off, then on. The stored 0 or 1 doubles as the expected source volume, and
  // flipping the interface sounds must leave the music playing.
  for (const Step& step : {Step{true, 0, true, true}, Step{true, 1, false, true}, Step{false, 0, true, false},
                           Step{false, 1, false, true}}) {
    if (step.ui) {
      manager.MuteUISounds();
      EXPECT_EQ(manager.UISoundVolume(), step.stored);
      EXPECT_EQ(manager.IsMuted, step.muted);
      EXPECT_EQ(ui->Volume(), static_cast<float>(step.stored));
    } else {
      manager.MuteBG();
      EXPECT_EQ(manager.BGMusicVolume(), step.stored);
      EXPECT_EQ(manager.IsBGMuted, step.muted);
      EXPECT_EQ(bg->Volume(), static_cast<float>(step.stored));
    }
    EXPECT_EQ(bg->IsPlaying(), step.musicPlaying);
  }
  // The music came back from the beginning: a fresh start on the mixer.
  EXPECT_TRUE(IsSounding(music));
  // Leaves the two switches in different states, 0 and 1, so that mixed-up keys would be noticed
  // in the file.
  manager.MuteUISounds();
  // The switches are in the store's file, for the next run.
  engine::Preferences stored(folder.Path() / "data" / engine::Preferences::kFileName);
  // A second store object reads the file itself while the first is still alive, so the flips must
  // already have been written. The default of -1 matches neither state and would reveal a missing
  // key.
  EXPECT_EQ(stored.GetInt(SoundManager::SOUND_VOLUME, -1), 0);
  EXPECT_EQ(stored.GetInt(SoundManager::BG_MUSIC_VOLUME, -1), 1);
}

TEST_F(Sounds, EveryNewSoundStopsThePreviousOneUnlessSoundsAreOff) {
  SoundManager& manager = Build(harness.GetEngine());
  harness.StepFrame();
  // With a delay of 0 the clip starts inside the call, so it is checked without stepping a frame.
  manager.PlaySound(SoundType::PUZZLE_CONNECT, 0, 0.0f);
  ASSERT_TRUE(IsSounding(connect[0]));
  manager.PlaySound(SoundType::PUZZLE_SUCCESS, 0, 0.0f);
  EXPECT_FALSE(IsSounding(connect[0]));
  EXPECT_TRUE(IsSounding(success[0]));

  // Delayed: the previous sound stops at once, the new one starts after the delay.
  manager.PlaySound(SoundType::UI_EXCL_VOICE, 2, 0.5f);
  EXPECT_FALSE(IsSounding(success[0]));
  EXPECT_FALSE(IsSounding(voices[2]));
  // The two waits, 0.45 and then 0.55 seconds in all, lie on either side of the 0.5 second delay
  // with 0.05 to spare, so rounding to whole frames does not decide the result.
  harness.StepSeconds(0.45);
  EXPECT_FALSE(IsSounding(voices[2]));
  harness.StepSeconds(0.1);
  EXPECT_TRUE(IsSounding(voices[2]));
  EXPECT_TRUE(IsSounding(music)) << "the music has its own source";

  // Off: a call leaves the sound that is playing alone.
  manager.MuteUISounds();
  manager.PlaySound(SoundType::PUZZLE_SUCCESS, 0, 0.0f);
  EXPECT_TRUE(IsSounding(voices[2]));
  EXPECT_FALSE(IsSounding(success[0]));
}

TEST_F(Sounds, ADelayedSoundPlaysAtTheSourcesVolumeOfThatMoment) {
  SoundManager& manager = Build(harness.GetEngine());
  harness.StepFrame();
  manager.PlaySound(SoundType::UI_EXCL_VOICE, 4, 0.5f);
  // Switched off while the voice is waiting. The pending sound is not cancelled; it starts on a
  // source whose volume is now 0.
  manager.MuteUISounds();
  harness.StepSeconds(0.6);
  EXPECT_TRUE(IsSounding(voices[4])) << "the switch is not looked at again";
  // 0 means a channel is playing the clip silently; a sound that never started would give -1.
  EXPECT_EQ(ChannelVolume(voices[4]), 0);
}

TEST_F(Sounds, IndicesOutsideTheListAndTypesWithoutAListPlayNothing) {
  SoundManager& manager = Build(harness.GetEngine());
  harness.StepFrame();
  manager.PlaySound(SoundType::PUZZLE_SUCCESS, 0, 0.0f);
  ASSERT_TRUE(IsSounding(success[0]));
  struct Case {
    SoundType type;
    int index;
    float delay;
  };
  // Six voices make 0 to 5 valid, so 7 and 6 are outside, once with a delay and once without.
  // GALLERY_CLICK has an empty list here, and 3 and 42 stand for types without any list.
  for (const Case& c : {Case{SoundType::UI_EXCL_VOICE, 7, 0.5f}, Case{SoundType::UI_EXCL_VOICE, 6, 0.0f},
                        Case{SoundType::GALLERY_CLICK, -1, 0.0f}, Case{static_cast<SoundType>(3), -1, 0.0f},
                        Case{static_cast<SoundType>(42), 0, 0.0f}}) {
    // Started anew for each case, so that there is a sound for the failing call to stop.
    manager.PlaySound(SoundType::PUZZLE_SUCCESS, 0, 0.0f);
    manager.PlaySound(c.type, c.index, c.delay);
    // Longer than the largest delay in the table, 0.5 seconds, so a sound that was wrongly
    // scheduled would have started by now.
    harness.StepSeconds(0.6);
    EXPECT_EQ(Sounding(), std::set<Mix_Chunk*>{music->Chunk()})
        << static_cast<int>(c.type) << " / " << c.index << ": the previous sound stopped, nothing new";
  }
}

TEST_F(Sounds, StreamedMusicFollowsItsSwitchUnderTheInterfaceSounds) {
  // Replaced before Build, which hands this member to the music source.
  music =
      engine::AudioClip::Load(PRISMORA_SOURCE_DIR "/tests/engine/audio/tone.ogg", engine::AudioClip::Hold::Streamed);
  ASSERT_NE(music, nullptr);
  SoundManager& manager = Build(harness.GetEngine());
  harness.StepFrame();
  EXPECT_TRUE(bg->IsPlaying());
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  manager.PlaySound(SoundType::PUZZLE_SUCCESS, 0, 0.0f);
  EXPECT_TRUE(IsSounding(success[0]));
  EXPECT_TRUE(bg->IsPlaying()) << "the interface's sounds stop only their own source";
  manager.MuteBG();
  EXPECT_FALSE(bg->IsPlaying());
  // Streamed music runs beside the channels, so stopping it is seen here while the success sound
  // goes on in its channel.
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_TRUE(IsSounding(success[0]));
  manager.MuteBG();
  EXPECT_TRUE(bg->IsPlaying());
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
}

TEST_F(Sounds, PicksAtRandomOverTheWholeListOrByIndex) {
  // The fixed seed makes the draws repeatable. With 200 draws from 6 clips, the chance of missing
  // a given one would be (5/6)^200, about 1.5e-16, so a missing clip means the range is wrong,
  // such as the last index being left out.
  engine::Random::InitState(11);
  std::set<engine::AudioClip*> seen;
  for (int i = 0; i < 200; ++i) seen.insert(SoundManager::GetRandom(voices).get());
  EXPECT_EQ(seen.size(), voices.size());
  EXPECT_FALSE(seen.count(nullptr));
  EXPECT_EQ(SoundManager::GetRandom({}), nullptr);
  for (int index : {0, 3, 5}) EXPECT_EQ(SoundManager::GetSoundByIndex(voices, index), voices[index]);
  // 6 is the first index past the end; it and the others give null and not the nearest clip.
  for (int index : {-1, 6, 100}) EXPECT_EQ(SoundManager::GetSoundByIndex(voices, index), nullptr);
  EXPECT_EQ(SoundManager::GetSoundByIndex({}, 0), nullptr);
}

TEST_F(Sounds, AManagerWithoutSourcesPlaysNothing) {
  SoundManager& made = SoundManager::Instance();  // created on demand
  harness.StepFrame();
  made.PlaySound(SoundType::PUZZLE_SUCCESS, -1, 0.0f);
  // Called twice to take the switch both ways, off and on again, with no music source to act on.
  made.MuteBG();
  made.MuteBG();
  EXPECT_TRUE(Sounding().empty());
}

TEST_F(Sounds, TheLivingManagerIsTheGamesSoundPlayer) {
  // Nothing may be registered yet, otherwise the lookup after Build would prove nothing about this
  // manager.
  ASSERT_EQ(game::Find<game::ISoundPlayer>(), nullptr);
  SoundManager& manager = Build(harness.GetEngine());
  harness.StepFrame();
  game::ISoundPlayer* player = game::Find<game::ISoundPlayer>();
  ASSERT_EQ(player, &manager);
  player->PlaySound(SoundType::PUZZLE_CONNECT, -1, 0.0f);
  EXPECT_TRUE(IsSounding(connect[0]));
  // Destroying the root takes its child sources along, which must stop their channels, and the
  // registration must go too, so that no caller is left with a dangling player.
  engine::DestroyImmediate(manager.GetGameObject());
  EXPECT_EQ(game::Find<game::ISoundPlayer>(), nullptr);
  EXPECT_FALSE(IsSounding(connect[0])) << "its sources went with it";
}

TEST_F(Sounds, PlaySoundOnShowPlaysAtItsFirstFrameOrAtEveryShowing) {
  Build(harness.GetEngine());
  harness.StepFrame();
  // The two settings are opposites at each check: false plays once, at the first frame, and not
  // when shown again; true plays within SetActive(true) and adds nothing at the first frame.
  for (bool playOnShow : {false, true}) {
    engine::GameObject& object = harness.GetEngine().CreateObject("Panel");
    // Kept inactive until the fields are set, since the component may play as soon as it is
    // enabled.
    object.SetActive(false);
    auto& component = object.AddComponent<game::PlaySoundOnShow>();
    component.Type = SoundType::BTN_CLICK;
    component.PlayOnShow = playOnShow;
    object.SetActive(true);
    EXPECT_EQ(IsSounding(clicks[0]) || IsSounding(clicks[1]), playOnShow) << playOnShow << ": enabled";
    // Silences the click, so the next check sees a new sound and not the rest of this one. The
    // manager itself and its music are untouched.
    ui->Stop();
    harness.StepFrame();  // its first frame
    EXPECT_EQ(IsSounding(clicks[0]) || IsSounding(clicks[1]), !playOnShow) << playOnShow << ": first frame";
    ui->Stop();
    object.SetActive(false);
    object.SetActive(true);
    harness.StepFrame();
    EXPECT_EQ(IsSounding(clicks[0]) || IsSounding(clicks[1]), playOnShow) << playOnShow << ": shown again";
    ui->Stop();
    engine::DestroyImmediate(object);
  }
}

TEST_F(Sounds, TemplatesSetPlaySoundOnShowByTheSoundTypesName) {
  Build(harness.GetEngine());
  harness.StepFrame();
  const auto document = engine::TemplateDocument::Parse(
      R"({"objects":[{"name":"Card","components":[{"type":"PlaySoundOnShow",
          "fields":{"Type":"PUZZLE_SUCCESS","PlayOnShow":true}}]}]})",
      "Card");
  engine::GameObject* card = engine::Instantiate(harness.GetEngine(), *document);
  ASSERT_NE(card, nullptr);
  const auto* component = card->GetComponent<game::PlaySoundOnShow>();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->Type, SoundType::PUZZLE_SUCCESS);
  EXPECT_TRUE(component->PlayOnShow);
  // No frame has been stepped since Instantiate, so the fields must be in place before the
  // component is enabled.
  EXPECT_TRUE(IsSounding(success[0])) << "shown as it was made";
}

}  // namespace
