/*
 * Polls the watched rectangles once a frame and calls an object's visibility receivers when the
 * answer changes. A notifier hands itself to the pass when enabled, and the pass keeps a weak list
 * of them. Each run compares a fresh screen test with the notifier's stored state, then sends out
 * the differences.
 */
#include "engine/ui/rect_visibility_notifier.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/visibility_receiver.h"
#include "engine/ui/ui_system.h"

namespace engine {

// The once-a-frame test of every registered notifier. Notifiers register when first enabled and stay
// registered until destroyed, so a disabled one is still seen (and reported invisible) by the pass.
class RectVisibilityPass {
 public:
  explicit RectVisibilityPass(Engine& engine)
      : engine_(engine),
        ui_(UiSystem::Of(engine)),
        system_(engine.AddSystem(FrameStage::PostRender, [this](Engine&) { Run(); })) {}
  // Notifiers can outlive the pass, so their back pointers are cleared here; otherwise a later
  // OnDestroy would call Remove on a dead object.
  ~RectVisibilityPass() {
    for (const Ref<RectVisibilityNotifier>& ref : notifiers_) {
      if (RectVisibilityNotifier* notifier = ref.Get()) notifier->pass_ = nullptr;
    }
    engine_.RemoveSystem(system_);
  }
  // The registered system's lambda holds this object's address, and the destructor removes that
  // system, so a copy would break both.
  RectVisibilityPass(const RectVisibilityPass&) = delete;
  RectVisibilityPass& operator=(const RectVisibilityPass&) = delete;

  void Add(RectVisibilityNotifier& notifier) {
    notifier.pass_ = this;
    notifiers_.emplace_back(&notifier);
  }
  void Remove(RectVisibilityNotifier& notifier) {
    std::erase_if(notifiers_, [&](const Ref<RectVisibilityNotifier>& ref) { return !ref || ref.Get() == &notifier; });
    notifier.pass_ = nullptr;
  }

 private:
  void Run() {
    // Changes first, callbacks after: a receiver may create or destroy notifiers.
    std::vector<Ref<RectVisibilityNotifier>> changed;
    for (const Ref<RectVisibilityNotifier>& ref : notifiers_) {
      RectVisibilityNotifier* notifier = ref.Get();
      if (!notifier) continue;
      const RectTransform* rect =
          notifier->Target() ? notifier->Target() : RectTransform::From(&notifier->GetTransform());
      const bool seen = notifier->IsActiveAndEnabled() && rect && ui_.IsVisibleOnScreen(*rect);
      if (seen == notifier->visible_) continue;
      // Stored before any callback runs, so a receiver that asks another notifier already gets
      // this frame's answer.
      notifier->visible_ = seen;
      changed.push_back(ref);
    }
    std::erase_if(notifiers_, [](const Ref<RectVisibilityNotifier>& ref) { return !ref; });
    // Objects that appeared are told before those that left, each group in registration order: A
    // off, B on, C off, D on is reported as B, D, A, C.
    std::stable_partition(changed.begin(), changed.end(),
                          [](const Ref<RectVisibilityNotifier>& ref) { return ref && ref->IsVisible(); });
    for (const Ref<RectVisibilityNotifier>& ref : changed) {
      RectVisibilityNotifier* notifier = ref.Get();
      if (!notifier) continue;
      NotifyVisibilityReceivers(notifier->GetGameObject(), notifier->IsVisible());
    }
  }

  Engine& engine_;
  UiSystem& ui_;
  SystemId system_;
  std::vector<Ref<RectVisibilityNotifier>> notifiers_;
};

void RectVisibilityNotifier::OnEnable() {
  if (!pass_) GetEngine().Service<RectVisibilityPass>().Add(*this);
}

void RectVisibilityNotifier::OnDestroy() {
  if (pass_) pass_->Remove(*this);
}

}  // namespace engine
