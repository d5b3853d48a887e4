// Input recording and replay, so that a reported problem can be reproduced exactly.
//
// `InputRecorder` writes every pointer event (down, move, up, in screen pixels) and every change of the
// keys the puzzle reads (arrows, H) with the number of the frame it arrived in, plus the random seed the
// session ran with, the screen size (and its changes) and the clock step. `InputReplayer` reads such a
// file and feeds the same events into the same frames; a headless replay also takes the recorded
// screen sizes, so the pointer lands on the same points of the scene. Both run in the engine's input
// stage. A replay reproduces the session when both run on a fixed clock with the recorded step (the
// app does so for --record and --replay) and the replayer is installed before anything creates the
// pointer delivery (before the scene loads), so that its events are delivered in the frame they
// belong to.
//
// File format, one record per line (LF or CRLF line ends):
//   prismora-input 1
//   seed <uint32>
//   screen <width> <height>          the screen size in pixels at the start (default 1080 x 1920)
//   step <seconds>                   the clock step (default 1/60)
//   <frame> down|move|up <x> <y>
//   <frame> key <Left|Right|Up|Down|H> <1 down | 0 up>
//   <frame> screen <width> <height>  the screen was resized
// Lines that cannot be read are logged once each and skipped. A frame number beyond
// `kMaxRecordedFrame`, or a file larger than `kMaxRecordingBytes`, makes the recording unreadable: no
// replay could use it within a sane time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/result.h"
#include "engine/input/input.h"
#include "engine/io/file_io.h"

namespace game {

// The largest frame number a recording may hold (over four hours at 60 frames per second).
inline constexpr int64_t kMaxRecordedFrame = 1'000'000;
// The largest recording file read, bytes.
inline constexpr uintmax_t kMaxRecordingBytes = 64u << 20;

struct RecordedInput {
  int64_t frame = 0;
  enum Kind { Pointer, KeyChange, ScreenSize } kind = Pointer;
  engine::PointerEvent pointer{};
  engine::Key key = engine::Key::Unknown;
  bool down = false;
  glm::ivec2 screen{0};  // ScreenSize: the new size in pixels
};

struct InputRecording {
  uint32_t seed = 0;
  glm::ivec2 screenSize{1080, 1920};  // pixels, at the start
  double step = 1.0 / 60.0;           // seconds per frame
  std::vector<RecordedInput> events;  // in frame order
};

// Text form of a recording, and back. Parse logs unreadable lines and skips them; a missing header or
// a frame number beyond kMaxRecordedFrame makes the whole text unreadable (returns false, logged).
std::string FormatInputRecording(const InputRecording& recording);
bool ParseInputRecording(std::string_view text, InputRecording& out);
// Reads and parses a recording file; fails when it is not a regular file, is larger than
// kMaxRecordingBytes or cannot be parsed.
engine::Result<InputRecording> LoadInputRecording(const std::filesystem::path& path);

class InputRecorder {
 public:
  // Starts recording into `path` (replaced) with `seed`, the input's screen size and the clock's fixed
  // step noted. `ok()` tells whether the file opened.
  InputRecorder(engine::Engine& engine, const std::filesystem::path& path, uint32_t seed);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  bool ok() const { return file_.IsOpen(); }

 private:
  void Capture();
  engine::Engine* engine_;
  engine::SystemId system_ = 0;
  engine::FileDescriptor file_;  // opened as every written file is (no link, FIFO or device)
  glm::ivec2 screen_{0};
  bool writeFailed_ = false;  // a failed write is logged once
};

class InputReplayer {
 public:
  // `applyScreen`: the recorded screen sizes become the input's (headless replays; a window keeps its own).
  InputReplayer(engine::Engine& engine, InputRecording recording, bool applyScreen = true);
  ~InputReplayer();
  InputReplayer(const InputReplayer&) = delete;
  InputReplayer& operator=(const InputReplayer&) = delete;
  // True once every event has been fed.
  bool IsDone() const { return next_ >= recording_.events.size(); }
  // The frame of the last event (0 for none).
  int64_t LastFrame() const { return recording_.events.empty() ? 0 : recording_.events.back().frame; }
  // The frame of the first event not fed yet (LastFrame() once done).
  int64_t NextFrame() const { return IsDone() ? LastFrame() : recording_.events[next_].frame; }

 private:
  void Feed();
  engine::Engine* engine_;
  engine::SystemId system_ = 0;
  InputRecording recording_;
  bool applyScreen_ = true;
  size_t next_ = 0;
};

}  // namespace game
