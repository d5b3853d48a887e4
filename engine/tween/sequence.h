// Sequence: a timeline of tweens and callbacks that plays as one tween.
//
//   engine::Sequence seq = engine::Sequence::Create({.onComplete = done});
//   seq.Append(Tween::Scale(t, {.to = glm::vec3(1.5f), .duration = 2})).InsertCallback(0.1f, callback);
//
// Building: tweens made for a sequence are put on its timeline in the same frame they were made, before
// either has run a step (a tween or sequence that has already stepped, sits in another sequence, or is
// inactive is refused with an error log and left as it was). A tween's own delay moves it later on the
// timeline. Positions, in seconds from the sequence's start:
//   Append(t)            at the current end of the timeline
//   Join(t)              at the position of the item added last (tween, callback or interval)
//   Insert(time, t)      at `time`
//   InsertCallback(time, cb) / AppendCallback(cb)   a callback at `time` / at the current end
//   AppendInterval(s)    `s` seconds of nothing at the end
// The sequence's length is the latest end of anything on it. It plays linearly (its own ease is linear;
// each tween keeps its ease) and starts, like every tween, in the frame it was made; its own `delay`
// comes before the timeline.
//
// Playing: each step brings every item to the sequence's position, in timeline order (ties in the order
// they were added). A tween takes its start values when the timeline first reaches it, so the tweens of
// one object can follow one another. A callback is called once, on the step that reaches its time
// (a callback at 0 on the first step). The sequence calls its onComplete after everything on it has
// reached its end, and with autoKill (the default) it is then killed, with the tweens on it.
// A tween on a sequence is driven by it: its own autoKill is ignored, it stays active as long as the
// sequence lives, and killing it alone (or destroying its target) just leaves it out from then on.
#pragma once

#include <functional>

#include "engine/tween/tween.h"

namespace engine {

struct SequenceDesc {
  float delay = 0;                     // seconds of game time before the timeline starts
  std::function<void()> onComplete{};  // called once at the end of the timeline
  bool autoKill = true;
};

class Sequence : public Tween {
 public:
  Sequence() = default;

  // A new, empty sequence run by Engine::Current().
  static Sequence Create(const SequenceDesc& desc = {});

  Sequence& Append(Tween tween);
  Sequence& Join(Tween tween);
  Sequence& Insert(float time, Tween tween);
  Sequence& InsertCallback(float time, std::function<void()> callback);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& AppendInterval(float seconds);

 private:
  friend class TweenManager;
  Sequence(uint32_t index, uint32_t generation) : Tween(index, generation) {}
};

}  // namespace engine
