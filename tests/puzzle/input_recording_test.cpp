// Input recording and replay: a session recorded through the real pointer and key path replays to the
// same orientation, frame for frame; the text form round-trips and bad lines are skipped.
#include "puzzle/input_recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/log_capture.h"
#include "engine/math/euler.h"
#include "engine/math/random.h"
#include "engine/testing/headless_harness.h"
#include "puzzle_support.h"

namespace {

// Records pointer and key input to a file, parses it and replays it in a second harness, expecting
// exactly the same final orientation. Both runs go through one session helper that seeds the
// random generator and builds the scene, so they start alike, and the recorder or replayer is
// attached before that helper runs. The other tests work on the text form alone: values that must
// survive a round trip, lines that are skipped with a log entry, and limits on frames and file
// size that make the whole recording fail.
std::filesystem::path TempFile(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string("prismora_puzzle_") + name + "_" +
                                                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
}

// A puzzle with a random start pose (drawn from the seeded generator), turned by `drive`.
glm::quat Session(engine::HeadlessHarness& harness, uint32_t seed) {
  // The seed has to be set before Init, which draws the start pose; the same seed then gives both
  // runs the same pose.
  engine::Random::InitState(seed);
  puzzle_test::AddMainCamera(harness.GetEngine());
  auto puzzle = puzzle_test::BuildPuzzle(harness.GetEngine());
  // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
  // returns one.
  EXPECT_TRUE(puzzle.prismora->Init(puzzle_test::MakeInfo({puzzle_test::MakeDifficulty(4, 2)}), 1, 0, false, 0));
  harness.StepSeconds(1.0);
  return puzzle.root->GetTransform().Rotation();
}

TEST(InputRecording, AReplayReproducesTheSession) {
  const std::filesystem::path path = TempFile("session");
  glm::quat recorded;
  {
    puzzle_test::TestConfig config;
    engine::HeadlessHarness harness;
    // Declared after the harness, the recorder is destroyed before it at the end of this block,
    // while its engine still exists and before the file is read back.
    game::InputRecorder recorder(harness.GetEngine(), path, 99);
    ASSERT_TRUE(recorder.ok());
    Session(harness, 99);
    harness.PointerDown({540, 960});
    harness.StepFrame();
    for (int i = 1; i <= 12; ++i) {
      // The last step, i = 12, reaches 540 + 210 = 750 and 960 - 111 = 849, the point where the
      // pointer is released.
      harness.PointerMove({540.0f + 17.5f * static_cast<float>(i), 960.0f - 9.25f * static_cast<float>(i)});
      harness.StepFrame();
    }
    harness.PointerUp({750, 849});
    harness.StepFrames(10);  // coasting
    harness.KeyDown(engine::Key::Left);
    harness.StepFrames(6);
    harness.KeyUp(engine::Key::Left);
    harness.StepFrames(30);
    recorded = harness.GetEngine().FindObjectOfType<game::Prismora>()->GetTransform().Rotation();
  }
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  game::InputRecording recording;
  ASSERT_TRUE(game::ParseInputRecording(text.str(), recording));
  EXPECT_EQ(recording.seed, 99u);
  // One press, twelve moves, one release and two key changes. Frames without a change add nothing,
  // so holding the key for six frames still gives two events.
  EXPECT_EQ(recording.events.size(), 1u + 12u + 1u + 2u);

  puzzle_test::TestConfig config;
  engine::HeadlessHarness harness;
  game::InputReplayer replayer(harness.GetEngine(), recording);  // before the scene's colliders
  Session(harness, recording.seed);
  // These 59 frames come on top of the second that Session steps itself. With fewer, the replay
  // would stop at another point of the movement than the recording did.
  harness.StepFrames(1 + 12 + 10 + 6 + 30);  // the frames the recorded session stepped
  EXPECT_TRUE(replayer.IsDone());
  const glm::quat replayed = harness.GetEngine().FindObjectOfType<game::Prismora>()->GetTransform().Rotation();
  EXPECT_EQ(replayed, recorded) << "exactly the same orientation";
  // Equality alone would also hold if both puzzles sat unturned. The bound of 1e-3 asks for a
  // rotation of more than about 5 degrees.
  EXPECT_GT(1.0f - std::fabs(glm::dot(replayed, engine::Euler(0, 0, 0))), 1e-3f) << "the session did turn it";
  std::filesystem::remove(path);
}

TEST(InputRecording, TextRoundTripsAndBadLinesAreSkipped) {
  game::InputRecording recording;
  recording.seed = 7;
  recording.screenSize = {396, 880};
  // 1/144 has no finite decimal form, so it comes back equal only if the text carries enough
  // digits.
  recording.step = 1.0 / 144.0;
  recording.events.push_back({3, game::RecordedInput::Pointer, {engine::PointerEvent::Down, {1.5f, 2.25f}}});
  recording.events.push_back({4, game::RecordedInput::KeyChange, {}, engine::Key::H, true});
  recording.events.push_back({9, game::RecordedInput::ScreenSize, {}, engine::Key::Unknown, false, {800, 600}});
  game::InputRecording back;
  ASSERT_TRUE(game::ParseInputRecording(game::FormatInputRecording(recording), back));
  ASSERT_EQ(back.events.size(), 3u);
  EXPECT_EQ(back.events[0].pointer.position, glm::vec2(1.5f, 2.25f));
  EXPECT_EQ(back.events[1].key, engine::Key::H);
  EXPECT_EQ(back.events[2].screen, glm::ivec2(800, 600));
  EXPECT_EQ(back.screenSize, glm::ivec2(396, 880));
  EXPECT_EQ(back.step, 1.0 / 144.0) << "the step round-trips exactly";

  // CRLF line ends, as an editor on another system may save the file.
  ASSERT_TRUE(game::ParseInputRecording("prismora-input 1\r\nseed 3\r\nscreen 540 960\r\n5 key Left 1\r\n", back));
  EXPECT_EQ(back.seed, 3u);
  EXPECT_EQ(back.screenSize, glm::ivec2(540, 960));
  ASSERT_EQ(back.events.size(), 1u);
  // The 1 stands right before the carriage return, so this fails if the line end is taken as part
  // of the value.
  EXPECT_TRUE(back.events[0].down);

  engine::LogCapture log;
  ASSERT_TRUE(game::ParseInputRecording(
      "prismora-input 1\nseed 1\n5 down 1 2\nx move 1 2\n6 jump 1 2\n7 key Space 1\n2 up 0 0\n8 up 3 4\n", back));
  // Kept are the press at frame 5 and the release at frame 8. Skipped are the frame "x", the
  // unknown word "jump", the key name "Space" and frame 2, which goes back in time. `back` still
  // held an event from the parse before, so the count also shows that parsing starts afresh.
  EXPECT_EQ(back.events.size(), 2u);
  EXPECT_EQ(log.Entries().size(), 4u);
  EXPECT_FALSE(game::ParseInputRecording("something else\n", back));
}

TEST(InputRecording, FramesAndFilesBeyondTheBoundsAreRefused) {
  engine::LogCapture log;
  game::InputRecording back;
  EXPECT_TRUE(game::ParseInputRecording("prismora-input 1\n1000000 key H 1\n", back)) << "the last frame allowed";
  // A frame past the limit fails the whole recording instead of being skipped. The number does not
  // fit in 32 bits, yet the message has to show it unchanged.
  EXPECT_FALSE(game::ParseInputRecording("prismora-input 1\n5 key H 1\n1000000000000 key H 0\n", back));
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR,
                           "Input recording: line 3 is at frame 1000000000000, beyond the last frame a recording may "
                           "have (1000000)"));
  // Each value is out of range, not malformed; the line is dropped and the default screen or step
  // stays.
  for (const char* line : {"screen 0 960", "screen 540 99999", "step 0", "step -1", "step 2"}) {
    ASSERT_TRUE(game::ParseInputRecording(std::string("prismora-input 1\n") + line + "\n", back));
    EXPECT_EQ(back.screenSize, glm::ivec2(1080, 1920)) << line << " is skipped";
    EXPECT_EQ(back.step, 1.0 / 60.0) << line;
  }

  const auto loadError = [](const std::filesystem::path& path) {
    const engine::Result<game::InputRecording> loaded = game::LoadInputRecording(path);
    return loaded ? std::string("loaded") : loaded.Error();
  };
  // This device never reaches an end, so it has to be refused by its type and not by reading it.
  EXPECT_EQ(loadError("/dev/zero"), "not a regular file");
  const std::filesystem::path big = TempFile("big");
  // The left side of the comma creates the file, which must exist before resize_file can stretch
  // it to one byte over the limit.
  std::filesystem::resize_file((std::ofstream(big) << "prismora-input 1\n", big), game::kMaxRecordingBytes + 1);
  EXPECT_EQ(loadError(big), "larger than the 64 MB a recording may have");
  std::filesystem::remove(big);
}

}  // namespace
