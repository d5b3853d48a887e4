#include "engine/tween/sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log_capture.h"
#include "engine/tween/tween_manager.h"
#include "tween_test_support.h"

using engine::Ease;
using engine::Sequence;
using engine::Transform;
using engine::Tween;

namespace {

class SequenceTest : public tween_test::TweenFixture {
 protected:
  // A linear 0 -> `to` tween of `value` over `seconds`, logging "<name> done" on completion.
  Tween Linear(float& value, float to, float seconds, std::string name) {
    return Tween::Float(
        [&value] { return value; }, [&value](float v) { value = v; },
        {.to = to, .duration = seconds, .ease = Ease::Linear, .onComplete = [this, name = std::move(name)] {
           events.push_back(name + " done");
         }});
  }
  std::function<void()> Note(std::string name) {
    return [this, name = std::move(name)] { events.push_back(name); };
  }

  std::vector<std::string> events;
};

class SequenceTest60 : public tween_test::TweenFixture {
 protected:
  SequenceTest60() : TweenFixture(1.0 / 60.0) {}
};

}  // namespace

// The puzzle's disappearance: scale to 1.5 over 2 s with a callback inserted at 0.1 s, killed
// automatically when complete.
TEST_F(SequenceTest60, CallbackInsertedAtItsTimeAndAutoKill) {
  Transform& puzzle = MakeTransform("puzzle");
  int calls = 0, completions = 0;
  Tween scale = Tween::Scale(puzzle, {.to = glm::vec3(1.5f), .duration = 2});
  Sequence sequence = Sequence::Create({.onComplete = [&] { ++completions; }});
  sequence.Append(scale).InsertCallback(0.1f, [&] { ++calls; });
  EXPECT_FLOAT_EQ(sequence.Duration(), 2.0f);
  EXPECT_TRUE(scale.IsInSequence());

  Frames(5);  // 5/60 s
  EXPECT_EQ(calls, 0);
  Frames(1);  // 0.1 s
  EXPECT_EQ(calls, 1);
  Frames(113);
  EXPECT_TRUE(sequence.IsActive());
  EXPECT_EQ(completions, 0);
  Frames(1);  // 2 s
  EXPECT_EQ(puzzle.LocalScale(), glm::vec3(1.5f));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_FALSE(scale.IsActive());
  EXPECT_EQ(engine::TweenManager::Of(GetEngine()).ActiveCount(), 0u);
}

// Append, Join, Insert, intervals and callbacks place items on the timeline; a tween takes its start
// value when the timeline reaches it, so two tweens of one value follow each other.
TEST_F(SequenceTest, TimelinePlacesItemsAndTakesStartValuesOnArrival) {
  float v = 0, w = 0, u = 0;
  int completions = 0;
  Sequence sequence = Sequence::Create({.onComplete = [&] { ++completions; }});
  sequence
      .Append(Linear(v, 10, 1, "A"))           // [0, 1]
      .Join(Linear(w, 1, 0.5f, "B"))           // [0, 0.5]
      .Append(Linear(v, 20, 1, "C"))           // [1, 2]
      .Insert(0.25f, Linear(u, 4, 0.5f, "D"))  // [0.25, 0.75]
      .InsertCallback(1.0f, Note("at 1"))
      .AppendInterval(0.5f)  // [2, 2.5]
      .AppendCallback(Note("at 2.5"));
  EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);

  Frames(2);  // 0.5
  EXPECT_FLOAT_EQ(v, 5);
  EXPECT_FLOAT_EQ(w, 1);
  EXPECT_FLOAT_EQ(u, 2);
  Frames(2);  // 1.0: A ends before the callback placed at its end time
  EXPECT_EQ(events, (std::vector<std::string>{"B done", "D done", "A done", "at 1"}));
  Frames(2);  // 1.5: C runs from where A left v
  EXPECT_FLOAT_EQ(v, 15);
  Frames(2);  // 2.0
  EXPECT_EQ(v, 20.0f);
  EXPECT_EQ(events.back(), "C done");
  Frames(1);
  EXPECT_EQ(completions, 0);
  Frames(1);  // 2.5
  EXPECT_EQ(events.back(), "at 2.5");
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(sequence.IsActive());
}

// Kill(true) runs through what is left, in timeline order; Kill() stops everything where it is.
TEST_F(SequenceTest, KillCompletingRunsThroughTheRestAndKillStops) {
  float v = 0;
  int completions = 0;
  Sequence completed = Sequence::Create({.onComplete = [&] { events.push_back("sequence done"); }});
  completed.Append(Linear(v, 10, 1, "A")).InsertCallback(1.5f, Note("at 1.5")).Append(Linear(v, 20, 1, "C"));
  Frames(1);
  completed.Kill(true);
  EXPECT_EQ(v, 20.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"A done", "at 1.5", "C done", "sequence done"}));
  EXPECT_FALSE(completed.IsActive());

  float x = 0;
  Tween inner = Linear(x, 8, 1, "X");
  Sequence stopped = Sequence::Create({.onComplete = [&] { ++completions; }});
  stopped.Append(inner).AppendCallback(Note("never"));
  Frames(2);
  stopped.Kill();
  EXPECT_FALSE(inner.IsActive());
  Frames(4);
  EXPECT_FLOAT_EQ(x, 4);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(events.back(), "sequence done");
}

// Only fresh tweens can go on a sequence, and only while it has not started; refusals are logged and
// leave both as they were.
TEST_F(SequenceTest, RefusesStartedTweensAndStartedSequences) {
  engine::LogCapture log;
  float v = 0, w = 0;
  Tween running = Linear(v, 4, 1, "running");
  Frames(1);
  Sequence sequence = Sequence::Create();
  sequence.Append(running);
  EXPECT_EQ(log.Count(engine::LogLevel::ERROR,
                      "Sequence: the tween is inactive, has already started, sits in a sequence or belongs to "
                      "another engine; it was not added"),
            1u);
  EXPECT_FALSE(running.IsInSequence());
  EXPECT_FLOAT_EQ(sequence.Duration(), 0);

  Tween late = Linear(w, 1, 1, "late");
  Frames(1);  // the empty sequence completes on its first step and is auto-killed
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_FLOAT_EQ(v, 2);  // the refused tween ran on by itself

  Sequence kept = Sequence::Create({.autoKill = false});
  kept.AppendInterval(1);
  Frames(1);
  kept.Append(late);
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR,
                           "Sequence: it has already started or sits in another sequence; nothing was added"));
  EXPECT_FALSE(late.IsInSequence());
  Frames(3);
  EXPECT_TRUE(kept.IsComplete());
  EXPECT_TRUE(kept.IsActive());
  kept.Kill();
  EXPECT_FALSE(kept.IsActive());
}

// Sequences nest; a child's delay shifts it on the timeline; a zero-length sequence of callbacks
// completes on its first step.
TEST_F(SequenceTest, NestedSequencesDelaysAndZeroLength) {
  float v = 0;
  Sequence inner = Sequence::Create();
  inner.Append(Tween::Float([&] { return v; }, [&](float x) { v = x; },
                            {.to = 1, .duration = 0.5f, .delay = 0.5f, .ease = Ease::Linear}));
  Sequence outer = Sequence::Create();
  outer.AppendInterval(0.5f).Append(inner).AppendCallback(Note("outer end"));
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  Frames(4);  // 1.0: the inner sequence is at 0.5, the end of its child's delay
  EXPECT_FLOAT_EQ(v, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(v, 0.5f);
  Frames(1);
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"outer end"}));
  EXPECT_FALSE(inner.IsActive());

  Sequence instant = Sequence::Create({.onComplete = Note("instant done")});
  instant.InsertCallback(0, Note("at 0"));
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"outer end", "at 0", "instant done"}));
}

// Callbacks run inside the tween stage may kill anything (even with completing), destroy targets and
// make tweens; the stage carries on safely and recycles slots only afterwards.
TEST_F(SequenceTest, CallbacksMayKillDestroyAndCreateDuringTheStage) {
  Transform& doomed = MakeTransform("doomed");
  Tween doomedScale = Tween::Scale(doomed, {.to = glm::vec3(2), .duration = 1, .onComplete = Note("doomed done")});
  float v = 0, w = 0;
  Tween other = Linear(w, 1, 1, "other");
  Tween made;
  Sequence sequence = Sequence::Create({.onComplete = Note("sequence done")});
  sequence.Append(Linear(v, 1, 1, "A")).InsertCallback(0.25f, [&] {
    events.push_back("cb");
    engine::DestroyImmediate(doomed.GetGameObject());
    engine::TweenManager::Of(GetEngine()).KillAll(true);
    made = Linear(v, -1, 0.25f, "made");
  });
  Frames(1);
  // KillAll(true) completed, in creation order, `other` and the sequence (A, then its own end); the
  // tween of the destroyed object went without completing; the tween made after it survives and takes
  // its first step in the next frame.
  EXPECT_EQ(events, (std::vector<std::string>{"cb", "other done", "A done", "sequence done"}));
  EXPECT_FALSE(doomedScale.IsActive());
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_FALSE(other.IsActive());
  EXPECT_TRUE(made.IsActive());
  EXPECT_EQ(v, 1.0f);
  Frames(1);
  EXPECT_EQ(v, -1.0f);
  EXPECT_EQ(events.back(), "made done");
}
