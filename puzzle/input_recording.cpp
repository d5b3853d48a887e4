/*
 * Turns a session's input into text lines and back, writes them while the engine runs, and feeds
 * them in again by frame number. FormatInputRecording and ParseInputRecording are the two
 * directions of one text form, and both take key names from the same table. InputRecorder writes a
 * header when constructed and then appends the lines of every frame that had input, through the
 * same formatter. InputReplayer takes an already parsed recording and walks it with one forward
 * index. Both register an input-stage system that captures `this`, so their destructors must run
 * while the engine still exists.
 */
#include "puzzle/input_recording.h"

#include <fcntl.h>

#include <array>
#include <sstream>
#include <utility>

#include "engine/io/file_io.h"
#include "engine/log/log.h"

namespace game {

namespace {

// The parser compares the whole first line with this, so even a trailing space makes the text
// unreadable.
constexpr const char* kHeader = "prismora-input 1";

struct KeyName {
  engine::Key key;
  const char* name;
};
// The formatter, the parser and Capture all loop over this table. A key missing here is not
// captured, gets no line when formatted and is refused when parsed, so a new key needs only a new
// entry.
constexpr std::array<KeyName, 5> kKeys{{{engine::Key::Left, "Left"},
                                        {engine::Key::Right, "Right"},
                                        {engine::Key::Up, "Up"},
                                        {engine::Key::Down, "Down"},
                                        {engine::Key::H, "H"}}};

const char* PointerName(engine::PointerEvent::Type type) {
  switch (type) {
    case engine::PointerEvent::Down:
      return "down";
    case engine::PointerEvent::Up:
      return "up";
    case engine::PointerEvent::Move:
    default:
      return "move";
  }
}

}  // namespace

// The four header lines are written even for a recording without events; Capture relies on that
// count when it strips them.
std::string FormatInputRecording(const InputRecording& recording) {
  std::ostringstream out;
  // Nine significant digits bring any 32-bit float back unchanged from text.
  out.precision(9);
  out << kHeader << "\nseed " << recording.seed << "\nscreen " << recording.screenSize.x << ' '
      << recording.screenSize.y << "\n";
  // A double needs 17 digits to survive the round trip; with fewer, a step of 1/60 would read back
  // as a slightly different value and the replay clock would drift from the recorded one.
  out.precision(17);
  out << "step " << recording.step << "\n";
  out.precision(9);
  for (const RecordedInput& event : recording.events) {
    if (event.kind == RecordedInput::ScreenSize) {
      out << event.frame << " screen " << event.screen.x << ' ' << event.screen.y << '\n';
    } else if (event.kind == RecordedInput::Pointer) {
      out << event.frame << ' ' << PointerName(event.pointer.type) << ' ' << event.pointer.position.x << ' '
          << event.pointer.position.y << '\n';
    } else {
      for (const KeyName& key : kKeys) {
        if (key.key == event.key) out << event.frame << " key " << key.name << ' ' << (event.down ? 1 : 0) << '\n';
      }
    }
  }
  return out.str();
}

namespace {

// A screen size as recorded: both sides from 1 to 16384 pixels.
bool ReadScreen(std::istringstream& fields, glm::ivec2& out) {
  // Sizes are read into a local first, so a rejected line leaves the caller's previous size in
  // place.
  constexpr int kLargest = 16384;
  glm::ivec2 size{0};
  if (!(fields >> size.x >> size.y) || size.x <= 0 || size.y <= 0 || size.x > kLargest || size.y > kLargest) {
    return false;
  }
  out = size;
  return true;
}

}  // namespace

bool ParseInputRecording(std::string_view text, InputRecording& out) {
  std::istringstream in{std::string(text)};
  std::string line;
  const auto nextLine = [&] {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // CRLF line ends
    return true;
  };
  if (!nextLine() || line != kHeader) {
    engine::Log::Error("Input recording: not a prismora input recording");
    return false;
  }
  // Reset only once the header matched: a text with the wrong first line leaves `out` untouched,
  // while a later failure leaves it partly filled.
  out = InputRecording{};
  int lineNumber = 1;
  while (nextLine()) {
    ++lineNumber;
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string first, kind;
    fields >> first;
    // These records are accepted on any line, not just at the top; a later valid one replaces the
    // earlier.
    if (first == "seed" || first == "screen" || first == "step") {
      bool ok = false;
      if (first == "seed") {
        ok = static_cast<bool>(fields >> out.seed);
      } else if (first == "screen") {
        ok = ReadScreen(fields, out.screenSize);
      } else {
        double step = 0;
        ok = static_cast<bool>(fields >> step) && step > 0 && step <= 1;
        if (ok) out.step = step;
      }
      if (!ok) engine::Log::Warningf("Input recording: line {} unreadable, skipped", lineNumber);
      continue;
    }
    RecordedInput event;
    bool ok = false;
    try {
      size_t used = 0;
      // stoll stops at the first non-digit, so the used length is compared with the word: "12x"
      // uses 2 of 3 characters and is refused. Text without a leading number throws, and the catch
      // turns that into a skipped line.
      event.frame = std::stoll(first, &used);
      ok = used == first.size() && event.frame >= 0 && static_cast<bool>(fields >> kind);
    } catch (const std::exception&) {
      ok = false;
    }
    // Tested before the kind is examined, so a line with an unknown kind also ends the parse when
    // its frame is too large.
    if (ok && event.frame > kMaxRecordedFrame) {
      engine::Log::Errorf("Input recording: line {} is at frame {}, beyond the last frame a recording may have ({})",
                          lineNumber, event.frame, kMaxRecordedFrame);
      return false;
    }
    if (ok && (kind == "down" || kind == "move" || kind == "up")) {
      event.kind = RecordedInput::Pointer;
      event.pointer.type = kind == "down" ? engine::PointerEvent::Down
                           : kind == "up" ? engine::PointerEvent::Up
                                          : engine::PointerEvent::Move;
      ok = static_cast<bool>(fields >> event.pointer.position.x >> event.pointer.position.y);
    } else if (ok && kind == "key") {
      std::string name;
      int down = 0;
      ok = static_cast<bool>(fields >> name >> down) && (down == 0 || down == 1);
      bool known = false;
      for (const KeyName& key : kKeys) {
        if (name == key.name) {
          event.key = key.key;
          known = true;
        }
      }
      ok = ok && known;
      event.kind = RecordedInput::KeyChange;
      event.down = down == 1;
    } else if (ok && kind == "screen") {
      event.kind = RecordedInput::ScreenSize;
      ok = ReadScreen(fields, event.screen);
    } else {
      ok = false;
    }
    // Equal frames pass, since one frame can hold several events. The comparison is with the last
    // accepted event: after frame 5, a line for frame 3 is dropped and another for 5 is kept. Feed
    // needs this order because it stops at the first event still to come.
    if (ok && !out.events.empty() && event.frame < out.events.back().frame) ok = false;  // frames only go forward
    if (!ok) {
      engine::Log::Warningf("Input recording: line {} unreadable, skipped", lineNumber);
      continue;
    }
    out.events.push_back(event);
  }
  return true;
}

engine::Result<InputRecording> LoadInputRecording(const std::filesystem::path& path) {
  const std::string tooLarge =
      "larger than the " + std::to_string(kMaxRecordingBytes >> 20) + " MB a recording may have";
  std::error_code code;
  // Errors also yield false with this overload, so a missing path is reported the same way.
  if (!std::filesystem::is_regular_file(path, code)) return engine::Failure("not a regular file");
  const uintmax_t size = std::filesystem::file_size(path, code);
  // Must come before the size comparison: on error file_size returns the largest uintmax_t, which
  // would be reported as a file that is too large.
  if (code) return engine::Failure(code.message());
  if (size > kMaxRecordingBytes) return engine::Failure(tooLarge);
  const engine::Result<std::vector<uint8_t>> read = engine::ReadWholeFile(path);
  if (!read.Ok()) return engine::Failure(read.Error());
  if (read->size() > kMaxRecordingBytes) return engine::Failure(tooLarge);  // grew since it was looked at
  InputRecording recording;
  if (!ParseInputRecording(engine::BytesAsText(*read), recording)) {
    return engine::Failure("not a readable input recording (see the log)");
  }
  return recording;
}

// ---- recorder ----

InputRecorder::InputRecorder(engine::Engine& engine, const std::filesystem::path& path, uint32_t seed)
    : engine_(&engine) {
  engine::Result<engine::FileDescriptor> opened = engine::OpenForWriting(path, O_CREAT | O_TRUNC);
  if (!opened) {
    engine::Log::Error("Input recording: cannot write " + path.string() + ": " + opened.Error());
    return;
  }
  file_ = std::move(*opened);
  InputRecording header;
  header.seed = seed;
  header.screenSize = engine.GetInput().ScreenSize();
  // Remembered so that the first Capture writes a screen line only if the size has changed since
  // the header.
  screen_ = header.screenSize;
  header.step = engine.GetClock().FixedDelta();
  if (!file_.WriteAll(FormatInputRecording(header))) {
    engine::Log::Error("Input recording: cannot write " + path.string());
    file_.Close();
    return;
  }
  // Reached only when the header was written; on the earlier returns `system_` stays 0, which the
  // destructor takes as nothing to remove.
  system_ = engine.AddSystem(engine::FrameStage::Input, [this](engine::Engine&) { Capture(); });
}

InputRecorder::~InputRecorder() {
  if (system_) engine_->RemoveSystem(system_);
}

// Within a frame the order written is screen size, pointer events, then keys in table order, and
// the replay feeds them in that order.
void InputRecorder::Capture() {
  const engine::Input& input = engine_->GetInput();
  InputRecording frame;
  const int64_t number = engine_->GetClock().FrameCount();
  if (input.ScreenSize() != screen_) {
    screen_ = input.ScreenSize();
    RecordedInput event;
    event.frame = number;
    event.kind = RecordedInput::ScreenSize;
    event.screen = screen_;
    frame.events.push_back(event);
  }
  for (const engine::PointerEvent& pointer : input.PointerEvents()) {
    RecordedInput event;
    event.frame = number;
    event.pointer = pointer;
    frame.events.push_back(event);
  }
  for (const KeyName& key : kKeys) {
    // If a key was both pressed and released in one frame, the press is written first, so the
    // replay leaves the key up.
    for (bool down : {true, false}) {
      if (down ? input.WasKeyPressed(key.key) : input.WasKeyReleased(key.key)) {
        RecordedInput event;
        event.frame = number;
        event.kind = RecordedInput::KeyChange;
        event.key = key.key;
        event.down = down;
        frame.events.push_back(event);
      }
    }
  }
  if (frame.events.empty()) return;
  std::string text = FormatInputRecording(frame);
  // Header, seed, screen and step make four lines; a Left press at frame 12 leaves just "12 key
  // Left 1". A header line added to FormatInputRecording must be counted here too.
  for (int header = 0; header < 4; ++header) text.erase(0, text.find('\n') + 1);  // drop the header lines
  // Unbuffered: a crash keeps everything recorded so far.
  if (!file_.WriteAll(text) && !writeFailed_) {
    engine::Log::Error("Input recording: cannot write the recording (it ends here)");
    writeFailed_ = true;
  }
}

// ---- replayer ----

InputReplayer::InputReplayer(engine::Engine& engine, InputRecording recording, bool applyScreen)
    : engine_(&engine), recording_(std::move(recording)), applyScreen_(applyScreen) {
  // Applied at construction, so the starting size is in place before the first Feed.
  if (applyScreen_) engine.GetInput().SetScreenSize(recording_.screenSize);
  system_ = engine.AddSystem(engine::FrameStage::Input, [this](engine::Engine&) { Feed(); });
}

InputReplayer::~InputReplayer() { engine_->RemoveSystem(system_); }

void InputReplayer::Feed() {
  const int64_t number = engine_->GetClock().FrameCount();
  engine::Input& input = engine_->GetInput();
  // Using <= also delivers events whose frame has already passed. With events at frames 3, 3 and 7
  // and the clock at 5, both events of frame 3 are fed now and the last one waits.
  while (next_ < recording_.events.size() && recording_.events[next_].frame <= number) {
    const RecordedInput& event = recording_.events[next_++];
    if (event.kind == RecordedInput::ScreenSize) {
      // The index has already moved on, so a screen event that is not applied still counts as fed
      // and IsDone can become true.
      if (applyScreen_) input.SetScreenSize(event.screen);
    } else if (event.kind == RecordedInput::Pointer) {
      input.PushPointer(event.pointer);
    } else {
      input.SetKey(event.key, event.down);
    }
  }
}

}  // namespace game
