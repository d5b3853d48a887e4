// JsonWrapper: reads a JSON array of records from the envelope {"Items": [...]}, because the engine's
// JSON serializer reads only objects at the top level. Callers holding a bare array build the envelope
// themselves: "{\"Items\":" + array + "}".
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/serialization/json_serializer.h"
#include "settings/records/record_types.h"

namespace game {

class JsonWrapper {
 public:
  // The records of the envelope's "Items" array, in order (a JSON null element gives a null entry).
  // None when the object has no "Items" key or its value is null; an empty array gives an empty vector.
  // Text that is not valid JSON, not an object, or whose items do not fit T raises engine::JsonError.
  template <class T>
  static std::optional<std::vector<std::shared_ptr<T>>> FromJson(std::string_view json) {
    const auto envelope = engine::JsonSerializer::FromJson<Envelope<T>>(json);
    if (!envelope.Items) return std::nullopt;
    return std::vector<std::shared_ptr<T>>(envelope.Items->begin(), envelope.Items->end());
  }

 private:
  template <class T>
  struct Envelope {
    RecordList<T> Items;  // none unless the text has "Items"

    template <class V>
    void Reflect(V& v) {
      v("Items", Items);
    }
    template <class V>
    void Reflect(V& v) const {
      v("Items", Items);
    }
  };
};

}  // namespace game
