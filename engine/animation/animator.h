// A small keyframe animation player for scene objects.
//
// `AnimationController` is the clip, a component placed in a scene or template so that other components
// can refer to it: keys of the local scale and of the local Euler angles, each key (time, x, y, z), times
// in seconds from the clip's start, sorted. Values are multiplied into (scale) or added onto (angles) the
// object's own pose, so one clip serves objects of any size. Between keys the value eases in and out;
// before the first key the first value holds, after the last the last one. A looping clip starts again
// after `Duration` seconds.
//
// `Animator` plays a controller on its own object, on game time, from the moment it is enabled. It takes
// the object's pose when it starts playing and puts it back when it is disabled or destroyed, so removing
// the player leaves the object as it found it.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class AnimationController : public Component {
 public:
  float Duration = 1;
  bool Loop = true;
  std::vector<glm::vec4> ScaleKeys;     // (time, x, y, z) factors of the object's own scale
  std::vector<glm::vec4> RotationKeys;  // (time, x, y, z) degrees added to the object's own Euler angles

  // The clip's value of a track at `time` seconds (looping applied); `neutral` for an empty track.
  glm::vec3 Sample(const std::vector<glm::vec4>& keys, double time, glm::vec3 neutral) const;
};

class Animator : public Component {
 public:
  Ref<AnimationController> Controller;

  void SetController(AnimationController* controller);
  bool IsPlaying() const { return playing_; }

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Begin();
  void Restore();

  bool playing_ = false;
  double startTime_ = 0;
  glm::vec3 baseScale_{1};
  glm::vec3 baseEuler_{0};
};

}  // namespace engine
