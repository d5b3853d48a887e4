// A dialog built from a template document: the UI controls' fields and internal references arrive from
// data, and the controls behave afterwards (layout, clicks, slider fill, scrolling, masking).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_resolver.h"
#include "engine/assets/template_document.h"
#include "engine/assets/text_asset.h"
#include "engine/core/engine.h"
#include "engine/log/log_capture.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::ScrollView;
using engine::Slider;
using engine::TemplateDocument;

// Screen 1080 x 1920 and a canvas of the same reference size: canvas units are pixels, the canvas
// centre is (540, 960). The panel (600 x 400) is centred 400 above it, its buttons laid out from its top;
// the slider is 600 wide at y 860; the scroll view (600 x 300) is centred at y 460 and shows the first
// 300 units of a 600-unit content whose last item holds a button.
constexpr const char* kDialog = R"({"objects": [{
  "id": "dialog", "name": "Dialog",
  "transform": {"type": "RectTransform"},
  "components": [
    {"type": "Canvas", "fields": {"ReferenceResolution": [1080, 1920], "SortingOrder": 3}},
    {"type": "CanvasGroup", "fields": {"Alpha": 0.75, "Interactable": true, "BlocksRaycasts": true}}
  ],
  "children": [
    {"id": "panel", "name": "Panel",
     "transform": {"type": "RectTransform", "fields": {"AnchorMin": [0.5, 0.5], "AnchorMax": [0.5, 0.5],
                   "SizeDelta": [600, 400], "AnchoredPosition": [0, 400]}},
     "components": [
       {"type": "Image", "fields": {"Color": "#202020"}},
       {"type": "VerticalLayoutGroup", "id": "panelLayout", "fields": {
         "PaddingLeft": 10, "PaddingRight": 10, "PaddingTop": 10, "PaddingBottom": 5, "Spacing": 20,
         "ChildAlignment": "UpperCenter", "ChildControlWidth": false, "ChildControlHeight": true,
         "ChildForceExpandWidth": false, "ChildForceExpandHeight": false}}
     ],
     "children": [
       {"id": "ok", "name": "Ok",
        "transform": {"type": "RectTransform", "fields": {"SizeDelta": [200, 50]}},
        "components": [
          {"type": "Image"},
          {"type": "Button", "fields": {"TargetGraphic": {"ref": "okFrame"}, "NormalColor": "#FF0000",
                                        "PressedColor": [0, 1, 0], "DisabledColor": [0, 0, 1, 0.5]}},
          {"type": "LayoutElement", "fields": {"PreferredHeight": 80}}
        ],
        "children": [
          {"name": "Frame", "transform": {"type": "RectTransform"},
           "components": [{"type": "Image", "id": "okFrame", "fields": {"RaycastTarget": false}}]}
        ]},
       {"id": "cancel", "name": "Cancel",
        "transform": {"type": "RectTransform", "fields": {"SizeDelta": [200, 50]}},
        "components": [
          {"type": "Image"},
          {"type": "Button", "fields": {"Interactable": false}},
          {"type": "LayoutElement", "fields": {"PreferredHeight": 100}}
        ]}
     ]},
    {"id": "volume", "name": "Volume",
     "transform": {"type": "RectTransform", "fields": {"AnchorMin": [0.5, 0.5], "AnchorMax": [0.5, 0.5],
                   "SizeDelta": [600, 40], "AnchoredPosition": [0, -100]}},
     "components": [
       {"type": "Image"},
       {"type": "Slider", "id": "slider", "fields": {
         "Value": 3, "MaxValue": 10, "MinValue": 0, "WholeNumbers": true,
         "FillRect": {"ref": "fill"}, "HandleRect": {"ref": "handle"}}}
     ],
     "children": [
       {"id": "fill", "name": "Fill",
        "transform": {"type": "RectTransform", "fields": {"AnchorMin": [0, 0], "AnchorMax": [1, 1],
                      "SizeDelta": [0, 0]}},
        "components": [{"type": "Image", "fields": {"RaycastTarget": false}}]},
       {"id": "handle", "name": "Handle",
        "transform": {"type": "RectTransform", "fields": {"SizeDelta": [20, 40]}},
        "components": [{"type": "Image", "fields": {"RaycastTarget": false}}]}
     ]},
    {"id": "scroll", "name": "Scroll",
     "transform": {"type": "RectTransform", "fields": {"AnchorMin": [0.5, 0.5], "AnchorMax": [0.5, 0.5],
                   "SizeDelta": [600, 300], "AnchoredPosition": [0, -500]}},
     "components": [
       {"type": "Image"},
       {"type": "RectMask"},
       {"type": "ScrollView", "fields": {
         "Content": {"ref": "content"}, "Viewport": {"ref": "scroll"}, "MovementType": "Clamped",
         "Elasticity": 0.25, "Inertia": false, "DecelerationRate": 0.5, "WheelStep": 30}}
     ],
     "children": [
       {"id": "content", "name": "Content",
        "transform": {"type": "RectTransform", "fields": {"AnchorMin": [0, 1], "AnchorMax": [1, 1],
                      "Pivot": [0.5, 1], "SizeDelta": [0, 0]}},
        "components": [
          {"type": "VerticalLayoutGroup", "fields": {"ChildControlWidth": true, "ChildControlHeight": true,
                                                     "ChildForceExpandHeight": false}},
          {"type": "ContentSizeFitter", "fields": {"VerticalFit": "PreferredSize"}}
        ],
        "children": [
          {"name": "Item0", "transform": {"type": "RectTransform"},
           "components": [{"type": "LayoutElement", "fields": {"PreferredHeight": 200}}]},
          {"name": "Item1", "transform": {"type": "RectTransform"},
           "components": [{"type": "LayoutElement", "fields": {"PreferredHeight": 200}}]},
          {"name": "Hidden", "transform": {"type": "RectTransform"},
           "components": [{"type": "LayoutElement", "fields": {"PreferredHeight": 200}},
                          {"type": "Image"}, {"type": "Button"}]}
        ]}
     ]},
    {"name": "Title",
     "transform": {"type": "RectTransform", "fields": {"SizeDelta": [600, 60], "AnchoredPosition": [0, 700]}},
     "components": [{"type": "Text", "fields": {"Text": "Settings", "FontPath": "missing.ttf",
                                                "Font": "title", "Alignment": "MiddleCenter"}}]}
  ]
}]})";

// The world (screen) rectangle of an element: lower-left corner and size.
struct WorldBox {
  float x, y, width, height;
};
WorldBox BoxOf(const RectTransform& rect) {
  glm::vec3 corners[4];
  rect.GetWorldCorners(corners);
  return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

RectTransform& RectAt(GameObject& root, std::string_view path) {
  engine::Transform* found = root.GetTransform().Find(path);
  EXPECT_NE(found, nullptr) << path;
  return *static_cast<RectTransform*>(found);
}

template <typename T>
T& ComponentAt(GameObject& root, std::string_view path) {
  T* component = RectAt(root, path).GetGameObject().template GetComponent<T>();
  EXPECT_NE(component, nullptr) << path;
  return *component;
}

std::vector<engine::LogEntry> Errors(const engine::LogCapture& log) {
  std::vector<engine::LogEntry> errors;
  for (const auto& entry : log.Entries()) {
    if (entry.level != engine::LogLevel::INFO) errors.push_back(entry);
  }
  return errors;
}

class UiTemplateTest : public testing::Test {
 protected:
  UiTemplateTest() {
    resolver_.Add("title", std::make_shared<engine::Font>("title", engine::GlyphAtlas::DefaultFontPath()));
  }

  // Parses and instantiates `text`, expecting no errors or warnings on the way.
  GameObject* Build(const std::string& text) {
    engine::LogCapture log;
    document_ = TemplateDocument::Parse(text, "dialog");
    EXPECT_TRUE(document_->Errors().empty()) << document_->Errors().front();
    GameObject* root = engine::Instantiate(harness_.GetEngine(), *document_, resolver_);
    EXPECT_NE(root, nullptr);
    for (const auto& entry : Errors(log)) ADD_FAILURE() << entry.text;
    return root;
  }

  // The values and references of kDialog, on a copy made from it (or from its written form).
  static void ExpectDialogFields(GameObject& root) {
    EXPECT_EQ(root.GetComponent<engine::Canvas>()->SortingOrder(), 3);
    EXPECT_FLOAT_EQ(root.GetComponent<engine::CanvasGroup>()->GetAlpha(), 0.75f);

    auto& layout = ComponentAt<engine::VerticalLayoutGroup>(root, "Panel");
    EXPECT_FLOAT_EQ(layout.Padding().left, 10);
    EXPECT_FLOAT_EQ(layout.Padding().right, 10);
    EXPECT_FLOAT_EQ(layout.Padding().top, 10);
    EXPECT_FLOAT_EQ(layout.Padding().bottom, 5);
    EXPECT_FLOAT_EQ(layout.Spacing(), 20);
    EXPECT_EQ(layout.ChildAlignment(), engine::TextAnchor::UpperCenter);
    EXPECT_FALSE(layout.ChildControlWidth());
    EXPECT_TRUE(layout.ChildControlHeight());
    EXPECT_FALSE(layout.ChildForceExpandWidth());
    EXPECT_FALSE(layout.ChildForceExpandHeight());

    auto& ok = ComponentAt<Button>(root, "Panel/Ok");
    EXPECT_EQ(ok.TargetGraphic(), &ComponentAt<engine::Image>(root, "Panel/Ok/Frame"));
    EXPECT_TRUE(ok.Interactable());
    EXPECT_EQ(ok.Colors().normalColor, Color(1, 0, 0, 1));
    EXPECT_EQ(ok.Colors().pressedColor, Color(0, 1, 0, 1));
    EXPECT_EQ(ok.Colors().disabledColor, Color(0, 0, 1, 0.5f));
    EXPECT_FALSE(ComponentAt<Button>(root, "Panel/Cancel").Interactable());
    EXPECT_FLOAT_EQ(ComponentAt<engine::LayoutElement>(root, "Panel/Cancel").PreferredHeight(), 100);

    auto& slider = ComponentAt<Slider>(root, "Volume");
    EXPECT_FLOAT_EQ(slider.MinValue(), 0);
    EXPECT_FLOAT_EQ(slider.MaxValue(), 10);
    EXPECT_TRUE(slider.WholeNumbers());
    EXPECT_FLOAT_EQ(slider.Value(), 3);  // listed before the range, still applied after it
    EXPECT_EQ(slider.FillRect(), &RectAt(root, "Volume/Fill"));
    EXPECT_EQ(slider.HandleRect(), &RectAt(root, "Volume/Handle"));

    auto& scroll = ComponentAt<ScrollView>(root, "Scroll");
    EXPECT_EQ(scroll.Content(), &RectAt(root, "Scroll/Content"));
    EXPECT_EQ(scroll.Viewport(), &RectAt(root, "Scroll"));
    EXPECT_EQ(scroll.Movement(), ScrollView::MovementType::Clamped);
    EXPECT_FLOAT_EQ(scroll.Elasticity(), 0.25f);
    EXPECT_FALSE(scroll.Inertia());
    EXPECT_FLOAT_EQ(scroll.DecelerationRate(), 0.5f);
    EXPECT_FLOAT_EQ(scroll.WheelStep(), 30);
    EXPECT_NE(RectAt(root, "Scroll").GetGameObject().GetComponent<engine::RectMask>(), nullptr);
    EXPECT_EQ(ComponentAt<engine::ContentSizeFitter>(root, "Scroll/Content").VerticalFit(),
              engine::ContentSizeFitter::FitMode::PreferredSize);

    // The Font asset's path replaced the document's FontPath.
    EXPECT_EQ(ComponentAt<engine::Text>(root, "Title").FontPath(), engine::GlyphAtlas::DefaultFontPath());
  }

  engine::HeadlessHarness harness_;
  engine::MemoryAssetResolver resolver_;
  std::shared_ptr<TemplateDocument> document_;
};

TEST_F(UiTemplateTest, FieldsAndReferencesComeFromTheDocument) {
  GameObject* root = Build(kDialog);
  ASSERT_NE(root, nullptr);
  ExpectDialogFields(*root);
  // The slider's document value is where it starts: its fill and handle already show it.
  EXPECT_FLOAT_EQ(RectAt(*root, "Volume/Fill").AnchorMax().x, 0.3f);
  EXPECT_FLOAT_EQ(RectAt(*root, "Volume/Handle").AnchorMin().x, 0.3f);
}

TEST_F(UiTemplateTest, InstantiatedControlsBehave) {
  GameObject* root = Build(kDialog);
  ASSERT_NE(root, nullptr);
  int okClicks = 0, cancelClicks = 0, hiddenClicks = 0;
  ComponentAt<Button>(*root, "Panel/Ok").OnClick().Add([&] { ++okClicks; });
  ComponentAt<Button>(*root, "Panel/Cancel").OnClick().Add([&] { ++cancelClicks; });
  ComponentAt<Button>(*root, "Scroll/Content/Hidden").OnClick().Add([&] { ++hiddenClicks; });
  std::vector<float> sliderChanges;
  auto& slider = ComponentAt<Slider>(*root, "Volume");
  slider.OnValueChanged().Add([&](float value) { sliderChanges.push_back(value); });
  harness_.StepFrame();

  // The panel spans x 240..840, y 1160..1560. Its layout stacks the buttons from 10 below its top, 20
  // apart, centred across, with the heights their LayoutElements prefer.
  const WorldBox ok = BoxOf(RectAt(*root, "Panel/Ok"));
  const WorldBox cancel = BoxOf(RectAt(*root, "Panel/Cancel"));
  EXPECT_NEAR(ok.x, 440, 0.01f);
  EXPECT_NEAR(ok.width, 200, 0.01f);
  EXPECT_NEAR(ok.y + ok.height, 1550, 0.01f);
  EXPECT_NEAR(ok.height, 80, 0.01f);
  EXPECT_NEAR(cancel.y + cancel.height, 1450, 0.01f);
  EXPECT_NEAR(cancel.height, 100, 0.01f);

  // Each button tints its target graphic: Ok its frame with its normal colour, Cancel (no target given)
  // its own image with the disabled colour.
  EXPECT_EQ(ComponentAt<engine::Image>(*root, "Panel/Ok/Frame").GetTint(), Color(1, 0, 0, 1));
  EXPECT_EQ(ComponentAt<engine::Image>(*root, "Panel/Cancel").GetTint(),
            ComponentAt<Button>(*root, "Panel/Cancel").Colors().disabledColor);

  // A tap on Ok reaches the listener added in code; Cancel is not interactable.
  harness_.Tap({540, 1510});
  harness_.Tap({540, 1400});
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(cancelClicks, 0);

  // The slider: set in code, and by a press 80% along it (whole numbers: 8).
  slider.SetValue(6.7f);
  EXPECT_FLOAT_EQ(slider.Value(), 7);
  EXPECT_FLOAT_EQ(RectAt(*root, "Volume/Fill").AnchorMax().x, 0.7f);
  harness_.Tap({240 + 0.8f * 600, 860});
  EXPECT_FLOAT_EQ(slider.Value(), 8);
  EXPECT_FLOAT_EQ(RectAt(*root, "Volume/Fill").AnchorMax().x, 0.8f);
  EXPECT_FLOAT_EQ(RectAt(*root, "Volume/Handle").AnchorMax().x, 0.8f);
  EXPECT_EQ(sliderChanges, (std::vector<float>{7, 8}));

  // The content's fitter makes it 600 tall; the mask hides the third item (y 10..210 on screen), so a tap
  // there reaches nothing.
  EXPECT_NEAR(BoxOf(RectAt(*root, "Scroll/Content")).height, 600, 0.01f);
  harness_.Tap({540, 110});
  EXPECT_EQ(hiddenClicks, 0);

  // Dragging up 400 scrolls the clamped content to its end, 300 up, which brings the third item into view.
  harness_.Drag({540, 460}, {540, 860}, 8);
  EXPECT_NEAR(RectAt(*root, "Scroll/Content").AnchoredPosition().y, 300, 0.01f);
  harness_.StepFrames(5);  // no inertia: it stays
  EXPECT_NEAR(RectAt(*root, "Scroll/Content").AnchoredPosition().y, 300, 0.01f);
  harness_.Tap({540, 410});
  EXPECT_EQ(hiddenClicks, 1);
}

TEST_F(UiTemplateTest, WrittenDialogReadsBackTheSame) {
  GameObject* first = Build(kDialog);
  ASSERT_NE(first, nullptr);
  const std::string written = engine::SerializeTemplate(*first, &resolver_);

  GameObject* second = Build(written);
  ASSERT_NE(second, nullptr);
  ExpectDialogFields(*second);
  second->SetName(first->GetName());  // the copy of a copy has one more "(Clone)"
  EXPECT_EQ(engine::SerializeTemplate(*second, &resolver_), written);
}

}  // namespace
