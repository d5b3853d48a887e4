// JsonWrapper: reads a JSON array of records from the envelope {"Items": [...]}, because the engine's
// JSON serializer reads only objects at the top level. Callers holding a bare array build the envelope
// themselves: "{\"Items\":" + array + "}".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/serialization/json_serializer.h"
#include "settings/records/record_types.h"

namespace game {

class JsonWrapper {
 public:
  // The failure of FromJson when the envelope holds no list (no "Items" key, or a null one), which a
  // caller may take as "nothing" rather than as unreadable text.
  static constexpr std::string_view kNoItems = "no \"Items\" array";

  // The records of the envelope's "Items" array, in order (a JSON null element gives a null entry); an
  // empty array gives an empty vector. Fails when the object has no "Items" key or its value is null, and
  // with the parser's message when the text is not valid JSON, not an object, or its items do not fit T.
  template <class T>
  static engine::Result<std::vector<std::shared_ptr<T>>> FromJson(std::string_view json) {
    Envelope<T> envelope;
    try {
      envelope = engine::JsonSerializer::FromJson<Envelope<T>>(json);
    } catch (const engine::JsonError& e) {
      return engine::Failure(e.what());
    }
    if (!envelope.Items) return engine::Failure(std::string(kNoItems));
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
