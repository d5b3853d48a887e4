// PuzzleButtonView: one puzzle's tile in the gallery.
//
// The tile shows the puzzle's running number while it is unsolved, a lock while its pack is closed, a
// bonus sticker on an unsolved puzzle of an opened nested pack and, once solved, the stars of the best
// difficulty it was solved at and a small picture of the solved puzzle (the thumbnail): the puzzle's own
// mesh from its pack's bundle, drawn by the interface in the tile (engine/ui/ui_system.h: plain 3D
// objects under a UI element are drawn flat in their place). The thumbnail costs a bundle look-up and a
// new object, so the pack view asks for it (`CreatePuzzleObj`) only while it is on screen. The mesh is
// never decoded for it on the main thread: a mesh not decoded yet is handed to a worker thread of its
// bundle, the tile waits (`IsWaitingForMesh`) and the pack view asks again next frame; a pack view
// coming on screen has its tiles' meshes decoded ahead (`PrefetchPuzzleObjMesh`).
//
// A click first hands the puzzle and this button to the gallery's click callback (the main scene
// controller starts the puzzle or asks for a difficulty), then plays the gallery click sound. The main
// scene controller also hides the tile (`SetHide`) while the puzzle it started is on screen; the tile
// shows again whenever it is enabled, and then has the main scene controller play the effect for a newly
// solved puzzle once (IMainScene::PlayNewSolvedVFX: ui/main_scene.h).
//
// The template "PuzzleButtonView" of the general interface bundle carries this component on its root.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "settings/records/puzzle_pack_info.h"

namespace game {

class PuzzleButtonView;

// A gallery button was clicked: its puzzle and the button.
using PuzzleButtonClickCallback = std::function<void(const std::shared_ptr<PrismoraInfo>&, PuzzleButtonView*)>;

class PuzzleButtonView : public engine::Component {
 public:
  // Name, placement and scale of the thumbnail under OpenStateView, tuned to the tile template.
  static constexpr const char* kPuzzleObjName = "PuzzleObjImage";
  static constexpr float kPuzzleObjScale = 41.0f;
  // The layer of the thumbnail: the interface draws it, cameras should leave this layer out of their
  // culling mask.
  static constexpr int kPuzzleObjLayer = 5;

  // ---- set in the template ----
  engine::Ref<engine::GameObject> OpenStateView;  // content of an open pack; the thumbnail's parent
  engine::Ref<engine::GameObject> LockStateView;  // lock of a closed pack
  engine::Ref<engine::Image> BackgroundImage;     // tile of an unsolved puzzle; off once stars show
  engine::Ref<engine::Image> DifficultyImage;     // tile of a solved puzzle; on once stars show
  engine::Ref<engine::Button> ClickTarget;        // the click target
  engine::Ref<engine::Text> NumberLabel;          // running number (1-based) of an unsolved puzzle
  engine::Ref<engine::GameObject> ForBonusSticker;
  engine::Ref<engine::CanvasGroup> Group;
  std::shared_ptr<engine::Material> ObjMaterial;       // shared material of the thumbnail
  std::vector<engine::Ref<engine::Image>> StarImages;  // easiest first; off in the template

  // ---- run-time state ----
  bool IsSolved = false;
  bool IsHidden = false;
  bool IsNew = false;  // solved while away: the new-solved effect is still to play
  bool IsPuzzleObjImageCreated = false;

  const std::shared_ptr<PrismoraInfo>& PuzzleInfo() const { return puzzleInfo_; }
  // A nested (bonus) puzzle's tile shows its place within the bonus pack, 1-based (its running index
  // stays -1).
  void ShowBonusNumber(int ordinal);
  int Index() const { return index_; }                       // 0-based running number; -1 for nested puzzles
  int Difficulty() const { return difficulty_; }             // best difficulty solved at; -1 never solved
  const std::string& PackName() const { return packName_; }  // "pack_0" for the first four buttons

  void Init(int index, std::shared_ptr<PrismoraInfo> puzzleInfo, std::string packName,
            PuzzleButtonClickCallback clickCallback);
  void SetLock(bool isLocked);
  void SetSolved(bool isSolved, uint8_t difficulty, bool isNew);
  void SetDifficultyStars(int difficulty);
  void SetBonusIcon(bool show);
  // Makes the thumbnail of a solved puzzle once; true when this call made it. False, and waiting for
  // the mesh, while the mesh is being decoded in the background.
  bool CreatePuzzleObj();
  bool IsWaitingForMesh() const { return isWaitingForMesh_; }
  // For a solved puzzle still without a thumbnail: has its mesh decoded in the background, ahead of
  // CreatePuzzleObj.
  void PrefetchPuzzleObjMesh();
  void SetHide(bool isHide);
  // Makes the tile `side` units square; the thumbnail's holder scales with it (the rest of the tile's
  // marks keep their size).
  void SetSide(float side);
  void HideNumberLabel();
  void ClickSound();

 protected:
  void OnEnable() override;

 private:
  std::shared_ptr<PrismoraInfo> puzzleInfo_;
  int index_ = 0;
  int difficulty_ = -1;
  std::string packName_;
  bool isWaitingForMesh_ = false;
  float authoredSide_ = 0;               // the template's side, taken by the first SetSide
  glm::vec3 authoredHolderScale_{1.0f};  // OpenStateView's scale in the template
};

}  // namespace game
