/*
 * Builds a gallery of interface elements on one canvas: a column of samples at the top and a
 * scrolling list at the bottom. DemoBuilder creates the objects and hands their texts to
 * UiDemoController, which keeps each text with a function that words it in either language. A
 * language switch, a click or a volume change updates some state and then calls Apply, which words
 * all labels again. The controller is therefore created before the builder and before any label.
 */
#include "demo/ui_demo_scene.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"

namespace engine {

namespace {

constexpr Color kBackground{0.94f, 0.95f, 0.97f, 1};
constexpr Color kInk{0.13f, 0.15f, 0.2f, 1};
constexpr Color kAccent{0.2f, 0.45f, 0.9f, 1};
constexpr Color kCard{1, 1, 1, 1};

// English and Russian of one text; the controller swaps them.
struct Phrase {
  // Add keeps these pointers and not a copy of the characters, so they must outlive the labels;
  // the demo passes string literals.
  const char* en;
  const char* ru;
};

// Keeps the localized labels and the demo's small behaviours.
class UiDemoController : public Component {
 public:
  struct Label {
    Ref<Text> text;
    // Called again on each Apply, so it can read live values such as the slider's position or the
    // last click.
    std::function<std::string(bool russian)> make;
  };

  // Registers a fixed pair of wordings. The phrase is captured by value, so the caller's temporary
  // may go away.
  void Add(Text& text, Phrase phrase) {
    labels_.push_back({&text, [phrase](bool ru) { return std::string(ru ? phrase.ru : phrase.en); }});
    Apply();
  }
  // Registers a wording that is computed each time. Add calls the function at once through Apply,
  // so whatever it reads must be ready before the call.
  void Add(Text& text, std::function<std::string(bool)> make) {
    labels_.push_back({&text, std::move(make)});
    Apply();
  }
  void ToggleLanguage() {
    russian_ = !russian_;
    Apply();
  }
  void Apply() {
    for (Label& label : labels_) {
      // A label whose text object no longer resolves is skipped and stays in the list.
      if (Text* text = label.text.Get()) text->SetText(label.make(russian_));
    }
  }
  bool IsRussian() const { return russian_; }
  // Keeps both wordings, so a later language switch can also translate the last click.
  void SetClicked(std::string en, std::string ru) {
    clickedEn_ = std::move(en);
    clickedRu_ = std::move(ru);
    Apply();
  }
  const std::string& Clicked(bool ru) const { return ru ? clickedRu_ : clickedEn_; }

 private:
  std::vector<Label> labels_;
  bool russian_ = false;
  std::string clickedEn_ = "-";
  std::string clickedRu_ = "-";
};

// Shorthand for creating interface objects. It holds references to the scene and the controller
// and is needed only during building. Most methods return the component they add, so the caller
// can adjust it or attach a handler.
class DemoBuilder {
 public:
  DemoBuilder(Scene& scene, UiDemoController& controller) : scene_(scene), controller_(controller) {}

  // Anchors are fractions of the parent. Where they differ, the size is added to the stretch
  // between them: {0, 0} to {1, 1} with size {0, 0} fills the parent, and a negative size leaves a
  // margin.
  RectTransform& Rect(const std::string& name, Transform* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                      glm::vec2 size, glm::vec2 anchored = glm::vec2(0.0f), glm::vec2 pivot = glm::vec2(0.5f)) {
    return RectTransform::Place(scene_.CreateObject(name, parent), anchorMin, anchorMax, size, anchored, pivot);
  }
  // A fixed-size element for layout groups.
  RectTransform& Item(const std::string& name, Transform* parent, glm::vec2 size) {
    return Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size);
  }
  Image& Panel(RectTransform& rect, Color color, ImageShape shape = ImageShape::RoundedRectangle, float radius = 28) {
    auto& image = rect.GetGameObject().AddComponent<Image>();
    image.SetColor(color);
    image.SetShape(shape);
    image.SetCornerRadius(radius);
    return image;
  }
  Text& Label(RectTransform& rect, Phrase phrase, float size, Color color, TextAnchor alignment) {
    auto& text = rect.GetGameObject().AddComponent<Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetAlignment(alignment);
    // Lets pointer events pass through to what lies behind, such as the button under its caption.
    text.SetRaycastTarget(false);
    // Sets the first wording at once; from here on the controller owns the string, and a direct
    // SetText would be lost at the next Apply.
    controller_.Add(text, phrase);
    return text;
  }
  // A stretched label filling `parent`.
  Text& FillLabel(Transform& parent, Phrase phrase, float size, Color color) {
    RectTransform& rect = Rect("Label", &parent, {0, 0}, {1, 1}, {0, 0});
    return Label(rect, phrase, size, color, TextAnchor::MiddleCenter);
  }
  Button& MakeButton(Transform* parent, glm::vec2 size, Phrase phrase, Color color = kAccent) {
    // Named after the English wording, so the object's name stays the same when the language
    // changes.
    RectTransform& rect = Item(std::string("Button ") + phrase.en, parent, size);
    Panel(rect, color);
    auto& button = rect.GetGameObject().AddComponent<Button>();
    FillLabel(rect, phrase, 44, Color::White());
    return button;
  }
  HorizontalLayoutGroup& Row(Transform* parent, float spacing) {
    // Created without a parent and attached at the end, once its layout settings are in place.
    GameObject& object = scene_.CreateObject("Row", nullptr);
    auto& row = object.AddComponent<HorizontalLayoutGroup>();
    row.SetSpacing(spacing);
    // Without forced expansion the children keep their own sizes and the row does not stretch them
    // apart.
    row.SetChildForceExpandWidth(false);
    row.SetChildForceExpandHeight(false);
    row.SetChildAlignment(TextAnchor::MiddleCenter);
    // Sizes the row to its content: two buttons of 470 with a spacing of 52 make it 992 wide,
    // close to the 1000 of the titles and sliders.
    auto& fitter = object.AddComponent<ContentSizeFitter>();
    fitter.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    object.GetTransform().SetParent(parent, false);
    return row;
  }
  Text& SectionTitle(Transform* parent, Phrase phrase) {
    RectTransform& rect = Item("Title", parent, {1000, 60});
    return Label(rect, phrase, 40, kInk, TextAnchor::MiddleLeft);
  }

  Scene& scene_;
  UiDemoController& controller_;
};

// Shared by the click handlers. The log line uses the English name whatever language is shown, and
// it must come before the strings are moved away.
void Clicked(UiDemoController& controller, std::string en, std::string ru) {
  Log::Info("ui-demo: clicked " + en);
  controller.SetClicked(std::move(en), std::move(ru));
}

void BuildUiDemo(Scene& scene) {
  GameObject& root = scene.CreateObject("Canvas");
  auto& canvas = root.AddComponent<Canvas>();
  canvas.SetMatchWidthOrHeight(0.5f);
  auto& controller = root.AddComponent<UiDemoController>();
  DemoBuilder b(scene, controller);
  Transform* top = &canvas.GetTransform();

  b.Panel(b.Rect("Background", top, {0, 0}, {1, 1}, {0, 0}), kBackground, ImageShape::Rectangle);

  // Everything above the list is one vertical column.
  RectTransform& column = b.Rect("Column", top, {0, 1}, {1, 1}, {0, 0}, {0, -30}, {0.5f, 1});
  auto& columnLayout = column.GetGameObject().AddComponent<VerticalLayoutGroup>();
  columnLayout.SetSpacing(22);
  columnLayout.SetChildAlignment(TextAnchor::UpperCenter);
  columnLayout.SetChildForceExpandWidth(false);
  columnLayout.SetChildForceExpandHeight(false);
  // The column hangs from the canvas's top edge by a pivot at its own top, so the height set here
  // grows downwards.
  column.GetGameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  Transform* col = &column;

  // Title and language switch.
  HorizontalLayoutGroup& header = b.Row(col, 40);
  b.Label(b.Item("Heading", &header.GetTransform(), {700, 110}), {"UI gallery", "Галерея интерфейса"}, 64, kInk,
          TextAnchor::MiddleLeft);
  // The pair is crossed on purpose: the button names the language it switches to, so it reads
  // "Русский" while the interface is English.
  Button& language = b.MakeButton(&header.GetTransform(), {260, 100}, {"Русский", "English"}, kInk);
  // The captured controller sits on the canvas that contains these buttons, so the reference fits
  // their shared lifetime.
  language.OnClick().Add([&controller] { controller.ToggleLanguage(); });

  // Buttons in rows of two, as the gallery lays them out.
  b.SectionTitle(col, {"Buttons", "Кнопки"});
  HorizontalLayoutGroup& row1 = b.Row(col, 52);
  Button& play = b.MakeButton(&row1.GetTransform(), {470, 120}, {"Play", "Играть"});
  play.OnClick().Add([&controller] { Clicked(controller, "Play", "Играть"); });
  Button& settings = b.MakeButton(&row1.GetTransform(), {470, 120}, {"Settings", "Настройки"}, {0.3f, 0.65f, 0.35f, 1});
  settings.OnClick().Add([&controller] { Clicked(controller, "Settings", "Настройки"); });
  HorizontalLayoutGroup& row2 = b.Row(col, 52);
  Button& locked = b.MakeButton(&row2.GetTransform(), {470, 120}, {"Locked", "Закрыто"});
  locked.SetInteractable(false);
  RectTransform& circleRect = b.Item("Circle", &row2.GetTransform(), {120, 120});
  b.Panel(circleRect, {0.98f, 0.75f, 0.2f, 1}, ImageShape::Circle);
  auto& outline = circleRect.GetGameObject().AddComponent<Outline>();
  outline.SetEffectColor({0.6f, 0.35f, 0.0f, 1});
  outline.SetEffectDistance({4, -4});
  // The width of 298 makes this row as wide as the one above: 470 + 52 + 120 + 52 + 298 = 992.
  RectTransform& statusRect = b.Item("Status", &row2.GetTransform(), {298, 120});
  Text& status = b.Label(statusRect, {"", ""}, 34, kInk, TextAnchor::MiddleLeft);
  // This is the second entry for the same text, as Label has already added an empty phrase. Apply
  // runs in the order of adding, so the empty string is set first and this wording replaces it.
  // The volume value and the pack tiles work the same way.
  controller.Add(
      status, [&controller](bool ru) { return std::string(ru ? "Нажато: " : "Clicked: ") + controller.Clicked(ru); });

  // Sliders: one to drag, one that only shows progress.
  b.SectionTitle(col, {"Sliders", "Ползунки"});
  // The return type is spelled out because a lambda would otherwise deduce a Slider by value and
  // not a reference to the component.
  auto makeSlider = [&](const char* name, float value, bool interactive) -> Slider& {
    RectTransform& rect = b.Item(name, col, {1000, 56});
    b.Panel(rect, {0.82f, 0.85f, 0.9f, 1}, ImageShape::RoundedRectangle, 28);
    auto& slider = rect.GetGameObject().AddComponent<Slider>();
    RectTransform& fill = b.Rect("Fill", &rect, {0, 0}, {1, 1}, {0, 0});
    // The fill and the handle ignore the pointer, so a press on either reaches the slider's own
    // panel.
    b.Panel(fill, interactive ? kAccent : Color{0.3f, 0.65f, 0.35f, 1}, ImageShape::RoundedRectangle, 28)
        .SetRaycastTarget(false);
    slider.SetFillRect(&fill);
    // Only a slider that can be dragged gets a handle; the read-only one shows just its fill.
    if (interactive) {
      RectTransform& handle = b.Rect("Handle", &rect, {0, 0.5f}, {0, 0.5f}, {76, 76});
      b.Panel(handle, Color::White(), ImageShape::Circle).SetRaycastTarget(false);
      handle.GetGameObject().AddComponent<Outline>().SetEffectDistance({2, -2});
      slider.SetHandleRect(&handle);
    }
    slider.SetValue(value);
    slider.SetInteractable(interactive);
    ColorBlock colors;
    colors.disabledColor = Color::White();  // a read-only bar keeps its look
    slider.SetColors(colors);
    return slider;
  };
  Slider& volume = makeSlider("Volume", 0.4f, true);
  Text& volumeLabel = b.Label(b.Item("VolumeValue", col, {1000, 50}), {"", ""}, 34, kInk, TextAnchor::MiddleLeft);
  // A Ref and not a plain reference, so the label can fall back to 0 when the slider is gone.
  Ref<Slider> volumeRef = &volume;
  controller.Add(volumeLabel, [volumeRef](bool ru) {
    // Rounds to the nearest percent: 0.396 shows as 40, where a plain cast would give 39.
    const int percent = volumeRef ? static_cast<int>(std::lround(volumeRef->Value() * 100)) : 0;
    return fmt::format("{} {}%", ru ? "Громкость:" : "Volume:", percent);
  });
  // The new value is ignored here, because the label's function reads it from the slider again.
  volume.OnValueChanged().Add([&controller](float) { controller.Apply(); });
  Slider& progress = makeSlider("Progress", 0, false);
  // The maximum is raised first so that 3 lies within the range when it is set. The bar then
  // stands at the 3/10 that the fixed text below it states.
  progress.SetMaxValue(10);
  progress.SetValue(3);
  b.Label(b.Item("ProgressValue", col, {1000, 50}),
          {"Pack progress 3/10 (read-only)", "Прогресс набора 3/10 (только показ)"}, 34, kInk, TextAnchor::MiddleLeft);

  // A panel that fades through its canvas group, with text samples on it.
  b.SectionTitle(col, {"Canvas group and text", "Группа и текст"});
  RectTransform& card = b.Item("Card", col, {1000, 180});
  b.Panel(card, kCard);
  auto& group = card.GetGameObject().AddComponent<CanvasGroup>();
  // The negative size leaves a margin of 30 at each side and 20 above and below, so the text gets
  // 940 x 140 of the 1000 x 180 card.
  RectTransform& sample = b.Rect("Sample", &card, {0, 0}, {1, 1}, {-60, -40});
  b.Label(sample,
          {"Ёжик в тумане · Hedgehog in the fog. Long lines wrap at word boundaries inside their rectangle.",
           "Ёжик в тумане · Hedgehog in the fog. Длинные строки переносятся по словам внутри прямоугольника."},
          38, kInk, TextAnchor::MiddleLeft);
  Button& fade = b.MakeButton(col, {470, 110}, {"Fade the card", "Затемнить карточку"});
  Ref<CanvasGroup> groupRef = &group;
  fade.OnClick().Add([groupRef] {
    // The target depends on the current alpha, so the button works as a toggle without a flag of
    // its own: 1 goes to 0.15 and 0.15 goes back to 1. A click in the middle of a fade, at 0.4 for
    // example, heads for 1.
    if (CanvasGroup* g = groupRef.Get()) FadeTo(*g, {.to = g->GetAlpha() > 0.5f ? 0.15f : 1.0f, .duration = 0.5f});
  });

  // The scrolling list of packs.
  RectTransform& viewport = b.Rect("PackList", top, {0, 0}, {1, 0}, {-60, 500}, {0, 30}, {0.5f, 0});
  b.Panel(viewport, {0.88f, 0.9f, 0.94f, 1});
  // Clips the rows that lie outside the viewport, as the content is much taller than it.
  viewport.GetGameObject().AddComponent<RectMask>();
  auto& scroll = viewport.GetGameObject().AddComponent<ScrollView>();
  RectTransform& content = b.Rect("Content", &viewport, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  auto& list = content.GetGameObject().AddComponent<VerticalLayoutGroup>();
  list.SetSpacing(24);
  list.SetPadding({0, 0, 24, 24});
  list.SetChildAlignment(TextAnchor::UpperCenter);
  list.SetChildForceExpandWidth(false);
  list.SetChildForceExpandHeight(false);
  list.SetChildControlHeight(true);
  // Gives the content its full height for scrolling: 30 rows of 140, 29 gaps of 24 and 48 of
  // padding make 4944, in a viewport 500 high. Its pivot at the top makes the list start with the
  // first row.
  content.GetGameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  scroll.SetContent(&content);
  for (int r = 0; r < 30; ++r) {
    HorizontalLayoutGroup& row = b.Row(&content, 52);
    for (int i = 0; i < 2; ++i) {
      // Counts from 1 across the rows: row 0 holds 1 and 2, and the last row, 29, holds 59 and 60.
      const int number = r * 2 + i + 1;
      RectTransform& tile = b.Item(fmt::format("Pack {}", number), &row.GetTransform(), {440, 140});
      b.Panel(tile, Color::White());
      tile.GetGameObject().AddComponent<Outline>().SetEffectColor({0.2f, 0.45f, 0.9f, 0.6f});
      auto& button = tile.GetGameObject().AddComponent<Button>();
      Text& label = b.FillLabel(tile, {"", ""}, 44, kInk);
      controller.Add(label, [number](bool ru) { return fmt::format("{} {}", ru ? "Набор" : "Pack", number); });
      // The number is captured by value because the loop variable is gone by the time of a click.
      button.OnClick().Add([&controller, number] {
        Clicked(controller, fmt::format("Pack {}", number), fmt::format("Набор {}", number));
      });
    }
  }
}

}  // namespace

void RegisterUiDemoScene(SceneManager& scenes) { scenes.RegisterScene(std::string(kUiDemoScene), BuildUiDemo); }

}  // namespace engine
