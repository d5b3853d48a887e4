/*
 * Polls the platform's safe area every frame and turns a changed rectangle into anchor fractions.
 */
#include "ui/ui_safe_area.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UISafeArea, engine::Field("ConformX", &UISafeArea::ConformX),
                          engine::Field("ConformY", &UISafeArea::ConformY));

void UISafeArea::Awake() {
  Panel = GetGameObject().GetComponent<engine::RectTransform>();
  if (!Panel) {
    engine::Log::Errorf("[ERROR] UISafeArea on {0} needs a RectTransform: the object is removed",
                        GetGameObject().GetName());
    engine::Destroy(GetGameObject());
    return;
  }
  Refresh();
}

void UISafeArea::Update() { Refresh(); }

void UISafeArea::Refresh() {
  if (!Panel) return;
  const glm::vec2 screen(GetEngine().GetInput().ScreenSize());
  const engine::SafeRect r = GetEngine().Service<engine::SafeArea>().Get(screen);
  if (r != LastSafeArea) ApplySafeArea(r, screen);
}

void UISafeArea::ApplySafeArea(engine::SafeRect r, glm::vec2 screen) {
  // Stored before the axes are widened below, because Refresh compares it with the platform's raw
  // rectangle; a widened copy could differ every frame.
  LastSafeArea = r;
  engine::RectTransform* panel = Panel.Get();
  // Without a screen there are no fractions to take; the next change of the area applies.
  if (!panel || screen.x <= 0 || screen.y <= 0) return;
  if (!ConformX) {
    r.x = 0;
    r.width = screen.x;
  }
  if (!ConformY) {
    r.y = 0;
    r.height = screen.y;
  }
  // On a 1000 by 2000 screen, an area at (0, 100) sized 1000 by 1800 gives a minimum of (0, 0.05)
  // and a maximum of (1, 0.95).
  panel->SetAnchorMin({r.x / screen.x, r.y / screen.y});
  panel->SetAnchorMax({(r.x + r.width) / screen.x, (r.y + r.height) / screen.y});
}

}  // namespace game
