/*
 * Links a component to the engine reached through its game object. Enabled changes and update
 * requests are kept as flags here and passed on only when the object's state allows it. Routines
 * run in the engine's scheduler, with this component as their owner.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace engine {

Engine& Component::GetEngine() const { return gameObject_->GetEngine(); }
const std::string& Component::GetName() const { return gameObject_->GetName(); }
std::string_view Component::GetTypeName() const { return typeInfo_ ? typeInfo_->name : std::string_view("Component"); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without a game object or callbacks, only the flag changes.
  if (gameObject_ && receivesCallbacks_) gameObject_->GetEngine().Refresh(*this);
}

// Reaching this base body clears the flag; an override that doesn't call it leaves the flag set.
void Component::Update() { wantsUpdate_ = false; }
void Component::LateUpdate() { wantsLateUpdate_ = false; }

void Component::ResumeUpdate() {
  if (wantsUpdate_) return;
  wantsUpdate_ = true;
  // The flag stays set even when this test fails, so a second call returns early without listing
  // the component.
  if (gameObject_ && enabledState_ && started_ && !destroyed_ && !gameObject_->destroyed_) {
    gameObject_->GetEngine().ListAdd(gameObject_->GetEngine().updateList_, *this, &Component::updateSlot_);
  }
}

std::unique_ptr<Component> Component::Clone() const {
  if (typeInfo_ && typeInfo_->copy) return typeInfo_->copy(*this);
  return nullptr;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!routine) return {};
  if (destroyed_ || !gameObject_->IsActiveInHierarchy() || gameObject_->destroyed_) {
    Log::Error("Routine couldn't be started because the game object '" + gameObject_->GetName() + "' is inactive");
    return {};
  }
  return GetEngine().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  RoutineScheduler& routines = GetEngine().Routines();
  // A handle owned by another component is ignored.
  if (routines.OwnerOf(handle) == this) routines.Stop(handle);
}

void Component::StopAllRoutines() { GetEngine().Routines().StopAllOwnedBy(*this); }

bool Component::IsRoutineRunning(RoutineHandle handle) const { return GetEngine().Routines().OwnerOf(handle) == this; }

}  // namespace engine
