#include "ui/ui_manager.h"

#include <algorithm>

#include "content/assets_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/template_document.h"
#include "engine/core/engine.h"
#include "flow/loader_between.h"
#include "ui/terms_panel.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIManager, engine::Field("LoaderBetween", &UIManager::LoaderBetween));

namespace {

// The first component named `typeName` on `root` or below it, or null.
engine::Component* FindComponentByTypeName(engine::GameObject& root, std::string_view typeName) {
  for (engine::Component* component : root.GetComponentsInChildren<engine::Component>(true)) {
    if (component->GetTypeName() == typeName) return component;
  }
  return nullptr;
}

}  // namespace

void UIManager::Init() {
  AManager::Init();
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
  mainCanvas_ = nullptr;
  safeArea_ = nullptr;
}

PanelCloseCallback UIManager::CloseCallback() {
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

TermsPanel* UIManager::ShowTermsPolicyPanel(std::function<void()> AcceptCallback) {
  engine::Canvas* canvas = MainCanvas();
  engine::GameObject* copy = InstantiatePanel(kTermsPanelTemplate, canvas ? &canvas->GetTransform() : nullptr);
  if (!copy) return nullptr;
  TermsPanel* panel = copy->GetComponent<TermsPanel>();
  if (!panel) {
    engine::Destroy(*copy);
    return nullptr;
  }
  panel->Init(std::move(AcceptCallback), CloseCallback());
  panel->Show();
  Panels.emplace_back(panel);
  return panel;
}

void UIManager::CloseTopPanel() {
  if (!IsSomePanelOpened()) return;
  if (BasePanel* top = Panels.back().Get()) top->Close();
}

void UIManager::RemovePanel(BasePanel& panel) {
  const auto it = std::find_if(Panels.begin(), Panels.end(),
                               [&panel](const engine::Ref<BasePanel>& entry) { return entry.Get() == &panel; });
  if (it != Panels.end()) Panels.erase(it);
}

void UIManager::OnPanelClose(BasePanel& BPanel) {
  if (BPanel.IsPopUp()) {
    RemovePanel(BPanel);
    engine::Destroy(BPanel.GetGameObject());
  } else {
    StartRoutine(CloseFullPanel(engine::Ref<BasePanel>(&BPanel)));
  }
}

engine::Routine UIManager::CloseFullPanel(engine::Ref<BasePanel> BPanel) {
  if (game::LoaderBetween* loader = LoaderBetween.Get()) {
    const engine::RoutineHandle cover = StartRoutine(loader->Show());
    co_await cover;
  }
  if (BasePanel* panel = BPanel.Get()) {
    RemovePanel(*panel);
    engine::Destroy(panel->GetGameObject());
  }
  ShowLastPanel();
  if (game::LoaderBetween* loader = LoaderBetween.Get()) {
    const engine::RoutineHandle uncover = StartRoutine(loader->Hide());
    co_await uncover;
  }
}

void UIManager::HideLastPanel() { SetTopFullPanelActive(false); }

void UIManager::ShowLastPanel() { SetTopFullPanelActive(true); }

void UIManager::SetTopFullPanelActive(bool active) {
  for (auto it = Panels.rbegin(); it != Panels.rend(); ++it) {
    BasePanel* panel = it->Get();
    if (panel && !panel->IsPopUp()) {
      panel->GetGameObject().SetActive(active);
      return;
    }
  }
}

}  // namespace game
