/*
 * Asks whether to download a pack's bundles, then shows the download's progress. Yes leads through
 * OnYesClick, a server ping and DownloadAfterPing to LoadNewBundle, whose callback reaches
 * OnDownloadComplete. The ping_ and downloading_ members keep a second tap from starting that path
 * again while it runs. The ping and load callbacks hold a Ref and test it, while the progress
 * handler captures the bare panel and therefore has to be removed by Unsubscribe before the panel
 * is gone.
 */
#include "ui/download_bundles_panel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/assets_manager.h"
#include "content/locale_manager.h"
#include "content/server_manager.h"
#include "engine/assets/component_registry.h"
#include "ui/ui_manager.h"

namespace game {

ENGINE_REGISTER_COMPONENT_DERIVED(DownloadBundlesPanel, PopUpPanel,
                                  engine::Field("packNameLabel", &DownloadBundlesPanel::PackNameLabel),
                                  engine::Field("questionLabel", &DownloadBundlesPanel::QuestionLabel),
                                  engine::Field("percentageLabel", &DownloadBundlesPanel::PercentageLabel),
                                  engine::Field("downloadSlider", &DownloadBundlesPanel::DownloadSlider),
                                  engine::Field("yesButton", &DownloadBundlesPanel::YesButton),
                                  engine::Field("noButton", &DownloadBundlesPanel::NoButton),
                                  engine::Field("stopDownloadButton", &DownloadBundlesPanel::StopDownloadButton),
                                  engine::Field("PackUID", &DownloadBundlesPanel::PackUID));

namespace {

// Takes a Ref to any component type; an unset one is skipped, so a template may lack some of these
// parts.
void SetShown(const auto& ref, bool shown) {
  if (auto* component = ref.Get()) component->GetGameObject().SetActive(shown);
}

}  // namespace

void DownloadBundlesPanel::Init(const std::string& packUID, PanelCloseCallback closeCallback) {
  PackUID = packUID;
  SetIsPopUp(true);
  OnCloseCallback = std::move(closeCallback);
  if (engine::Text* title = PackNameLabel.Get()) title->SetText(LocaleManager::Instance().Get(kTitleSid));
  if (engine::Button* yes = YesButton.Get()) yes->OnClick().Add([this] { OnYesClick(); });
  if (engine::Button* no = NoButton.Get()) no->OnClick().Add([this] { Close(); });
  if (engine::Button* stop = StopDownloadButton.Get()) stop->OnClick().Add([this] { OnStopDownloadClick(); });
}

void DownloadBundlesPanel::OnYesClick() {
  // A tap is ignored while the panel closes, while a download runs and while an earlier ping is
  // still unanswered.
  if (IsClosing || downloading_ || IsRoutineRunning(ping_)) return;
  engine::Ref<DownloadBundlesPanel> self(this);
  ping_ = StartRoutine(ServerManager::Ping([self](bool isHasInternet) {
    if (DownloadBundlesPanel* panel = self.Get()) panel->DownloadAfterPing(isHasInternet);
  }));
}

void DownloadBundlesPanel::DownloadAfterPing(bool isHasInternet) {
  // Checked again because the state may have changed while the ping was under way, for example by
  // a tap on No.
  if (IsClosing || downloading_) return;
  if (!isHasInternet) {
    // Nothing has been switched yet, so the question and its buttons stay and the player can tap
    // Yes again.
    UIManager::Instance().ShowNoInternetPanel();
    return;
  }
  downloading_ = true;
  SetShown(QuestionLabel, false);
  SetShown(YesButton, false);
  SetShown(NoButton, false);
  SetShown(StopDownloadButton, true);
  SetShown(DownloadSlider, true);
  // The percentage shows from the start: a server that does not say the size sends no progress.
  if (engine::Text* percentage = PercentageLabel.Get()) {
    percentage->SetText(PercentageText(0));
    percentage->GetGameObject().SetActive(true);
  }
  AssetsManager& assets = AssetsManager::Instance();
  if (AssetBundlesDownloadHandler* handler = assets.GetAssetBundlesDownloadHandler()) {
    // Subscribed before LoadNewBundle starts, so that no early progress report is missed. The
    // token is kept because Remove needs it.
    progressToken_ = handler->DownloadProgressEvent.Add([this](float progress) { OnDownloadProgress(progress); });
  }
  engine::Ref<DownloadBundlesPanel> self(this);
  assets.LoadNewBundle(PackUID, [self] {
    if (DownloadBundlesPanel* panel = self.Get()) panel->OnDownloadComplete();
  });
}

// Cuts off the fraction: 0.756 shows as 75, and 1.7 is clamped and shows as 100. NaN and infinity
// show as 0; NaN would pass through clamp, and converting it to int is undefined.
std::string DownloadBundlesPanel::PercentageText(float progress) {
  // A server may send more bytes than its HEAD said: the figure stays within 0 to 100.
  const float clamped = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
  const int percent = static_cast<int>(clamped * 100);
  return LocaleManager::Instance().Get(kDownloadingSid) + " " + std::to_string(percent);
}

void DownloadBundlesPanel::OnDownloadProgress(float progress) {
  if (engine::Text* percentage = PercentageLabel.Get()) percentage->SetText(PercentageText(progress));
  if (engine::Slider* slider = DownloadSlider.Get()) slider->SetValue(progress);
}

void DownloadBundlesPanel::OnDownloadComplete() {
  Unsubscribe();
  // Shows the full figure by hand, since a download without progress reports would otherwise still
  // stand at 0.
  OnDownloadProgress(1);
  // The load callback alone does not tell success from failure, so the manager is asked whether
  // the bundle is there. PackUID is read before Close, while the panel certainly exists.
  const bool arrived = AssetsManager::Exist() && AssetsManager::Instance().HasAssetBundleDownloaded(PackUID);
  // Moved to a local so that it can run after Close without touching the panel, which may be on
  // its way out by then. Emptying the member also means it cannot run a second time.
  std::function<void()> onDownloaded = std::move(OnDownloaded);
  OnDownloaded = nullptr;
  Close();
  if (arrived && onDownloaded) onDownloaded();
}

void DownloadBundlesPanel::OnStopDownloadClick() {
  if (AssetsManager::Exist()) AssetsManager::Instance().StopLoadBundles();
  Close();
}

void DownloadBundlesPanel::Unsubscribe() {
  // Reached from both OnDownloadComplete and OnDestroy; the token is cleared at the end, so the
  // second call does nothing.
  if (!progressToken_.IsValid()) return;
  // The manager may already be gone when the panel is destroyed, as at shutdown, and Instance must
  // not be used then.
  if (AssetsManager::Exist()) {
    if (AssetBundlesDownloadHandler* handler = AssetsManager::Instance().GetAssetBundlesDownloadHandler()) {
      handler->DownloadProgressEvent.Remove(progressToken_);
    }
  }
  progressToken_ = {};
}

void DownloadBundlesPanel::OnDestroy() {
  PopUpPanel::OnDestroy();
  // Covers the closings that skip OnDownloadComplete, such as Stop. Without it the event would go
  // on calling into a destroyed panel.
  Unsubscribe();
}

}  // namespace game
