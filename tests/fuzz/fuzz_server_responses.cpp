// libFuzzer target for the bodies the content managers read from the content server: any text is read
// the way each answer is read at start-up (docs/content.md, "The published tree"): the settings and pack
// meta lists (JSON arrays, read through the {"Items": ...} envelope), a pack answer
// ([{"first": file, "second": Base64 stream}], each stream read as a pack), and a Base64 settings stream
// or locale table. Bundles and manifests have their own target (fuzz_bundle). Whatever reads must write
// back to what reads the same: a list's JSON and a stream's bytes are fixed points of write-then-read.
// Nothing may crash, hang, leak or hit undefined behaviour; a refused body only raises the errors the
// managers catch and log.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/log.h"
#include "settings/base64.h"
#include "settings/binary_serializer.h"
#include "settings/json_wrapper.h"
#include "settings/records/general_settings.h"
#include "settings/records/locale_data.h"
#include "settings/records/puzzle_pack_info.h"
#include "settings/records/puzzle_pack_meta.h"
#include "settings/records/settings_meta.h"
#include "settings/records/str_pair.h"

namespace {

// The items of a JSON array answer, or the failure when the managers refuse it.
template <class T>
engine::Result<std::vector<std::shared_ptr<T>>> ReadList(std::string_view body) {
  return game::JsonWrapper::FromJson<T>("{\"Items\":" + std::string(body) + "}");
}

// A list that reads writes back to an array that reads to the same array.
template <class T>
void CheckListWritesBack(const std::vector<std::shared_ptr<T>>& items) {
  std::string array = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) array += ',';
    array += items[i] ? engine::JsonSerializer::ToJson(*items[i]) : "null";
  }
  array += ']';
  const auto again = ReadList<T>(array);
  if (!again || again->size() != items.size()) __builtin_trap();
  for (size_t i = 0; i < items.size(); ++i) {
    if (!(*again)[i] != !items[i]) __builtin_trap();
    if (items[i] && engine::JsonSerializer::ToJson(*(*again)[i]) != engine::JsonSerializer::ToJson(*items[i])) {
      __builtin_trap();
    }
  }
}

// Reads decoded stream bytes as T, as the managers do; a record that reads writes a stream that reads
// and writes back to the very same bytes.
template <class T>
void ReadStream(const std::vector<uint8_t>& bytes) {
  std::shared_ptr<T> record;
  try {
    record = game::BinarySerializer::FromByteArray<T>(bytes);
  } catch (const game::SerializationError&) {
    return;
  }
  if (!record) return;
  const std::vector<uint8_t> written = game::BinarySerializer::ToByteArray(*record);
  const auto again = game::BinarySerializer::FromByteArray<T>(written);
  if (!again || game::BinarySerializer::ToByteArray(*again) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  const std::string_view body(reinterpret_cast<const char*>(data), size);

  // A body that cannot be a JSON array costs one list reader (they all go the same way through the
  // envelope); the parser's work and its exceptions, dear under the sanitizers, are spent on the three
  // only for a body that can be one.
  const size_t first = body.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || body[first] != '[') {
    if (const auto settings = ReadList<game::SettingsMeta>(body)) CheckListWritesBack(*settings);
  } else {
    if (const auto settings = ReadList<game::SettingsMeta>(body)) CheckListWritesBack(*settings);
    if (const auto packs = ReadList<game::PuzzlePackMeta>(body)) CheckListWritesBack(*packs);
    if (const auto entries = ReadList<game::StrPair>(body)) {
      CheckListWritesBack(*entries);
      for (const auto& entry : *entries) {
        if (!entry) continue;
        if (const auto bytes = game::Base64::Decode(entry->second.View())) ReadStream<game::PuzzlePackInfo>(*bytes);
      }
    }
  }
  if (const auto bytes = game::Base64::Decode(body)) {
    ReadStream<game::GeneralSettings>(*bytes);
    ReadStream<game::LocaleData>(*bytes);
  }
  return 0;
}
