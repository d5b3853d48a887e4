/*
 * Turns the stored bytes of a bundle's assets into live objects, with one Decode per kind. A mesh
 * is read as a stream: MeshSax fills flat arrays, and DecodeMesh then checks their sizes and
 * indices against each other before it builds the Mesh. Shaders and materials go through
 * ParseJsonObject, and a material calls back into its bundle for the shader and sprites it names.
 * A decoder that rejects its bytes returns null, and no state is kept between calls.
 */
#include "engine/assets/bundle_decoders.h"

#include <cmath>

#include "engine/assets/bundle.h"
#include "engine/assets/bundle_archive.h"
#include "engine/assets/template_document.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace engine {

using bundle_archive::LogAssetError;

namespace bundle_decoders {

namespace {

// Reads a mesh document straight into its arrays (no JSON tree: a tree of numbers costs twenty times
// the text). Top-level keys other than the four arrays are skipped whatever they hold.
class MeshSax : public nlohmann::json::json_sax_t {
 public:
  // Raw values in document order. The arrays are compared with each other only in DecodeMesh,
  // after the whole document is read, because the keys may come in any order.
  std::vector<float> positions, colors, uvs;
  // Kept at 64 bits so that a huge index reaches the range check in DecodeMesh whole: 4294967296
  // cut to 32 bits would turn into a valid-looking 0.
  std::vector<int64_t> triangles;
  std::string error;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Scalar(); }
  bool number_integer(number_integer_t v) override { return Number(static_cast<double>(v), true, v); }
  bool number_unsigned(number_unsigned_t v) override {
    // An index above INT64_MAX has no signed form, so it is passed on as -1, which DecodeMesh
    // refuses as out of range.
    return Number(static_cast<double>(v), true, v > static_cast<uint64_t>(INT64_MAX) ? -1 : static_cast<int64_t>(v));
  }
  bool number_float(number_float_t v, const string_t&) override { return Number(v, false, 0); }
  bool string(string_t&) override { return Scalar(); }
  bool binary(binary_t&) override { return Scalar(); }
  bool start_object(std::size_t) override {
    ++depth_;
    if (depth_ == 1) return true;
    return InSkipped() || Fail("only numbers may be in the arrays");
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth_;
    if (depth_ == 1) return Fail("not a JSON object");
    // A wanted array may open only at depth 2. In "vertices": [[1, 2, 3]] the inner bracket
    // reaches depth 3 and fails.
    if (depth_ == 2 && !InSkipped()) return true;
    return InSkipped() || Fail("vertices, colors and uvs must be arrays of numbers");
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool key(string_t& name) override {
    // Deeper keys can only belong to a skipped value, so a "vertices" nested in there must not
    // redirect target_.
    if (depth_ == 1) {
      target_ = name == "vertices" ? &positions : name == "colors" ? &colors : name == "uvs" ? &uvs : nullptr;
      isTriangles_ = name == "triangles";
      skipped_ = target_ == nullptr && !isTriangles_;
    }
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception&) override {
    // A reason already recorded is more precise than the parser's, so it is not overwritten.
    if (error.empty()) error = "not JSON (error at byte " + std::to_string(position) + ")";
    return false;
  }

 private:
  bool InSkipped() const { return depth_ >= 2 && skipped_; }
  // Keeps the first reason, and the false it returns makes the parser stop, so callers can return
  // it directly as the handler's result.
  bool Fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }
  bool Value() {  // null: an absent array at the top, a wrong value inside one
    if (depth_ == 0) return Fail("not a JSON object");
    return depth_ == 1 || InSkipped() || Scalar();
  }
  bool Scalar() {
    if (depth_ == 0) return Fail("not a JSON object");
    if ((depth_ == 1 && skipped_) || InSkipped()) return true;
    return Fail(isTriangles_ ? "a triangle index is not an integer"
                             : "vertices, colors and uvs must be arrays of numbers");
  }
  bool Number(double d, bool integer, int64_t i) {
    if (depth_ == 0) return Fail("not a JSON object");
    if ((depth_ == 1 && skipped_) || InSkipped()) return true;
    // A bare number where an array belongs, as in "uvs": 5, is refused through Scalar.
    if (depth_ == 1) return Scalar();
    if (isTriangles_) {
      if (!integer) return Fail("a triangle index is not an integer");
      // The limit is tested before each push, so an oversized document stops early instead of
      // filling memory first.
      if (triangles.size() >= 3 * AssetBundle::kMaxMeshVertices) return TooMany();
      triangles.push_back(i);
      return true;
    }
    // The bound lies just under the largest float (about 3.4e38), so the cast below cannot
    // overflow: 1e39 is finite as a double but is refused here.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return Fail("vertices, colors and uvs must be arrays of numbers");
    // Sized for colours, the widest array at four floats per vertex. Positions take only three, so
    // this lets too many vertices through and DecodeMesh tests the exact count.
    if (target_->size() >= 4 * AssetBundle::kMaxMeshVertices) return TooMany();
    target_->push_back(static_cast<float>(d));
    return true;
  }
  bool TooMany() {
    return Fail("more than " + std::to_string(AssetBundle::kMaxMeshVertices) + " vertices (or " +
                std::to_string(3 * AssetBundle::kMaxMeshVertices) + " triangle corners), the most a mesh may have");
  }

  // Number of open containers: 0 before the document starts, 1 inside the top object, 2 inside one
  // of its values. Each start handler raises it before testing it, and the end handlers lower it.
  int depth_ = 0;
  // Where numbers go for the current top-level key; null for "triangles" and for skipped keys, so
  // Number must rule both out before using it.
  std::vector<float>* target_ = nullptr;
  bool isTriangles_ = false;
  bool skipped_ = false;
};

}  // namespace

std::optional<nlohmann::json> ParseJsonObject(const std::vector<uint8_t>& bytes) {
  // With exceptions turned off, malformed text comes back as a discarded value instead of a throw.
  auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

// Copies byte for byte, zero bytes included; the encoding is not checked.
std::string TextOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// All checks run before the Mesh is made, so a failure never leaves a half-filled one behind.
std::shared_ptr<Mesh> DecodeMesh(std::string_view source, const std::string& name, const std::vector<uint8_t>& bytes) {
  const auto fail = [&](std::string_view why) -> std::shared_ptr<Mesh> {
    LogAssetError(source, name, AssetKind::Mesh, why);
    return nullptr;
  };
  MeshSax sax;
  const bool parsed = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &sax);
  // The parse result is false both for bad syntax and for a value that a handler refused;
  // sax.error tells which.
  if (!parsed || !sax.error.empty()) return fail(sax.error.empty() ? "not a JSON object" : sax.error);
  const std::vector<float>* positions = &sax.positions;
  const std::vector<float>* colors = &sax.colors;
  const std::vector<float>* uvs = &sax.uvs;
  if (positions->size() % 3 != 0) return fail("the vertex array is not made of x, y, z triples");
  const size_t count = positions->size() / 3;
  if (count > AssetBundle::kMaxMeshVertices) {
    return fail("more than " + std::to_string(AssetBundle::kMaxMeshVertices) + " vertices");
  }
  // Colours and UVs are optional, and an empty array counts as absent. With 6 position floats,
  // count is 2, so colours need exactly 8 floats and UVs exactly 4.
  if (!colors->empty() && colors->size() != count * 4) return fail("the colour array does not match the vertices");
  if (!uvs->empty() && uvs->size() != count * 2) return fail("the UV array does not match the vertices");

  std::vector<int> triangles;
  if (sax.triangles.size() % 3 != 0) return fail("the triangle array is not made of index triples");
  triangles.reserve(sax.triangles.size());
  for (const int64_t index : sax.triangles) {
    // In a mesh without vertices count is 0, so any index fails, while an empty triangle list
    // passes.
    if (index < 0 || static_cast<uint64_t>(index) >= count) return fail("a triangle index is out of range");
    triangles.push_back(static_cast<int>(index));
  }

  auto mesh = std::make_shared<Mesh>(name);
  std::vector<glm::vec3> vertices(count);
  // Regroups the flat floats: vertex 1 takes positions 3 to 5, and below it takes colour floats 4
  // to 7 and UV floats 2 and 3.
  for (size_t i = 0; i < count; ++i)
    vertices[i] = {(*positions)[3 * i], (*positions)[3 * i + 1], (*positions)[3 * i + 2]};
  mesh->SetVertices(std::move(vertices));
  if (!colors->empty()) {
    std::vector<Color> c(count);
    for (size_t i = 0; i < count; ++i) {
      c[i] = {(*colors)[4 * i], (*colors)[4 * i + 1], (*colors)[4 * i + 2], (*colors)[4 * i + 3]};
    }
    mesh->SetColors(std::move(c));
  }
  if (!uvs->empty()) {
    std::vector<glm::vec2> u(count);
    for (size_t i = 0; i < count; ++i) u[i] = {(*uvs)[2 * i], (*uvs)[2 * i + 1]};
    mesh->SetUVs(std::move(u));
  }
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

}  // namespace bundle_decoders

using bundle_decoders::DecodeMesh;
using bundle_decoders::ParseJsonObject;
using bundle_decoders::TextOf;

// Accepts any bytes, an empty file included, so this decoder has no failure path.
template <>
std::shared_ptr<TextAsset> AssetTraits<TextAsset>::Decode(AssetBundle&, const std::string& name,
                                                          std::vector<uint8_t>&& bytes) {
  return std::make_shared<TextAsset>(name, TextOf(bytes));
}

// Defined without `template <>` because it is a member of an explicit specialization of
// AssetTraits; the same goes for BundleManifest below.
std::shared_ptr<TemplateSource> AssetTraits<TemplateSource>::Decode(AssetBundle&, const std::string& name,
                                                                    std::vector<uint8_t>&& bytes) {
  return std::make_shared<TemplateSource>(TemplateSource{name, TextOf(bytes)});
}

template <>
std::shared_ptr<Font> AssetTraits<Font>::Decode(AssetBundle& bundle, const std::string& name,
                                                std::vector<uint8_t>&& bytes) {
  // Kept in memory and opened from there; the content hash lets equal fonts share their glyphs.
  if (bytes.empty()) {
    LogAssetError(bundle.Source(), name, AssetKind::Font, "an empty font file");
    return nullptr;
  }
  // Hashed in its own statement because the next line gives the bytes away, and the order in which
  // call arguments are evaluated is not fixed.
  const std::string identity = Hash128::Of(bytes).ToString();
  return Font::FromMemory(name, std::move(bytes), identity);
}

template <>
std::shared_ptr<Texture2D> AssetTraits<Texture2D>::Decode(AssetBundle& bundle, const std::string& name,
                                                          std::vector<uint8_t>&& bytes) {
  auto texture = Texture2D::LoadFromMemory(bytes, name);
  // The null texture is returned as it is after logging, so the caller needs to test only the
  // pointer.
  if (!texture) LogAssetError(bundle.Source(), name, AssetKind::Texture, "not a readable picture");
  return texture;
}

template <>
std::shared_ptr<TemplateDocument> AssetTraits<TemplateDocument>::Decode(AssetBundle& bundle, const std::string& name,
                                                                        std::vector<uint8_t>&& bytes) {
  auto document = TemplateDocument::Parse(TextOf(bytes), name);
  // Parse hands back a document even for bad text, so failure has to be asked for through
  // IsReadable.
  if (!document->IsReadable()) {
    LogAssetError(bundle.Source(), name, AssetKind::Template, "not a template document");
    return nullptr;
  }
  // A weak pointer does not by itself keep the bundle alive. It is empty unless a shared_ptr owns
  // the bundle.
  document->SetResolver(bundle.weak_from_this());
  return document;
}

template <>
std::shared_ptr<Mesh> AssetTraits<Mesh>::Decode(AssetBundle& bundle, const std::string& name,
                                                std::vector<uint8_t>&& bytes) {
  // DecodeMesh has already logged any failure, so a null result passes through without a second
  // message.
  return DecodeMesh(bundle.Source(), name, bytes);
}

template <>
std::shared_ptr<Sprite> AssetTraits<Sprite>::Decode(AssetBundle& bundle, const std::string& name,
                                                    std::vector<uint8_t>&& bytes) {
  // The picture is decoded for this sprite itself rather than loaded as a separate texture asset,
  // and a failure is logged under the Sprite kind.
  auto texture = Texture2D::LoadFromMemory(bytes, name);
  if (!texture) {
    LogAssetError(bundle.Source(), name, AssetKind::Sprite, "not a readable picture");
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = std::move(texture);
  sprite->name = name;
  return sprite;
}

template <>
std::shared_ptr<Shader> AssetTraits<Shader>::Decode(AssetBundle& bundle, const std::string& name,
                                                    std::vector<uint8_t>&& bytes) {
  const auto json = ParseJsonObject(bytes);
  // Without an object both iterators are mere placeholders, so the condition below must test json
  // before it compares or dereferences them.
  const auto vertex = json ? json->find("vertex") : nlohmann::json::const_iterator();
  const auto fragment = json ? json->find("fragment") : nlohmann::json::const_iterator();
  if (!json || vertex == json->end() || !vertex->is_string() || fragment == json->end() || !fragment->is_string()) {
    LogAssetError(bundle.Source(), name, AssetKind::Shader, "needs the texts \"vertex\" and \"fragment\"");
    return nullptr;
  }
  return std::make_shared<Shader>(name, vertex->get<std::string>(), fragment->get<std::string>());
}

template <>
std::shared_ptr<Material> AssetTraits<Material>::Decode(AssetBundle& bundle, const std::string& name,
                                                        std::vector<uint8_t>&& bytes) {
  // Any bad entry rejects the whole material: the one being filled is local, so values already set
  // on it are dropped with it.
  const auto fail = [&](std::string_view why) -> std::shared_ptr<Material> {
    LogAssetError(bundle.Source(), name, AssetKind::Material, why);
    return nullptr;
  };
  const auto json = ParseJsonObject(bytes);
  if (!json) return fail("not a JSON object");
  const auto shaderName = json->find("shader");
  if (shaderName == json->end() || !shaderName->is_string()) return fail("no shader named");
  const std::string shaderText = shaderName->get<std::string>();
  // The bundle's own shader wins over one of the same name known to Shader::Find. If the bundle
  // lists it but cannot load it, the material fails; there is no fallback.
  std::shared_ptr<Shader> shader =
      bundle.Contains(shaderText, AssetKind::Shader) ? bundle.LoadAsset<Shader>(shaderText) : Shader::Find(shaderText);
  if (!shader) return fail("its shader " + shaderText + " is not found");
  auto material = std::make_shared<Material>(std::move(shader), name);

  if (const auto it = json->find("renderQueue"); it != json->end()) {
    // When the key is absent, the material keeps the queue it was constructed with. A null is
    // refused here, unlike in the sections below, and so is 2.0, which JSON reads as a float. The
    // values -1 and 100000 still pass, 100001 does not.
    if (!it->is_number_integer()) return fail("renderQueue is not an integer");
    const int64_t queue = it->get<int64_t>();
    if (queue < -1 || queue > 100000) return fail("renderQueue is out of range");
    material->SetRenderQueue(static_cast<int>(queue));
  }
  // Treats a null section like an absent one. The pointer refers into json, so it is valid only
  // while json lives.
  const auto section = [&](const char* key) -> const nlohmann::json* {
    const auto it = json->find(key);
    if (it == json->end() || it->is_null()) return nullptr;
    return &*it;
  };
  if (const auto* floats = section("floats")) {
    if (!floats->is_object()) return fail("floats is not an object");
    for (const auto& [key, value] : floats->items()) {
      if (!value.is_number()) return fail("float " + key + " is not a number");
      material->SetFloat(key, value.get<float>());
    }
  }
  if (const auto* colors = section("colors")) {
    if (!colors->is_object()) return fail("colors is not an object");
    for (const auto& [key, value] : colors->items()) {
      // A value that is not a string becomes an empty optional, so it ends in the same message as
      // a string that does not parse.
      const auto color = value.is_string() ? ParseHtmlColor(value.get<std::string>()) : std::nullopt;
      if (!color) return fail("colour " + key + " is not an HTML colour");
      material->SetColor(key, *color);
    }
  }
  if (const auto* vectors = section("vectors")) {
    if (!vectors->is_object()) return fail("vectors is not an object");
    for (const auto& [key, value] : vectors->items()) {
      // The length must match exactly: [1, 0, 0.5] is refused rather than padded with a zero.
      if (!value.is_array() || value.size() != 4) return fail("vector " + key + " is not four numbers");
      glm::vec4 v{};
      for (int i = 0; i < 4; ++i) {
        if (!value[i].is_number()) return fail("vector " + key + " is not four numbers");
        v[i] = value[i].get<float>();
      }
      material->SetVector(key, v);
    }
  }
  if (const auto* textures = section("textures")) {
    if (!textures->is_object()) return fail("textures is not an object");
    for (const auto& [key, value] : textures->items()) {
      if (!value.is_string()) return fail("texture " + key + " does not name a sprite");
      // Texture entries name sprites, looked up in this same bundle, so decoding a material can
      // set off further loads. The material is given only the sprite's texture.
      const auto sprite = bundle.LoadAsset<Sprite>(value.get<std::string>());
      if (!sprite) return fail("texture " + key + " names a missing sprite");
      material->SetTexture(key, sprite->texture);
    }
  }
  return material;
}

template <>
std::shared_ptr<AudioClip> AssetTraits<AudioClip>::Decode(AssetBundle& bundle, const std::string& name,
                                                          std::vector<uint8_t>&& bytes) {
  auto clip = AudioClip::LoadFromMemory(bytes, name);
  if (!clip) LogAssetError(bundle.Source(), name, AssetKind::AudioClip, "not a readable clip");
  return clip;
}

std::shared_ptr<BundleManifest> AssetTraits<BundleManifest>::Decode(AssetBundle& bundle, const std::string& name,
                                                                    std::vector<uint8_t>&& bytes) {
  // The label joins the bundle's source and the asset's name, as in "source (name)". This decoder
  // logs nothing itself when the result is empty.
  auto manifest = BundleManifest::FromJson(TextOf(bytes), bundle.Source() + " (" + name + ")");
  if (!manifest) return nullptr;
  return std::make_shared<BundleManifest>(std::move(*manifest));
}

}  // namespace engine
