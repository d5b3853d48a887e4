// [MS-NRBF] record layouts used by the settings streams: record kinds, member type kinds, primitive
// kinds, and the mapping from the records' C++ field types to the stream's primitive kinds.
#pragma once

#include <cstdint>
#include <type_traits>

namespace game::nrbf {

// RecordTypeEnum: the first byte of every record.
enum class RecordType : uint8_t {
  kSerializedStreamHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
  kMethodCall = 21,
  kMethodReturn = 22,
};

// BinaryTypeEnum: the kind of a member in a class record.
enum class BinaryType : uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};

// PrimitiveTypeEnum.
enum class PrimitiveType : uint8_t {
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
  kNull = 17,
  kString = 18,
};

// BinaryArrayTypeEnum value of a single-dimension, zero-based array.
inline constexpr uint8_t kBinaryArraySingle = 0;

// The primitive kind of a record field type (enumerations map through their underlying type).
template <class T>
constexpr PrimitiveType PrimitiveOf() {
  if constexpr (std::is_enum_v<T>) {
    return PrimitiveOf<std::underlying_type_t<T>>();
  } else if constexpr (std::is_same_v<T, bool>) {
    return PrimitiveType::kBoolean;
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    return PrimitiveType::kByte;
  } else if constexpr (std::is_same_v<T, int8_t>) {
    return PrimitiveType::kSByte;
  } else if constexpr (std::is_same_v<T, int16_t>) {
    return PrimitiveType::kInt16;
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    return PrimitiveType::kUInt16;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return PrimitiveType::kInt32;
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    return PrimitiveType::kUInt32;
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return PrimitiveType::kInt64;
  } else if constexpr (std::is_same_v<T, uint64_t>) {
    return PrimitiveType::kUInt64;
  } else if constexpr (std::is_same_v<T, float>) {
    return PrimitiveType::kSingle;
  } else if constexpr (std::is_same_v<T, double>) {
    return PrimitiveType::kDouble;
  } else {
    static_assert(sizeof(T) == 0, "not a primitive field type");
  }
}

template <class T>
inline constexpr bool kIsPrimitiveField = std::is_arithmetic_v<T>;

}  // namespace game::nrbf
