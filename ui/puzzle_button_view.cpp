/*
 * Switches the parts of one gallery tile to match its puzzle's state. Init binds the puzzle and
 * the click listeners; SetLock and SetSolved then turn template objects on and off, and IsSolved
 * gates the thumbnail, which CreatePuzzleObj builds only once its mesh needs no more background
 * decoding. IsHidden and IsNew are left for OnEnable, which clears both the next time the tile is
 * enabled.
 */
#include "ui/puzzle_button_view.h"

#include <glm/vec3.hpp>
#include <string>
#include <utility>

#include "content/assets_manager.h"
#include "core/interface_registry.h"
#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "fx/sound_manager.h"
#include "ui/main_scene.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PuzzleButtonView, engine::Field("OpenStateView", &PuzzleButtonView::OpenStateView),
                          engine::Field("LockStateView", &PuzzleButtonView::LockStateView),
                          engine::Field("BackgroundImage", &PuzzleButtonView::BackgroundImage),
                          engine::Field("DifficultyImage", &PuzzleButtonView::DifficultyImage),
                          engine::Field("button", &PuzzleButtonView::ClickTarget),
                          engine::Field("NumberLabel", &PuzzleButtonView::NumberLabel),
                          engine::Field("forBonusSticker", &PuzzleButtonView::ForBonusSticker),
                          engine::Field("CanvasGroup", &PuzzleButtonView::Group),
                          engine::Field("objMaterial", &PuzzleButtonView::ObjMaterial),
                          engine::Field("StarImages", &PuzzleButtonView::StarImages));

namespace {

// Acts on the component's whole game object, and takes null so that callers can pass an unset
// template reference straight in.
void SetObjectActive(engine::Component* component, bool active) {
  if (component) component->GetGameObject().SetActive(active);
}

}  // namespace

// Call it once per tile, since each call adds further click listeners to the button. Index 0 shows
// as "1"; a negative index hides the label, which ShowBonusNumber can bring back.
void PuzzleButtonView::Init(int index, std::shared_ptr<PrismoraInfo> puzzleInfo, std::string packName,
                            PuzzleButtonClickCallback clickCallback) {
  packName_ = std::move(packName);
  puzzleInfo_ = std::move(puzzleInfo);
  index_ = index;
  if (index < 0) {
    SetObjectActive(NumberLabel.Get(), false);
  } else if (engine::Text* label = NumberLabel.Get()) {
    label->SetText(std::to_string(index + 1));
  }
  engine::Button* target = ClickTarget.Get();
  if (!target) return;
  // The click listeners live on the tile's own button, so `this` outlives them.
  if (clickCallback) {
    // The puzzle is read from the member at click time, not captured, so the callback gets
    // whatever puzzleInfo_ holds then.
    target->OnClick().Add([this, callback = std::move(clickCallback)] { callback(puzzleInfo_, this); });
  }
  target->OnClick().Add([this] { ClickSound(); });
}

// Comes after Init, which switches the label off for a tile with a negative index.
void PuzzleButtonView::ShowBonusNumber(int ordinal) {
  engine::Text* label = NumberLabel.Get();
  if (!label) return;
  label->SetText(std::to_string(ordinal));
  label->GetGameObject().SetActive(true);
}

void PuzzleButtonView::SetLock(bool isLocked) {
  if (engine::Button* target = ClickTarget.Get()) target->SetEnabled(!isLocked);
  if (engine::GameObject* open = OpenStateView.Get()) open->SetActive(!isLocked);
  if (engine::GameObject* lock = LockStateView.Get()) lock->SetActive(isLocked);
}

// The number, the sticker and IsNew change only when the solved state flips, so solving a puzzle
// again does not queue the effect again. The stars are updated on each solved call, which lets a
// harder solve add to them.
void PuzzleButtonView::SetSolved(bool isSolved, uint8_t difficulty, bool isNew) {
  if (isSolved != IsSolved) {
    IsSolved = isSolved;
    IsNew = isNew;
    SetObjectActive(NumberLabel.Get(), !isSolved);
    SetBonusIcon(!isSolved);
  }
  if (isSolved) SetDifficultyStars(difficulty);
}

void PuzzleButtonView::SetDifficultyStars(int difficulty) {
  // The best difficulty is kept before the range check, so it is recorded even when the template
  // has no star for it.
  if (difficulty_ < difficulty) difficulty_ = difficulty;
  if (StarImages.empty() || difficulty < 0 || difficulty >= static_cast<int>(StarImages.size())) return;
  SetObjectActive(BackgroundImage.Get(), false);
  SetObjectActive(DifficultyImage.Get(), true);
  // Stars are only ever switched on here: after difficulty 2 has lit stars 0 to 2, a call with 0
  // leaves all three lit.
  for (int d = 0; d <= difficulty; ++d) SetObjectActive(StarImages[d].Get(), true);
}

void PuzzleButtonView::SetBonusIcon(bool show) {
  if (engine::GameObject* sticker = ForBonusSticker.Get()) sticker->SetActive(show);
}

bool PuzzleButtonView::CreatePuzzleObj() {
  if (!IsSolved || IsPuzzleObjImageCreated) return false;
  std::shared_ptr<engine::Mesh> mesh;
  if (puzzleInfo_) {
    AssetsManager& assets = AssetsManager::Instance();
    // Asked anew on each call. True means the decoding is still under way, so nothing is built and
    // the caller has to try again; false clears the waiting flag and lets the mesh be fetched.
    isWaitingForMesh_ = assets.DecodePuzzleMeshInBackground(puzzleInfo_->puzzleUID.View(), puzzleInfo_->packUID.View());
    if (isWaitingForMesh_) return false;
    mesh = assets.GetPuzzleMeshFromBundle(puzzleInfo_->puzzleUID.Str(), puzzleInfo_->packUID.Str());
  }
  // Set even when there is no puzzle and the mesh stays null, so a second call never adds a second
  // object.
  IsPuzzleObjImageCreated = true;
  engine::GameObject* parent = OpenStateView.Get();
  engine::GameObject& image = GetEngine().CreateObject(kPuzzleObjName, parent ? &parent->GetTransform() : nullptr);
  image.SetLayer(kPuzzleObjLayer);
  image.AddComponent<engine::MeshFilter>().SetMesh(std::move(mesh));
  image.AddComponent<engine::MeshRenderer>().SetSharedMaterial(ObjMaterial);
  engine::Transform& transform = image.GetTransform();
  transform.SetLocalScale(glm::vec3(kPuzzleObjScale));
  transform.SetLocalPosition({0.0f, 10.0f, -0.1f});
  return true;
}

// The answer is dropped and isWaitingForMesh_ is left alone, because CreatePuzzleObj asks for
// itself.
void PuzzleButtonView::PrefetchPuzzleObjMesh() {
  if (!IsSolved || IsPuzzleObjImageCreated || !puzzleInfo_) return;
  AssetsManager::Instance().DecodePuzzleMeshInBackground(puzzleInfo_->puzzleUID.View(), puzzleInfo_->packUID.View());
}

// Hiding works through the group's alpha and leaves the object active. Raycasts are turned off
// with it, otherwise the invisible tile would still take clicks.
void PuzzleButtonView::SetHide(bool isHide) {
  IsHidden = isHide;
  if (engine::CanvasGroup* group = Group.Get()) {
    group->SetAlpha(isHide ? 0.0f : 1.0f);
    group->SetBlocksRaycasts(!isHide);
  }
}

void PuzzleButtonView::SetSide(float side) {
  auto* rect = engine::RectTransform::From(&GetTransform());
  if (!rect || side <= 0) return;
  engine::GameObject* holder = OpenStateView.Get();
  // The template's side and holder scale must be taken before the size is overwritten below. Later
  // calls scale from these and not from the current values, so resizing does not compound.
  if (authoredSide_ <= 0) {
    authoredSide_ = rect->SizeDelta().x;
    if (holder) authoredHolderScale_ = holder->GetTransform().LocalScale();
  }
  rect->SetSizeDelta({side, side});
  if (holder && authoredSide_ > 0) {
    // With a template side of 200 and a holder scale of 1, side 150 gives 0.75 and a later 300
    // gives 1.5, not 0.75 times 2. Depth keeps its template scale.
    const float ratio = side / authoredSide_;
    holder->GetTransform().SetLocalScale(
        {authoredHolderScale_.x * ratio, authoredHolderScale_.y * ratio, authoredHolderScale_.z});
  }
}

void PuzzleButtonView::HideNumberLabel() { SetObjectActive(NumberLabel.Get(), false); }

void PuzzleButtonView::ClickSound() { SoundManager::Instance().PlaySound(SoundType::GALLERY_CLICK, -1, 0.0f); }

// IsNew is cleared before the scene is looked up, so the effect is asked for at most once; with no
// main scene registered it is dropped.
void PuzzleButtonView::OnEnable() {
  if (IsHidden) SetHide(false);
  if (IsNew) {
    IsNew = false;
    if (IMainScene* scene = Find<IMainScene>()) scene->PlayNewSolvedVFX(GetTransform());
  }
}

}  // namespace game
