// BinarySerializer: the binary form of the settings records ([MS-NRBF] object streams, byte for byte as
// the platform's binary formatter writes them) and SerializationError, the error its reader raises.
//
// `ToByteArray` writes a fresh stream of an object graph; the md5 string of a settings object is the
// md5 of these bytes (Md5Utils). `FromByteArray<T>` reads a stream back: none for empty input or a root
// of another class, an error for a malformed stream. Reading a stream this writer (or the .NET peer)
// produced and writing the result again gives the same bytes. Both are defined for the records of the
// stream class table (settings/nrbf/stream_classes.h) and explicitly instantiated for each of them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace game {

// A malformed settings stream. Callers log "Failed to deserialize. Reason: " + what().
class SerializationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BinarySerializer {
 public:
  // The stream of `object` and everything it references.
  template <class T>
  static std::vector<uint8_t> ToByteArray(const T& object);

  // The root of the stream in `bytes` if it is a T; null for empty input or a root of another class.
  // Throws SerializationError when the stream is malformed.
  template <class T>
  static std::shared_ptr<T> FromByteArray(std::span<const uint8_t> bytes);
};

}  // namespace game
