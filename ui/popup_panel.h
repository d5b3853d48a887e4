// PopUpPanel: the opening and closing animations every pop-up dialog shares.
//
// A pop-up's template sets two objects: `BcgrImage`, the image that dims the whole screen, and
// `InnerPanel`, the rectangle of the dialog box.
//   Show():  the dimmer's alpha goes from 0 back to its template value over 0.3 s (default ease) while
//            the box gets a punch scale of (0.2, 0.2, 0) over 0.5 s (vibrato 3, elasticity 1).
//   Close(): ignored once closing has begun (`IsClosing`); otherwise the box's running tweens are killed
//            where they stand, the dimmer fades to 0 over 0.6 s and, when that fade ends, the close
//            callback reports the panel; meanwhile the box shrinks to (0, 0, 1) in 0.4 s with in-back.
// So a closing pop-up stays on the manager's stack for the 0.6 s of its fade. Show does nothing on a
// panel that is already closing (one that closed itself in its Init).
// A box laid out for the portrait reference screen may not fit a landscape one: Show first shrinks the
// box (never grows it) until it fits within 96% of the panel's rectangle, and the punch swings around
// that scale.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/base_panel.h"

namespace game {

class PopUpPanel : public BasePanel {
 public:
  static constexpr float kShowFadeSeconds = 0.3f;
  static constexpr float kShowPunchSeconds = 0.5f;
  static constexpr float kCloseFadeSeconds = 0.6f;
  static constexpr float kCloseScaleSeconds = 0.4f;
  // Share of the screen a box may fill at most.
  static constexpr float kScreenFill = 0.96f;

  engine::Ref<engine::RectTransform> InnerPanel;  // set in the template
  engine::Ref<engine::Image> BcgrImage;           // set in the template
  PanelCloseCallback OnCloseCallback;             // the manager's close callback, given to Init

  void Show();
  void Close() override;

 private:
  void FitToScreen();
};

}  // namespace game
