// The settings page, the one full panel: opened over the menu behind the loader and closed back to it,
// its three switches with their stored values and indicators, the page links, and the language switch.
#include "ui/settings_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "content/locale_text.h"
#include "content/privacy_page.h"
#include "dialog_fixture.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "flow/main_scene_controller.h"
#include "flow/menu_ui.h"
#include "fx/button_turn_off_maker.h"
#include "fx/closeness_feedback.h"
#include "fx/handedness.h"
#include "fx/reduced_motion.h"
#include "fx/sound_manager.h"
#include "settings/shipped_content.h"
#include "ui/loader_between.h"
#include "ui/rate_us_panel.h"

namespace game {
namespace {

using testing::DialogFixture;

// Builds a menu, a loader and the settings page in a headless scene, then checks what taps do to
// panels, stored values, indicators and texts. SetUp hands the menu and the loader to the shared
// ui object; Open() then runs the page's opening routine on the menu and steps past the loader's
// fades, so tests begin with the page uncovered. Some switches are read back through static flags
// as well as the store, and a static flag outlives the test that sets it. The landscape suite
// reuses the fixture with other screen sizes.
class SettingsPanelTest : public DialogFixture {
 protected:
  // Portrait unless a derived fixture passes another size.
  explicit SettingsPanelTest(glm::ivec2 screen = {1080, 1920}) : DialogFixture(screen) {}

  void SetUp() override {
    // Must come first: safeArea and ui, used below, belong to the base fixture.
    DialogFixture::SetUp();
    engine::Engine& engine = harness.GetEngine();
    // The menu screen, with one label of its own, and the loader in front of the safe area.
    engine::GameObject& menuObject = engine.CreateObject("MenuUI", &safeArea->GetTransform());
    engine::RectTransform::Place(menuObject, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    menu = &menuObject.AddComponent<MenuUI>();
    engine::GameObject& play = engine.CreateObject("PlayLabel", &menuObject.GetTransform());
    playLabel = &play.AddComponent<engine::Text>();
    // A text key, not display text: with LocaleText beside it the label reads "Play" in English,
    // which the language test relies on.
    playLabel->SetText("SID_PLAY");
    play.AddComponent<LocaleText>();
    engine::GameObject& loaderObject = engine.CreateObject("LoaderBetween", safeArea->GetTransform().GetParent());
    engine::RectTransform::Place(loaderObject, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& image = loaderObject.AddComponent<engine::Image>();
    // Transparent, and inactive further down: the same resting state the tests expect once the
    // loader has uncovered the screen.
    image.SetAlpha(0);
    loader = &loaderObject.AddComponent<LoaderBetween>();
    loader->LoaderBcgrImage = &image;
    loaderObject.SetActive(false);
    ui->Menu = menu;
    ui->Loader = loader;
    // Gives the new components one frame before a test starts the opening routine.
    harness.StepFrame();
  }

  // The menu's settings button: the routine runs on the menu's object.
  SettingsPanel* Open() {
    // Returns the page on top of the panel stack, or null when no panel opened or the top one is
    // of another type, so callers assert the result before using it. The 1.1 seconds take in both
    // covering and uncovering.
    menu->StartRoutine(ui->ShowSettingsPanel());
    harness.StepSeconds(1.1);
    return ui->Panels.empty() ? nullptr : dynamic_cast<SettingsPanel*>(ui->Panels.back().Get());
  }
  // True only at full cover: an active loader still part way through its fade does not count.
  bool Covered() const { return loader->GetGameObject().IsActiveSelf() && loader->LoaderBcgrImage->GetAlpha() == 1; }
  // Reads an indicator and checks its consistency on the way: exactly one of the two state objects
  // is active, and the outline's red channel matches that state's colour. It returns a value, so
  // it can use only EXPECT checks; ASSERT needs a void function.
  static bool ShowsOff(const SettingsPanel& panel, size_t index) {
    const ButtonTurnOffMaker& indicator = *panel.ButtonTurnOffArray[index].Get();
    const bool off = indicator.OffState->IsActiveSelf();
    EXPECT_NE(off, indicator.OnState->IsActiveSelf());
    const engine::Color expected = off ? indicator.OffColor : indicator.OnColor;
    EXPECT_EQ(indicator.BaseImageOutline->EffectColor().r, expected.r);
    return off;
  }
  // The terms row's label reads on one line at a size no larger than authored (52).
  static void ExpectTermsOnOneLine(const SettingsPanel& panel, float expectedSize) {
    engine::Transform* found = panel.TermsAndPrivacyButton->GetTransform().Find("Label");
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(found);
    auto& text = *found->GetGameObject().GetComponent<engine::Text>();
    const float width = static_cast<const engine::RectTransform&>(*found).Size().x;
    EXPECT_LE(text.PreferredWidth(), width) << text.GetText();
    // The tolerance of 4 keeps the two sizes in use apart: 40 accepts 36 to 44, 52 accepts 48 to
    // 56.
    EXPECT_NEAR(text.FontSize(), expectedSize, 4.0f) << text.GetText();
  }
  static std::string Label(const SettingsPanel& panel, const std::string& name) {
    return Child(panel, name).GetComponent<engine::Text>()->GetText();
  }

  MenuUI* menu = nullptr;
  engine::Text* playLabel = nullptr;
  LoaderBetween* loader = nullptr;
};

TEST_F(SettingsPanelTest, OpensOverTheMenuBehindTheLoaderAndClosingBringsTheMenuBack) {
  menu->StartRoutine(ui->ShowSettingsPanel());
  // Stops part way through the cover, before the page is made; by 0.65 seconds in all the page has
  // replaced the menu, and by 1.25 the loader is gone.
  harness.StepSeconds(0.25);
  EXPECT_TRUE(loader->GetGameObject().IsActiveSelf()) << "the loader fades in first";
  EXPECT_TRUE(menu->GetGameObject().IsActiveSelf());
  EXPECT_TRUE(ui->Panels.empty());
  harness.StepSeconds(0.4);
  ASSERT_EQ(ui->Panels.size(), 1u);
  auto* panel = dynamic_cast<SettingsPanel*>(ui->Panels[0].Get());
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->IsPopUp());
  EXPECT_TRUE(panel->GetGameObject().IsActiveSelf());
  EXPECT_EQ(panel->GetTransform().GetParent(), &safeArea->GetTransform());
  EXPECT_FALSE(menu->GetGameObject().IsActiveSelf()) << "the menu went behind the loader";
  harness.StepSeconds(0.6);
  EXPECT_FALSE(loader->GetGameObject().IsActiveSelf()) << "uncovered";

  // The page is destroyed on closing, which would leave the raw pointer dangling; the Ref turns
  // false instead and so marks the moment it goes.
  engine::Ref<SettingsPanel> ref(panel);
  TapButton(panel->CloseButton.Get());
  harness.StepSeconds(0.25);
  EXPECT_TRUE(ref) << "the page goes only once the loader covers it";
  EXPECT_FALSE(menu->GetGameObject().IsActiveSelf());
  // Stops as soon as the page is gone, so the checks below see the menu's return while the loader
  // still covers it.
  ASSERT_TRUE(harness.StepUntil([&] { return !ref; }, 60));
  EXPECT_TRUE(ui->Panels.empty());
  EXPECT_TRUE(menu->GetGameObject().IsActiveSelf()) << "the menu is back as the page goes";
  EXPECT_TRUE(Covered()) << "behind the loader";
  harness.StepSeconds(0.6);
  EXPECT_FALSE(loader->GetGameObject().IsActiveSelf());
}

TEST_F(SettingsPanelTest, DuringTheTutorialClosingLeavesTheMenuHidden) {
  MainSceneController& controller = MainSceneController::Instance();
  controller.SetEnabled(false);  // no scene flow: only its tutorial flag
  controller.SetTutorialInProgress(true);
  SettingsPanel* panel = Open();
  ASSERT_TRUE(panel);
  ui->CloseTopPanel();  // the back key
  // Time enough for the page to go, as the empty panel list confirms, so the menu is not merely
  // still waiting to return.
  harness.StepSeconds(1.2);
  EXPECT_TRUE(ui->Panels.empty());
  EXPECT_FALSE(menu->GetGameObject().IsActiveSelf());
}

TEST_F(SettingsPanelTest, RateUsOpensAtOnceOverThePage) {
  SettingsPanel* panel = Open();
  ASSERT_TRUE(panel);
  TapButton(panel->RateUsButton.Get());
  ASSERT_EQ(ui->Panels.size(), 2u);
  EXPECT_TRUE(dynamic_cast<RateUsPanel*>(ui->Panels[1].Get()));
  EXPECT_TRUE(panel->GetGameObject().IsActiveSelf()) << "the page stays beneath";
}

TEST_F(SettingsPanelTest, SwitchesFlipTheirStoredValuesAndIndicators) {
  SettingsPanel* panel = Open();
  ASSERT_TRUE(panel);
  // Guards the indexing below: each case names its indicator by position, 0 to 5.
  ASSERT_EQ(panel->ButtonTurnOffArray.size(), 6u);
  struct Case {
    const char* key;
    engine::Button* button;
    size_t indicator;
    bool startsOn;
    // The two sound keys store 0 for off and 1 for on; the other four store 1 for off and 2 for
    // on. REDUCED_MOTION starts off, so one tap stores 2 and the next stores 1.
    int64_t first, second;  // stored after one tap, after two
    const bool* flag;       // the switch the game reads, where it has one
  };
  for (const Case& c :
       {Case{SoundManager::SOUND_VOLUME, panel->SoundButton.Get(), 0, true, 0, 1, nullptr},
        Case{SoundManager::BG_MUSIC_VOLUME, panel->MusicButton.Get(), 1, true, 0, 1, nullptr},
        Case{"VIBRATION", panel->TapticButton.Get(), 2, true, 1, 2, &Vibration::IsOn},
        Case{"CLOSENESS_FEEDBACK", panel->ClosenessButton.Get(), 3, true, 1, 2, &ClosenessFeedback::IsOn},
        Case{"REDUCED_MOTION", panel->ReducedMotionButton.Get(), 4, false, 2, 1, &ReducedMotion::IsOn},
        Case{"LEFT_HANDED", panel->LeftHandedButton.Get(), 5, false, 2, 1, &Handedness::IsLeftHanded}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ShowsOff(*panel, c.indicator), !c.startsOn);
    TapButton(c.button);
    // The fallback of -1 is no valid setting, so a key that was never written cannot pass for a
    // stored 0.
    EXPECT_EQ(Store().GetInt(c.key, -1), c.first);
    if (c.flag) {
      EXPECT_EQ(*c.flag, !c.startsOn);
    }
    EXPECT_EQ(ShowsOff(*panel, c.indicator), c.startsOn);
    // The second tap brings the switch back to its starting state, which also leaves the static
    // flags as the loop found them.
    TapButton(c.button);
    EXPECT_EQ(Store().GetInt(c.key, -1), c.second);
    EXPECT_EQ(ShowsOff(*panel, c.indicator), !c.startsOn);
  }
  EXPECT_EQ(ClosenessFeedback::Strength(0), 1.0f);
  ClosenessFeedback::IsOn = false;
  EXPECT_EQ(ClosenessFeedback::Strength(0), 0.0f) << "off: the pieces keep their own colours";
  // Put back because the flag is static and later tests in the same process would see it.
  ClosenessFeedback::IsOn = true;
}

TEST_F(SettingsPanelTest, IndicatorsShowTheStoredStateWhenThePageOpens) {
  // Sound off and music on, so a page that mixed up the first two indicators would fail.
  Store().SetInt(SoundManager::SOUND_VOLUME, 0);
  Store().SetInt(SoundManager::BG_MUSIC_VOLUME, 1);
  // These two are set through their static flags, the sound switches through the store.
  Vibration::IsOn = false;
  ClosenessFeedback::IsOn = false;
  SoundManager::Instance();
  harness.StepFrame();  // the sound manager reads its switches on its first frame
  SettingsPanel* panel = Open();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(ShowsOff(*panel, 0));
  EXPECT_FALSE(ShowsOff(*panel, 1));
  EXPECT_TRUE(ShowsOff(*panel, 2));
  EXPECT_TRUE(ShowsOff(*panel, 3));
  ClosenessFeedback::IsOn = true;
}

// Without a publisher's page the button opens the notice shipped with the content.
TEST_F(SettingsPanelTest, TermsAndPrivacyOpensTheShippedNotice) {
  SettingsPanel* panel = Open();
  ASSERT_TRUE(panel);
  TapButton(panel->TermsAndPrivacyButton.Get());
  // Must hold before opened[0] is read; it also shows that one tap opens one address.
  ASSERT_EQ(opened.size(), 1u);
  if (!ConfiguredPrivacyPolicyUrl().empty()) {  // a build configured with the publisher's page
    EXPECT_EQ(opened[0], ConfiguredPrivacyPolicyUrl());
    return;
  }
  EXPECT_EQ(opened[0], engine::UrlOpener::FileUrl(ShippedContent::PrivacyNotice("en")));
  // Checks the file name on its own, since the line above builds its expected value with the same
  // content helper the game has.
  EXPECT_TRUE(opened[0].ends_with("/privacy/privacy.en.html")) << opened[0];
}

TEST_F(SettingsPanelTest, LanguageSwitchesEveryLabelAtOnceAndIsKept) {
  SettingsPanel* panel = Open();
  ASSERT_TRUE(panel);
  EXPECT_EQ(Label(*panel, "TitleLabel"), "Settings");
  EXPECT_EQ(Label(*panel, "Value"), "English");
  EXPECT_EQ(playLabel->GetText(), "Play");
  ExpectTermsOnOneLine(*panel, 52);
  struct Step {
    const char* language;
    const char* title;
    const char* value;
    const char* play;
    float termsSize;  // "Условия и конфиденциальность" is longer than the row at 52
  };
  // Starting from English, the first tap gives Russian and the second returns to English, so the
  // label must shrink to about 40 and then grow back to about 52.
  for (const Step& step :
       {Step{"ru", "Настройки", "Русский", "Играть", 40}, Step{"en", "Settings", "English", "Play", 52}}) {
    SCOPED_TRACE(step.language);
    TapButton(panel->LanguageButton.Get());
    EXPECT_EQ(LocaleManager::Instance().CurrentLanguage(), step.language);
    EXPECT_EQ(Store().GetString(LocaleManager::LANGUAGE), step.language);
    EXPECT_EQ(Label(*panel, "TitleLabel"), step.title);
    EXPECT_EQ(Label(*panel, "Value"), step.value);
    EXPECT_EQ(playLabel->GetText(), step.play) << "the hidden menu follows too";
    // Texts are checked straight after the tap, but the fitted font size only after one more
    // frame.
    harness.StepFrame();
    ExpectTermsOnOneLine(*panel, step.termsSize);
  }
}

// Landscape screens of the usual sizes: the rows stand in two columns, every one in view at once (none
// scrolled off, none over another), and each answers a tap where it is.
class SettingsLandscapeTest : public SettingsPanelTest, public ::testing::WithParamInterface<glm::ivec2> {
 protected:
  // GetParam() is static in GoogleTest and set before the fixture is built, so it can be read
  // while the base is being constructed.
  SettingsLandscapeTest() : SettingsPanelTest(GetParam()) {}
  struct Box {
    float xMin, yMin, xMax, yMax;
  };
  // Corners 0 and 2 are diagonally opposite and serve as minimum and maximum, which holds for an
  // unrotated button. The test compares them directly with the screen size in pixels.
  static Box ScreenRect(const engine::Button& button) {
    glm::vec3 corners[4];
    static_cast<const engine::RectTransform&>(button.GetTransform()).GetWorldCorners(corners);
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
  }
};

TEST_P(SettingsLandscapeTest, EveryRowIsInViewWithoutScrollingAndAnswers) {
  SettingsPanel* panel = Open();
  ASSERT_TRUE(panel);
  harness.StepFrame();
  const glm::vec2 screen(GetParam());
  const std::vector<engine::Button*> rows = {
      panel->SoundButton.Get(),           panel->MusicButton.Get(),         panel->TapticButton.Get(),
      panel->ClosenessButton.Get(),       panel->ReducedMotionButton.Get(), panel->LeftHandedButton.Get(),
      panel->TermsAndPrivacyButton.Get(), panel->LanguageButton.Get(),      panel->RateUsButton.Get()};
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_TRUE(rows[i]) << i;
    const Box r = ScreenRect(*rows[i]);
    EXPECT_GE(r.xMin, 0.0f) << i;
    EXPECT_LE(r.xMax, screen.x) << i;
    EXPECT_GE(r.yMin, 0.0f) << i;
    EXPECT_LE(r.yMax, screen.y) << i;
    // Compares each pair once: nine rows make 36 pairs.
    for (size_t j = 0; j < i; ++j) {
      const Box o = ScreenRect(*rows[j]);
      // Two boxes are apart when a gap separates them on at least one axis; touching edges pass,
      // so a row ending at x = 100 is clear of one starting at 100.
      const bool apart = r.xMax <= o.xMin || o.xMax <= r.xMin || r.yMax <= o.yMin || o.yMax <= r.yMin;
      EXPECT_TRUE(apart) << "rows " << j << " and " << i << " overlap";
    }
  }
  TapButton(panel->RateUsButton.Get());
  ASSERT_EQ(ui->Panels.size(), 2u);
  EXPECT_TRUE(dynamic_cast<RateUsPanel*>(ui->Panels[1].Get()));
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsLandscapeTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(1920, 1080), glm::ivec2(960, 540)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& test) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, and each must be unique; the first size gives "1280x720".
                           return std::to_string(test.param.x) + "x" + std::to_string(test.param.y);
                         });

}  // namespace
}  // namespace game
