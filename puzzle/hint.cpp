#include "puzzle/hint.h"

#include "core/interface_registry.h"
#include "engine/assets/component_registry.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_links.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Hint, engine::Field("HintSlider", &Hint::HintSlider));

void Hint::Initialize() {
  const ICurrentPuzzle* current = Find<ICurrentPuzzle>();
  Puzzle = current ? current->CurrentPrismora() : nullptr;
  IsInitialized = true;
}

void Hint::OnEnable() {
  if (!IsInitialized) Initialize();
}

void Hint::OnDisable() { IsInitialized = false; }

void Hint::Update() {
  if (!IsInitialized) return;
  game::Prismora* puzzle = Puzzle.Get();
  engine::Slider* slider = HintSlider.Get();
  // The slider is shown only while a puzzle exists; a puzzle gone meanwhile leaves it as it is.
  if (!puzzle || !slider) return;
  slider->SetValue(puzzle->GetSolutionProgress());
}

}  // namespace game
