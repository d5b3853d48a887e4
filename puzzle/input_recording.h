// Input recording and replay, so that a reported problem can be reproduced exactly.
//
// `InputRecorder` writes every pointer event (down, move, up, in screen pixels) and every change of the
// keys the puzzle reads (arrows, H) with the number of the frame it arrived in, plus the random seed the
// session ran with. `InputReplayer` reads such a file and feeds the same events into the same frames.
// Both run in the engine's input stage. A replay reproduces the session when both run on the fixed
// clock (the app uses it for --record and --replay) and the replayer is installed before anything
// creates the pointer delivery (before the scene loads), so that its events are delivered in the frame
// they belong to.
//
// File format, one record per line:
//   prismora-input 1
//   seed <uint32>
//   <frame> down|move|up <x> <y>
//   <frame> key <Left|Right|Up|Down|H> <1 down | 0 up>
// Lines that cannot be read are logged once each and skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace game {

struct RecordedInput {
  int64_t frame = 0;
  enum Kind { Pointer, KeyChange } kind = Pointer;
  engine::PointerEvent pointer{};
  engine::Key key = engine::Key::Unknown;
  bool down = false;
};

struct InputRecording {
  uint32_t seed = 0;
  std::vector<RecordedInput> events;  // in frame order
};

// Text form of a recording, and back. Parse logs unreadable lines and skips them; a missing header
// makes the whole text unreadable (returns false).
std::string FormatInputRecording(const InputRecording& recording);
bool ParseInputRecording(const std::string& text, InputRecording& out);

class InputRecorder {
 public:
  // Starts recording into `path` (replaced) with `seed` noted. `ok()` tells whether the file opened.
  InputRecorder(engine::Engine& engine, const std::filesystem::path& path, uint32_t seed);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  bool ok() const { return static_cast<bool>(file_); }

 private:
  void Capture();
  engine::Engine* engine_;
  engine::SystemId system_ = 0;
  std::ofstream file_;
};

class InputReplayer {
 public:
  InputReplayer(engine::Engine& engine, InputRecording recording);
  ~InputReplayer();
  InputReplayer(const InputReplayer&) = delete;
  InputReplayer& operator=(const InputReplayer&) = delete;
  // True once every event has been fed.
  bool IsDone() const { return next_ >= recording_.events.size(); }
  // The frame of the last event (0 for none).
  int64_t LastFrame() const { return recording_.events.empty() ? 0 : recording_.events.back().frame; }

 private:
  void Feed();
  engine::Engine* engine_;
  engine::SystemId system_ = 0;
  InputRecording recording_;
  size_t next_ = 0;
};

}  // namespace game
