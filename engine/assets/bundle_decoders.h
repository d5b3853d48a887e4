// The decoders of asset bundles' stored forms (engine/assets/bundle.h lists them), beside each kind's
// AssetTraits<T>::Decode in bundle_decoders.cpp, and what the reader and the background decode share of
// them. Not for use outside the bundle's files.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Mesh;

namespace bundle_decoders {

// The JSON object in `bytes`; none for text that is not JSON or not an object.
std::optional<nlohmann::json> ParseJsonObject(const std::vector<uint8_t>& bytes);
std::string TextOf(const std::vector<uint8_t>& bytes);
// The mesh stored in `bytes` (null, logged under `source`, when it does not decode). Touches nothing
// but its arguments: background decodes run it on their worker thread.
std::shared_ptr<Mesh> DecodeMesh(std::string_view source, const std::string& name, const std::vector<uint8_t>& bytes);

}  // namespace bundle_decoders
}  // namespace engine
