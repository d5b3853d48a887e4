// The general interface bundle as the game ships it: every dialog and the tutorial screen instantiate
// from the built bundle without a complaint in the log and carry, under the exact names the panels'
// components are wired to, the objects those components need, in their starting state. Every label
// reads a string id in the bundle's font, which covers Cyrillic. The template preview opens a template
// of the built content, translated, and refuses bad names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/locale_manager.h"
#include "engine/assets/bundle.h"
#include "engine/assets/text_asset.h"
#include "engine/log/log_capture.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "settings/binary_serializer.h"
#include "ui/template_preview.h"
#include "ui/ui_safe_area.h"

namespace {

// The macro is a string literal set by the build, joined to "/content" at compile time. The tests
// read the built content from there, so it has to be built before they run.
const std::filesystem::path kContent = PRISMORA_BINARY_DIR "/content";

// The check is an expectation because the assertion macros of GoogleTest can only be used in
// functions that return void. A bundle that does not open is therefore returned as null, and
// callers have to test for it.
std::shared_ptr<engine::AssetBundle> OpenGeneralUi() {
  auto bundle = engine::AssetBundle::LoadFromFile(kContent / "bundles" / "general_ui");
  EXPECT_TRUE(bundle) << "build the content: ninja prismora_content";
  return bundle;
}

std::shared_ptr<game::LocaleData> EnglishTable() {
  std::ifstream in(kContent / "resources" / "Locale_en.bytes", std::ios::binary);
  // Reads the file byte by byte up to its end. The extra parentheses around the first iterator are
  // needed: without them the line would declare a function instead of a vector.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return game::BinarySerializer::FromByteArray<game::LocaleData>(bytes);
}

// Walks the tree from the given object down, the object itself included. Inactive children are
// visited too, so parts that start hidden are found, and the multimap keeps objects of the same
// name apart, which lets a test insist on exactly one.
void Collect(engine::Transform& transform, std::multimap<std::string, engine::GameObject*>& out) {
  out.emplace(transform.GetGameObject().GetName(), &transform.GetGameObject());
  for (size_t i = 0; i < transform.ChildCount(); ++i) Collect(*transform.GetChild(i), out);
}

enum class Kind { Object, Rect, Image, Text, Button, Slider };

// One object a future component is wired to: its name, what it must carry, whether it starts active.
struct Part {
  const char* name;
  Kind kind;
  // Compared with the object's own flag, not with its state in the hierarchy. Parts that their
  // panel shows later, such as StarFill_0, are listed with false.
  bool active = true;
};

// Gives the word for the failure message. The switch has no default, so a compiler that checks
// enum switches can point out a kind added without a name; the return after it covers values
// outside the enum.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Object:
      return "object";
    case Kind::Rect:
      return "rectangle";
    case Kind::Image:
      return "image";
    case Kind::Text:
      return "text";
    case Kind::Button:
      return "button";
    case Kind::Slider:
      return "slider";
  }
  return "?";
}

// True if the object has the component its kind stands for. Object asks for nothing beyond
// existing. As with the names, a new kind needs its own case here, or it falls through to false.
bool Carries(const engine::GameObject& object, Kind kind) {
  switch (kind) {
    case Kind::Object:
      return true;
    case Kind::Rect:
      return object.GetComponent<engine::RectTransform>() != nullptr;
    case Kind::Image:
      return object.GetComponent<engine::Image>() != nullptr;
    case Kind::Text:
      return object.GetComponent<engine::Text>() != nullptr;
    case Kind::Button:
      return object.GetComponent<engine::Button>() != nullptr;
    case Kind::Slider:
      return object.GetComponent<engine::Slider>() != nullptr;
  }
  return false;
}

// Puts the two objects every pop-up shares ahead of its own parts. InnerPanel must stay the first
// entry: the dimming test recognises a pop-up by the name at the front of its list.
std::vector<Part> PopUp(std::vector<Part> own) {
  own.insert(own.begin(), {{"InnerPanel", Kind::Rect}, {"BcgrImage", Kind::Image}});
  return own;
}

const std::map<std::string, std::vector<Part>>& RequiredParts() {
  // Built once, on the first call, and shared by the tests that loop over the templates. A dialog
  // added here is picked up by those loops, which check its parts, its texts, its font and the
  // size of its buttons. Names must match the bundle letter for letter, including those that begin
  // with a small letter.
  static const std::map<std::string, std::vector<Part>> parts = {
      {"SettingsPanel",
       {{"CloseButton", Kind::Button},
        {"SoundButton", Kind::Button},
        {"MusicButton", Kind::Button},
        {"TapticButton", Kind::Button},
        {"ButtonTurnOff_0", Kind::Rect},
        {"ButtonTurnOff_1", Kind::Rect},
        {"ButtonTurnOff_2", Kind::Rect},
        {"TermsAndPrivacyButton", Kind::Button},
        {"LanguageButton", Kind::Button},
        {"RateUsButton", Kind::Button}}},
      {"InfoPanel", PopUp({{"CloseButton", Kind::Button}, {"InfoLabel", Kind::Text}})},
      {"FileChooserPanel", PopUp({{"TitleLabel", Kind::Text},
                                  {"FolderLabel", Kind::Text},
                                  {"EmptyLabel", Kind::Text, false},
                                  {"CloseButton", Kind::Button},
                                  {"UpButton", Kind::Button, false},
                                  {"Rows", Kind::Rect},
                                  {"RowTemplate", Kind::Button, false}})},
      {"RateUsPanel", PopUp({{"CloseButton", Kind::Button},
                             {"RateButton", Kind::Button},
                             {"StarButtons", Kind::Rect},
                             {"StarButton_0", Kind::Button},
                             {"StarButton_1", Kind::Button},
                             {"StarButton_2", Kind::Button},
                             {"StarButton_3", Kind::Button},
                             {"StarButton_4", Kind::Button},
                             {"StarFill_0", Kind::Image, false},
                             {"StarFill_1", Kind::Image, false},
                             {"StarFill_2", Kind::Image, false},
                             {"StarFill_3", Kind::Image, false},
                             {"StarFill_4", Kind::Image, false}})},
      {"TermsPanel",
       PopUp({{"TermsLinkButton", Kind::Button}, {"PolicyLinkButton", Kind::Button}, {"AcceptButton", Kind::Button}})},
      {"WaitForAdsPanel", PopUp({{"CloseButton", Kind::Button}})},
      {"DownloadBundlesPanel", PopUp({{"packNameLabel", Kind::Text},
                                      {"questionLabel", Kind::Text},
                                      {"percentageLabel", Kind::Text, false},
                                      {"downloadSlider", Kind::Slider, false},
                                      {"yesButton", Kind::Button},
                                      {"noButton", Kind::Button},
                                      {"stopDownloadButton", Kind::Button, false}})},
      {"ChooseDifficultyPanel", PopUp({{"DiffLabel", Kind::Text},
                                       {"CloseButton", Kind::Button},
                                       {"OkButton", Kind::Button},
                                       {"Buttons", Kind::Rect},
                                       {"Button_0", Kind::Button},
                                       {"Button_1", Kind::Button},
                                       {"Button_2", Kind::Button},
                                       {"GoldenImages", Kind::Rect},
                                       {"GoldenImage_0", Kind::Image},
                                       {"GoldenImage_1", Kind::Image},
                                       {"GoldenImage_2", Kind::Image}})},
      {"TutorialStartScreen",
       {{"nextButton", Kind::Button},
        {"TitleLabel", Kind::Text},
        {"HintLabel", Kind::Text},
        {"HandAnimator", Kind::Rect},
        {"PlumeAnimator", Kind::Rect, false},
        {"InnerImage", Kind::Image},
        {"WhiteImage", Kind::Image, false},
        {"ButtonGradient", Kind::Image}}},
  };
  return parts;
}

// A copy of one template of the built bundle under a canvas of the reference size, laid out by a frame.
struct Copy {
  // Declared first and so destroyed last: root and the pointers in objects refer to objects that
  // live in this harness's engine.
  engine::HeadlessHarness harness;
  std::shared_ptr<engine::AssetBundle> bundle = OpenGeneralUi();
  // Stays null if the bundle does not open, the template is missing or it cannot be instantiated.
  // The constructor has no other way to report this, so each test asserts root before it uses the
  // copy.
  engine::GameObject* root = nullptr;
  std::multimap<std::string, engine::GameObject*> objects;
  std::vector<engine::LogEntry> complaints;  // warnings and errors while making and showing it

  // `translate`: with the localization manager, so that the labels show their texts; without it they
  // keep their authored string ids (and their LocaleText logs that the manager is missing).
  explicit Copy(const std::string& name, bool translate = true) {
    if (!bundle) return;
    // Covers loading the template, making the copy and the frames after it, and ends with the
    // constructor. What a test does to the copy later does not add to the complaints.
    engine::LogCapture log;
    auto document = bundle->LoadAsset<engine::TemplateDocument>(name);
    if (!document) return;
    // The labels translate themselves through the localization manager, as in the game.
    if (translate) game::LocaleManager::Instance().InitLocaleDictionary(EnglishTable());
    auto& canvas = harness.GetEngine().CreateObject("Canvas").AddComponent<engine::Canvas>();
    // By now the table has been set, if it was asked for, so labels that translate themselves as
    // they come to life find their texts.
    root = engine::Instantiate(harness.GetEngine(), *document, *bundle, &canvas.GetTransform());
    // Sizes and positions are read by the tests, so the layout has to have run; the frames also
    // let the components do their first update and log what they miss.
    harness.StepFrames(2);
    for (const engine::LogEntry& entry : log.Entries()) {
      if (entry.level != engine::LogLevel::INFO) complaints.push_back(entry);
    }
    // Collected after the frames, so the map shows the copy as it stands once its components have
    // run.
    if (root) Collect(root->GetTransform(), objects);
  }

  // Returns null for an unknown name. If several objects share the name it returns just one of
  // them, so a test that cares must check the count.
  engine::GameObject* Find(const std::string& name) const {
    auto found = objects.find(name);
    return found == objects.end() ? nullptr : found->second;
  }
  // The object named so; a missing one fails the test (as an exception) rather than crashing it.
  engine::GameObject& Get(const std::string& name) const {
    engine::GameObject* object = Find(name);
    if (!object) throw std::runtime_error("no object named " + name);
    return *object;
  }
};

// Checks each template in three steps: it appears without warnings or errors, its root fills the
// 1080 by 1920 reference screen, and each part in its list exists once, with the right component
// and in the right starting state.
TEST(GeneralUi, EveryTemplateInstantiatesCleanlyWithTheObjectsItsComponentNeeds) {
  for (const auto& [name, parts] : RequiredParts()) {
    SCOPED_TRACE(name);
    Copy copy(name);
    ASSERT_TRUE(copy.root);
    EXPECT_EQ(copy.root->GetName(), name + "(Clone)");
    // Complaints become separate failures, so one run shows all of them for a template instead of
    // stopping at the first.
    for (const engine::LogEntry& entry : copy.complaints) {
      // The tutorial screen asks the catalogue for its first puzzle on its first frame; this test has none.
      if (name == "TutorialStartScreen" && entry.text.rfind("PrismoraInfo ", 0) == 0) continue;
      ADD_FAILURE() << entry.level << ": " << entry.text;
    }
    auto* rootRect = copy.root->GetComponent<engine::RectTransform>();
    ASSERT_TRUE(rootRect);
    EXPECT_EQ(rootRect->Size(), glm::vec2(1080, 1920)) << "the root covers the screen it opens over";
    for (const Part& part : parts) {
      SCOPED_TRACE(part.name);
      // This has to be an assertion: the next line dereferences what Find returns, which is null
      // when the count is zero. Two objects of one name would also fail, since it would be unclear
      // which of them gets wired.
      ASSERT_EQ(copy.objects.count(part.name), 1u) << "exactly one object named so";
      const engine::GameObject& object = *copy.Find(part.name);
      EXPECT_TRUE(Carries(object, part.kind)) << "is not a " << KindName(part.kind);
      EXPECT_EQ(object.IsActiveSelf(), part.active);
    }
  }
}

// Uses the English table. A label that still begins with SID_ has kept its authored id, either
// because the table lacks that id or because the label was not translated.
TEST(GeneralUi, EveryLabelShowsTheTextOfItsStringId) {
  for (const auto& [name, parts] : RequiredParts()) {
    SCOPED_TRACE(name);
    Copy copy(name);
    ASSERT_TRUE(copy.root);
    int translated = 0;
    for (const auto& [objectName, object] : copy.objects) {
      const auto* text = object->GetComponent<engine::Text>();
      // Labels hidden by themselves or by a parent are passed over, as they show the player
      // nothing in this state.
      if (!text || !object->IsActiveInHierarchy()) continue;
      // Searching backwards from position 0 can only match at the very start, so an id in the
      // middle of a sentence would not count.
      EXPECT_NE(text->GetText().rfind("SID_", 0), 0u) << objectName << " shows its id " << text->GetText();
      ++translated;
    }
    // Guards against a pass that checked nothing: a template whose labels were all missing or
    // hidden would otherwise get through the loop.
    EXPECT_GT(translated, 0);
  }
}

TEST(GeneralUi, PopUpsDimTheWholeScreenBehindACentredBox) {
  for (const auto& [name, parts] : RequiredParts()) {
    // PopUp puts InnerPanel at the front, so this leaves out the settings panel and the tutorial
    // screen, which have no dimmer of this kind.
    if (parts.front().name != std::string("InnerPanel")) continue;
    SCOPED_TRACE(name);
    Copy copy(name);
    ASSERT_TRUE(copy.root);
    engine::GameObject& dimmer = copy.Get("BcgrImage");
    engine::GameObject& box = copy.Get("InnerPanel");
    // Both must be direct children of the root. The sibling indices compared next say something
    // about drawing order only between children of one parent.
    ASSERT_EQ(&dimmer.GetTransform().GetParent()->GetGameObject(), copy.root);
    ASSERT_EQ(&box.GetTransform().GetParent()->GetGameObject(), copy.root);
    // Siblings are drawn in order, so the lower index lies underneath. The other way round, the
    // dark image would cover the box.
    EXPECT_LT(dimmer.GetTransform().GetSiblingIndex(), box.GetTransform().GetSiblingIndex()) << "drawn under the box";
    const engine::Color dim = dimmer.GetComponent<engine::Image>()->GetColor();
    EXPECT_EQ(glm::vec3(dim.r, dim.g, dim.b), glm::vec3(0)) << "black";
    // Any opacity from about 0.5 to 0.7 is accepted, so the shade can be adjusted a little without
    // touching the test.
    EXPECT_NEAR(dim.a, 0.6f, 0.1f);
    EXPECT_TRUE(dimmer.GetComponent<engine::Image>()->IsRaycastTarget()) << "takes the touches meant for the screen";
    EXPECT_EQ(dimmer.GetComponent<engine::RectTransform>()->Size(), glm::vec2(1080, 1920));
    auto* boxRect = box.GetComponent<engine::RectTransform>();
    EXPECT_EQ(boxRect->AnchoredPosition(), glm::vec2(0)) << "centred";
    // Narrower than the screen, so that some of the dimmed background stays visible at the sides.
    EXPECT_LT(boxRect->Size().x, 1080.0f);
    ASSERT_TRUE(box.GetComponent<engine::Image>());
    EXPECT_EQ(box.GetComponent<engine::Image>()->Shape(), engine::ImageShape::RoundedRectangle);
  }
}

// Texts the player reads are string ids (or empty), in the bundle's font, big enough to read on a phone;
// every button is big enough to hit.
TEST(GeneralUi, LabelsAreStringIdsInTheBundleFontAndControlsAreReadable) {
  auto bundle = OpenGeneralUi();
  ASSERT_TRUE(bundle);
  // Copy opens the bundle for itself, so the fonts are compared by key further down and not by
  // pointer.
  auto font = bundle->LoadAsset<engine::Font>("DejaVuSans");
  ASSERT_TRUE(font);
  for (const auto& entry : RequiredParts()) {
    SCOPED_TRACE(entry.first);
    // Made without translation, because the test is about the authored ids. The labels then log
    // that the manager is missing, so the complaints of this copy are not looked at.
    Copy copy(entry.first, false);
    ASSERT_TRUE(copy.root);
    // The argument includes inactive objects. Labels and buttons that start hidden, such as
    // percentageLabel or stopDownloadButton, have to meet the same rules as the visible ones.
    for (const engine::Text* text : copy.root->GetComponentsInChildren<engine::Text>(true)) {
      const std::string& where = text->GetGameObject().GetName();
      EXPECT_TRUE(text->GetText().empty() || text->GetText().rfind("SID_", 0) == 0) << where << ": " << text->GetText();
      ASSERT_TRUE(text->GetFont()) << where;
      EXPECT_EQ(text->GetFont()->Key(), font->Key()) << where << ": the bundle's font";
      EXPECT_GE(text->FontSize(), 44.0f) << where;
    }
    for (const engine::Button* button : copy.root->GetComponentsInChildren<engine::Button>(true)) {
      const glm::vec2 size = button->GetGameObject().GetComponent<engine::RectTransform>()->Size();
      // The smaller side decides, so a wide but flat button fails. The sizes are in units of the
      // 1080 by 1920 reference screen, after layout.
      EXPECT_GE(std::min(size.x, size.y), 120.0f) << button->GetGameObject().GetName();
    }
  }
}

// Each block makes its own copy of one panel and checks arrangements that the list of parts cannot
// express: order, parentage and initial state.
TEST(GeneralUi, PanelsStartInTheStateTheirComponentsExpect) {
  {
    Copy rate("RateUsPanel");
    ASSERT_TRUE(rate.root);
    // Stars lowest first under StarButtons, each with its own fill inside.
    const engine::Transform& stars = rate.Get("StarButtons").GetTransform();
    // The number of children is asserted before the loop takes them by index.
    ASSERT_EQ(stars.ChildCount(), 5u);
    for (size_t i = 0; i < 5; ++i) {
      const engine::GameObject& star = stars.GetChild(i)->GetGameObject();
      EXPECT_EQ(star.GetName(), "StarButton_" + std::to_string(i));
      // Compares parents by address, so that fill number i has to sit in star number i. A fill
      // under a neighbouring star would light up the wrong one.
      EXPECT_EQ(&rate.Get("StarFill_" + std::to_string(i)).GetTransform().GetParent()->GetGameObject(), &star);
      if (i > 0) {
        // Positions must grow with the index, so that the order of the children is also the order
        // from left to right on the screen.
        EXPECT_GT(star.GetTransform().LocalPosition().x, stars.GetChild(i - 1)->LocalPosition().x);
      }
    }
    EXPECT_FALSE(rate.Get("RateButton").GetComponent<engine::Button>()->Interactable()) << "no rating without a star";
  }
  {
    Copy difficulty("ChooseDifficultyPanel");
    ASSERT_TRUE(difficulty.root);
    const engine::Transform& buttons = difficulty.Get("Buttons").GetTransform();
    ASSERT_EQ(buttons.ChildCount(), 3u) << "one button per difficulty";
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(buttons.GetChild(i)->GetGameObject().GetComponent<engine::Button>());
  }
  {
    Copy settings("SettingsPanel");
    ASSERT_TRUE(settings.root);
    for (const char* name : {"SoundButton", "MusicButton", "TapticButton"}) {
      SCOPED_TRACE(name);
      engine::GameObject& button = settings.Get(name);
      EXPECT_TRUE(button.GetComponent<engine::Outline>()) << "the outline the on/off indicator colours";
      engine::Transform* indicator = nullptr;
      // Takes the child by the beginning of its name and leaves the number open, so the test does
      // not fix which indicator belongs to which button.
      for (size_t i = 0; i < button.GetTransform().ChildCount(); ++i) {
        engine::Transform* child = button.GetTransform().GetChild(i);
        if (child->GetGameObject().GetName().rfind("ButtonTurnOff_", 0) == 0) indicator = child;
      }
      ASSERT_TRUE(indicator) << "the indicator sits on its button";
      // The indicator starts with OnState shown and OffState hidden, and both must exist as its
      // children before their flags are read.
      engine::Transform* on = indicator->Find("OnState");
      engine::Transform* off = indicator->Find("OffState");
      ASSERT_TRUE(on && off);
      EXPECT_TRUE(on->GetGameObject().IsActiveSelf());
      EXPECT_FALSE(off->GetGameObject().IsActiveSelf());
    }
    // The settings panel has no dimmer, so the image on its root has to hide the screen beneath.
    // For that it must be fully opaque, hence the exact alpha of 1.
    auto* page = settings.root->GetComponent<engine::Image>();
    ASSERT_TRUE(page) << "a full panel hides the screen beneath";
    EXPECT_EQ(page->GetColor().a, 1.0f);
  }
  {
    Copy tutorial("TutorialStartScreen");
    ASSERT_TRUE(tutorial.root);
    EXPECT_TRUE(tutorial.root->GetComponent<engine::CanvasGroup>()) << "the screen's own visibility";
    EXPECT_TRUE(tutorial.Get("HandAnimator").GetComponentInChildren<engine::Image>()) << "the hand picture";
    // PlumeAnimator starts inactive, so the search has to be told to include inactive objects; for
    // the hand above the default is enough.
    EXPECT_TRUE(tutorial.Get("PlumeAnimator").GetComponentInChildren<engine::Image>(true));
    const engine::Transform& next = tutorial.Get("nextButton").GetTransform();
    // The three images must be direct children of the button, not merely somewhere below it, since
    // the parent itself is compared.
    for (const char* part : {"InnerImage", "WhiteImage", "ButtonGradient"}) {
      EXPECT_EQ(tutorial.Get(part).GetTransform().GetParent(), &next) << part << " belongs to the next button";
    }
  }
}

// The bundle's font opens from its bytes: nothing is written, so it works with no usable temporary folder.
TEST(GeneralUi, TheBundleFontOpensFromMemoryAndCoversLatinAndCyrillic) {
  engine::testing::TempDir dir("font-test");
  // The path names an ordinary file. With TMPDIR pointing at it, an attempt to create a temporary
  // file inside would fail, and a font that needed one could not load.
  const std::filesystem::path notAFolder = dir.Path() / "tmp";
  std::ofstream(notAFolder) << "a file where the temporary folder should be";
  const char* saved = std::getenv("TMPDIR");
  // The value is copied before setenv runs, because the pointer from getenv may no longer be valid
  // afterwards. From then on the pointer only tells whether the variable was set at all.
  const std::string previous = saved ? saved : "";
  setenv("TMPDIR", notAFolder.c_str(), 1);
  std::shared_ptr<engine::Font> font;
  {
    // The bundle lives only in this block and is released before any glyph is drawn, so the font
    // must keep the bytes it needs by itself.
    auto bundle = OpenGeneralUi();
    ASSERT_TRUE(bundle);
    engine::LogCapture log;
    font = bundle->LoadAsset<engine::Font>("DejaVuSans");
    EXPECT_TRUE(log.Entries().empty());
  }
  // Puts the environment back as it was for the tests that follow. A variable that was not set
  // before is removed, since an empty value is not the same as none.
  saved ? setenv("TMPDIR", previous.c_str(), 1) : unsetenv("TMPDIR");
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->InMemory());
  EXPECT_TRUE(font->Path().empty());
  engine::LogCapture log;
  engine::GlyphAtlas atlas;
  EXPECT_TRUE(atlas.Metrics(*font, 48).valid);
  // Two Latin letters and four Cyrillic ones. The ё is worth its own place: its code, U+0451, lies
  // outside the unbroken run from А to я, so a font or a range that covers just that run would
  // miss it.
  for (char32_t letter : {U'A', U'z', U'Ж', U'я', U'ё', U'Й'}) {
    EXPECT_TRUE(atlas.GetGlyph(*font, 48, letter).valid) << static_cast<uint32_t>(letter);
  }
  // The first entry is read only when the check fails, and then there is one, so the index is
  // valid.
  EXPECT_TRUE(log.Entries().empty()) << log.Entries()[0].text;
  // The single entry is the file made above. Anything more would be something the font loader left
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "nothing was written";
}

// Loads the same template in two languages, then builds the Russian one in a scene and follows the
// text down to the label on the screen.
TEST(TemplatePreview, ShowsATemplateOfTheBuiltContentInTheChosenLanguage) {
  auto englishLoaded = game::LoadTemplatePreview(kContent, "general_ui/InfoPanel", "en");
  ASSERT_TRUE(englishLoaded) << englishLoaded.Error();
  auto russianLoaded = game::LoadTemplatePreview(kContent, "general_ui/InfoPanel", "ru");
  ASSERT_TRUE(russianLoaded) << russianLoaded.Error();
  const std::shared_ptr<game::TemplatePreview> english = *englishLoaded, russian = *russianLoaded;
  // Both tables must have the id before at() is used, which throws for a missing key. That the two
  // texts differ is what makes the later comparison prove the choice of language.
  ASSERT_TRUE(english->texts.count("SID_NO_INTERNET") && russian->texts.count("SID_NO_INTERNET"));
  EXPECT_NE(english->texts.at("SID_NO_INTERNET"), russian->texts.at("SID_NO_INTERNET"));

  engine::HeadlessHarness harness;
  engine::GameObject* copy = nullptr;
  // The function runs when the scene is loaded, not here. It fills copy through the captured
  // reference, so copy stays null until LoadScene has succeeded.
  harness.RegisterScene("preview", [&](engine::Scene& scene) { copy = game::BuildTemplatePreview(scene, *russian); });
  // Starts after both previews are loaded, so the check at the end is about building the scene and
  // its first frames.
  engine::LogCapture log;
  ASSERT_TRUE(harness.LoadScene("preview"));
  harness.StepFrames(2);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetName(), "InfoPanel(Clone)");
  // Climbs from the copy upwards. The expected nesting is a canvas, in it the safe area, and in
  // that the panel.
  engine::Transform* safeArea = copy->GetTransform().GetParent();
  ASSERT_TRUE(safeArea);
  EXPECT_TRUE(safeArea->GetGameObject().GetComponent<game::UISafeArea>()) << "under a safe-area root, as in the game";
  ASSERT_TRUE(safeArea->GetParent());
  EXPECT_TRUE(safeArea->GetParent()->GetGameObject().GetComponent<engine::Canvas>());
  const engine::Text* info =
      copy->GetTransform().Find("InnerPanel/InfoLabel")->GetGameObject().GetComponent<engine::Text>();
  EXPECT_EQ(info->GetText(), russian->texts.at("SID_NO_INTERNET"));
  for (const engine::LogEntry& entry : log.Entries()) {
    EXPECT_EQ(entry.level, engine::LogLevel::INFO) << entry.text;
  }
}

// The four labels are a known id, a known id on an inactive object one level deeper, an id the
// table lacks and a plain text.
TEST(TemplatePreview, TranslatesInactiveLabelsAndLeavesUnknownIdsAndPlainTexts) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::GameObject& root = engine.CreateObject("Root");
  // The return type is spelled out because a lambda would otherwise deduce a plain value and try
  // to copy the label instead of handing back the one in the scene.
  auto makeLabel = [&](const char* name, const char* text, engine::Transform* parent) -> engine::Text& {
    auto& label = engine.CreateObject(name, parent).AddComponent<engine::Text>();
    label.SetText(text);
    return label;
  };
  engine::Text& known = makeLabel("Known", "SID_A", &root.GetTransform());
  engine::Text& hidden = makeLabel("Hidden", "SID_B", &known.GetTransform());
  hidden.GetGameObject().SetActive(false);
  engine::Text& unknown = makeLabel("Unknown", "SID_C", &root.GetTransform());
  engine::Text& plain = makeLabel("Plain", "A", &root.GetTransform());
  // The table has an entry for "A" on purpose. The plain label must still read "A", which shows
  // that having a matching key is not enough to be translated. "SID_C" has no entry and keeps its
  // id.
  game::TranslateLabels(root, {{"SID_A", "Один"}, {"SID_B", "Два"}, {"A", "not an id"}});
  EXPECT_EQ(known.GetText(), "Один");
  EXPECT_EQ(hidden.GetText(), "Два");
  EXPECT_EQ(unknown.GetText(), "SID_C");
  EXPECT_EQ(plain.GetText(), "A");
}

// Each case pairs a bad name or language with a piece of the expected message. They go from
// malformed names, which must have the form BUNDLE/NAME without steps to a parent folder, through
// bundles and templates that do not exist, to the language.
TEST(TemplatePreview, RefusesBadNamesWithTheReason) {
  struct Case {
    const char* name;
    const char* language;
    const char* reason;
  };
  for (const Case& c :
       {Case{"InfoPanel", "en", "BUNDLE/NAME"}, Case{"general_ui/../x", "en", "BUNDLE/NAME"},
        Case{"../general_ui", "en", "BUNDLE/NAME"}, Case{"no_such_bundle/InfoPanel", "en", "cannot be opened"},
        Case{"general_ui/NoSuchPanel", "en", "has no template NoSuchPanel"},
        Case{"general_ui/pack_0", "en", "has no template pack_0"},
        Case{"general_ui/InfoPanel", "xx", "no locale table"},
        Case{"general_ui/InfoPanel", "../en", "not a language code"}}) {
    SCOPED_TRACE(c.name);
    const auto loaded = game::LoadTemplatePreview(kContent, c.name, c.language);
    // The error may be read only when loading has failed, so this check has to stop the test
    // otherwise.
    ASSERT_FALSE(loaded);
    // Only a part of the message is compared, so the rest of its wording can change while the
    // reason stays recognisable.
    EXPECT_NE(loaded.Error().find(c.reason), std::string::npos) << loaded.Error();
  }
}

}  // namespace
