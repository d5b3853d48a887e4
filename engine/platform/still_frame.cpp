/*
 * Folds what a frame would draw into one running hash: the screen, then each camera with its draw
 * list, then the interface. The order is fixed, because the hash depends on it. The helpers return
 * false at the first texture or material whose picture cannot be told from versions, and
 * Fingerprint turns that into no value. Objects are hashed by address, so fingerprints are
 * comparable only within one run of the process.
 */
#include "engine/platform/still_frame.h"

#include <cstring>
#include <span>
#include <type_traits>
#include <variant>

#include "engine/core/engine.h"
#include "engine/platform/safe_area.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_world.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// A 64-bit running hash over bytes, eight at a time (a multiply-xorshift mix per word).
class Hasher {
 public:
  // Words are copied out with memcpy because the data need not be aligned for a 64-bit read. For
  // 20 bytes this mixes two whole words, then a last one made of the remaining 4 bytes and the
  // size.
  void Bytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      Mix(word);
    }
    uint64_t tail = 0;
    if (size > i) std::memcpy(&tail, bytes + i, size - i);  // an empty span may have no data pointer
    // The tail fills at most seven bytes, which on a little-endian machine leaves the top byte
    // free for the size. This keeps one zero byte apart from two, and an empty input still mixes
    // one word.
    Mix(tail ^ (static_cast<uint64_t>(size) << 56));
  }
  template <typename T>
  void Value(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&value, sizeof value);  // NOLINT(bugprone-sizeof-expression): pointers are hashed by identity
  }
  // The count goes in before the contents, so an element moving from the end of one array to the
  // start of the next changes what is hashed.
  template <typename T>
  void Span(std::span<const T> values) {
    Value(values.size());
    Bytes(values.data(), values.size_bytes());
  }
  uint64_t Result() const { return state_; }

 private:
  void Mix(uint64_t word) {
    // The old state enters the sum, so the same words in another order give another result. The
    // multiplication spreads differences upwards and the shift by 33 brings them back to the low
    // bits.
    state_ ^= word + 0x9e3779b97f4a7c15ull + (state_ << 6) + (state_ >> 2);
    state_ *= 0xff51afd7ed558ccdull;
    state_ ^= state_ >> 33;
  }
  uint64_t state_ = 0xcbf29ce484222325ull;
};

// A texture's identity and content version; false when its content comes from the GPU.
bool HashTexture(Hasher& hash, const Texture* texture) {
  // The pointer is hashed before the null test, so that having no texture also counts as a state.
  hash.Value(texture);
  if (texture == nullptr) return true;
  if (const auto* image = dynamic_cast<const Texture2D*>(texture)) {
    hash.Value(image->Version());
    return true;
  }
  return false;
}

// A material's identity, version and the versions of what it samples; false when it changes on its own.
bool HashMaterial(Hasher& hash, const Material* material, double sceneTime) {
  hash.Value(material);
  if (material == nullptr) return true;
  hash.Value(material->Version());
  hash.Value(material->GetShader().get());
  if (material->ChangesWithTime(sceneTime)) return false;
  for (const Material::Property& property : material->Properties()) {
    // Only textures need a look of their own, as their content can change behind an unchanged
    // pointer; other property values rest on the material version hashed above.
    if (const auto* texture = std::get_if<std::shared_ptr<Texture>>(&property.value)) {
      if (!HashTexture(hash, texture->get())) return false;
    }
  }
  return true;
}

}  // namespace

std::optional<uint64_t> StillFrame::Fingerprint(Engine& engine) {
  Hasher hash;
  hash.Value(engine.GetInput().ScreenSize());
  const SafeArea* safeArea = engine.FindService<SafeArea>();
  hash.Value(safeArea ? safeArea->Preset() : SafeAreaPreset::None);

  RenderWorld* world = engine.FindService<RenderWorld>();
  const double sceneTime = engine.GetClock().SceneTime();
  // An effect still running on the time: known before any draw list is built.
  if (world && world->DrawsWithTime(sceneTime)) return std::nullopt;
  // Without a render world the loop runs over an empty vector, and the interface alone decides the
  // fingerprint.
  for (Camera* camera : world ? world->Cameras() : std::vector<Camera*>{}) {
    hash.Value(camera);
    hash.Value(camera->ClearFlags());
    hash.Value(camera->BackgroundColor());
    hash.Value(camera->TargetTexture().get());
    hash.Value(camera->PixelSize());
    hash.Value(camera->ViewProjectionMatrix());
    const DrawList& list = world->PrepareDrawList(*camera);
    hash.Span(std::span<const BatchVertex>(list.vertices));
    hash.Span(std::span<const uint32_t>(list.indices));
    hash.Value(list.commands.size());
    for (const DrawCommand& command : list.commands) {
      if (!HashMaterial(hash, command.material, sceneTime)) return std::nullopt;
      hash.Value(command.mesh);
      if (command.mesh) hash.Value(command.mesh->Version());
      hash.Value(command.model);
      hash.Value(command.firstIndex);
      hash.Value(command.indexCount);
    }
  }

  const UiSystem* interface = engine.FindService<UiSystem>();
  if (!interface) return hash.Result();
  const UiDrawList& ui = interface->DrawList();
  hash.Span(std::span<const UiVertex>(ui.vertices));
  hash.Span(std::span<const uint32_t>(ui.indices));
  hash.Value(ui.commands.size());
  for (const UiDrawCommand& command : ui.commands) {
    if (!HashTexture(hash, command.texture)) return std::nullopt;
    // Whether a clip rectangle exists is hashed first, so a command without one differs from a
    // command that has one.
    hash.Value(command.scissor.has_value());
    if (command.scissor) hash.Value(*command.scissor);
    hash.Value(command.firstIndex);
    hash.Value(command.indexCount);
  }
  return hash.Result();
}

}  // namespace engine
