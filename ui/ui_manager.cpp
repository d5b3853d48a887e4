/*
 * Makes panels from templates, keeps the open ones in the Panels stack and takes them off again. A
 * Show method builds a copy with MakePanel, initialises it with CloseCallback() and pushes it;
 * when the panel later calls that callback, OnPanelClose destroys a pop-up directly and sends a
 * full panel through CloseFullPanel. The two full-panel routines suspend while the loader moves,
 * so they hold Refs and read them again after the wait. SafeArea and PopUpParent read the cached
 * canvas without searching for it, so MainCanvas() has to have found one first.
 */
#include "ui/ui_manager.h"

#include <algorithm>
#include <utility>

#include "content/assets_manager.h"
#include "content/locale_manager.h"
#include "core/interface_registry.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/template_document.h"
#include "engine/core/engine.h"
#include "ui/choose_difficulty_panel.h"
#include "ui/download_bundles_panel.h"
#include "ui/file_chooser_panel.h"
#include "ui/info_panel.h"
#include "ui/loader_between.h"
#include "ui/main_scene.h"
#include "ui/menu_screen.h"
#include "ui/rate_us_panel.h"
#include "ui/settings_panel.h"
#include "ui/terms_panel.h"
#include "ui/wait_for_ad_ui.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIManager, engine::Field("LoaderBetween", &UIManager::Loader));

namespace {

// The first component named `typeName` on `root` or below it, or null.
engine::Component* FindComponentByTypeName(engine::GameObject& root, std::string_view typeName) {
  // Matching on the type name spares this file the fitter's header, but kSafeAreaComponent must
  // then follow if that component is renamed.
  for (engine::Component* component : root.GetComponentsInChildren<engine::Component>(true)) {
    if (component->GetTypeName() == typeName) return component;
  }
  return nullptr;
}

}  // namespace

void UIManager::Init() {
  AManager::Init();
  // Called for its side effect: it fills both caches, which the first pop-up's parent lookup
  // depends on.
  MainCanvas();
  Panels.clear();
}

engine::Canvas* UIManager::MainCanvas() {
  if (engine::Canvas* canvas = mainCanvas_.Get()) return canvas;
  engine::GameObject* object = GetEngine().FindWithTag(kMainCanvasTag);
  mainCanvas_ = object ? object->GetComponent<engine::Canvas>() : nullptr;
  if (engine::Canvas* canvas = mainCanvas_.Get()) {
    if (engine::Component* fitter = FindComponentByTypeName(canvas->GetGameObject(), kSafeAreaComponent)) {
      safeArea_ = &fitter->GetTransform();
    }
  }
  return mainCanvas_.Get();
}

engine::Transform* UIManager::SafeArea() {
  if (!safeArea_.Get()) {
    if (engine::Canvas* canvas = mainCanvas_.Get()) {
      if (engine::Component* fitter = FindComponentByTypeName(canvas->GetGameObject(), kSafeAreaComponent)) {
        safeArea_ = &fitter->GetTransform();
      }
    }
  }
  return safeArea_.Get();
}

void UIManager::ResetCanvasAndSafeArea() {
  // Both go together, because the safe-area root lies inside the canvas. Until MainCanvas() runs
  // again, PopUpParent() returns null.
  mainCanvas_ = nullptr;
  safeArea_ = nullptr;
}

PanelCloseCallback UIManager::CloseCallback() {
  // The panel keeps this callback and may outlive the manager, so a Ref is captured in place of a
  // bare `this`.
  engine::Ref<UIManager> self(this);
  return [self](BasePanel& panel) {
    if (UIManager* manager = self.Get()) {
      manager->OnPanelClose(panel);
    } else {
      // The manager went with its scene: the panel still goes.
      engine::Destroy(panel.GetGameObject());
    }
  };
}

engine::GameObject* UIManager::InstantiatePanel(std::string_view name, engine::Transform* parent) {
  std::shared_ptr<engine::TemplateDocument> document =
      AssetsManager::Instance().GetGeneralUITemplate(std::string(name));
  if (!document) return nullptr;
  return engine::Instantiate(GetEngine(), *document, parent);
}

template <class T>
T* UIManager::MakePanel(std::string_view name, engine::Transform* parent) {
  engine::GameObject* copy = InstantiatePanel(name, parent);
  if (!copy) return nullptr;
  T* panel = copy->GetComponent<T>();
  // The copy is not on the stack yet and has no close callback, so nothing else here would remove
  // it.
  if (!panel) engine::Destroy(*copy);
  return panel;
}

engine::Transform* UIManager::PopUpParent() {
  if (engine::Transform* root = SafeArea()) return root;
  // A canvas without a safe-area root still shows its panels, over the whole screen.
  engine::Canvas* canvas = mainCanvas_.Get();
  return canvas ? &canvas->GetTransform() : nullptr;
}

template <class T>
T* UIManager::PushPopUp(T* panel) {
  // Callers run Init first, so the close callback is in place before the panel is shown or can be
  // reached through the stack.
  panel->Show();
  Panels.emplace_back(panel);
  return panel;
}

TermsPanel* UIManager::ShowTermsPolicyPanel(std::function<void()> acceptCallback) {
  // Goes through MainCanvas(), not PopUpParent(), so the canvas is looked up here even straight
  // after a reset.
  engine::Canvas* canvas = MainCanvas();
  TermsPanel* panel = MakePanel<TermsPanel>(kTermsPanelTemplate, canvas ? &canvas->GetTransform() : nullptr);
  if (!panel) return nullptr;
  panel->Init(std::move(acceptCallback), CloseCallback());
  return PushPopUp(panel);
}

InfoPanel* UIManager::ShowInfoPanel(const std::string& text) {
  InfoPanel* panel = MakePanel<InfoPanel>(kInfoPanelTemplate, PopUpParent());
  if (!panel) return nullptr;
  panel->Init(text, CloseCallback());
  return PushPopUp(panel);
}

InfoPanel* UIManager::ShowNoInternetPanel() { return ShowInfoPanel(LocaleManager::Instance().Get(kNoInternetSid)); }

WaitForAdUI* UIManager::ShowNoAdsPanel(std::function<void()> closeCallback) {
  WaitForAdUI* panel = MakePanel<WaitForAdUI>(kWaitForAdsPanelTemplate, PopUpParent());
  if (!panel) return nullptr;
  // Two separate callbacks: the caller's own, and the manager's, which takes the panel off the
  // stack.
  panel->Init(std::move(closeCallback), this->CloseCallback());
  return PushPopUp(panel);
}

DownloadBundlesPanel* UIManager::ShowDownloadPopupPanel(const std::string& packUID,
                                                        std::function<void()> onDownloaded) {
  DownloadBundlesPanel* panel = MakePanel<DownloadBundlesPanel>(kDownloadBundlesPanelTemplate, PopUpParent());
  if (!panel) return nullptr;
  panel->Init(packUID, CloseCallback());
  panel->OnDownloaded = std::move(onDownloaded);
  return PushPopUp(panel);
}

ChooseDifficultyPanel* UIManager::ShowChooseDifficultyPanel(int currentDifficulty,
                                                            std::function<void(int)> onChosenDiffClick) {
  ChooseDifficultyPanel* panel = MakePanel<ChooseDifficultyPanel>(kChooseDifficultyPanelTemplate, PopUpParent());
  if (!panel) return nullptr;
  panel->Init(currentDifficulty, std::move(onChosenDiffClick), CloseCallback());
  return PushPopUp(panel);
}

FileChooserPanel* UIManager::ShowFileChooserPanel(const std::filesystem::path& start,
                                                  std::vector<std::string> extensions, const std::string& title,
                                                  std::function<void(std::optional<std::filesystem::path>)> onDone) {
  FileChooserPanel* panel = MakePanel<FileChooserPanel>(kFileChooserPanelTemplate, PopUpParent());
  if (!panel) return nullptr;
  panel->Init(start, std::move(extensions), title, std::move(onDone), CloseCallback());
  return PushPopUp(panel);
}

void UIManager::ShowRateUsPopupPanel(float delay) { StartRoutine(ShowRateUsPopupPanelRoutine(delay)); }

engine::Routine UIManager::ShowRateUsPopupPanelRoutine(float delay) {
  if (delay > 0) co_await engine::WaitForSeconds{delay};
  // The parent is resolved after the wait, so a canvas or safe-area root that changed during the
  // delay is picked up.
  RateUsPanel* panel = MakePanel<RateUsPanel>(kRateUsPanelTemplate, PopUpParent());
  if (!panel) co_return;
  panel->Init(CloseCallback());
  PushPopUp(panel);
}

engine::Routine UIManager::ShowSettingsPanel() {
  // This routine runs on the caller's object, which the hiding below may deactivate: everything after
  // the last wait on the loader's show runs within one resumption, and the uncovering runs on the manager.
  engine::Ref<UIManager> self(this);
  SettingsPanel* made = MakePanel<SettingsPanel>(kSettingsPanelTemplate, PopUpParent());
  // Leaves before the loader starts, so a missing template changes nothing on screen.
  if (!made) co_return;
  engine::Ref<SettingsPanel> panel(made);
  made->GetGameObject().SetActive(false);
  if (game::LoaderBetween* loader = Loader.Get()) {
    const engine::RoutineHandle cover = StartRoutine(loader->Show());
    co_await cover;
  }
  // Manager and panel may both have been destroyed during the wait; from here on they are reached
  // only through `self` and `panel`, not `this` or `made`.
  UIManager* manager = self.Get();
  if (!manager) co_return;
  // Must come before the push: SetTopFullPanelActive searches from the top and would otherwise
  // find the new panel instead of the one beneath it.
  manager->HideLastPanel();
  if (SettingsPanel* settings = panel.Get()) {
    manager->Panels.emplace_back(settings);
    settings->Init(manager->CloseCallback());
    settings->GetGameObject().SetActive(true);
  }
  if (game::LoaderBetween* loader = manager->Loader.Get()) {
    const engine::RoutineHandle uncover = manager->StartRoutine(loader->Hide());
    co_await uncover;
  }
}

void UIManager::CloseTopPanel() {
  if (!IsSomePanelOpened()) return;
  // Only starts the closing. The entry stays in Panels until the panel reports back and
  // RemovePanel erases it.
  if (BasePanel* top = Panels.back().Get()) top->Close();
}

void UIManager::RemovePanel(BasePanel& panel) {
  // Searches by identity instead of popping the back, since a lower panel can finish first: with
  // [A, B], closing A leaves [B]. A panel not on the stack is ignored.
  const auto it = std::find_if(Panels.begin(), Panels.end(),
                               [&panel](const engine::Ref<BasePanel>& entry) { return entry.Get() == &panel; });
  if (it != Panels.end()) Panels.erase(it);
}

void UIManager::OnPanelClose(BasePanel& bPanel) {
  if (bPanel.IsPopUp()) {
    RemovePanel(bPanel);
    engine::Destroy(bPanel.GetGameObject());
  } else {
    StartRoutine(CloseFullPanel(engine::Ref<BasePanel>(&bPanel)));
  }
}

engine::Routine UIManager::CloseFullPanel(engine::Ref<BasePanel> bPanel) {
  if (game::LoaderBetween* loader = Loader.Get()) {
    const engine::RoutineHandle cover = StartRoutine(loader->Show());
    co_await cover;
  }
  // The panel may have gone while the loader was covering; the rest still runs, so the screen
  // beneath returns and the loader lifts. Removal precedes ShowLastPanel, which would otherwise
  // reactivate the closing panel.
  if (BasePanel* panel = bPanel.Get()) {
    RemovePanel(*panel);
    engine::Destroy(panel->GetGameObject());
  }
  ShowLastPanel();
  if (game::LoaderBetween* loader = Loader.Get()) {
    const engine::RoutineHandle uncover = StartRoutine(loader->Hide());
    co_await uncover;
  }
}

void UIManager::HideLastPanel() {
  if (SetTopFullPanelActive(false)) return;
  // An unset Menu, or one that is no IMenuScreen, casts to null and is skipped.
  if (auto* menu = dynamic_cast<IMenuScreen*>(Menu.Get())) menu->Hide();
}

void UIManager::ShowLastPanel() {
  if (SetTopFullPanelActive(true)) return;
  // Reached only when no full panel is left, so the tutorial holds back the menu but not a panel.
  // Without a main scene the menu is shown.
  if (const IMainScene* scene = Find<IMainScene>(); scene && scene->TutorialInProgress()) return;
  if (auto* menu = dynamic_cast<IMenuScreen*>(Menu.Get())) menu->Show();
}

bool UIManager::SetTopFullPanelActive(bool active) {
  // Pop-ups and entries whose panel is gone are passed over: for [full A, full B, pop-up], B is
  // switched and A keeps its state. True means a full panel was found, even if it already had that
  // state.
  for (auto it = Panels.rbegin(); it != Panels.rend(); ++it) {
    BasePanel* panel = it->Get();
    if (panel && !panel->IsPopUp()) {
      panel->GetGameObject().SetActive(active);
      return true;
    }
  }
  return false;
}

}  // namespace game
