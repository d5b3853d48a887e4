// Internal to engine/tween: the value drivers of each kind of tween (see tween_internal.h).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tween/catmull_rom_path.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_internal.h"

namespace engine::tween_internal {

enum class TransformChannel : uint8_t { Position, LocalPosition, LocalScale };

// Position or scale of a transform, straight from start to end.
class TransformTweener final : public Tweener {
 public:
  TransformTweener(Transform& transform, TransformChannel channel, glm::vec3 to);
  bool Startup() override;
  void Apply(float progress, Ease ease) override;
  void ApplyEnd() override;

 private:
  void Set(Transform& transform, const glm::vec3& value) const;
  Ref<Transform> transform_;
  TransformChannel channel_;
  glm::vec3 from_{0.0f};
  glm::vec3 to_;
};

// World or local rotation towards Euler angles, fast mode.
class RotationTweener final : public Tweener {
 public:
  RotationTweener(Transform& transform, bool local, glm::vec3 toEuler);
  bool Startup() override;
  void Apply(float progress, Ease ease) override;
  void ApplyEnd() override;

  // The per-axis turn that fast mode makes from `fromEuler` to `toEuler`: each in (-180, 180].
  static glm::vec3 FastTurn(const glm::vec3& fromEuler, const glm::vec3& toEuler);

 private:
  void Set(Transform& transform, const glm::quat& rotation) const;
  Ref<Transform> transform_;
  bool local_;
  glm::vec3 toEuler_;
  glm::vec3 fromEuler_{0.0f};
  glm::vec3 turn_{0.0f};
};

// The legs of a punch: offsets from the start value and the progress at which each leg ends.
struct PunchLegs {
  std::vector<glm::vec3> offsets;  // where each leg ends, relative to the start; the last is 0
  std::vector<float> ends;         // progress in (0, 1] at the end of each leg; the last is 1
};
PunchLegs MakePunchLegs(const glm::vec3& punch, float duration, int vibrato, float elasticity);
// The offset of a punch at linear progress `progress`, each leg eased with `ease`.
glm::vec3 PunchOffset(const PunchLegs& legs, float progress, Ease ease);

class PunchScaleTweener final : public Tweener {
 public:
  PunchScaleTweener(Transform& transform, const PunchTweenDesc& desc);
  bool Startup() override;
  void Apply(float progress, Ease ease) override;
  void ApplyEnd() override;

 private:
  Ref<Transform> transform_;
  PunchLegs legs_;
  glm::vec3 start_{1.0f};
};

class PathTweener final : public Tweener {
 public:
  PathTweener(Transform& transform, bool local, const PathTweenDesc& desc);
  bool Startup() override;
  void Apply(float progress, Ease ease) override;
  void ApplyEnd() override;

 private:
  void Set(Transform& transform, const glm::vec3& value) const;
  Ref<Transform> transform_;
  bool local_;
  std::vector<glm::vec3> points_;
  int resolution_;
  PathSpeed speed_;
  CatmullRomPath path_;
};

// A value of type T (float, vec2, vec3, vec4) through a getter and a setter.
template <typename T>
class ValueTweener final : public Tweener {
 public:
  ValueTweener(TweenGetter<T> getter, TweenSetter<T> setter, T to)
      : getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}
  bool Startup() override {
    from_ = getter_ ? getter_() : T{};
    return true;
  }
  void Apply(float progress, Ease ease) override {
    if (setter_) setter_(from_ + (to_ - from_) * EvaluateEase(ease, progress));
  }
  void ApplyEnd() override {
    if (setter_) setter_(to_);
  }

 private:
  TweenGetter<T> getter_;
  TweenSetter<T> setter_;
  T from_{};
  T to_;
};

// The alpha channel of an RGBA colour.
class ColorAlphaTweener final : public Tweener {
 public:
  ColorAlphaTweener(TweenGetter<glm::vec4> getter, TweenSetter<glm::vec4> setter, float to);
  bool Startup() override;
  void Apply(float progress, Ease ease) override;
  void ApplyEnd() override;

 private:
  void Set(float alpha) const;
  TweenGetter<glm::vec4> getter_;
  TweenSetter<glm::vec4> setter_;
  float from_ = 0;
  float to_;
};

}  // namespace engine::tween_internal
