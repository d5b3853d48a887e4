// Shipped settings streams: the records the game ships in its content folder as BinarySerializer
// streams, "resources/<name>.bytes" (docs/content.md). One reader for everything that opens them (the
// puzzle loader, the template preview, the content tests).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/binary_serializer.h"

namespace game {

// The bytes of the shipped settings stream "resources/<name>.bytes" of `contentDir`; false when the file
// cannot be read. Only a regular file is read (a folder or a pipe in its place is refused without being
// waited on); `error`, when given, is left empty for a missing file and says why otherwise.
bool ReadShippedStreamBytes(const std::filesystem::path& contentDir, const std::string& name,
                            std::vector<uint8_t>& bytes, std::string* error = nullptr);

// The record of class T in the shipped settings stream "resources/<name>.bytes". Null with `error` set
// (one line) and `missing` telling whether the file was there: "no <path>" when it is missing, the read
// error (naming the path) when it is there but cannot be read (a folder, a pipe), "the <kind> stream
// <path> is damaged: <reason>", or "<path> is not a <kind> stream" for another class.
template <class T>
std::shared_ptr<T> ReadShippedStream(const std::filesystem::path& contentDir, const std::string& name,
                                     const std::string& kind, std::string& error, bool& missing) {
  const std::filesystem::path path = contentDir / "resources" / (name + ".bytes");
  std::vector<uint8_t> bytes;
  std::string readError;
  if (!ReadShippedStreamBytes(contentDir, name, bytes, &readError)) {
    missing = readError.empty();
    error = missing ? "no " + path.string() : readError;
    return nullptr;
  }
  missing = false;
  std::shared_ptr<T> record;
  try {
    record = BinarySerializer::FromByteArray<T>(bytes);
  } catch (const SerializationError& e) {
    error = "the " + kind + " stream " + path.string() + " is damaged: " + e.what();
    return nullptr;
  }
  if (!record) error = path.string() + " is not a " + kind + " stream";
  return record;
}

}  // namespace game
