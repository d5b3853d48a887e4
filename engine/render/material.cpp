#include "engine/render/material.h"

#include <cmath>

namespace engine {

namespace {
uint32_t NextMaterialId() {
  static uint32_t next = 0;
  return ++next;
}
}  // namespace

Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : name_(std::move(name)), shader_(std::move(shader)), id_(NextMaterialId()) {}

Material::Material(const Material& other)
    : name_(other.name_ + " (Instance)"),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      properties_(other.properties_),
      timeSettlesAt_(other.timeSettlesAt_),
      id_(NextMaterialId()) {}

// A negative override means none. The fallback of 2000 lies below the 3000 from which RenderWorld
// sorts far to near.
int Material::RenderQueue() const {
  if (renderQueue_ >= 0) return renderQueue_;
  return shader_ ? shader_->State().queue : 2000;
}

void Material::Set(std::string_view name, Value value) {
  for (Property& property : properties_) {
    if (property.name == name) {
      // The same value again (the pieces' look is set every frame of play) changes nothing drawn.
      if (property.value == value) return;
      ++version_;
      property.value = std::move(value);
      return;
    }
  }
  ++version_;
  properties_.push_back({std::string(name), std::move(value)});
}

bool Material::ChangesWithTime(double sceneTime) const {
  if (!shader_ || !shader_->ReadsTime()) return false;
  // u_Time reaches the shader as a float, which a GPU may hold in half precision (mediump): the picture
  // counts as settled a little later, a quarter second plus a thousandth of the time, more than such a
  // rounding moves it.
  const double margin = 0.25 + 0.001 * std::abs(timeSettlesAt_);
  return !(sceneTime >= timeSettlesAt_ + margin);
}

// The pointer lasts only until Set adds a property, since the vector may then move its elements.
const Material::Property* Material::Find(std::string_view name) const {
  for (const Property& property : properties_) {
    if (property.name == name) return &property;
  }
  return nullptr;
}

float Material::GetFloat(std::string_view name) const {
  const Property* p = Find(name);
  const float* value = p ? std::get_if<float>(&p->value) : nullptr;
  return value ? *value : 0.0f;
}

Color Material::GetColor(std::string_view name) const {
  const Property* p = Find(name);
  if (!p) return Color::Clear();
  if (const Color* value = std::get_if<Color>(&p->value)) return *value;
  if (const glm::vec4* value = std::get_if<glm::vec4>(&p->value)) return Color(*value);
  return Color::Clear();
}

glm::vec4 Material::GetVector(std::string_view name) const {
  const Property* p = Find(name);
  if (!p) return glm::vec4(0.0f);
  if (const glm::vec4* value = std::get_if<glm::vec4>(&p->value)) return *value;
  if (const Color* value = std::get_if<Color>(&p->value)) return value->ToVec4();
  return glm::vec4(0.0f);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  const Property* p = Find(name);
  const std::shared_ptr<Texture>* value = p ? std::get_if<std::shared_ptr<Texture>>(&p->value) : nullptr;
  return value ? *value : nullptr;
}

}  // namespace engine
