/*
 * Helpers behind the FieldCodec templates that turn JSON into C++ values and back. The readers
 * pass a bad value to ctx.Error, with Describe supplying what was found, and return false or an
 * empty optional so the codec can decide what the field becomes. The writers report nothing.
 */
#include "engine/assets/field_codec.h"

#include <charconv>

namespace engine {

namespace field_detail {

double FloatForJson(float value) {
  char buffer[64];
  // The shortest text for 0.1f is "0.1", which parses to the double 0.1; a plain cast would give
  // 0.10000000149011612 and put those digits in the document.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double result = 0;
  std::from_chars(buffer, written.ptr, result);
  return result;
}

std::string Describe(const DocumentJson& json) {
  switch (json.type()) {
    case DocumentJson::value_t::null:
      return "null";
    case DocumentJson::value_t::boolean:
      return json.get<bool>() ? "true" : "false";
    case DocumentJson::value_t::string: {
      const auto& text = json.get_ref<const std::string&>();
      if (text.size() > 40) return "a string";
      return "\"" + text + "\"";
    }
    case DocumentJson::value_t::array:
      return "a list of " + std::to_string(json.size());
    case DocumentJson::value_t::object:
      return "an object";
    case DocumentJson::value_t::number_integer:
    case DocumentJson::value_t::number_unsigned:
    case DocumentJson::value_t::number_float:
      return json.dump();
    default:
      return "a value of another kind";
  }
}

std::optional<std::string> ReferenceId(const DocumentJson& json, bool& isNone, FieldReadContext& ctx) {
  isNone = json.is_null();
  if (isNone) return std::nullopt;
  if (json.is_object()) {
    auto it = json.find("ref");
    // The size test refuses extra keys, so {"ref": "a", "x": 1} reaches the error below, as does
    // an empty id. A numeric id becomes its text, 7 giving "7", and {"ref": null} is none without
    // an error.
    if (it != json.end() && json.size() == 1) {
      if (it->is_string() && !it->get_ref<const std::string&>().empty()) return it->get<std::string>();
      if (it->is_number_integer()) return it->dump();
      if (it->is_null()) {
        isNone = true;
        return std::nullopt;
      }
    }
  }
  ctx.Error("expected a reference {\"ref\": \"<id>\"} or null, found " + Describe(json) + "; the reference is none");
  return std::nullopt;
}

DocumentJson ReferenceJson(const std::string& id) {
  DocumentJson json = DocumentJson::object();
  json["ref"] = id;
  return json;
}

bool ReadNumbers(const DocumentJson& json, float* out, size_t count, std::string_view kind, FieldReadContext& ctx) {
  bool ok = json.is_array() && json.size() == count;
  // A bad element ends the loop with earlier ones already stored in `out`, so callers pass a
  // scratch array and use it only on true.
  for (size_t i = 0; ok && i < count; ++i) {
    if (!json[i].is_number()) {
      ok = false;
      break;
    }
    out[i] = static_cast<float>(json[i].get<double>());
  }
  if (!ok)
    ctx.Error("expected a " + std::string(kind) + " of " + std::to_string(count) + " numbers, found " + Describe(json));
  return ok;
}

DocumentJson WriteNumbers(const float* values, size_t count) {
  DocumentJson array = DocumentJson::array();
  for (size_t i = 0; i < count; ++i) {
    if (std::isfinite(values[i])) {
      array.push_back(FloatForJson(values[i]));
    } else {
      array.push_back(nullptr);
    }
  }
  return array;
}

}  // namespace field_detail

bool FieldCodec<Color>::Read(const DocumentJson& json, Color& out, FieldReadContext& ctx) {
  if (json.is_string()) {
    if (std::optional<Color> parsed = ParseHtmlColor(json.get_ref<const std::string&>())) {
      out = *parsed;
      return true;
    }
    ctx.Error("expected a colour, found " + field_detail::Describe(json));
    return false;
  }
  float values[4] = {0, 0, 0, 1};
  // Any length but 3 is checked against 4, so [1, 0, 0] keeps the alpha of 1 set above, while two
  // numbers fail.
  const size_t count = json.is_array() && json.size() == 3 ? 3 : 4;
  if (!field_detail::ReadNumbers(json, values, count, "colour [r, g, b, a]", ctx)) return false;
  out = Color(values[0], values[1], values[2], values[3]);
  return true;
}

}  // namespace engine
