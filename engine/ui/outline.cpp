/*
 * Connects an outline with the graphic on its object, and on destruction clears the graphic's
 * pointer only if it is its own.
 */
#include "engine/ui/outline.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {

void Outline::Awake() {
  if (Graphic* graphic = GetComponent<Graphic>()) graphic->outline_ = this;
}

void Outline::OnDestroy() {
  if (Graphic* graphic = GetComponent<Graphic>(); graphic && graphic->outline_ == this) graphic->outline_ = nullptr;
}

}  // namespace engine
