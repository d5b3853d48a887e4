#include "puzzle/input_recording.h"

#include <array>
#include <sstream>
#include <utility>

#include "engine/log/log.h"

namespace game {

namespace {

constexpr const char* kHeader = "prismora-input 1";

struct KeyName {
  engine::Key key;
  const char* name;
};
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

std::string FormatInputRecording(const InputRecording& recording) {
  std::ostringstream out;
  out.precision(9);
  out << kHeader << "\nseed " << recording.seed << "\n";
  for (const RecordedInput& event : recording.events) {
    if (event.kind == RecordedInput::Pointer) {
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

bool ParseInputRecording(const std::string& text, InputRecording& out) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) {
    engine::Log::Error("Input recording: not a prismora input recording");
    return false;
  }
  out = InputRecording{};
  int lineNumber = 1;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string first, kind;
    fields >> first;
    if (first == "seed") {
      if (!(fields >> out.seed)) engine::Log::Warningf("Input recording: line {} unreadable, skipped", lineNumber);
      continue;
    }
    RecordedInput event;
    bool ok = false;
    try {
      size_t used = 0;
      event.frame = std::stoll(first, &used);
      ok = used == first.size() && event.frame >= 0 && static_cast<bool>(fields >> kind);
    } catch (const std::exception&) {
      ok = false;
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
    } else {
      ok = false;
    }
    if (ok && !out.events.empty() && event.frame < out.events.back().frame) ok = false;  // frames only go forward
    if (!ok) {
      engine::Log::Warningf("Input recording: line {} unreadable, skipped", lineNumber);
      continue;
    }
    out.events.push_back(event);
  }
  return true;
}

// ---- recorder ----

InputRecorder::InputRecorder(engine::Engine& engine, const std::filesystem::path& path, uint32_t seed)
    : engine_(&engine), file_(path, std::ios::out | std::ios::trunc) {
  if (!file_) {
    engine::Log::Error("Input recording: cannot write " + path.string());
    return;
  }
  InputRecording header;
  header.seed = seed;
  file_ << FormatInputRecording(header);
  file_.flush();
  system_ = engine.AddSystem(engine::FrameStage::Input, [this](engine::Engine&) { Capture(); });
}

InputRecorder::~InputRecorder() {
  if (system_) engine_->RemoveSystem(system_);
}

void InputRecorder::Capture() {
  const engine::Input& input = engine_->GetInput();
  InputRecording frame;
  const int64_t number = engine_->GetClock().FrameCount();
  for (const engine::PointerEvent& pointer : input.PointerEvents()) {
    RecordedInput event;
    event.frame = number;
    event.pointer = pointer;
    frame.events.push_back(event);
  }
  for (const KeyName& key : kKeys) {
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
  text.erase(0, text.find('\n', text.find('\n') + 1) + 1);  // drop the header and seed lines
  file_ << text;
  file_.flush();  // a crash keeps everything recorded so far
}

// ---- replayer ----

InputReplayer::InputReplayer(engine::Engine& engine, InputRecording recording)
    : engine_(&engine), recording_(std::move(recording)) {
  system_ = engine.AddSystem(engine::FrameStage::Input, [this](engine::Engine&) { Feed(); });
}

InputReplayer::~InputReplayer() { engine_->RemoveSystem(system_); }

void InputReplayer::Feed() {
  const int64_t number = engine_->GetClock().FrameCount();
  engine::Input& input = engine_->GetInput();
  while (next_ < recording_.events.size() && recording_.events[next_].frame <= number) {
    const RecordedInput& event = recording_.events[next_++];
    if (event.kind == RecordedInput::Pointer) {
      input.PushPointer(event.pointer);
    } else {
      input.SetKey(event.key, event.down);
    }
  }
}

}  // namespace game
