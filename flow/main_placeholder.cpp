/*
 * Fills a given scene with a tagged camera and a tagged canvas that holds one centred text label.
 */
#include "flow/main_placeholder.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

// Adds new objects at each call, so calling it twice on one scene would leave two cameras and two
// canvases in it.
void BuildMainPlaceholder(engine::Scene& scene) {
  engine::GameObject& camera = scene.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.GetTransform().SetPosition({0, 0, -10});
  camera.AddComponent<engine::Camera>().SetBackgroundColor({0.949f, 0.957f, 0.98f, 1});

  engine::GameObject& canvasObject = scene.CreateObject("MainCanvas");
  canvasObject.SetTag("MainCanvas");
  // The component goes on before the label is made, because the label is parented to the transform
  // that this canvas reports.
  engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.SetMatchWidthOrHeight(0.5f);
  engine::RectTransform& rect = engine::RectTransform::Place(
      scene.CreateObject("PlaceholderLabel", &canvas.GetTransform()), {0, 0}, {1, 1}, {-160, -160}, {0, 0});
  engine::Text& label = rect.GetGameObject().AddComponent<engine::Text>();
  label.SetText(kMainPlaceholderText);
  label.SetFontSize(56);
  label.SetAlignment(engine::TextAnchor::MiddleCenter);
  label.SetColor({0.17f, 0.19f, 0.26f, 1});
}

}  // namespace game
