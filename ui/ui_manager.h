// UIManager: the panel manager. It owns the stack of open panels (dialogs), makes each kind of panel from
// its template in the general interface bundle, hands it the callback through which the panel reports
// that it has closed, and takes it off the stack and destroys it once it has.
//
// Pop-ups open over whatever is on screen, as the last child of the safe-area root inside the main canvas
// (the terms panel: of the main canvas itself), with their own animations (ui/popup_panel.h); a closing
// pop-up stays on the stack until its fade has ended. A full panel (the settings panel) replaces what is
// beneath it behind the loader overlay: opening one hides the full panel below it, or the menu screen
// when there is none; closing one shows it again (the menu screen not while the tutorial runs).
//
// Every open operation makes the panel from its template, calls the panel's Init with the operation's
// arguments and the close callback (bound to OnPanelClose), then its Show (a pop-up's opening
// animation), and pushes it. A missing template or one whose root lacks the panel's component opens
// nothing, silently; the operations then return null.
//
// The main canvas is the object tagged "MainCanvas"; it and the safe-area root inside it (the object
// carrying the safe-area fitter) are looked up once and cached, until ResetCanvasAndSafeArea.
//
// A singleton manager that lives with its scene. The start-up scene holds one with its loader set (the
// root manager shows the loader before "Main" exists); in "Main" the main scene controller hands it the
// loader and the screens.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/amanager.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas.h"
#include "ui/base_panel.h"

namespace game {

class ChooseDifficultyPanel;
class DownloadBundlesPanel;
class FileChooserPanel;
class InfoPanel;
class LoaderBetween;
class PuzzleUI;
class RateUsPanel;
class SettingsPanel;
class TermsPanel;
class WaitForAdUI;

class UIManager : public AManager<UIManager> {
 public:
  static constexpr const char* kMainCanvasTag = "MainCanvas";
  // The component that marks the safe-area root inside the main canvas.
  static constexpr std::string_view kSafeAreaComponent = "UISafeArea";
  // Template names in the general interface bundle.
  static constexpr const char* kSettingsPanelTemplate = "SettingsPanel";
  static constexpr const char* kInfoPanelTemplate = "InfoPanel";
  static constexpr const char* kRateUsPanelTemplate = "RateUsPanel";
  static constexpr const char* kTermsPanelTemplate = "TermsPanel";
  static constexpr const char* kWaitForAdsPanelTemplate = "WaitForAdsPanel";
  static constexpr const char* kDownloadBundlesPanelTemplate = "DownloadBundlesPanel";
  static constexpr const char* kChooseDifficultyPanelTemplate = "ChooseDifficultyPanel";
  static constexpr const char* kFileChooserPanelTemplate = "FileChooserPanel";
  static constexpr const char* kNoInternetSid = "SID_NO_INTERNET";

  engine::Ref<game::LoaderBetween> Loader;  // set in the start-up scene; by the main scene controller in "Main"
  // The menu screen (an IMenuScreen), set by the main scene controller; hidden under a full panel.
  engine::Ref<engine::Component> Menu;
  engine::Ref<game::PuzzleUI> PuzzleScreen;    // set by the main scene controller; for other code, unused here
  std::vector<engine::Ref<BasePanel>> Panels;  // the stack: index 0 the oldest, the last the top

  // The cached main canvas, looked up (with the safe-area root) when not known; null when there is none.
  engine::Canvas* MainCanvas();
  // The cached safe-area root, looked up under the known canvas when not cached; null when neither is known.
  engine::Transform* SafeArea();
  void ResetCanvasAndSafeArea();

  // Opens "TermsPanel" under the main canvas; `AcceptCallback` runs once when the player accepts. Null
  // when the template is missing or lacks its component (nothing opens).
  TermsPanel* ShowTermsPolicyPanel(std::function<void()> acceptCallback);

  // Opens "InfoPanel" showing `text`.
  InfoPanel* ShowInfoPanel(const std::string& text);
  // ShowInfoPanel with the localized "SID_NO_INTERNET".
  InfoPanel* ShowNoInternetPanel();
  // Opens "WaitForAdsPanel"; `CloseCallback` runs when the player presses its close button. Null when
  // nothing opened: the caller must cope.
  WaitForAdUI* ShowNoAdsPanel(std::function<void()> closeCallback);
  // Opens "DownloadBundlesPanel" for the pack's art.
  // `onDownloaded` (may be empty) runs once the pack's art has arrived and the dialog closes.
  DownloadBundlesPanel* ShowDownloadPopupPanel(const std::string& packUID, std::function<void()> onDownloaded = {});
  // Opens "ChooseDifficultyPanel"; `CurrentDifficulty` is the best difficulty the puzzle was solved at,
  // `OnChosenDiffClick` gets the chosen one when the player confirms.
  ChooseDifficultyPanel* ShowChooseDifficultyPanel(int currentDifficulty, std::function<void(int)> onChosenDiffClick);
  // Opens "FileChooserPanel" on `start` (ui/file_chooser_panel.h); `onDone` hears the chosen file or
  // nullopt once.
  FileChooserPanel* ShowFileChooserPanel(const std::filesystem::path& start, std::vector<std::string> extensions,
                                         const std::string& title,
                                         std::function<void(std::optional<std::filesystem::path>)> onDone);
  // Starts ShowRateUsPopupPanelRoutine(delay) on the manager.
  void ShowRateUsPopupPanel(float delay);
  // Waits `delay` seconds of game time when it is above 0, then opens "RateUsPanel" (within the frame
  // it was started in for 0 or less). For the caller to start.
  engine::Routine ShowRateUsPopupPanelRoutine(float delay);
  // Opens the full panel "SettingsPanel" behind the loader: made inactive, the loader covers the screen,
  // what was beneath is hidden (HideLastPanel), the panel is pushed, initialised and shown, the loader
  // uncovers it. For the caller (the menu's settings button) to start on its own object.
  engine::Routine ShowSettingsPanel();

  bool IsSomePanelOpened() const { return !Panels.empty(); }
  // Starts closing the top panel, when one is open.
  void CloseTopPanel();
  // A panel has finished closing: a pop-up leaves the stack and is destroyed at once, a full panel goes
  // behind the loader (CloseFullPanel).
  void OnPanelClose(BasePanel& bPanel);
  engine::Routine CloseFullPanel(engine::Ref<BasePanel> bPanel);
  // The top full panel is made inactive; with no full panel open, the menu screen is hidden instead.
  void HideLastPanel();
  // The top full panel is made active again; with no full panel open, the menu screen is shown, unless
  // the tutorial is in progress.
  void ShowLastPanel();

  // The close callback every panel's Init receives.
  PanelCloseCallback CloseCallback();

 protected:
  void Init() override;

 private:
  // A copy of the general interface template `name` as the last child of `parent`; null when missing.
  engine::GameObject* InstantiatePanel(std::string_view name, engine::Transform* parent);
  // The copy of `name` under `parent` with its component T, or null (the copy then goes again).
  template <class T>
  T* MakePanel(std::string_view name, engine::Transform* parent);
  // Where pop-ups go: the safe-area root (the main canvas while there is none).
  engine::Transform* PopUpParent();
  // A pop-up opened: shown and pushed.
  template <class T>
  T* PushPopUp(T* panel);
  void RemovePanel(BasePanel& panel);
  // The first full panel from the top of the stack is made active or inactive; false when there is none.
  bool SetTopFullPanelActive(bool active);

  engine::Ref<engine::Canvas> mainCanvas_;
  engine::Ref<engine::Transform> safeArea_;
};

}  // namespace game
