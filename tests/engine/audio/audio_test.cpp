// Audio clips and sources. Without a sound card the device is SDL's silent dummy output, which plays in
// real time, so "is playing" means the same thing with and without speakers.
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/log/log_capture.h"
#include "engine/testing/temp_dir.h"

namespace {

// This process's own folder for the sound files the tests write: tests of this file run as parallel
// processes, and a shared path would let one truncate a file while another reads it.
const std::filesystem::path& TestFolder() {
  // The folder is made on the first call and lives until the process ends, so the tests of one
  // process share it. Two tests that write the same name would overwrite each other's file, which
  // is why each picks its own.
  static const engine::testing::TempDir folder("prismora-audio");
  return folder.Path();
}

// A mono 16-bit PCM WAV file of a sine tone.
std::filesystem::path WriteTone(const std::string& name, double seconds) {
  const uint32_t rate = 22050;
  // The fraction is dropped: 0.25 s at 22050 Hz is 5512.5, so 5512 samples are written and the
  // clip is a hair shorter than asked. Length checks therefore need a tolerance.
  const auto samples = static_cast<uint32_t>(rate * seconds);
  std::vector<int16_t> pcm(samples);
  for (uint32_t i = 0; i < samples; ++i) pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
  auto path = TestFolder() / name;
  std::ofstream out(path, std::ios::binary);
  // Both helpers write the value's bytes as they lie in memory. WAV fields are little-endian, so
  // the header comes out right on a little-endian machine.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk and
  // 8 for the data chunk's header make 36, then two bytes per sample. For 5512 samples that is 36
  // + 11024 = 11060.
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  // The format chunk's body is 16 bytes: format 1 (plain PCM), one channel, the sample rate, bytes
  // per second (22050 * 2 = 44100), bytes per frame and bits per sample. These must agree with
  // each other and with the int16_t samples below.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
  // The stream is flushed and closed as the function returns, so the caller can open the path
  // straight away.
  return path;
}

const char* kToneOgg = PRISMORA_SOURCE_DIR "/tests/engine/audio/tone.ogg";

TEST(AudioClip, LoadsWavAndOggWithTheirLength) {
  const auto wav = engine::AudioClip::Load(WriteTone("prismora_tone.wav", 0.25).string());
  ASSERT_NE(wav, nullptr);
  ASSERT_TRUE(engine::AudioDevice::IsOpen()) << "the silent fallback must always open";
  EXPECT_EQ(wav->GetName(), "prismora_tone");
  EXPECT_NEAR(wav->Length(), 0.25f, 0.01f);

  const auto ogg = engine::AudioClip::Load(kToneOgg);
  ASSERT_NE(ogg, nullptr);
  EXPECT_EQ(ogg->GetName(), "tone");
  EXPECT_NEAR(ogg->Length(), 0.4f, 0.02f);
}

TEST(AudioClip, UnreadableFilesLogAndGiveNull) {
  engine::LogCapture log;
  EXPECT_EQ(engine::AudioClip::Load("/nonexistent/clip.wav"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR,
                           "Audio clip file '/nonexistent/clip.wav' could not be read (Cannot open "
                           "/nonexistent/clip.wav: No such file or directory)"));
  const auto garbage = TestFolder() / "prismora_garbage.ogg";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load below reads it.
  std::ofstream(garbage) << "not a sound at all";
  EXPECT_EQ(engine::AudioClip::Load(garbage.string()), nullptr);
  int errors = 0;
  // One error for the missing file and one for the garbage give the 2 expected: a failure that was
  // logged twice would show here.
  for (const engine::LogEntry& entry : log.Entries()) errors += entry.level == engine::LogLevel::ERROR ? 1 : 0;
  EXPECT_EQ(errors, 2);
}

TEST(AudioClip, LongOggClipsAreStreamedAndTheRestDecodedWhole) {
  struct Case {
    std::string path;
    engine::AudioClip::Hold hold;
    bool streamed;
    float seconds;
  };
  const std::string wav = WriteTone("prismora_stream.wav", 0.3).string();
  const std::string music = PRISMORA_SOURCE_DIR "/assets/bundles/sounds/clips/music_loop.ogg";
  // With Auto the 0.4 s OGG is decoded whole and the 68.6 s one is streamed. An explicit hold wins
  // over the length both ways, and a WAV can be streamed too when asked.
  for (const Case& c : {Case{kToneOgg, engine::AudioClip::Hold::Auto, false, 0.4f},
                        Case{music, engine::AudioClip::Hold::Auto, true, 68.6f},
                        Case{kToneOgg, engine::AudioClip::Hold::Streamed, true, 0.4f},
                        Case{wav, engine::AudioClip::Hold::Streamed, true, 0.3f},
                        Case{music, engine::AudioClip::Hold::Decoded, false, 68.6f}}) {
    const auto clip = engine::AudioClip::Load(c.path, c.hold);
    ASSERT_NE(clip, nullptr) << c.path;
    EXPECT_EQ(clip->IsStreamed(), c.streamed) << c.path;
    EXPECT_EQ(clip->Chunk() == nullptr, c.streamed) << c.path << ": PCM only when decoded whole";
    EXPECT_NEAR(clip->Length(), c.seconds, 0.05f) << c.path;
  }
}

// A file that is no WAV or OGG at all, or a music stream that does not open, gives null at once; a clip
// whose decode fails on the worker logs there and then plays nothing.
TEST(AudioClip, DamagedClipsLogAndGiveNullOrSilence) {
  const engine::Result<std::vector<uint8_t>> read = engine::ReadWholeFile(kToneOgg);
  ASSERT_TRUE(read.Ok());
  // This refers to the bytes inside `read`, which has to stay alive as long as `ogg` is used.
  const std::vector<uint8_t>& ogg = *read;
  // Keeps the cut at 200 within the vector and makes sure that at least half of the file is lost
  // by it.
  ASSERT_GT(ogg.size(), 400u);
  const std::vector<uint8_t> truncated(ogg.begin(), ogg.begin() + 200);  // cut inside the headers
  std::vector<uint8_t> garbled = ogg;
  // The first 60 bytes stay as they were. From there each byte is its index times 7, cut to 8
  // bits: index 60 gives 420, stored as 164.
  for (size_t i = 60; i < garbled.size(); ++i) garbled[i] = static_cast<uint8_t>(i * 7);  // "OggS", then noise
  const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'};
  struct Case {
    const char* what;
    // Points at the vectors above, which outlive the loop, so no case copies its bytes.
    const std::vector<uint8_t>* bytes;
    engine::AudioClip::Hold hold;
    bool givesClip;  // the format looked right: the failure comes from the decode
  };
  engine::Engine engine;
  engine::AudioSource& source = engine.CreateObject("Speaker").AddComponent<engine::AudioSource>();
  // The same truncated bytes give a clip with Auto, since the decode comes later, but null with
  // Streamed, where the stream has to open during the load.
  for (const Case& c : {Case{"truncated", &truncated, engine::AudioClip::Hold::Auto, true},
                        Case{"garbled", &garbled, engine::AudioClip::Hold::Auto, true},
                        Case{"text", &text, engine::AudioClip::Hold::Auto, false},
                        Case{"truncated, streamed", &truncated, engine::AudioClip::Hold::Streamed, false},
                        Case{"text, streamed", &text, engine::AudioClip::Hold::Streamed, false}}) {
    // A fresh capture for each case, set up before the load, so that errors from both the load and
    // the later decode are counted and none carry over from the case before.
    engine::LogCapture log;
    const auto clip = engine::AudioClip::LoadFromMemory(*c.bytes, "broken", c.hold);
    EXPECT_EQ(clip != nullptr, c.givesClip) << c.what;
    if (clip) {
      EXPECT_EQ(clip->Chunk(), nullptr) << c.what;
      EXPECT_FALSE(clip->IsStreamed()) << c.what;
      EXPECT_EQ(clip->Length(), 0.0f) << c.what;
      // The source is shared by all the cases. A case that gives no clip skips this block, and the
      // source keeps the previous one.
      source.SetClip(clip);
      source.Play();
      EXPECT_FALSE(source.IsPlaying()) << c.what;
    }
    std::vector<std::string> errors;
    for (const engine::LogEntry& entry : log.Entries()) {
      if (entry.level == engine::LogLevel::ERROR) errors.push_back(entry.text);
    }
    // The decode must be over by now, or its error could still be on the way. Stopping here on a
    // wrong count also keeps errors[0] below from reading an empty vector.
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_TRUE(errors[0].starts_with("Audio clip 'broken' could not be decoded: ")) << errors[0];
  }
}

// Gives each test a fresh engine with one source that holds a 0.15 s decoded clip, not yet
// playing. If the clip does not load, the assertion in SetUp keeps the test body from running with
// a null source.
struct Source : ::testing::Test {
  engine::Engine engine;
  // Borrowed: the component belongs to the engine's object, so the pointer is good only while
  // `engine` lives.
  engine::AudioSource* source = nullptr;
  std::shared_ptr<engine::AudioClip> shortClip;
  void SetUp() override {
    shortClip = engine::AudioClip::Load(WriteTone("prismora_short.wav", 0.15).string());
    ASSERT_NE(shortClip, nullptr);
    source = &engine.CreateObject("Speaker").AddComponent<engine::AudioSource>();
    source->SetClip(shortClip);
  }
  // Polls about every 10 ms and returns as soon as the condition holds, so a generous limit costs
  // time only when the test fails. It uses the steady clock, which a change of the system time
  // does not move.
  static bool WaitFor(const std::function<bool()>& condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look after the deadline: the condition may have come true during the final sleep.
    // It also means a limit of zero still checks once.
    return condition();
  }
};

TEST_F(Source, PlaysUntilTheClipEndsAndStopCutsIt) {
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(WaitFor([&] { return !source->IsPlaying(); }, 3.0)) << "a 0.15 s clip finishes";
  // Starts the finished clip again, then cuts it. The check follows without a wait, so Stop has to
  // take effect before it returns.
  source->Play();
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(Source, LoopingKeepsPlayingAndDisablingStops) {
  source->SetLoop(true);
  source->Play();
  // 400 ms is more than twice the 0.15 s clip, so without the loop it would have ended well before
  // the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_TRUE(source->IsPlaying());
  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(Source, OneShotsOverlapTheClipAndStopCutsThemToo) {
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(shortClip, 0.5f);
  source->PlayOneShot(shortClip);
  EXPECT_TRUE(source->IsPlaying()) << "one-shots leave the clip playing";
  // The looping clip would not end by itself. If Stop missed its channel, the mixer would still
  // count it after the half second allowed below.
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  // No channel is left sounding by this source.
  EXPECT_TRUE(WaitFor([] { return Mix_Playing(-1) == 0; }, 0.5));
}

TEST_F(Source, VolumeIsClampedAndAnotherSourceCannotClaimAFinishedChannel) {
  source->SetVolume(3.0f);
  EXPECT_FLOAT_EQ(source->Volume(), 1.0f);
  source->SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(source->Volume(), 0.0f);
  // The volume is 0 here, and a silent clip still takes its time and ends like an audible one.
  source->Play();
  ASSERT_TRUE(WaitFor([&] { return !source->IsPlaying(); }, 3.0));
  // The freed channel goes to another source; the first one must not read it as its own.
  engine::AudioSource& other = engine.CreateObject("Other").AddComponent<engine::AudioSource>();
  other.SetClip(shortClip);
  // Looping keeps the second source sounding through the checks, however slowly they run.
  other.SetLoop(true);
  other.Play();
  EXPECT_TRUE(other.IsPlaying());
  EXPECT_FALSE(source->IsPlaying());
  other.Stop();
}

TEST_F(Source, AStreamedClipPlaysLoopsTakesItsVolumeAndStops) {
  // Streaming has to be asked for: with Auto this 0.4 s clip would be decoded whole and would play
  // on a channel instead.
  const auto streamed = engine::AudioClip::Load(kToneOgg, engine::AudioClip::Hold::Streamed);
  ASSERT_NE(streamed, nullptr);
  source->SetClip(streamed);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(WaitFor([&] { return !source->IsPlaying(); }, 3.0)) << "a 0.4 s clip played once finishes";

  source->SetLoop(true);
  source->SetVolume(0.5f);
  source->Play();
  source->PlayOneShot(shortClip);  // a decoded one-shot sounds over it on a channel
  // Passing -1 reads the music volume without changing it. A source volume of 0.5 becomes 64 of
  // the mixer's 128.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  // One second holds two and a half passes of the 0.4 s clip. The 0.15 s one-shot is long over by
  // the end of it, so its channel is free at the last check.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(source->IsPlaying()) << "looped past its end, more than twice";
  EXPECT_NE(Mix_PlayingMusic(), 0);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(Source, AStreamedClipStartedElsewhereCutsTheOnePlaying) {
  const auto streamed = engine::AudioClip::Load(kToneOgg, engine::AudioClip::Hold::Streamed);
  ASSERT_NE(streamed, nullptr);
  source->SetClip(streamed);
  source->SetLoop(true);
  source->Play();
  engine::AudioSource& other = engine.CreateObject("Other").AddComponent<engine::AudioSource>();
  // Both sources hold the same clip object, so who owns the music cannot be told from the clip.
  // SDL_mixer plays a single music stream at a time, and the later Play takes it over.
  other.SetClip(streamed);
  other.SetLoop(true);
  other.SetVolume(0.25f);
  other.Play();
  EXPECT_TRUE(other.IsPlaying());
  EXPECT_FALSE(source->IsPlaying()) << "the music stream is the other source's now";
  // Had this reached the mixer, the music volume would be 128. It has to stay at the other
  // source's 0.25, which is 32.
  source->SetVolume(1.0f);
  source->Stop();
  EXPECT_TRUE(other.IsPlaying()) << "neither the first source's volume nor its stop reach it";
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
  other.Stop();
}

TEST_F(Source, AClipPlayedBeforeItsDecodeFinishesPlaysAtOnce) {
  // Decodes run one after the other: a minute of audio queued first keeps the worker busy while the
  // short clip behind it is played.
  const auto readBytes = [](const std::filesystem::path& path) { return *engine::ReadWholeFile(path); };
  // 60 s at 22050 Hz is 1,323,000 samples, about 2.6 MB of PCM.
  const std::vector<uint8_t> longBytes = readBytes(WriteTone("prismora_long.wav", 60.0));
  const std::vector<uint8_t> shortBytes = readBytes(WriteTone("prismora_queued.wav", 0.5));
  const auto first = engine::AudioClip::LoadFromMemory(longBytes, "long");
  const auto queued = engine::AudioClip::LoadFromMemory(shortBytes, "queued");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(queued, nullptr);
  // This holds only while the long decode is still running, so nothing slow may be put between the
  // two loads and this line.
  EXPECT_FALSE(queued->IsReady()) << "still behind the long decode";
  source->SetClip(queued);
  source->Play();
  // Play does not return until the clip's decode is done, even though the clip was behind another
  // in the queue. That is why no wait is needed here.
  EXPECT_TRUE(queued->IsReady());
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(queued->Length(), 0.5f, 0.01f);
  source->Stop();
}

TEST_F(Source, PlayWithoutAClipDoesNothing) {
  // Takes away the clip that SetUp gave the source, so Play has nothing to start.
  source->SetClip(nullptr);
  source->Play();
  source->PlayOneShot(nullptr);
  EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
