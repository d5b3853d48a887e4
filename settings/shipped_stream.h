// Shipped settings streams: the records the game ships in its content folder as BinarySerializer
// streams, "resources/<name>.bytes" (docs/content.md). One reader for everything that opens them (the
// puzzle loader, the template preview, the content tests).
//
// A stream that is not there is not a failure of the reader: the bytes come back as none and the record
// as null, so each caller says what the missing file means to it ("unknown pack ..."). A file that is
// there and does not read, or does not hold a record of the class asked for, is a failure naming it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "settings/binary_serializer.h"

namespace game {

// The file of the shipped settings stream "resources/<name>.bytes" of `contentDir`.
std::filesystem::path ShippedStreamPath(const std::filesystem::path& contentDir, const std::string& name);

// The bytes of the stream `name`; none when there is no such file. Only a regular file is read: a folder
// or a pipe in its place is refused without being waited on, with the read error (naming the path).
engine::Result<std::optional<std::vector<uint8_t>>> ReadShippedStreamBytes(const std::filesystem::path& contentDir,
                                                                           const std::string& name);

// The record of class T in the stream `name`; null when there is no such file. Fails with the read
// error (naming the path) when the file is there but cannot be read (a folder, a pipe), with "the <kind>
// stream <path> is damaged: <reason>", or with "<path> is not a <kind> stream" for another class.
template <class T>
engine::Result<std::shared_ptr<T>> ReadShippedStream(const std::filesystem::path& contentDir, const std::string& name,
                                                     const std::string& kind) {
  auto bytes = ReadShippedStreamBytes(contentDir, name);
  if (!bytes) return engine::Failure(bytes.Error());
  if (!*bytes) return std::shared_ptr<T>();
  const std::filesystem::path path = ShippedStreamPath(contentDir, name);
  std::shared_ptr<T> record;
  try {
    record = BinarySerializer::FromByteArray<T>(**bytes);
  } catch (const SerializationError& e) {
    return engine::Failure("the " + kind + " stream " + path.string() + " is damaged: " + e.what());
  }
  if (!record) return engine::Failure(path.string() + " is not a " + kind + " stream");
  return record;
}

}  // namespace game
