// libFuzzer target for the settings-stream reader: any bytes go to FromByteArray. A malformed stream
// must raise SerializationError and nothing else; nothing may crash, hang, leak or hit undefined
// behaviour. A stream that reads is written again, and that stream must read and write back to the
// very same bytes (the writer's output is a fixed point of read-then-write).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "settings/binary_serializer.h"
#include "settings/nrbf/any_record.h"
#include "settings/nrbf/stream_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  // The typed entry point, as the game calls it.
  try {
    (void)game::BinarySerializer::FromByteArray<game::GeneralSettings>(input);
  } catch (const game::SerializationError&) {
  }
  if (size == 0) return 0;
  game::nrbf::AnyRecord root;
  try {
    root = game::nrbf::ReadStream(input);
  } catch (const game::SerializationError&) {
    return 0;
  }
  if (std::holds_alternative<std::monostate>(root)) return 0;
  const std::vector<uint8_t> written = game::nrbf::WriteStream(root);
  const std::vector<uint8_t> again = game::nrbf::WriteStream(game::nrbf::ReadStream(written));
  if (again != written) __builtin_trap();
  return 0;
}
