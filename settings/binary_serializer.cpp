/*
 * Converts settings records to bytes and back by handing the work to the nrbf stream writer and
 * reader. What is added here is the typed surface: writing passes the record straight through,
 * while reading gets a root of any known class and narrows it to the one the caller asked for. The
 * template bodies are visible only here, so the instantiations at the end decide which classes
 * other source files can use.
 */
#include "settings/binary_serializer.h"

#include "settings/nrbf/stream_classes.h"
#include "settings/nrbf/stream_reader.h"
#include "settings/nrbf/stream_writer.h"

namespace game {

template <class T>
std::vector<uint8_t> BinarySerializer::ToByteArray(const T& object) {
  return nrbf::WriteRecordStream(object);
}

template <class T>
std::shared_ptr<T> BinarySerializer::FromByteArray(std::span<const uint8_t> bytes) {
  // Empty input counts as "no object", not as a malformed stream, so it returns before the reader
  // sees it.
  if (bytes.empty()) return nullptr;
  // Nothing is caught here: an error thrown by the reader goes on to the caller.
  nrbf::AnyRecord root = nrbf::ReadStream(bytes);
  // get_if matches the exact alternative held by the variant and gives null for another class, so
  // a wrong root ends in the null return below without an exception. The pointer is moved out
  // because `root` is a local about to be destroyed.
  if (auto* typed = std::get_if<std::shared_ptr<T>>(&root)) return std::move(*typed);
  return nullptr;
}

// Every record of the stream class table.
template std::vector<uint8_t> BinarySerializer::ToByteArray(const GeneralSettings&);
// A class added to the stream class table needs a line here and one in the list below; without
// them, a call from another source file compiles but fails to link.
template std::vector<uint8_t> BinarySerializer::ToByteArray(const Drag&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const AdSettings&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const MessPuzzleCurve&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const TutorialSettings&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const RandomGlareSettings&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const FloatTriple&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const StrPair&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const PuzzlePackInfo&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const PrismoraInfo&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const PuzzleDifficulty&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const PuzzleSetup&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const PuzzlePackMeta&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const LocaleData&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const LocaleEntry&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const SettingsMeta&);
template std::vector<uint8_t> BinarySerializer::ToByteArray(const ResourcesSettingsMd5Info&);

// The parameter does not mention T, so the compiler takes it from the return type here. Callers
// have to name it themselves, as in FromByteArray<Drag>(bytes).
template std::shared_ptr<GeneralSettings> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<Drag> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<AdSettings> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<MessPuzzleCurve> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<TutorialSettings> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<RandomGlareSettings> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<FloatTriple> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<StrPair> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<PuzzlePackInfo> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<PrismoraInfo> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<PuzzleDifficulty> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<PuzzleSetup> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<PuzzlePackMeta> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<LocaleData> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<LocaleEntry> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<SettingsMeta> BinarySerializer::FromByteArray(std::span<const uint8_t>);
template std::shared_ptr<ResourcesSettingsMd5Info> BinarySerializer::FromByteArray(std::span<const uint8_t>);

}  // namespace game
