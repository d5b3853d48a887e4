// The tweening library: values that move from where they are to where they should be over game time.
//
// A tween is made by one of the factories below from a desc (designated initialisers; a field left out
// keeps its default), e.g.
//
//   engine::Tween::Scale(transform, {.to = glm::vec3(1.5f), .duration = 2, .onComplete = [] { ... }});
//
// and runs at once: nothing needs to start it. The factory returns a `Tween`, a small handle (slot index
// + generation, like Ref<T>); a default handle is "none", and a handle to a tween that was killed, that
// completed and was auto-killed, or whose target object was destroyed reads as inactive. Handles never
// dangle, not even after the engine is gone.
//
// Timing (see TweenManager for the frame stage):
//   - A tween starts on the frame it is created: its clock starts at the game time of that frame. It
//     takes its start values (where the object is, or the getter's value) on its first step, after its
//     delay, not at creation, so code may place the object in the same frame before the tween begins.
//   - Tweens run on game time (scaled); a time scale of 0 freezes them.
//   - A tween reaches its end value exactly (the end is set, not interpolated to) and then calls
//     `onComplete`; with `autoKill` (the default) it is killed right after.
//   - A zero-duration tween sets its end value and completes on its first step: in the tween stage of
//     the frame it was created in, when created before that stage (Update, routines), or of the next
//     frame when created after it (LateUpdate, drawing, end of frame, or a tween callback).
//
// Targets: transform tweens work on a Transform; the generic tweens may name a `target` object. A tween
// whose target is destroyed is killed without completing (no end value, no callback) and reads as
// inactive at once; `TweenManager::KillTweensOf` kills every tween of one target.
//
// Rotation in fast mode (`Rotate`, `LocalRotate`): the tween reads the current rotation as Euler angles
// (engine/math/euler.h, each in [0, 360)) and turns every axis by the shortest signed difference to the
// target's angle (DeltaAngle, at most 180 degrees per axis, so never a full turn or more), interpolating
// the three angles and building each frame's rotation with engine::Euler. It ends exactly at
// engine::Euler(to), whatever range `to` was given in.
//
// Punch (`PunchScale`): the value swings around its start and comes back to it. The punch is cut into
// max(2, floor(vibrato * duration)) legs (at most 1000) whose lengths grow in the ratio 1 : 2 : 3 ...; the first leg
// goes out to start + punch, then the legs swing back and forth with an amplitude that falls linearly towards zero
// (every backward swing scaled by `elasticity`, 0..1), and the last leg returns to the start. Each leg is eased with
// the tween's ease. It ends exactly at the start value.
//
// Paths (`Path`, `LocalPath`): a Catmull-Rom curve (engine/tween/catmull_rom_path.h) from the position the
// object has when the tween starts through `points` in order, in full 3D (every axis follows the curve).
// With `PathSpeed::Constant` (the default) the ease acts on the distance travelled, so the object moves
// at an even speed along the curve whatever the spacing of the points; with `PathSpeed::PerSpan` each
// span between two points takes an equal share of the time. It ends exactly at the last point.
//
// Sequences: see engine/tween/sequence.h. Like the rest of the engine, tweens are used from the main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tween/ease.h"

namespace engine {

class Object;
class Transform;
class TweenManager;

template <typename T>
using TweenGetter = std::function<T()>;
template <typename T>
using TweenSetter = std::function<void(T)>;

// Position, rotation (Euler degrees) and scale tweens of a Transform.
struct TransformTweenDesc {
  glm::vec3 to{0.0f};                  // end position, end Euler angles in degrees, or end local scale
  float duration = 0;                  // seconds of game time; 0 completes on the first step
  float delay = 0;                     // seconds of game time before the tween starts
  Ease ease = Ease::Default;           // Default: out-quad
  std::function<void()> onComplete{};  // called once when the end value is reached
  bool autoKill = true;                // killed right after completing; otherwise it stays, complete, until killed
};

struct PunchTweenDesc {
  glm::vec3 punch{0.0f};  // the largest offset from the start value (first swing)
  float duration = 0;
  int vibrato = 10;      // swings per second: the punch has max(2, floor(vibrato * duration)) legs
  float elasticity = 1;  // 0..1: how far the backward swings go compared with the forward ones
  float delay = 0;
  Ease ease = Ease::Default;  // eases every leg
  std::function<void()> onComplete{};
  bool autoKill = true;
};

enum class PathSpeed : uint8_t {
  Constant,  // even speed along the curve; the ease acts on the distance travelled
  PerSpan,   // every span between two points takes the same time
};

struct PathTweenDesc {
  std::vector<glm::vec3> points{};  // where the path goes after the start position, in order
  float duration = 0;
  int resolution = 10;  // pieces per span of the length table (see catmull_rom_path.h); below 1 counts as 1
  PathSpeed speed = PathSpeed::Constant;
  float delay = 0;
  Ease ease = Ease::Default;
  std::function<void()> onComplete{};
  bool autoKill = true;
};

// Generic tweens of a value reached through a getter and a setter.
template <typename T>
struct ValueTweenDesc {
  T to{};
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::Default;
  std::function<void()> onComplete{};
  bool autoKill = true;
  // The object the value belongs to, or null. The tween is killed when it is destroyed, and
  // TweenManager::KillTweensOf finds the tween by it.
  const Object* target = nullptr;
};

class Tween {
 public:
  // A handle to no tween ("none").
  Tween() = default;

  // ---- transform tweens (the transform's engine runs them) ----
  // World position.
  static Tween Move(Transform& transform, const TransformTweenDesc& desc);
  static Tween LocalMove(Transform& transform, const TransformTweenDesc& desc);
  // World rotation to Euler(to), fast mode (header comment).
  static Tween Rotate(Transform& transform, const TransformTweenDesc& desc);
  static Tween LocalRotate(Transform& transform, const TransformTweenDesc& desc);
  // Local scale.
  static Tween Scale(Transform& transform, const TransformTweenDesc& desc);
  // Local scale swinging around its start (header comment).
  static Tween PunchScale(Transform& transform, const PunchTweenDesc& desc);
  // World or local position along a Catmull-Rom path (header comment).
  static Tween Path(Transform& transform, const PathTweenDesc& desc);
  static Tween LocalPath(Transform& transform, const PathTweenDesc& desc);
  // The same through a Ref; a null or dead Ref makes no tween and returns none.
  static Tween Move(const Ref<Transform>& transform, const TransformTweenDesc& desc);
  static Tween LocalMove(const Ref<Transform>& transform, const TransformTweenDesc& desc);
  static Tween Rotate(const Ref<Transform>& transform, const TransformTweenDesc& desc);
  static Tween LocalRotate(const Ref<Transform>& transform, const TransformTweenDesc& desc);
  static Tween Scale(const Ref<Transform>& transform, const TransformTweenDesc& desc);
  static Tween PunchScale(const Ref<Transform>& transform, const PunchTweenDesc& desc);
  static Tween Path(const Ref<Transform>& transform, const PathTweenDesc& desc);
  static Tween LocalPath(const Ref<Transform>& transform, const PathTweenDesc& desc);

  // ---- generic tweens (run by the target's engine, else by Engine::Current()) ----
  static Tween Float(TweenGetter<float> getter, TweenSetter<float> setter, const ValueTweenDesc<float>& desc);
  static Tween Vec2(TweenGetter<glm::vec2> getter, TweenSetter<glm::vec2> setter,
                    const ValueTweenDesc<glm::vec2>& desc);
  static Tween Vec3(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter,
                    const ValueTweenDesc<glm::vec3>& desc);
  // An RGBA colour, all four channels.
  static Tween Color(TweenGetter<glm::vec4> getter, TweenSetter<glm::vec4> setter,
                     const ValueTweenDesc<glm::vec4>& desc);
  // An alpha held as a float (a canvas group's alpha): Float under the name the callers use.
  static Tween Fade(TweenGetter<float> getAlpha, TweenSetter<float> setAlpha, const ValueTweenDesc<float>& desc);
  // The alpha of an RGBA colour (an image's colour): only .a moves; r, g and b are read back from the
  // getter at every step and written as they are, so a colour change made meanwhile is kept.
  static Tween FadeColor(TweenGetter<glm::vec4> getColor, TweenSetter<glm::vec4> setColor,
                         const ValueTweenDesc<float>& desc);

  // Kills every tween of `target` (TweenManager::KillTweensOf on the target's engine, or on
  // Engine::Current() for an object that is neither a component nor a game object). Returns how many.
  static size_t KillTweensOf(const Object& target, bool complete = false);

  // ---- state ----
  // The tween exists: made, not killed, not auto-killed after completing, its target alive.
  bool IsActive() const;
  // Its first step has run (after its delay): it has taken its start values.
  bool IsInitialized() const;
  // Active, not paused and not complete.
  bool IsPlaying() const;
  // Active and at its end (seen inside onComplete, or afterwards when autoKill is off).
  bool IsComplete() const;
  // Length in seconds without the delay (for a sequence, its timeline); 0 when inactive.
  float Duration() const;
  // Seconds since it started, delay included, as of its last step; 0 when inactive.
  float Elapsed() const;
  // True for a tween that sits inside a sequence (the sequence drives it).
  bool IsInSequence() const;

  // ---- control ----
  // Kills the tween. With `complete` it first jumps to its end value and calls onComplete (a sequence
  // runs through all it has left: its tweens reach their ends, callbacks not yet called are called, in
  // time order). Nothing happens on an inactive handle; the handle then reads as inactive.
  void Kill(bool complete = false);
  // Stops the tween's clock / lets it run again. Ignored inside a sequence (pause the sequence).
  void Pause();
  void Play();

  friend bool operator==(const Tween& a, const Tween& b) = default;

 protected:
  friend class TweenManager;
  friend class Sequence;
  Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}

  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0: none
};

}  // namespace engine
