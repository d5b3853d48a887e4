// The description form of a settings object graph: JSON that says everything the stream holds, so a
// graph can be shown, edited and built again byte for byte (the .NET peer's fixtures use the same form).
//
//   object       {"$type": "<stream class name>", "<member>": value, ...}, members in stream order
//   string       {"str": "<text>", "inst": k}; one `inst` number is one string instance
//   float        {"f32bits": <IEEE 754 bits as an unsigned integer>}
//   enumeration, byte, ushort, int, uint: a JSON number; bool: true/false; none: null
//   list         {"$list": "<element class name>", "capacity": n, "version": v, "items": [...]}
//                (items are the first `_size` slots; the slots after them are empty)
//
// Reading also takes plain JSON, for people who write settings by hand: a plain string is a new string
// instance, a plain number in a float member is that float, a plain array is a list built by adding
// its elements one by one (so capacity and version follow the platform's list), an object may leave
// out "$type" below the root and may leave out members (they keep the record's constructor value).
// Unknown members and values of the wrong kind are errors (DescriptionError), with the JSON path.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "settings/nrbf/any_record.h"

namespace game::nrbf {

class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The description of `record` (monostate gives null). String instances are numbered 1, 2, ... in the
// order the description first meets them.
nlohmann::ordered_json Describe(const AnyRecord& record);

// The graph described by `description` (either form); its root must name its class with "$type".
// Throws DescriptionError.
AnyRecord FromDescription(const nlohmann::json& description);

}  // namespace game::nrbf
