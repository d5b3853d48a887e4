// TutorialStartScreen: the tutorial a newcomer gets instead of the menu (at most two solved puzzles).
//
// One full-screen interface object walks through six screens. On screens 0 to 2 a puzzle of the
// settings' `selfSolvables` solves itself under a title and an explanation; the next button (with a hand
// pointing at it) goes on. Screens 3 to 5 are guided puzzles of `tutorPuzzles`, made with the drag locks
// 1, 2 and 3 (a fixed start pose, one drag direction allowed) and a pointer animation showing where to
// drag; each is stored as a solved puzzle of "pack_0" by the main scene controller, whose completion
// handler runs first. After screens 3 and 4 the next button comes back; the end of screen 5 raises
// `OnTutorialCompleteAction` and the screen removes itself, leaving the last puzzle on screen for the
// result panel (MainSceneController::OnTutorialComplete).
//
// Each change of screen runs behind the panel manager's loader; a tap on the next button while a change
// runs is ignored. A missing or short list, an empty entry or no settings at all fall back to `Default`
// ("fox" of "pack_0"). Texts are "SID_TUTOR_HINT_T_<i>" (title) and "SID_TUTOR_HINT_<i>" (hint).
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/color.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "settings/records/general_settings.h"
#include "settings/records/puzzle_pack_info.h"
#include "settings/records/str_pair.h"

namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace game {

class Prismora;

class TutorialStartScreen : public engine::Component {
 public:
  static constexpr const char* kTemplateName = "TutorialStartScreen";
  static constexpr int kSelfSolvingScreens = 3;
  static constexpr int kScreens = 6;
  // Seconds of the hint's fades on a guided screen.
  static constexpr float kHintFadeSeconds = 0.5f;
  // World height of a self-solving puzzle's centre: raised above the explanation where the view has room.
  static constexpr float kSelfSolvingHeight = 2.5f;
  // The raised picture keeps this many picture sizes between its centre and the view's top edge: half
  // the picture and room for the title above it.
  static constexpr float kSelfSolvingMargin = 0.8f;
  // Local position of the hint on a guided screen: low on a portrait screen, below where the turning
  // pieces reach; on a landscape screen the hint stands in a column of kGuidedHintColumn at the left
  // edge, beside the puzzle, which takes three quarters of the height in the middle.
  static constexpr glm::vec3 kGuidedHintPosition{0, -700, 0};
  static constexpr glm::vec2 kGuidedHintColumn{420, 700};
  static constexpr float kGuidedHintInset = 30;  // from the left edge, canvas units

  engine::Ref<engine::Button> NextButton;               // set in the template
  engine::Ref<engine::CanvasGroup> Group;               // set in the template
  engine::Ref<engine::Text> TitleLabel;                 // set in the template
  engine::Ref<engine::Text> HintLabel;                  // set in the template
  engine::Ref<engine::Animator> HandAnimator;           // set in the template: the hand pointing at the next button
  engine::Ref<engine::Animator> PlumeAnimator;          // set in the template: where to drag
  engine::Color GreenColor{0.208f, 0.722f, 0.455f, 1};  // the next button from the first guided puzzle on
  engine::Ref<engine::Image> InnerImage;                // set in the template
  engine::Ref<engine::GameObject> WhiteImage;           // set in the template
  engine::Ref<engine::Image> ButtonGradient;            // set in the template
  int ScreenIdx = 0;                                    // the index of the next screen to build
  engine::Ref<game::Prismora> CurrentPrismora;          // the puzzle of the current screen
  StrPair Default{engine::SharedString("pack_0"), engine::SharedString("fox")};
  engine::Event<TutorialStartScreen*> OnTutorialCompleteAction;

  // A copy of the general interface's "TutorialStartScreen" under `parent` (null: first under the main
  // canvas, beneath the loader); null when the template is missing or lacks the component (nothing stays).
  static TutorialStartScreen* Create(engine::Engine& engine, engine::Transform* parent);

  // The next button.
  void OnNextClick();
  // Builds screen `i` (0 to 5) at once, without the loader (OnNextClick runs it behind the loader).
  void BuildScreen(int i);
  // The pointer animation for the current `ScreenIdx`: placed for screens 4 and 5, shown and running when
  // `play`, else hidden.
  void ShowPlume(bool play);

  StrPair GetSelfSolvable(int index, const std::shared_ptr<TutorialSettings>& tSettings) const;
  StrPair GetTutorPuzzle(int index, const std::shared_ptr<TutorialSettings>& tSettings) const;

  // The height of a self-solving puzzle for an orthographic view of `halfHeight` world units: at most 2.5,
  // lowered so that a picture of `pictureSize` and the title above it keep inside the view.
  static float SelfSolvingHeight(float halfHeight, float pictureSize);

  // Places the next button (and the hand pointing at it) for the screen's shape: under the hint on a
  // portrait screen, as authored; on a landscape one beside the picture, at the right edge, where the
  // rows under the picture are too short for both the hint and the button.
  void FitToScreenShape();

  // True while a change of screen runs behind the loader.
  bool IsChangingScreen() const { return changing_; }

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine ChangeScreenRoutine();
  void BuildSelfSolvingScreen(int i);
  void BuildGuidedScreen(int i);
  void DestroyCurrentPuzzle();
  void SetHand(bool play);
  void SetHint(const std::string& sid);
  void Unsubscribe();
  std::shared_ptr<TutorialSettings> Settings() const;

  void OnFirstDrag();
  void OnPuzzleSolve(const std::shared_ptr<PrismoraInfo>& puzzleInfo, bool isFast, uint8_t difficulty);
  void OnPuzzleSolveEnd(const std::shared_ptr<PrismoraInfo>& puzzleInfo, bool isFast, uint8_t difficulty);
  void OnTutorialEnd(const std::shared_ptr<PrismoraInfo>& puzzleInfo, bool isFast, uint8_t difficulty);

  // The authored placement of the next button and the hand, taken once; which shape they are placed for.
  struct Placement {
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f};
  };
  bool placementTaken_ = false;
  bool placedForLandscape_ = false;
  Placement authoredButton_, authoredHand_;
  glm::vec2 guidedHintSize_{0.0f};  // the hint's authored size, taken at the first guided screen
  bool changing_ = false;
};

}  // namespace game
