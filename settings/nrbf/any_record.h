// AnyRecord: the root of a settings stream whatever its class, for code that handles every kind of
// stream (the content tool, tests). `std::monostate` stands for a root that is not a record (a stream
// whose root is a list or a string is well formed, but no caller wants it).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/nrbf/stream_classes.h"

namespace game::nrbf {

template <class List>
struct RecordVariant;
template <class... Ts>
struct RecordVariant<TypeList<Ts...>> {
  using type = std::variant<std::monostate, std::shared_ptr<Ts>...>;
};

using AnyRecord = RecordVariant<RecordTypes>::type;

// The stream class name of the record held, or "" for monostate.
std::string_view RecordClassName(const AnyRecord& record);

// The stream of the record held (BinarySerializer::ToByteArray). Monostate is a programmer error
// (std::invalid_argument).
std::vector<uint8_t> WriteStream(const AnyRecord& record);

}  // namespace game::nrbf
