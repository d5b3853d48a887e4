// StreamReader: reads an [MS-NRBF] settings stream into content records.
//
// The reader accepts exactly the record kinds the settings streams use (SerializationHeader,
// BinaryLibrary, ClassWithMembersAndTypes, SystemClassWithMembersAndTypes, ClassWithId,
// BinaryObjectString, BinaryArray, MemberReference, ObjectNull, ObjectNullMultiple256,
// ObjectNullMultiple, MessageEnd) and builds only the classes of the stream class table. Members are
// matched by name: a member the class lacks is read and dropped, a member the stream lacks makes it
// malformed, a member whose declared type differs from the record's is malformed. References are
// resolved once the whole stream is read, so forward references (the normal case: objects are written
// after the members that refer to them) cost nothing special; two references to one object become two
// references to one instance, which lets the writer reproduce the stream's numbering and sharing.
//
// Every failure throws SerializationError with a message saying what is wrong and where (byte offset).
// Work and memory stay proportional to the input: lengths and counts are checked against the bytes
// left, the slot arrays of all lists together may not exceed a budget derived from the input size, and
// nothing recurses beyond a fixed depth.
#pragma once

#include <cstdint>
#include <span>

#include "settings/nrbf/any_record.h"

namespace game::nrbf {

// Reads a whole stream (non-empty input) and returns its root; monostate when the root is not a
// record. Throws SerializationError on a malformed stream.
AnyRecord ReadStream(std::span<const uint8_t> bytes);

}  // namespace game::nrbf
