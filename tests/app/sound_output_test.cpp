// What a player hears during a solve, as the game writes it: a headless run of the shipped tutorial
// puzzle, solved by a replayed drag, on SDL's "disk" audio driver, which writes the mixed output to a
// file in real time (the run keeps pace with --realtime). In that recording the connect clip sounds
// where the solve is detected and the success clip when the completion ends, 1.3 s later (the
// tutorial's two closing turns, 1 s and 0.3 s): out of silence when the stored switch has the music off,
// and standing out of the music when it is on.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/preferences.h"
#include "engine/testing/temp_dir.h"

namespace {

constexpr int kRate = 44100;  // the mixer's output: 44.1 kHz, 32-bit float, stereo

std::vector<float> ReadMixerOutput(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  float pair[2];
  std::vector<float> mono;
  while (in.read(reinterpret_cast<char*>(pair), sizeof(pair))) mono.push_back((pair[0] + pair[1]) / 2.0f);
  return mono;
}

// The highest absolute sample of either channel.
float PeakOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  float sample = 0, peak = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof(sample))) peak = std::max(peak, std::fabs(sample));
  return peak;
}

// A shipped clip as mono samples at the mixer's rate.
std::vector<float> ReadClip(const std::string& name) {
  const std::string path = PRISMORA_SOURCE_DIR "/assets/bundles/sounds/clips/" + name + ".wav";
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  std::vector<float> out;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) return out;
  EXPECT_EQ(spec.freq, kRate);
  EXPECT_EQ(spec.channels, 1);
  EXPECT_EQ(spec.format, AUDIO_S16LSB);
  for (Uint32 i = 0; i + 1 < length; i += 2)
    out.push_back(static_cast<int16_t>(buffer[i] | (buffer[i + 1] << 8)) / 32768.0f);
  SDL_FreeWAV(buffer);
  return out;
}

void Fft(std::vector<std::complex<double>>& a, bool inverse) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = 2 * M_PI / static_cast<double>(len) * (inverse ? 1 : -1);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t k = 0; k < len / 2; ++k, w *= step) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  if (inverse) {
    for (auto& x : a) x /= static_cast<double>(n);
  }
}

// Where `clip` lies in `signal`: the offset of the best normalised correlation and its value (1 for an
// exact copy; the music mixed over it lowers it).
struct Match {
  size_t offset = 0;
  double correlation = 0;
};

Match Find(const std::vector<float>& signal, const std::vector<float>& clip) {
  size_t n = 1;
  while (n < signal.size() + clip.size()) n <<= 1;
  std::vector<std::complex<double>> a(n), b(n);
  for (size_t i = 0; i < signal.size(); ++i) a[i] = signal[i];
  for (size_t i = 0; i < clip.size(); ++i) b[i] = clip[i];
  Fft(a, false);
  Fft(b, false);
  for (size_t i = 0; i < n; ++i) a[i] *= std::conj(b[i]);
  Fft(a, true);
  double clipEnergy = 0;
  for (float x : clip) clipEnergy += x * x;
  std::vector<double> prefix(signal.size() + 1, 0.0);
  for (size_t i = 0; i < signal.size(); ++i) prefix[i + 1] = prefix[i] + signal[i] * signal[i];
  Match best;
  for (size_t k = 0; k + clip.size() <= signal.size(); ++k) {
    const double energy = prefix[k + clip.size()] - prefix[k];
    if (energy <= 1e-9) continue;
    const double r = a[k].real() / std::sqrt(energy * clipEnergy);
    if (r > best.correlation) best = {k, r};
  }
  return best;
}

double RmsDb(const std::vector<float>& signal, double from, double seconds) {
  const auto begin = static_cast<size_t>(from * kRate);
  const auto end = std::min(signal.size(), static_cast<size_t>((from + seconds) * kRate));
  double sum = 0;
  for (size_t i = begin; i < end; ++i) sum += signal[i] * signal[i];
  return end > begin ? 10 * std::log10(sum / static_cast<double>(end - begin) + 1e-12) : -120;
}

// What the solve run wrote, and where in it the connect and the success clips are.
struct SolveRun {
  std::vector<float> heard;
  float peak = 0;  // of either channel, before any conversion to integers
  Match connect, success;
  double connectAt = 0, successAt = 0;
};

// Runs the game with the data folder `folder`/data (whose store may be set beforehand) through a solve of
// the tutorial's first guided puzzle, which starts turned 50 degrees about y with sideways drags only:
// one sideways drag of 330 pixels closes it, and the check at the next second finds the solution.
void RunSolve(const std::filesystem::path& folder, SolveRun& run) {
  const auto replay = folder / "solve.txt";
  {
    std::ofstream out(replay);
    out << "prismora-input 1\nseed 5\n200 down 540 960\n";
    for (int i = 1; i <= 10; ++i) out << 200 + i << " move " << 540 + 33 * i << " 960\n";
    out << "213 up 870 960\n";
  }
  const auto recording = folder / "output.raw";
  const auto log = folder / "log.txt";
  const std::string command = "env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + recording.string() +
                              " LSAN_OPTIONS=suppressions=" PRISMORA_SOURCE_DIR
                              "/tests/lsan.supp:print_suppressions=0 " PRISMORA_BINARY_DIR
                              "/app/prismora --headless --realtime --offline --data-dir " +
                              folder.string() + " --puzzle pack_tutorial/apple --tutor-lock 1 --replay " +
                              replay.string() + " >" + log.string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::stringstream output;
  output << std::ifstream(log).rdbuf();
  ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << output.str();
  ASSERT_NE(output.str().find("Puzzle completion ended"), std::string::npos) << output.str();

  run.heard = ReadMixerOutput(recording);
  run.peak = PeakOf(recording);
  ASSERT_GT(run.heard.size(), 6u * kRate) << "about 8.5 s: the replay ends at frame 213, the game 300 frames later";
  for (const char* name : {"connect_0", "connect_1"}) {
    const Match m = Find(run.heard, ReadClip(name));
    if (m.correlation > run.connect.correlation) run.connect = m;
  }
  for (const char* name : {"success_0", "success_1"}) {
    const Match m = Find(run.heard, ReadClip(name));
    if (m.correlation > run.success.correlation) run.success = m;
  }
  run.connectAt = static_cast<double>(run.connect.offset) / kRate;
  run.successAt = static_cast<double>(run.success.offset) / kRate;
  // The connect where the solve is found, not at the start (the puzzle first appears over 2 s and the
  // drag comes after that), and the success when the completion ends.
  EXPECT_GT(run.connectAt, 1.0);
  EXPECT_NEAR(run.successAt - run.connectAt, 1.3, 0.1);
}

TEST(SoundOutput, WithTheMusicOffASolveBreaksTheSilenceWithTheConnectThenTheSuccess) {
  engine::testing::TempDir folder("prismora-sound-output");
  {
    // The player switched the music off in an earlier run.
    std::filesystem::create_directories(folder.Path() / "data");
    engine::Preferences store(folder.Path() / "data" / engine::Preferences::kFileName);
    ASSERT_TRUE(store.SetInt("BG_MUSIC_VOLUME", 0));
  }
  SolveRun run;
  ASSERT_NO_FATAL_FAILURE(RunSolve(folder.Path(), run));
  EXPECT_GT(run.connect.correlation, 0.95);
  EXPECT_GT(run.success.correlation, 0.95);
  EXPECT_LT(RmsDb(run.heard, 0.0, run.connectAt - 0.01), -90.0) << "silence until the connect";
  EXPECT_GT(RmsDb(run.heard, run.connectAt, 0.3), -30.0);
  EXPECT_GT(RmsDb(run.heard, run.successAt, 0.5), -30.0) << "the success, well above silence";
  EXPECT_LT(RmsDb(run.heard, run.connectAt + 0.5, run.successAt - run.connectAt - 0.6), -60.0)
      << "quiet again between the two, while the puzzle turns upright";
}

TEST(SoundOutput, WithTheMusicOnTheConnectAndTheSuccessStandOutOfIt) {
  engine::testing::TempDir folder("prismora-sound-output");
  SolveRun run;
  ASSERT_NO_FATAL_FAILURE(RunSolve(folder.Path(), run));
  EXPECT_GT(RmsDb(run.heard, 0.5, 2.0), -40.0) << "the music from the start";
  EXPECT_GT(run.connect.correlation, 0.5);
  EXPECT_GT(run.success.correlation, 0.5);
  const double music = RmsDb(run.heard, run.connectAt - 1.5, 1.0);
  const double withSuccess = RmsDb(run.heard, run.successAt, 0.5);
  EXPECT_GT(withSuccess, music + 3.0) << "music " << music << " dB, with the success " << withSuccess << " dB";
  // The success over the music sums past full scale; the output's limiter holds it at -1 dBFS.
  EXPECT_LE(run.peak, 0.8915f) << 20 * std::log10(run.peak) << " dBFS";
  EXPECT_GT(run.peak, 0.5f) << "loud moments keep their loudness";
}

}  // namespace
