// libFuzzer target for the replay reader (--replay): any text is parsed as an input recording; what
// parses is written back, and that text must parse to the same events. Nothing may crash, hang, leak or
// hit undefined behaviour; unreadable lines are only logged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log/log.h"
#include "puzzle/input_recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  game::InputRecording recording;
  if (!game::ParseInputRecording(text, recording)) return 0;
  const std::string written = game::FormatInputRecording(recording);
  game::InputRecording again;
  if (!game::ParseInputRecording(written, again) || again.events.size() != recording.events.size() ||
      again.seed != recording.seed) {
    __builtin_trap();
  }
  return 0;
}
