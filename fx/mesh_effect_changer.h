// MeshEffectChanger: the whole-picture mesh of a puzzle and the shader effects driven on it.
//
// It sits on the whole-picture mesh object, a child of the puzzle root beside the pieces parent. Before
// the solve the scattered pieces are drawn and this mesh shows its wireframe material; when the puzzle
// is solved the single picture mesh replaces the pieces and plays the unframe animation, then a glare.
// At the hard difficulty the pieces' shared material (and the unframe material) draw in grey.
//
// Material properties set, all times in scene time (the shaders read the same clock):
//   "_IsGreyScale"  1 or 0 on the pieces' and the unframe material      SetHardDifficulty
//   "_Closeness", "_ClosenessStrength", "_BackView"  on the pieces' material, each frame of play
//                                                                        SetPieceLook
//   "_StartTime", "_Duration"  on the unframe material                  SetUnframeEffect
//   "_StartTime", "_Speed", "_OriginX", "_OriginY", "_HightlightColor", "_Delta"  on the glare material
//                                                                        SetGlareEffect
// Both effects say on their material when their picture stops changing (Material::SetTimeSettlesAt), so
// that a solved puzzle nobody touches is not drawn anew every frame.
// The delayed calls after the unframe animation ("SetGlareEffect", "UnsetHardDifficulty") run in a
// routine of this component.
#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace game {

class MeshEffectChanger : public engine::Component {
 public:
  engine::Ref<engine::MeshFilter> Filter;      // holds the whole-picture mesh
  engine::Ref<engine::MeshRenderer> Renderer;  // draws it
  std::shared_ptr<engine::Material> WireframeMaterial;
  std::shared_ptr<engine::Material> UnframedMaterial;
  std::shared_ptr<engine::Material> GlareMaterial;
  std::shared_ptr<engine::Material> PolyPieceMaterial;  // shared by all pieces
  engine::Ref<engine::GameObject> ParentGO;             // the pieces parent, hidden when an effect takes over
  float UnframedDuration = 2;                           // seconds
  float Speed = 1;                                      // glare speed
  glm::vec2 Origin{0.0f};                               // glare origin
  engine::Color HightlightColor{1, 1, 1, 1};            // glare colour
  float Delta = 1;                                      // glare width

  // For template tools: the mesh, a new copy of the wireframe material on the renderer, the pieces parent.
  void Init(std::shared_ptr<engine::Mesh> mesh, engine::GameObject* parentGO);
  // Grey look of the pieces and of the unframe animation on or off; nothing without the pieces' material.
  void SetHardDifficulty(bool set);
  void UnsetHardDifficulty() { SetHardDifficulty(false); }
  // The pieces' look of this frame: closeness to the solution (0 .. 1), the feedback's strength (0 off
  // .. 1) and how much of the picture's back faces the camera (0 .. 1); nothing without the material.
  void SetPieceLook(float closeness, float strength, float backView);
  // The picture mesh replaces the pieces and plays the unframe animation; afterwards the glare (when
  // asked) and the end of the grey look.
  void SetUnframeEffect(bool glareOnComplete);
  // The picture mesh replaces the pieces and plays the glare.
  void SetGlareEffect();

 protected:
  void Awake() override;

 private:
  engine::Routine AfterUnframeRoutine(float seconds, bool glare);
  float SceneTime() const;
  // The scene time at which the glare started now has left the picture (infinity when it never does).
  double GlareEndTime() const;
  void ShowPicture();
};

}  // namespace game
