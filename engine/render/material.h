// Material: a shader plus named properties (floats, colours, vectors, textures) handed to it as uniforms.
//
// Materials are shared assets (`std::shared_ptr<Material>`): every renderer that holds the same material
// draws with the same values, so setting "_IsGreyScale" on the pieces' shared material changes every
// piece at once. A renderer that needs values of its own takes a copy (`MeshRenderer::GetMaterial()`
// makes one on first use, as does `std::make_shared<Material>(*shared)`). Renderers with the same material
// object are batched together; copies are different materials and break batches.
//
// Properties are typed: setting a name with another type replaces it. Reading a missing property gives
// the type's zero (and HasProperty says whether it exists).
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class Material {
 public:
  using Value = std::variant<float, Color, glm::vec4, std::shared_ptr<Texture>>;
  struct Property {
    std::string name;
    Value value;
  };

  explicit Material(std::shared_ptr<Shader> shader, std::string name = "");
  // A copy with the same shader and values, and its own identity (named "<name> (Instance)").
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::shared_ptr<Shader>& GetShader() const { return shader_; }
  void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

  // Draw order bucket; -1 (default) means the shader's queue.
  int RenderQueue() const;
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  void SetFloat(std::string_view name, float value) { Set(name, value); }
  void SetInt(std::string_view name, int value) { Set(name, static_cast<float>(value)); }
  void SetColor(std::string_view name, const Color& value) { Set(name, value); }
  void SetVector(std::string_view name, const glm::vec4& value) { Set(name, value); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> value) { Set(name, std::move(value)); }
  float GetFloat(std::string_view name) const;
  int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
  Color GetColor(std::string_view name) const;
  glm::vec4 GetVector(std::string_view name) const;
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }

  // "_Color" and "_MainTex", the conventional main colour and texture.
  Color GetMainColor() const { return GetColor("_Color"); }
  void SetMainColor(const Color& color) { SetColor("_Color", color); }

  const std::vector<Property>& Properties() const { return properties_; }
  // Grows with every property change (setting a property to the value it has is none) (the renderer's uniform cache
  // keys on it).
  uint64_t Version() const { return version_; }
  // A shader that reads the scene's time (Shader::ReadsTime) draws another picture as time goes on, as
  // far as anyone can tell from outside: the code that starts its animation knows better and says here
  // from which scene time on the material's picture no longer changes with the time (the animation has
  // ended and the shader's formula holds still). Until then, and for ever when nobody says so
  // (+infinity, the default), frames with this material are always drawn anew (StillFrame). A copy keeps
  // it. Whoever changes the timing properties again says it again.
  void SetTimeSettlesAt(double sceneTime) { timeSettlesAt_ = sceneTime; }
  double TimeSettlesAt() const { return timeSettlesAt_; }
  // Whether the picture drawn with this material may still change with the time at `sceneTime`.
  bool ChangesWithTime(double sceneTime) const;

  // A process-unique number, stable for the material's life (batching and sort key).
  uint32_t Id() const { return id_; }

 private:
  void Set(std::string_view name, Value value);
  const Property* Find(std::string_view name) const;

  std::string name_;
  std::shared_ptr<Shader> shader_;
  int renderQueue_ = -1;
  std::vector<Property> properties_;
  uint64_t version_ = 1;
  double timeSettlesAt_ = std::numeric_limits<double>::infinity();
  uint32_t id_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
