// DownloadBundlesPanel: the pop-up that offers to download the art of a pack that is not on the device,
// and shows the download.
//
// It opens asking (`questionLabel` with yes and no). Yes first checks the connection (ServerManager::
// Ping, run on this panel, so closing the panel ends it); without one the no-internet message opens over
// this panel, which keeps its question for another try. With one the question and its buttons give way
// to the percentage, the slider and the stop button, and the assets manager downloads the pack's bundle
// (AssetsManager::LoadNewBundle) while its download handler's progress moves the slider and the
// percentage ("Downloading 42": progress x 100, truncated, 0 to 100; "Downloading 0" from the start).
// A finished download closes the panel and, once the pack's art is there, runs `OnDownloaded` (the main
// scene controller opens the puzzle that needed the art). Stop ends the
// download (AssetsManager::StopLoadBundles) and closes. A download that fails sends no completion: the
// panel keeps downloading until the player stops it.
//
// Yes is ignored while its connection check runs and once the panel is closing, and an answer that comes
// after the player closed the panel starts nothing, so one panel starts at most one download.
//
// The template "DownloadBundlesPanel" of the general interface bundle carries this component on its root,
// wired to `InnerPanel`, `BcgrImage`, `packNameLabel`, `questionLabel`, `percentageLabel`,
// `downloadSlider`, `yesButton`, `noButton` and `stopDownloadButton`; it starts with the question and
// its buttons shown and the percentage, slider and stop button hidden.
#pragma once

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui/popup_panel.h"

namespace game {

class DownloadBundlesPanel : public PopUpPanel {
 public:
  static constexpr const char* kTitleSid = "SID_DOWNLOAD";
  static constexpr const char* kDownloadingSid = "SID_DOWNLOADING";

  engine::Ref<engine::Text> PackNameLabel;         // set in the template
  engine::Ref<engine::Text> QuestionLabel;         // set in the template
  engine::Ref<engine::Text> PercentageLabel;       // set in the template
  engine::Ref<engine::Slider> DownloadSlider;      // set in the template, 0 to 1
  engine::Ref<engine::Button> YesButton;           // set in the template
  engine::Ref<engine::Button> NoButton;            // set in the template
  engine::Ref<engine::Button> StopDownloadButton;  // set in the template
  std::string PackUID;                             // the pack whose bundle is missing
  std::function<void()> OnDownloaded;              // runs once the art has arrived; may be empty

  void Init(const std::string& packUID, PanelCloseCallback onCloseCallback);
  void OnYesClick();
  void DownloadAfterPing(bool isHasInternet);
  // `progress` is received bytes / size, 0 to 1.
  void OnDownloadProgress(float progress);
  void OnDownloadComplete();
  void OnStopDownloadClick();

  // The text of the percentage for `progress`: the localized "SID_DOWNLOADING", a space, the percentage.
  static std::string PercentageText(float progress);

 protected:
  void OnDestroy() override;

 private:
  void Unsubscribe();

  engine::RoutineHandle ping_;
  engine::EventToken progressToken_;
  bool downloading_ = false;
};

}  // namespace game
