// UIManager: the panel manager. It owns the stack of open panels (dialogs), makes each kind of panel from
// its template in the general interface bundle, hands it the callback through which the panel reports
// that it has closed, and takes it off the stack and destroys it once it has.
//
// Pop-ups open over whatever is on screen, as the last child of the safe-area root inside the main canvas
// (the terms panel: of the main canvas itself), with their own animations (ui/popup_panel.h); a closing
// pop-up stays on the stack until its fade has ended. A full panel replaces what is beneath it behind
// the loader overlay: opening one hides the full panel below it, closing one shows it again.
//
// The main canvas is the object tagged "MainCanvas"; it and the safe-area root inside it (the object
// carrying the safe-area fitter) are looked up once and cached, until ResetCanvasAndSafeArea.
//
// A singleton manager that lives with its scene. The start-up scene holds one with its loader set (the
// root manager shows the loader before "Main" exists); in "Main" the main scene controller hands it the
// loader and the screens.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/amanager.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas.h"
#include "ui/base_panel.h"

namespace game {

class LoaderBetween;
class TermsPanel;

class UIManager : public AManager<UIManager> {
 public:
  static constexpr const char* kMainCanvasTag = "MainCanvas";
  // The component that marks the safe-area root inside the main canvas.
  static constexpr std::string_view kSafeAreaComponent = "UISafeArea";
  static constexpr const char* kTermsPanelTemplate = "TermsPanel";

  engine::Ref<game::LoaderBetween> LoaderBetween;  // set in the start-up scene; by the main scene controller in "Main"
  std::vector<engine::Ref<BasePanel>> Panels;      // the stack: index 0 the oldest, the last the top

  // The cached main canvas, looked up (with the safe-area root) when not known; null when there is none.
  engine::Canvas* MainCanvas();
  // The cached safe-area root, looked up under the known canvas when not cached; null when neither is known.
  engine::Transform* SafeArea();
  void ResetCanvasAndSafeArea();

  // Opens "TermsPanel" under the main canvas; `AcceptCallback` runs once when the player accepts. Null
  // when the template is missing or lacks its component (nothing opens).
  TermsPanel* ShowTermsPolicyPanel(std::function<void()> AcceptCallback);

  bool IsSomePanelOpened() const { return !Panels.empty(); }
  // Starts closing the top panel, when one is open.
  void CloseTopPanel();
  // A panel has finished closing: a pop-up leaves the stack and is destroyed at once, a full panel goes
  // behind the loader (CloseFullPanel).
  void OnPanelClose(BasePanel& BPanel);
  engine::Routine CloseFullPanel(engine::Ref<BasePanel> BPanel);
  // The top full panel is made inactive / active again. (With no full panel open, the menu screen is
  // hidden / shown instead: the menu screen comes with the scene flow.)
  void HideLastPanel();
  void ShowLastPanel();

  // The close callback every panel's Init receives.
  PanelCloseCallback CloseCallback();

 protected:
  void Init() override;

 private:
  // A copy of the general interface template `name` as the last child of `parent`; null when missing.
  engine::GameObject* InstantiatePanel(std::string_view name, engine::Transform* parent);
  void RemovePanel(BasePanel& panel);
  // The first full panel from the top of the stack is made active or inactive.
  void SetTopFullPanelActive(bool active);

  engine::Ref<engine::Canvas> mainCanvas_;
  engine::Ref<engine::Transform> safeArea_;
};

}  // namespace game
