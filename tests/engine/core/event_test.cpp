#include "engine/core/event.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records its calls into a shared trace as "<name>:<value>".
struct Listener {
  std::string name;
  // Not owned: the trace is shared by several listeners and must outlive them.
  std::vector<std::string>* trace;

  void OnValue(int value) { trace->push_back(name + ":" + std::to_string(value)); }
  void OnOther(int value) { trace->push_back(name + "-other:" + std::to_string(value)); }
  void OnConst(int value) const { trace->push_back(name + "-const:" + std::to_string(value)); }
};

TEST(EventTest, HandlersRunInOrderAndDuplicatesAreKept) {
  std::vector<std::string> trace;
  engine::Event<int> event;
  EXPECT_FALSE(event.HasSubscribers());
  event.Invoke(0);  // nothing subscribed: no effect

  Listener a{"a", &trace};
  Listener b{"b", &trace};
  event.Add(&a, &Listener::OnValue);
  event += [&](int v) { trace.push_back("lambda:" + std::to_string(v)); };
  event.Add(&b, &Listener::OnValue);
  // The same object and method again makes a separate entry, so a is called twice, each time at
  // its own place in the order.
  event.Add(&a, &Listener::OnValue);
  event.Add(&b, &Listener::OnConst);
  EXPECT_EQ(event.Count(), 5u);
  EXPECT_TRUE(event.HasSubscribers());

  event.Invoke(7);
  EXPECT_THAT(trace, ElementsAre("a:7", "lambda:7", "b:7", "a:7", "b-const:7"));
}

TEST(EventTest, RemoveByIdentityTakesTheLastMatchOnly) {
  std::vector<std::string> trace;
  engine::Event<int> event;
  Listener a{"a", &trace};
  Listener b{"b", &trace};
  event.Add(&a, &Listener::OnValue);
  event.Add(&b, &Listener::OnValue);
  event.Add(&a, &Listener::OnOther);
  event.Add(&a, &Listener::OnValue);
  event.Add(&b, &Listener::OnValue);

  // Same object, same method: the most recent one goes; other methods and objects stay.
  EXPECT_TRUE(event.Remove(&a, &Listener::OnValue));
  // Of a, b, a-other, a, b the fourth entry is gone. Taking the first match instead would leave b
  // at the front.
  event.Invoke(1);
  EXPECT_THAT(trace, ElementsAre("a:1", "b:1", "a-other:1", "b:1"));

  trace.clear();
  // The match that remains is the first entry, so a second removal takes that one.
  EXPECT_TRUE(event.Remove(&a, &Listener::OnValue));
  EXPECT_FALSE(event.Remove(&a, &Listener::OnValue));  // none left
  EXPECT_FALSE(event.Remove(&a, &Listener::OnConst));  // never added
  event.Invoke(2);
  EXPECT_THAT(trace, ElementsAre("b:2", "a-other:2", "b:2"));
}

TEST(EventTest, RemoveByToken) {
  std::vector<std::string> trace;
  engine::Event<int> event;
  auto handler = [&](int v) { trace.push_back(fmt::format("h{}", v)); };
  const auto first = event.Add(handler);
  const auto second = event.Add([&](int v) { trace.push_back("other" + std::to_string(v)); });
  const auto third = event.Add(handler);
  EXPECT_NE(first, third);

  EXPECT_TRUE(event.Remove(first));
  EXPECT_FALSE(event.Remove(first));  // already gone
  EXPECT_FALSE(event.Remove(engine::EventToken()));
  EXPECT_FALSE(event.Add(engine::Event<int>::Handler()).IsValid());  // empty handlers are not added
  event.Invoke(3);
  EXPECT_THAT(trace, ElementsAre("other3", "h3"));

  EXPECT_TRUE(event -= second);
  EXPECT_TRUE(event.Remove(third));
  EXPECT_FALSE(event.HasSubscribers());
}

TEST(EventTest, HandlerRemovingItselfRunsOnce) {
  // The usual "wait for one report" subscriber.
  struct OneShot {
    engine::Event<int>* event;
    std::vector<int> seen;
    void OnReport(int v) {
      seen.push_back(v);
      // Removes this entry while Invoke is still calling it; the next Invoke no longer finds it.
      event->Remove(this, &OneShot::OnReport);
    }
  };
  engine::Event<int> event;
  OneShot shot{&event, {}};
  int others = 0;
  event.Add(&shot, &OneShot::OnReport);
  event.Add([&](int) { ++others; });
  event.Invoke(1);
  event.Invoke(2);
  EXPECT_THAT(shot.seen, ElementsAre(1));
  EXPECT_EQ(others, 2);  // the handler after it was not skipped
  EXPECT_EQ(event.Count(), 1u);

  // The same with a token-based lambda.
  engine::Event<> bare;
  int calls = 0;
  engine::EventToken token;
  // The lambda captures the token by reference because Add returns it after the lambda is made. A
  // copy would hold the default token and remove nothing.
  token = bare.Add([&] {
    ++calls;
    bare.Remove(token);
  });
  bare.Invoke();
  bare.Invoke();
  EXPECT_EQ(calls, 1);
}

TEST(EventTest, InvokeWorksOnTheListAsItWasWhenItStarted) {
  std::vector<std::string> trace;
  engine::Event<> event;
  // Declared ahead of the first handler, which refers to it, and filled in once the second one is
  // added.
  engine::EventToken later;
  event.Add([&] {
    trace.push_back("first");
    event.Remove(later);                           // removed during the call: still runs now
    event.Add([&] { trace.push_back("added"); });  // added during the call: runs next time
  });
  later = event.Add([&] { trace.push_back("later"); });

  event.Invoke();
  EXPECT_THAT(trace, ElementsAre("first", "later"));
  trace.clear();
  // The first handler runs again and adds one more "added" handler, which has to wait for a third
  // call.
  event.Invoke();
  EXPECT_THAT(trace, ElementsAre("first", "added"));
}

TEST(EventTest, ClearDuringACallLetsTheCallFinish) {
  std::vector<std::string> trace;
  engine::Event<> event;
  event.Add([&] {
    trace.push_back("clearing");
    // Empties the event at once, but the running call still reaches the second handler.
    event.Clear();
  });
  event.Add([&] { trace.push_back("second"); });
  event.Invoke();
  EXPECT_THAT(trace, ElementsAre("clearing", "second"));
  EXPECT_FALSE(event.HasSubscribers());
  trace.clear();
  event.Invoke();
  EXPECT_THAT(trace, IsEmpty());
}

TEST(EventTest, HandlerMayInvokeTheSameEventAgain) {
  std::vector<int> trace;
  engine::Event<int> event;
  event.Add([&](int depth) {
    trace.push_back(depth);
    // The inner call runs to its end before the outer one goes on to its second handler. Depths 0,
    // 1 and 2 are therefore recorded going in, then 102, 101 and 100 coming out.
    if (depth < 2) event.Invoke(depth + 1);
  });
  event.Add([&](int depth) { trace.push_back(100 + depth); });
  event.Invoke(0);
  EXPECT_THAT(trace, ElementsAre(0, 1, 2, 102, 101, 100));
}

TEST(EventTest, HandlerMayDestroyTheEventsOwner) {
  struct Owner {
    engine::Event<> done;
  };
  auto owner = std::make_unique<Owner>();
  int after = 0;
  // Destroys the event in the middle of its own Invoke. From here on the call must not touch the
  // event's members, and the snapshot must keep the handlers alive.
  owner->done.Add([&] { owner.reset(); });
  owner->done.Add([&] { ++after; });  // still runs: the call works on its own snapshot
  owner->done.Invoke();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(after, 1);
}

TEST(EventTest, ArgumentsReachEveryHandlerUnchanged) {
  // A handler taking its argument by value must not consume it for the ones after it.
  engine::Event<std::string, const std::vector<int>&> event;
  std::vector<std::string> trace;
  event.Add(
      [&](std::string s, const std::vector<int>& v) { trace.push_back(std::move(s) + std::to_string(v.size())); });
  // NOLINTNEXTLINE(performance-unnecessary-value-param): the copy is what this handler checks
  event.Add([&](std::string s, const std::vector<int>& v) { trace.push_back(s + std::to_string(v.size())); });
  event.Invoke("pieces", {1, 2, 3});
  EXPECT_THAT(trace, ElementsAre("pieces3", "pieces3"));
}

}  // namespace
