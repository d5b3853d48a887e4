// The shipped sounds bundle: the SoundManager template with every clip list filled, streamed music that loops,
// and a click, a connect and a success that differ where the ear tells them apart (length and pitch).
#include "fx/shipped_sounds.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/interface_registry.h"
#include "engine/log/log_capture.h"
#include "engine/platform/data_folders.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"
#include "fx/sound_manager.h"

namespace {

using game::SoundManager;

const char* kContent = PRISMORA_BINARY_DIR "/content";

// A harness whose preferences store (read by the manager for its music switch) is in a folder of its own.
struct Harness {
  engine::testing::TempDir folder{"prismora-shipped-sounds"};
  engine::HeadlessHarness harness;
  Harness() { harness.GetEngine().Service<engine::DataFolders>().SetRoot(folder.Path()); }
  engine::Engine& GetEngine() { return harness.GetEngine(); }
};

// What a clip sounds like, roughly: its length, and the shares of its energy below 300 Hz and above
// 1 kHz (after one-pole low- and high-pass filters: soft edges, but a thump, bells and a tick land far
// apart).
struct Character {
  float seconds = 0;
  float lowShare = 0;
  float highShare = 0;
};

Character Measure(const engine::AudioClip& clip) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  EXPECT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
  EXPECT_EQ(format, AUDIO_F32SYS);
  const Mix_Chunk* chunk = clip.Chunk();
  const size_t frames = chunk->alen / (sizeof(float) * static_cast<size_t>(channels));
  const auto pole = [rate](float hz) { return 1.0f - std::exp(-2.0f * static_cast<float>(M_PI) * hz / rate); };
  const float lowPole = pole(300), highPole = pole(1000);
  float low = 0, belowHigh = 0;
  double total = 0, lowEnergy = 0, highEnergy = 0;
  for (size_t i = 0; i < frames; ++i) {
    float x = 0;
    for (int c = 0; c < channels; ++c) {
      float sample;
      std::memcpy(&sample, chunk->abuf + (i * static_cast<size_t>(channels) + static_cast<size_t>(c)) * sizeof(float),
                  sizeof(float));
      x += sample / static_cast<float>(channels);
    }
    low += lowPole * (x - low);
    belowHigh += highPole * (x - belowHigh);
    total += x * x;
    lowEnergy += low * low;
    highEnergy += (x - belowHigh) * (x - belowHigh);
  }
  return {static_cast<float>(frames) / static_cast<float>(rate), static_cast<float>(lowEnergy / total),
          static_cast<float>(highEnergy / total)};
}

TEST(ShippedSounds, TheTemplateFillsEverySourceAndClipList) {
  Harness harness;
  SoundManager* manager = game::InstantiateShippedSoundManager(harness.GetEngine(), kContent);
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->BGSource);
  ASSERT_TRUE(manager->UISource);
  for (const SoundManager::ClipList* list :
       {&manager->BtnClickSounds, &manager->SuccessSounds, &manager->ConnectSounds, &manager->ClickInGallery,
        &manager->AddToGallery, &manager->UIExclamationVoice}) {
    ASSERT_FALSE(list->empty());
    for (const engine::AudioClipPtr& clip : *list) {
      ASSERT_NE(clip, nullptr);
      EXPECT_GT(clip->Length(), 0.02f) << clip->GetName();
      EXPECT_LT(clip->Length(), 2.5f) << clip->GetName();
    }
  }
  // One voice per exclamation text, in their order.
  EXPECT_EQ(manager->UIExclamationVoice.size(), 6u);
  EXPECT_EQ(manager->UIExclamationVoice[0]->GetName(), "exclamation_0");
  // The music: over a minute, looping, started by its source.
  const engine::AudioSource& bg = *manager->BGSource;
  ASSERT_NE(bg.Clip(), nullptr);
  EXPECT_GE(bg.Clip()->Length(), 60.0f);
  EXPECT_TRUE(bg.Clip()->IsStreamed()) << "decoded as it plays, not whole while the scene loads";
  EXPECT_TRUE(bg.Loop());
  EXPECT_TRUE(bg.IsPlaying());
  EXPECT_NE(Mix_PlayingMusic(), 0);
  EXPECT_EQ(game::Find<game::ISoundPlayer>(), manager);
}

TEST(ShippedSounds, AClickAConnectAndASuccessAreToldApart) {
  Harness harness;
  SoundManager* manager = game::InstantiateShippedSoundManager(harness.GetEngine(), kContent);
  ASSERT_NE(manager, nullptr);
  for (const auto& click : manager->BtnClickSounds) {
    const Character c = Measure(*click);
    EXPECT_LT(c.seconds, 0.1f) << click->GetName() << ": a tick, over at once";
    EXPECT_LT(c.lowShare, 0.05f) << click->GetName();
    EXPECT_GT(c.highShare, 0.6f) << click->GetName() << ": bright";
  }
  for (const auto& connect : manager->ConnectSounds) {
    const Character c = Measure(*connect);
    EXPECT_GT(c.seconds, 0.25f) << connect->GetName();
    EXPECT_LT(c.seconds, 0.8f) << connect->GetName();
    EXPECT_GT(c.lowShare, 0.6f) << connect->GetName() << ": a low thump";
    EXPECT_LT(c.highShare, 0.1f) << connect->GetName();
  }
  for (const auto& success : manager->SuccessSounds) {
    const Character c = Measure(*success);
    EXPECT_GT(c.seconds, 1.5f) << success->GetName() << ": rings on";
    EXPECT_LT(c.lowShare, 0.3f) << success->GetName();
    EXPECT_GT(c.highShare, 0.15f) << success->GetName() << ": bells";
    EXPECT_LT(c.highShare, 0.6f) << success->GetName() << ": not a tick";
  }
}

TEST(ShippedSounds, WithoutTheBundleTheGameGoesOnSilently) {
  engine::HeadlessHarness harness;
  engine::testing::TempDir empty("prismora-no-sounds");
  engine::LogCapture log;
  EXPECT_EQ(game::InstantiateShippedSoundManager(harness.GetEngine(), empty.Path()), nullptr);
  const std::string bundle = (empty.Path() / "bundles" / "sounds").string();
  EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "No sounds: the bundle " + bundle + " cannot be opened"));
  EXPECT_EQ(game::Find<game::ISoundPlayer>(), nullptr);
}

}  // namespace
