// VisibilityReceiver: mixin for components that want to know when their object's renderer comes into
// some camera's view or leaves every camera's view.
//
//   class Probe : public engine::Component, public engine::VisibilityReceiver {
//     void OnBecameVisible() override { ... }
//     void OnBecameInvisible() override { ... }
//   };
//
// The renderer's world bounds are tested against each enabled camera's view (and culling mask) once a
// frame, after drawing (also headless); on a change every enabled component of the object that implements
// this interface is called, visible before invisible, in component order. A renderer that is disabled,
// deactivated or destroyed while visible reports invisible in the next such pass (when its object is
// still there).
#pragma once

namespace engine {

class VisibilityReceiver {
 public:
  virtual ~VisibilityReceiver() = default;
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
};

}  // namespace engine
