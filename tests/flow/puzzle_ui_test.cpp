// The puzzle screen over a puzzle in play: the hint offer's timing and ad readiness, the two hints
// granted, the ad outcomes, the result panel and its texts, leaving the puzzle, the development H key.
#include "flow/puzzle_ui.h"

#include <gtest/gtest.h>

#include <optional>

#include "content/locale_manager.h"
#include "core/interface_registry.h"
#include "engine/animation/animator.h"
#include "engine/containers/list.h"
#include "engine/log/log_capture.h"
#include "engine/math/euler.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/result_panel.h"
#include "fx/exclamation_vfx.h"
#include "fx/need_click_button.h"
#include "fx/vibration.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_links.h"
#include "services/ad_mediation.h"
#include "services/ad_network_comp.h"
#include "services/ads_manager.h"
#include "services/ads_panels.h"
#include "services/test_ad_network.h"

namespace game {
namespace {

// Stands in for the root manager's puzzle on screen.
struct CurrentPuzzleStub : ICurrentPuzzle {
  // Null stands for no puzzle on screen. MakePuzzle points it at the newest puzzle, and a test
  // that destroys that puzzle and goes on without one has to clear it by hand.
  Prismora* puzzle = nullptr;
  // Offers the stub to the game code as its ICurrentPuzzle for as long as the stub lives, so the
  // screen finds the test's puzzle without a root manager.
  Provision<ICurrentPuzzle> provision{*this};
  Prismora* CurrentPrismora() const override { return puzzle; }
};

// Builds the screen's object tree by hand and keeps raw pointers to its parts. The engine objects
// own the components, so the pointers hold only while the harness stands. Tests act on the screen
// by calling its methods, by pressing buttons directly or by the H key, then step frames and read
// alphas and flags.
class PuzzleUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine& engine = harness.GetEngine();
    engine::Canvas& canvas = engine.CreateObject("Canvas").AddComponent<engine::Canvas>();
    // Every object gets the same rect values, so they lie on top of each other. That does no harm
    // here because the tests call Press() on a button instead of tapping at a position.
    auto place = [&](const char* name, engine::Transform* parent) -> engine::GameObject& {
      return engine::RectTransform::Place(engine.CreateObject(name, parent), {0, 0}, {1, 1}, {0, 0}, {0, 0})
          .GetGameObject();
    };
    engine::GameObject& root = place("PuzzleUI", &canvas.GetTransform());
    screen = &root.AddComponent<PuzzleUI>();
    background = &place("Background", &root.GetTransform()).AddComponent<engine::CanvasGroup>();
    engine::GameObject& back = place("Back", &root.GetTransform());
    back.AddComponent<engine::Image>();
    backButton = &back.AddComponent<engine::Button>();
    backGroup = &back.AddComponent<engine::CanvasGroup>();
    rotate = &place("Rotate", &root.GetTransform()).AddComponent<engine::Image>();
    engine::GameObject& offer = place("Offer", &root.GetTransform());
    offer.AddComponent<engine::Image>();
    hintButton = &offer.AddComponent<engine::Button>();
    offerGroup = &offer.AddComponent<engine::CanvasGroup>();
    slider = &place("Slider", &root.GetTransform()).AddComponent<engine::Slider>();
    // Starts inactive, so a test can tell that a granted hint switched it on and that an ad
    // without a reward left it off.
    slider->GetGameObject().SetActive(false);
    engine::GameObject& resultObject = place("Result", &root.GetTransform());
    result = &resultObject.AddComponent<ResultPanel>();
    result->Group = &resultObject.AddComponent<engine::CanvasGroup>();
    engine::GameObject& goOn = place("GoOn", &resultObject.GetTransform());
    goOn.AddComponent<engine::Image>();
    result->GoToNextPuzzleBtn = &goOn.AddComponent<engine::Button>();
    attention = &goOn.AddComponent<engine::Animator>();
    // Starts disabled, so that finding it enabled after ShowResult proves that the result panel
    // turned it on.
    attention->SetEnabled(false);
    result->GoOnAttention = &goOn.AddComponent<NeedClickButton>();
    result->GoOnAttention->ButtonAnimator = attention;
    engine::GameObject& exclamation = place("Exclamation", &resultObject.GetTransform());
    exclamationLabel = &exclamation.AddComponent<engine::Text>();
    // Starts hidden, because the panel is to show it for a fast solve only.
    exclamation.SetActive(false);
    exclamation.AddComponent<ExclamationVFX>().Label = exclamationLabel;
    result->ExclamationVFX = &exclamation;

    // The references are set before Init, so that whatever Init hooks up already finds its button,
    // groups and panel.
    screen->BackButton = backButton;
    screen->Result = result;
    screen->BackgroundCanvasGroup = background;
    screen->RotateHint = rotate;
    screen->HintAdButton = hintButton;
    screen->HintAdCanvasGroup = offerGroup;
    screen->HintSlider = slider;
    // Replaces the question to the ad network: it writes the arguments down as one string and
    // answers with adReady, which a test can change at any moment. For example ("rewarded",
    // "hint", true, false) is kept as "rewarded/hint online", and a true last argument would add "
    // analytics".
    screen->AdIsReady = [this](std::string_view adType, std::string_view placement, bool hasInternet, bool send) {
      asked = std::string(adType) + "/" + std::string(placement) + (hasInternet ? " online" : "") +
              (send ? " analytics" : "");
      return adReady;
    };
    screen->Init();
    // A request's connection check that never answers: the tests report the outcomes themselves.
    AdsManager::Instance().ConnectionCheck = [](std::function<void(bool)>) -> engine::Routine { co_return; };
  }

  // A puzzle of one easy difficulty with two solution roll angles, on screen.
  Prismora& MakePuzzle() {
    // The engine owns the puzzle object. A second call makes another puzzle and redirects the stub
    // to it, but does not remove the earlier one, so a test that needs only one alive has to
    // destroy it itself.
    engine::GameObject& object = harness.GetEngine().CreateObject("Puzzle");
    harness.GetEngine().CreateObject("Pieces", &object.GetTransform());
    drag = &object.AddComponent<DragAndRotate>();
    Prismora& puzzle = object.AddComponent<Prismora>();
    // The "Pieces" object made above is the only child, so index 0 is the parent of the pieces.
    puzzle.PuzzlePiecesParent = object.GetTransform().GetChild(0);
    auto difficulty = std::make_shared<PuzzleDifficulty>();
    // Has to differ from 0, since the first hint sets it to 0 and the tests use that to tell a
    // granted hint from a refused one.
    difficulty->solutionCount = 4;
    difficulty->rotationDumpCoef = 2;
    auto info = std::make_shared<PrismoraInfo>();
    info->puzzleUID = engine::SharedString("test");
    info->difficulties = MakeRecordList<PuzzleDifficulty>();
    info->difficulties->Add(difficulty);
    EXPECT_TRUE(puzzle.Init(info, 0, 5, false, 0));
    // Set only after Init, so the screen is handed a puzzle that has its info and difficulty.
    current.puzzle = &puzzle;
    return puzzle;
  }

  // Frames of 1/60 s until the offer shows (fully faded in and tappable), at most `limit` seconds.
  std::optional<double> SecondsUntilOfferShows(double limit) {
    // The time is measured from this call and not from the start of the hint routine, so a caller
    // that stepped frames before has to add them. The limit is turned into frames: 4 seconds are
    // 240 steps. No value comes back when the offer did not show in time, which several tests
    // expect.
    const double start = harness.GetEngine().GetClock().Time();
    // Both conditions are needed: the offer has to count as shown, and its alpha has to have
    // reached 1, so the result includes the whole fade.
    if (!harness.StepUntil([&] { return screen->IsHintOfferShown() && offerGroup->GetAlpha() == 1; },
                           static_cast<int>(limit * 60))) {
      return std::nullopt;
    }
    return harness.GetEngine().GetClock().Time() - start;
  }

  // Declared before the stub and therefore destroyed after it, so the stub withdraws its
  // registration while the engine still exists.
  engine::HeadlessHarness harness;
  CurrentPuzzleStub current;
  PuzzleUI* screen = nullptr;
  engine::CanvasGroup* background = nullptr;
  engine::Button* backButton = nullptr;
  engine::CanvasGroup* backGroup = nullptr;
  engine::Image* rotate = nullptr;
  engine::Button* hintButton = nullptr;
  engine::CanvasGroup* offerGroup = nullptr;
  engine::Slider* slider = nullptr;
  ResultPanel* result = nullptr;
  engine::Text* exclamationLabel = nullptr;
  engine::Animator* attention = nullptr;
  // Null until MakePuzzle runs, then the drag component of the newest puzzle.
  DragAndRotate* drag = nullptr;
  // The answer given by the replaced AdIsReady. It is read at the time of the question, so a test
  // may change it after the offer has come up.
  bool adReady = true;
  // The arguments of the last AdIsReady call, empty while nothing has asked.
  std::string asked;
};

TEST_F(PuzzleUITest, ShowResetsTheScreenForANewPuzzle) {
  // Leaves the traces of an earlier puzzle first: a visible result, a used second hint, a faded
  // rotate picture and an inactive screen. Without them the checks below would pass on a Show that
  // resets nothing.
  result->Group->SetAlpha(1);
  screen->CurrentHintType = HintType::SECOND;
  rotate->SetAlpha(0);
  screen->GetGameObject().SetActive(false);
  screen->Show();
  EXPECT_TRUE(screen->GetGameObject().IsActiveSelf());
  EXPECT_EQ(result->Group->GetAlpha(), 0) << "the result is hidden at once";
  EXPECT_FALSE(result->Group->BlocksRaycasts());
  EXPECT_EQ(offerGroup->GetAlpha(), 0);
  EXPECT_FALSE(screen->IsHintOfferShown());
  EXPECT_EQ(screen->CurrentHintType, HintType::NONE);
  EXPECT_EQ(backGroup->GetAlpha(), 0) << "the back button fades in";
  // A little longer than the one-second fades, so the alphas have arrived at 1.
  harness.StepSeconds(1.1);
  EXPECT_FLOAT_EQ(backGroup->GetAlpha(), 1);
  EXPECT_TRUE(backGroup->IsInteractable());
  EXPECT_FLOAT_EQ(background->GetAlpha(), 1);
  EXPECT_FLOAT_EQ(rotate->GetAlpha(), 1);
}

// The offer's timing from the first drag, by first or second offer; it comes whether or not an ad is
// ready, so that a player without ads learns hints exist.
TEST_F(PuzzleUITest, HintOfferTimingWithAndWithoutAReadyAd) {
  struct Case {
    bool isSecondTime;
    bool adReady;
    double offerAfter;  // seconds from the start of the routine to the offer fully shown
    bool rotateHintFades;
  };
  const Case cases[] = {
      {false, true, 4 + PuzzleUI::kFadeSeconds, true},  // 2 s, rotate picture out, 2 s, offer fades in over 1 s
      {false, false, 4 + PuzzleUI::kFadeSeconds, true},
      {true, true, 2 + PuzzleUI::kFadeSeconds, false},  // after a first hint: no rotate picture step
      {true, false, 2 + PuzzleUI::kFadeSeconds, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "second " << c.isSecondTime << ", ad ready " << c.adReady);
    // Each pass gets its own puzzle and a fresh Show, which also brings the rotate picture back to
    // full alpha after a case that faded it out.
    MakePuzzle();
    screen->Show();
    harness.StepSeconds(1.5);  // the screen's fades are done
    // Changed only after the screen's own fades, just before the routine starts, so the routine
    // sees the case's value from its first step.
    adReady = c.adReady;
    screen->StartRoutine(screen->HintForAdRoutine(c.isSecondTime));
    // Stops just short of the first 2 s wait, to catch a routine that fades the rotate picture too
    // early.
    harness.StepSeconds(1.9);
    EXPECT_FLOAT_EQ(rotate->GetAlpha(), 1) << "nothing happens in the first 2 s";
    const std::optional<double> shown = SecondsUntilOfferShows(8);
    ASSERT_TRUE(shown.has_value());
    // The 1.9 s already stepped are added back. For a first offer with a fade of 1 s, the search
    // itself finds the offer after about 3.1 s, which makes 5 s in all. The tolerance of 0.05 s is
    // three frames.
    EXPECT_NEAR(*shown + 1.9, c.offerAfter, 0.05);
    // The comparison works both ways: the picture has to be fully gone after a first offer and
    // must not be gone after a second one.
    EXPECT_EQ(rotate->GetAlpha() == 0, c.rotateHintFades);
    // Takes the offer down before the next case, so that the next measurement cannot find the old
    // offer still showing.
    screen->HideUI();
  }
}

TEST_F(PuzzleUITest, ATapWithoutAReadyAdSaysNoVideoIsAvailableAndKeepsTheOffer) {
  LocaleManager& locale = LocaleManager::Instance();
  // A fresh table with this single text, so the expected message does not depend on the shipped
  // translations.
  locale.CurrentLocaleDictionary = std::make_shared<std::unordered_map<std::string, std::string>>();
  (*locale.CurrentLocaleDictionary)[PuzzleUI::kNoVideoSid] = "No video now";
  // A copy of all the panels, put back right after the tap, because the replacement below refers
  // to the local list `seen`.
  const AdsPanels saved = AdsPanels::Current();
  std::vector<std::string> seen;
  AdsPanels::Current().ShowInfoPanel = [&](const std::string& text) { seen.push_back(text); };
  MakePuzzle();
  screen->Show();
  // The offer still has to come up without a ready ad; readiness matters only when the button is
  // tapped.
  adReady = false;
  screen->StartRoutine(screen->HintForAdRoutine(true));
  ASSERT_TRUE(SecondsUntilOfferShows(4).has_value());
  hintButton->Press();
  AdsPanels::Current() = saved;
  EXPECT_EQ(seen, std::vector<std::string>{"No video now"});
  EXPECT_EQ(asked, "rewarded/hint online") << "the hint placement, connected, no availability event";
  EXPECT_EQ(AdsManager::Instance().RequestAnalytics, nullptr) << "no request starts";
  EXPECT_TRUE(screen->IsHintOfferShown()) << "an ad may be there at the next tap";
  EXPECT_TRUE(hintButton->Interactable());
}

TEST_F(PuzzleUITest, TheSolutionStopsAPendingOffer) {
  MakePuzzle();
  screen->Show();
  screen->StartRoutine(screen->HintForAdRoutine(false));
  // At 3 s a first offer has passed its first wait and is due to be fully shown about 2 s later,
  // so the solution falls in the middle of the routine.
  harness.StepSeconds(3);
  screen->HideUI();
  // The search runs for 5 s, well past the moment when the offer would have been complete, so an
  // empty result means that it was stopped and not merely late.
  EXPECT_FALSE(SecondsUntilOfferShows(5).has_value());
  harness.StepSeconds(1.1);
  EXPECT_FALSE(backButton->GetGameObject().IsActiveSelf()) << "faded away, then made inactive";
  EXPECT_FLOAT_EQ(background->GetAlpha(), 0);
}

TEST_F(PuzzleUITest, AnOfferStartedElsewhereStopsAtTheSolutionToo) {
  // The controller may run the routine on its own object: HideUI still ends it at its next wait.
  MakePuzzle();
  screen->Show();
  // The routine belongs to this other component, so stopping the screen's own routines would not
  // reach it. The routine has to notice by itself that the UI was hidden.
  engine::Component& other = harness.GetEngine().CreateObject("Controller").AddComponent<engine::Component>();
  other.StartRoutine(screen->HintForAdRoutine(true));
  harness.StepSeconds(1);
  screen->HideUI();
  EXPECT_FALSE(SecondsUntilOfferShows(4).has_value());
}

TEST_F(PuzzleUITest, TwoHintsMakeThePuzzleEasierThenTurnAndLockIt) {
  Prismora& puzzle = MakePuzzle();
  harness.StepSeconds(2.5);  // appeared
  // A pose that differs from the second hint's result in x and y, so the turn can be seen: x goes
  // from 80 to 0 and y from 20 to 150, while z stays at 200.
  puzzle.GetTransform().SetRotation(engine::Euler(80, 20, 200));
  screen->Show();
  harness.StepSeconds(1.5);
  // Puts the offer up by hand instead of waiting for the routine, since its timing is tested
  // elsewhere.
  offerGroup->SetAlpha(1);
  offerGroup->SetInteractable(true);

  screen->OnHintAdClick();
  EXPECT_FALSE(hintButton->Interactable()) << "not tappable while the ad runs";
  // The test plays the ad manager here and reports a rewarded ad, as the connection check set up
  // in the fixture never lets a real one start.
  screen->OnFinishAds(true, nullptr);
  EXPECT_EQ(screen->CurrentHintType, HintType::FIRST);
  EXPECT_TRUE(slider->GetGameObject().IsActiveSelf()) << "the progress slider shows";
  EXPECT_EQ(puzzle.DifficultyConfig->solutionCount, 0) << "the roll no longer matters";
  EXPECT_EQ(puzzle.MessTimeUntilSolutionWillBeAvailable, 0);
  EXPECT_EQ(drag->AxisLock, EDragAxisLock::NONE);
  EXPECT_FALSE(screen->IsHintOfferShown()) << "hidden at once";
  EXPECT_TRUE(hintButton->Interactable());
  const std::optional<double> again = SecondsUntilOfferShows(5);
  ASSERT_TRUE(again.has_value()) << "the second offer comes by itself";
  // The first hint starts the routine for the second offer itself, so the timing is that of a
  // second offer: one 2 s wait and the fade, without the rotate picture step.
  EXPECT_NEAR(*again, 2 + PuzzleUI::kFadeSeconds, 0.05);

  screen->OnHintAdClick();
  screen->OnFinishAds(true, nullptr);
  EXPECT_EQ(screen->CurrentHintType, HintType::SECOND);
  EXPECT_EQ(drag->AxisLock, EDragAxisLock::X);
  // One frame passes before the rotation is read back.
  harness.StepFrame();
  const glm::vec3 euler = puzzle.GetTransform().EulerAngles();
  EXPECT_NEAR(euler.x, 0, 0.01);
  EXPECT_NEAR(euler.y, 150, 0.01);
  EXPECT_NEAR(euler.z, 200, 0.01);
  // This searches longer than a further offer would need, which shows that the second hint does
  // not start the routine again.
  EXPECT_FALSE(SecondsUntilOfferShows(5).has_value()) << "no offer after the second hint";
}

TEST_F(PuzzleUITest, AdOutcomesWithoutAReward) {
  Prismora& puzzle = MakePuzzle();
  screen->Show();
  // Sets the three values of a visible, tappable offer directly, so the checks below can tell
  // whether an outcome left them or took them away.
  offerGroup->SetAlpha(1);
  offerGroup->SetInteractable(true);
  offerGroup->SetBlocksRaycasts(true);

  screen->OnHintAdClick();
  // An ad closed early grants nothing but gives the player another try: the same offer stays up
  // and its button works again.
  screen->OnFinishAds(false, nullptr);  // closed before its end
  EXPECT_EQ(screen->CurrentHintType, HintType::NONE);
  EXPECT_FALSE(slider->GetGameObject().IsActiveSelf());
  EXPECT_NE(puzzle.DifficultyConfig->solutionCount, 0);
  EXPECT_TRUE(screen->IsHintOfferShown()) << "the offer stays and can be tapped again";
  EXPECT_TRUE(hintButton->Interactable());

  screen->OnHintAdClick();
  // A cancelled request differs from an ad closed early: the offer goes away and no routine brings
  // it back. The button is still made interactable, so that a later offer can be tapped.
  screen->OnAdCancelled();  // no ad could be shown
  EXPECT_FALSE(screen->IsHintOfferShown());
  EXPECT_TRUE(hintButton->Interactable());
  EXPECT_FALSE(SecondsUntilOfferShows(5).has_value()) << "the offer does not come back by itself";
}

TEST_F(PuzzleUITest, TheAdManagersReportsReachTheScreenOnce) {
  // A watched ad reports (true) then (false); the screen takes the first and has unsubscribed by the second.
  Prismora& puzzle = MakePuzzle();
  screen->Show();
  // The reports are sent through the manager's and the network's own events instead of by calling
  // the screen, so this test covers the subscribing and unsubscribing that the direct calls skip.
  AdNetworkComp* network = AdsManager::Instance().AdNetwork.Get();
  ASSERT_NE(network, nullptr);
  screen->OnHintAdClick();
  network->OnFinishAdsEvent.Invoke(true, nullptr);
  // If the screen were still subscribed, this second report would be taken as the outcome of an ad
  // closed early.
  network->OnFinishAdsEvent.Invoke(false, nullptr);
  EXPECT_EQ(screen->CurrentHintType, HintType::FIRST);
  EXPECT_EQ(puzzle.DifficultyConfig->solutionCount, 0);
  AdsManager::Instance().OnAdLoadCancelled.Invoke();  // a later request elsewhere that fails
  EXPECT_TRUE(hintButton->Interactable());
  // Resets the hint to NONE, so that the check at the end of the second half can tell a wrongly
  // granted hint from the one granted above.
  screen->Show();

  // An ad that could not be shown hides the offer; a later rewarded ad elsewhere grants nothing.
  offerGroup->SetAlpha(1);
  offerGroup->SetInteractable(true);
  screen->OnHintAdClick();
  AdsManager::Instance().OnAdLoadCancelled.Invoke();
  EXPECT_FALSE(screen->IsHintOfferShown());
  // Reports a reward after the cancellation. A subscription left over from the tap would turn it
  // into a free hint.
  network->OnFinishAdsEvent.Invoke(true, nullptr);
  EXPECT_EQ(screen->CurrentHintType, HintType::NONE) << "not subscribed any more";
}

TEST_F(PuzzleUITest, ResultPanelShowsWithTheExclamationOnlyForAFastSolve) {
  LocaleManager& locale = LocaleManager::Instance();
  locale.CurrentLocaleDictionary = std::make_shared<std::unordered_map<std::string, std::string>>();
  (*locale.CurrentLocaleDictionary)["SID_UI_EXCLAMATION"] = "Great!,Excellent!,Amazing!";
  // The fast case comes first on purpose: the second pass uses the same panel and so also proves
  // that an exclamation left over from the first one is hidden.
  for (const bool fast : {true, false}) {
    SCOPED_TRACE(fast ? "fast" : "not fast");
    screen->Show();
    // Switched off so that the check after ShowResult proves the panel switches it on again.
    result->GoToNextPuzzleBtn->GetGameObject().SetActive(false);
    screen->ShowResult(fast);
    EXPECT_TRUE(result->GoToNextPuzzleBtn->GetGameObject().IsActiveSelf());
    EXPECT_EQ(result->ExclamationVFX->IsActiveSelf(), fast);
    if (fast) {
      const std::string& shown = exclamationLabel->GetText();
      // The text is a comma-separated list and one entry of it is shown. Any of the three is
      // accepted, so the test does not depend on which one is picked.
      EXPECT_TRUE(shown == "Great!" || shown == "Excellent!" || shown == "Amazing!") << shown;
    }
    harness.StepSeconds(1.1);
    EXPECT_FLOAT_EQ(result->Group->GetAlpha(), 1);
    EXPECT_TRUE(result->Group->IsInteractable());
  }
}

// The share's message names where the picture went, says it was handed on, or that it failed, in the
// table in use.
TEST_F(PuzzleUITest, TheShareMessageSaysWhereThePictureWent) {
  LocaleManager& locale = LocaleManager::Instance();
  locale.CurrentLocaleDictionary = std::make_shared<std::unordered_map<std::string, std::string>>();
  (*locale.CurrentLocaleDictionary)[ResultPanel::kSharedSavedSid] = "Saved to {0}";
  (*locale.CurrentLocaleDictionary)[ResultPanel::kSharedHandedSid] = "Handed on";
  (*locale.CurrentLocaleDictionary)[ResultPanel::kShareFailedSid] = "Not shared";
  // The outcome has three forms: a path with a name fills {0} in the saved text, an empty path
  // counts as success without a known place, and a failure gives the fixed text without its reason
  // ("disk full" does not appear).
  const struct {
    engine::Result<std::filesystem::path> outcome;
    std::string message;
  } cases[] = {
      {std::filesystem::path("/home/p/Pictures/prismora-20270104-060000.png"),
       "Saved to /home/p/Pictures/prismora-20270104-060000.png"},
      {std::filesystem::path(), "Handed on"},
      {engine::Failure("disk full"), "Not shared"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResultPanel::ShareMessage(c.outcome), c.message);
}

TEST_F(PuzzleUITest, GoOnAndBackLetThePuzzleDisappearThenGoOn) {
  struct Case {
    const char* name;
    bool finished;
  };
  // Both ways out of the puzzle have to behave the same, so the checks do not look at the flag.
  for (const Case c : {Case{"back", false}, Case{"go on", true}}) {
    SCOPED_TRACE(c.name);
    Prismora& puzzle = MakePuzzle();
    harness.StepSeconds(2.5);
    int wentOn = 0;
    screen->ReturnToMenu(c.finished, [&] { ++wentOn; });
    // Together the two steps fix the moment of the callback: not yet after 0.05 s, but exactly
    // once by 0.15 s.
    harness.StepSeconds(0.05);
    EXPECT_EQ(wentOn, 0) << "0.1 s into the disappearance";
    harness.StepSeconds(0.1);
    EXPECT_EQ(wentOn, 1);
    EXPECT_GT(puzzle.GetTransform().LocalScale().x, 1.0f) << "the puzzle grows away";
    // Removes the puzzle before the next case makes its own, with a frame for the removal to take
    // effect.
    engine::Destroy(puzzle.GetGameObject());
    harness.StepFrame();
  }
  // The last puzzle was destroyed in the loop, so the stub's pointer must not be used again. Null
  // also sets up the last check, where no frame is stepped and the callback therefore has to run
  // inside the call.
  current.puzzle = nullptr;
  int wentOn = 0;
  screen->ReturnToMenu(true, [&] { ++wentOn; });
  EXPECT_EQ(wentOn, 1) << "without a puzzle the menu comes at once";
}

// Counts the default vibrations while it lives.
struct VibrationCounter : IVibrationDevice {
  int count = 0;
  // Makes the counter the vibration device for its own lifetime, so a local variable in a test is
  // enough to put it in place and take it away again.
  Provision<IVibrationDevice> provision{*this};
  void Vibrate(int, int) override { ++count; }
};

TEST_F(PuzzleUITest, TheGoOnButtonStopsItsAnimationVibratesAndCallsBack) {
  VibrationCounter vibrations;
  // Switched on explicitly, so that the count does not depend on the setting's earlier value.
  Vibration::IsOn = true;
  int calls = 0;
  // Set before the panel is shown, so it is in place when the button is pressed.
  result->SetCallback([&] { ++calls; });
  screen->ShowResult(false);
  EXPECT_TRUE(attention->IsEnabled()) << "the go-on button asks for attention";
  harness.StepSeconds(1.1);  // tappable once faded in
  result->GoToNextPuzzleBtn->Press();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(vibrations.count, 1);
  // The press has to undo what ShowResult did, or the animation would go on while the puzzle
  // leaves.
  EXPECT_FALSE(attention->IsEnabled()) << "off for good once pressed";
}

// H is the player's key for the offer: through the ad, like a tap, and only while the offer shows. With
// the development keys it grants a hint at once.
TEST_F(PuzzleUITest, TheHKeyAsksForTheHintAdLikeTheOfferAndGrantsOnlyWithDevelopmentKeys) {
  struct Case {
    const char* name;
    bool offerShown;
    bool devKeys;
    // Whether pressing H should open an ad request. With the development keys it must not, as the
    // hint is then granted without any ad.
    bool requestStarts;
    HintType granted;
  };
  const Case cases[] = {
      {"before the offer", false, false, false, HintType::NONE},
      {"offer shown", true, false, true, HintType::NONE},
      {"development keys", false, true, false, HintType::FIRST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prismora& puzzle = MakePuzzle();
    screen->Show();
    if (c.offerShown) {
      // Uses the routine of a second offer because it is shorter; the H key makes no difference
      // between the two.
      screen->StartRoutine(screen->HintForAdRoutine(true));
      ASSERT_TRUE(SecondsUntilOfferShows(4).has_value());
    }
    // A static switch, so it is on only around the key press and goes back to false before the
    // checks. Otherwise it would reach the next case and other tests.
    PuzzleUI::DevKeys = c.devKeys;
    harness.PressKey(engine::Key::H);
    // The key press is handled during a frame, so its effect can be checked only after this step.
    harness.StepFrame();
    PuzzleUI::DevKeys = false;
    EXPECT_EQ(AdsManager::Instance().RequestAnalytics != nullptr, c.requestStarts);
    EXPECT_EQ(screen->CurrentHintType, c.granted);
    // The difficulty has to change exactly when a hint was granted, which catches a hint that is
    // counted but not applied, and the reverse.
    EXPECT_EQ(puzzle.DifficultyConfig->solutionCount == 0, c.granted != HintType::NONE) << "never free without them";
    // In the case that opens a request, the unanswered connection check would keep it pending for
    // good. Hiding the UI has to end it, or the next case would start with a request already open.
    screen->HideUI();  // ends a request under way
    EXPECT_EQ(AdsManager::Instance().RequestAnalytics, nullptr);
    engine::Destroy(puzzle.GetGameObject());
    harness.StepFrame();
  }
}

// The result panel after a solve, by the hint's state at the solution: nothing of the hint stays, nothing
// of it can start, and an ad on screen at the solution grants nothing when it ends.
TEST_F(PuzzleUITest, TheResultAfterASolveByHintState) {
  // The stages in the order a player passes through them. Each case stops at one of them and then
  // solves the puzzle there.
  enum class State { NONE, OFFER_SHOWN, AD_REQUESTED, AD_SHOWING, HINT_ACTIVE };
  struct Case {
    const char* name;
    State state;
    HintType hintAfter;
  };
  const Case cases[] = {
      {"no hint", State::NONE, HintType::NONE},
      {"offer shown", State::OFFER_SHOWN, HintType::NONE},
      {"ad requested", State::AD_REQUESTED, HintType::NONE},
      {"ad showing", State::AD_SHOWING, HintType::NONE},
      {"hint active", State::HINT_ACTIVE, HintType::FIRST},
  };
  // The test drives the ad itself, through IsShowing, Close and the ad's length, so it needs the
  // concrete test network behind the service. The check below ends the test if another one is
  // installed.
  auto* network =
      dynamic_cast<engine::TestAdNetwork*>(&harness.GetEngine().Service<engine::AdMediationService>().Sdk());
  ASSERT_NE(network, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so the count of messages at the end covers this case alone.
    engine::LogCapture log;
    Prismora& puzzle = MakePuzzle();
    screen->Show();
    // Only these two cases need an ad on screen. For AD_REQUESTED the check stays unanswered,
    // which holds the request at the point before its ad starts.
    const bool answerConnection = c.state == State::AD_SHOWING || c.state == State::HINT_ACTIVE;
    AdsManager::Instance().ConnectionCheck = [&answerConnection](std::function<void(bool)> answer) -> engine::Routine {
      if (answerConnection) answer(true);
      co_return;
    };
    harness.StepSeconds(1.5);  // the test network has its ad loaded
    if (c.state != State::NONE) {
      screen->StartRoutine(screen->HintForAdRoutine(true));
      ASSERT_TRUE(SecondsUntilOfferShows(4).has_value());
    }
    if (c.state != State::NONE && c.state != State::OFFER_SHOWN) hintButton->Press();
    // No frame is stepped after the press: the check answers at once, so the ad has to be on
    // screen already.
    if (c.state == State::AD_SHOWING) {
      ASSERT_TRUE(network->IsShowing());
    }
    if (c.state == State::HINT_ACTIVE) {
      // Slightly longer than the ad, so that closing it counts as watched and the first hint is
      // granted.
      harness.StepSeconds(network->GetSettings().adSeconds + 0.1);
      network->Close();  // watched to its end
      harness.StepFrame();
      ASSERT_TRUE(slider->GetGameObject().IsActiveSelf());
    }

    screen->HideUI();  // the solution
    // Only an ad already on screen keeps its request past the solution. The pending request is
    // ended by HideUI, and with an active hint the request was over before.
    EXPECT_EQ(AdsManager::Instance().RequestAnalytics != nullptr, c.state == State::AD_SHOWING)
        << "a request whose ad has not started ends";
    harness.StepSeconds(2.5);
    screen->ShowResult(false);
    harness.StepSeconds(6);  // the completion's length: long enough for a second offer and the test ad
    // For AD_SHOWING the ad is still up here and reports its end only now, long after the
    // solution. This is the late report that must grant nothing.
    if (network->IsShowing()) network->Close();
    harness.StepFrame();

    EXPECT_EQ(offerGroup->GetAlpha(), 0) << "the offer is gone";
    EXPECT_FALSE(offerGroup->BlocksRaycasts()) << "its edge takes no tap";
    EXPECT_FALSE(screen->IsHintOfferShown());
    EXPECT_FALSE(slider->GetGameObject().IsActiveSelf()) << "no hint view over the result";
    EXPECT_FLOAT_EQ(result->Group->GetAlpha(), 1);
    EXPECT_EQ(screen->CurrentHintType, c.hintAfter) << "an ad ending after the solution grants nothing";
    // The message is logged once for the ad that outlived the solution and in no other case, so
    // the ignored reward leaves a trace.
    EXPECT_EQ(log.Count(engine::LogLevel::INFO, PuzzleUI::kAdAfterSolveMessage),
              c.state == State::AD_SHOWING ? 1u : 0u);
    // Tries both ways of asking for an ad, the button and the key. Press() is called although the
    // offer is hidden, so the refusal cannot rest on visibility alone.
    hintButton->Press();
    harness.PressKey(engine::Key::H);
    harness.StepFrame();
    EXPECT_EQ(AdsManager::Instance().RequestAnalytics, nullptr) << "no ad can start for the solved puzzle";
    EXPECT_FALSE(network->IsShowing());

    engine::Destroy(puzzle.GetGameObject());
    // The puzzle is destroyed above, so the stub must not hand it out during the next frame.
    current.puzzle = nullptr;
    harness.StepFrame();
  }
}

}  // namespace
}  // namespace game
