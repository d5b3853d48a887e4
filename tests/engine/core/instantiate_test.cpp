/*
 * Checks that Instantiate copies a whole object tree: names, tags, layers, local layout, component
 * fields and references. Linker holds references into and out of the tree and samples its own
 * state in Awake, which shows that copying and remapping come before the callbacks. Owner and
 * Uncopyable cover components that have no copy constructor, one with a hand-written Clone and one
 * without. Recorder's journal shows which callbacks a copy receives and when.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log/log_capture.h"
#include "lifecycle_support.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine_test::Journal;
using engine_test::Recorder;
using Strings = std::vector<std::string>;

namespace {

// Plain copyable fields, including references inside and outside the copied tree.
class Linker : public engine::Component {
 public:
  int number = 0;
  std::string text;
  Ref<GameObject> otherObject;
  Ref<Transform> otherTransform;
  Ref<Recorder> recorder;
  std::vector<Ref<GameObject>> list;
  Ref<Linker> self;
  // The template's Awake runs inside AddComponent, before the test sets number, so it samples 0. A
  // 42 in the copy must therefore come from the copy's own Awake.
  int awakeSawNumber = -1;
  bool awakeSawRemappedSelf = false;

 protected:
  void Awake() override {
    awakeSawNumber = number;
    // True only if self already points to this component; before remapping, a copy's self would
    // still name the template's Linker.
    awakeSawRemappedSelf = self.Get() == this;
  }
};

// Not copy-constructible: copies itself by hand.
class Owner : public engine::Component {
 public:
  std::unique_ptr<int> value = std::make_unique<int>(5);
  // Adds one on purpose: 5 becomes 6, which tells a copy made here from a freshly built Owner,
  // whose value is 5.
  std::unique_ptr<Component> Clone() const override {
    auto copy = std::make_unique<Owner>();
    *copy->value = *value + 1;
    return copy;
  }
};

// The unique_ptr rules out copy construction and there is no Clone, so Instantiate leaves this
// component out and logs one entry.
class Uncopyable : public engine::Component {
 public:
  std::unique_ptr<int> value;
};

}  // namespace

TEST(Instantiate, DeepCopyWithRemappedInternalReferences) {
  Journal journal;
  Engine engine;
  GameObject& outside = engine.CreateObject("outside");
  GameObject& original = engine.CreateObject("template");
  original.SetTag("T");
  original.SetLayer(5);
  GameObject& child = engine.CreateObject("child", &original.GetTransform());
  child.GetTransform().SetLocalPosition({1, 2, 3});
  // The copied recorder keeps this journal pointer and label, so its entries also read "child."
  // and land in the same list.
  auto& childRecorder = child.AddComponent<Recorder>(&journal, "child");
  auto& linker = original.AddComponent<Linker>();
  linker.number = 42;
  linker.text = "hello";
  linker.otherObject = &child;
  linker.otherTransform = &child.GetTransform();
  linker.recorder = &childRecorder;
  // Mixes a child, an object outside the tree and the root itself: the first and last must be
  // remapped, the middle one kept.
  linker.list = {&child, &outside, &original};
  linker.self = &linker;
  original.GetTransform().SetLocalPosition({7, 0, 0});

  Transform& parent = engine.CreateObject("parent").GetTransform();
  parent.SetLocalPosition({100, 0, 0});
  // Takes sibling index 0, so index 1 for the copy proves that it was appended.
  engine.CreateObject("first child", &parent);
  engine.Step(0.25);  // the original has started
  journal.clear();
  GameObject& copy = engine.Instantiate(original, &parent);

  EXPECT_EQ(copy.GetName(), "template(Clone)");
  EXPECT_EQ(copy.GetTag(), "T");
  EXPECT_EQ(copy.GetLayer(), 5);
  EXPECT_EQ(copy.GetTransform().GetParent(), &parent);
  EXPECT_EQ(copy.GetTransform().GetSiblingIndex(), 1) << "last child of the parent";
  EXPECT_EQ(copy.GetTransform().LocalPosition(), glm::vec3(7, 0, 0)) << "local layout kept";
  ASSERT_EQ(copy.GetTransform().ChildCount(), 1u);
  GameObject& copiedChild = copy.GetTransform().GetChild(0)->GetGameObject();
  EXPECT_EQ(copiedChild.GetName(), "child");
  EXPECT_EQ(copiedChild.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));

  auto* copiedLinker = copy.GetComponent<Linker>();
  ASSERT_NE(copiedLinker, nullptr);
  ASSERT_NE(copiedLinker, &linker);
  EXPECT_EQ(copiedLinker->number, 42);
  EXPECT_EQ(copiedLinker->text, "hello");
  EXPECT_EQ(copiedLinker->otherObject.Get(), &copiedChild);
  EXPECT_EQ(copiedLinker->otherTransform.Get(), &copiedChild.GetTransform());
  EXPECT_EQ(copiedLinker->recorder.Get(), copiedChild.GetComponent<Recorder>());
  EXPECT_EQ(copiedLinker->self.Get(), copiedLinker);
  ASSERT_EQ(copiedLinker->list.size(), 3u);
  EXPECT_EQ(copiedLinker->list[0].Get(), &copiedChild);
  EXPECT_EQ(copiedLinker->list[1].Get(), &outside) << "references out of the tree stay";
  EXPECT_EQ(copiedLinker->list[2].Get(), &copy);
  EXPECT_EQ(copiedLinker->awakeSawNumber, 42) << "Awake runs after the fields are copied";
  EXPECT_TRUE(copiedLinker->awakeSawRemappedSelf) << "and after the references are remapped";
  // The original is untouched.
  EXPECT_EQ(linker.otherObject.Get(), &child);
  EXPECT_EQ(linker.self.Get(), &linker);
  // Callbacks: Awake/OnEnable at once, Start in the next frame.
  EXPECT_EQ(journal, (Strings{"child.Awake", "child.OnEnable"}));
  journal.clear();
  engine.Step(0.25);
  // Original and copy share a label, and both are updated here, so the test counts one entry
  // instead of comparing the journal. The original has started already, which leaves the copy as
  // the source of this Start.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.Start"), 1);
}

TEST(Instantiate, InactiveTemplatesAndCustomClones) {
  Journal journal;
  Engine engine;
  GameObject& original = engine.CreateObject("template");
  original.AddComponent<Recorder>(&journal, "r");
  original.AddComponent<Owner>();
  // Turned off after its components have awoken, so the template's own Awake and OnEnable are in
  // the journal and must be cleared before copying.
  original.SetActive(false);
  journal.clear();
  GameObject& copy = engine.Instantiate(original);
  EXPECT_FALSE(copy.IsActiveSelf());
  EXPECT_TRUE(journal.empty()) << "an inactive copy is not awoken";
  EXPECT_EQ(*copy.GetComponent<Owner>()->value, 6);
  copy.SetActive(true);
  EXPECT_EQ(journal, (Strings{"r.Awake", "r.OnEnable"}));

  engine::LogCapture capture;
  original.AddComponent<Uncopyable>();
  GameObject& second = engine.Instantiate(original);
  EXPECT_EQ(second.GetComponent<Uncopyable>(), nullptr);
  EXPECT_EQ(capture.Entries().size(), 1u);
}

TEST(Instantiate, ACopyPlacedUnderItsOriginalCopiesTheOriginalTreeOnly) {
  Engine engine;
  GameObject& original = engine.CreateObject("node");
  engine.CreateObject("leaf", &original.GetTransform());
  // The new parent lies inside the tree being copied. The original ends with leaf and copy (2
  // children), the copy with its own leaf (1), and the engine with 4 objects; the copy must not
  // contain itself.
  GameObject& copy = engine.Instantiate(original, &original.GetTransform());
  EXPECT_EQ(original.GetTransform().ChildCount(), 2u);
  EXPECT_EQ(copy.GetTransform().ChildCount(), 1u);
  EXPECT_EQ(engine.ObjectCount(), 4u);
}
