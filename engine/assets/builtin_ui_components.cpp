// The UI toolkit's components, registered for documents (see component_registry.h).
//
// RectTransform lists its anchors and pivot before the anchored position and size, so a document's
// values are applied in the order that keeps the anchored layout it describes. Likewise a Slider lists
// its range before its value, so the value is clamped to the document's range and not the default one.
//
// Some controls keep a designer field in a form documents do not have directly: a raw pointer behind a
// Ref (Selectable's target graphic, a Slider's fill and handle), or one member of a small struct (the
// colours of a ColorBlock, the sides of a RectOffset). `Accessor` below builds such a field from a getter
// and a setter of a document type. Button click listeners and value-changed listeners are code, not data.
//
// Text takes its font either as a path ("FontPath") or as a Font asset by name ("Font"; a bundle's font is
// held in memory). A document giving both uses the asset; both are written, so either way the font goes
// through a serialize/parse round trip.
#include <memory>
#include <utility>

#include "engine/assets/component_registry.h"
#include "engine/assets/text_asset.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_visibility_notifier.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// A field of T read with `get(const T&) -> V` and written with `set(T&, V)`, in V's document form.
template <typename T, typename V, typename Get, typename Set>
FieldInfo Accessor(std::string name, Get get, Set set) {
  FieldInfo info;
  info.name = std::move(name);
  info.kind = FieldCodec<V>::Kind();
  info.reference = FieldCodec<V>::kReference;
  info.read = [get, set](Component& component, const DocumentJson& json, FieldReadContext& ctx) {
    T& target = static_cast<T&>(component);
    V value = get(std::as_const(target));
    if (FieldCodec<V>::Read(json, value, ctx)) set(target, std::move(value));
  };
  info.write = [get](const Component& component, FieldWriteContext& ctx) {
    return FieldCodec<V>::Write(get(static_cast<const T&>(component)), ctx);
  };
  return info;
}

// A reference field over a raw-pointer getter/setter pair.
template <typename T, typename Target>
FieldInfo RefAccessor(std::string name, Target* (T::*getter)() const, void (T::*setter)(Target*)) {
  return Accessor<T, Ref<Target>>(
      std::move(name), [getter](const T& self) { return Ref<Target>((self.*getter)()); },
      [setter](T& self, Ref<Target> value) { (self.*setter)(value.Get()); });
}

// One colour of a Selectable's ColorBlock.
FieldInfo ColorBlockField(std::string name, Color ColorBlock::*member) {
  return Accessor<Selectable, Color>(
      std::move(name), [member](const Selectable& self) { return self.Colors().*member; },
      [member](Selectable& self, Color value) {
        ColorBlock colors = self.Colors();
        colors.*member = value;
        self.SetColors(colors);
      });
}

// One side of a LayoutGroup's padding.
FieldInfo PaddingField(std::string name, float RectOffset::*member) {
  return Accessor<LayoutGroup, float>(
      std::move(name), [member](const LayoutGroup& self) { return self.Padding().*member; },
      [member](LayoutGroup& self, float value) {
        RectOffset padding = self.Padding();
        padding.*member = value;
        self.SetPadding(padding);
      });
}

}  // namespace

void RegisterBuiltinUiComponents(ComponentRegistry& registry) {
  registry.RegisterDerived<RectTransform, Transform>({
      Property("AnchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin),
      Property("AnchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax),
      Property("Pivot", &RectTransform::Pivot, &RectTransform::SetPivot),
      Property("SizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta),
      Property("AnchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition),
  });

  registry.RegisterAbstract<Graphic>({
      Property("Color", &Graphic::GetColor, &Graphic::SetColor),
      Property("Tint", &Graphic::GetTint, &Graphic::SetTint),
      Property("RaycastTarget", &Graphic::IsRaycastTarget, &Graphic::SetRaycastTarget),
  });

  RegisterEnumNames<ImageShape>({
      {"Rectangle", ImageShape::Rectangle},
      {"RoundedRectangle", ImageShape::RoundedRectangle},
      {"Circle", ImageShape::Circle},
  });
  registry.RegisterDerived<Image, Graphic>({
      Property("Sprite", &Image::GetSprite, &Image::SetSprite),
      Property("Shape", &Image::Shape, &Image::SetShape),
      Property("CornerRadius", &Image::CornerRadius, &Image::SetCornerRadius),
  });

  RegisterEnumNames<TextAnchor>({
      {"UpperLeft", TextAnchor::UpperLeft},
      {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},
      {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter},
      {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},
      {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight},
  });
  registry.RegisterDerived<Text, Graphic>({
      Property("Text", &Text::GetText, &Text::SetText),
      Property("FontSize", &Text::FontSize, &Text::SetFontSize),
      Property("Alignment", &Text::Alignment, &Text::SetAlignment),
      Property("Wrap", &Text::Wrap, &Text::SetWrap),
      Property("LineSpacing", &Text::LineSpacing, &Text::SetLineSpacing),
      Property("FontPath", &Text::FontPath, &Text::SetFontPath),
      // After FontPath, so a document giving both uses the asset. None leaves the path as it is.
      Accessor<Text, std::shared_ptr<Font>>(
          "Font", [](const Text& self) { return self.GetFont(); },
          [](Text& self, std::shared_ptr<Font> font) {
            if (font) self.SetFont(std::move(font));
          }),
  });

  registry.Register<CanvasGroup>({
      Property("Alpha", &CanvasGroup::GetAlpha, &CanvasGroup::SetAlpha),
      Property("Interactable", &CanvasGroup::IsInteractable, &CanvasGroup::SetInteractable),
      Property("BlocksRaycasts", &CanvasGroup::BlocksRaycasts, &CanvasGroup::SetBlocksRaycasts),
      Property("IgnoreParentGroups", &CanvasGroup::IgnoreParentGroups, &CanvasGroup::SetIgnoreParentGroups),
  });
  registry.Register<Outline>({
      Property("EffectColor", &Outline::EffectColor, &Outline::SetEffectColor),
      Property("EffectDistance", &Outline::EffectDistance, &Outline::SetEffectDistance),
      Property("UseGraphicAlpha", &Outline::UseGraphicAlpha, &Outline::SetUseGraphicAlpha),
  });
  registry.Register<Canvas>({
      Property("ReferenceResolution", &Canvas::ReferenceResolution, &Canvas::SetReferenceResolution),
      Property("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight, &Canvas::SetMatchWidthOrHeight),
      Property("SortingOrder", &Canvas::SortingOrder, &Canvas::SetSortingOrder),
  });
  registry.Register<RectMask>({});
  registry.Register<RectVisibilityNotifier>({
      RefAccessor("Target", &RectVisibilityNotifier::Target, &RectVisibilityNotifier::SetTarget),
  });

  // ---- controls ----
  registry.RegisterAbstract<Selectable>({
      Property("Interactable", &Selectable::Interactable, &Selectable::SetInteractable),
      RefAccessor("TargetGraphic", &Selectable::TargetGraphic, &Selectable::SetTargetGraphic),
      ColorBlockField("NormalColor", &ColorBlock::normalColor),
      ColorBlockField("PressedColor", &ColorBlock::pressedColor),
      ColorBlockField("DisabledColor", &ColorBlock::disabledColor),
  });
  registry.RegisterDerived<Button, Selectable>({});
  registry.RegisterDerived<Slider, Selectable>({
      Property("MinValue", &Slider::MinValue, &Slider::SetMinValue),
      Property("MaxValue", &Slider::MaxValue, &Slider::SetMaxValue),
      Property("WholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers),
      // Set without notifying: a document's value is where the slider starts, not a change.
      Property("Value", &Slider::Value, &Slider::SetValueWithoutNotify),
      RefAccessor("FillRect", &Slider::FillRect, &Slider::SetFillRect),
      RefAccessor("HandleRect", &Slider::HandleRect, &Slider::SetHandleRect),
  });

  RegisterEnumNames<ScrollView::MovementType>({
      {"Unrestricted", ScrollView::MovementType::Unrestricted},
      {"Elastic", ScrollView::MovementType::Elastic},
      {"Clamped", ScrollView::MovementType::Clamped},
  });
  registry.Register<ScrollView>({
      RefAccessor("Content", &ScrollView::Content, &ScrollView::SetContent),
      RefAccessor("Viewport", &ScrollView::Viewport, &ScrollView::SetViewport),
      Property("MovementType", &ScrollView::Movement, &ScrollView::SetMovement),
      Property("Elasticity", &ScrollView::Elasticity, &ScrollView::SetElasticity),
      Property("Inertia", &ScrollView::Inertia, &ScrollView::SetInertia),
      Property("DecelerationRate", &ScrollView::DecelerationRate, &ScrollView::SetDecelerationRate),
      Property("WheelStep", &ScrollView::WheelStep, &ScrollView::SetWheelStep),
  });

  // ---- layout ----
  registry.Register<LayoutElement>({
      Property("PreferredWidth", &LayoutElement::PreferredWidth, &LayoutElement::SetPreferredWidth),
      Property("PreferredHeight", &LayoutElement::PreferredHeight, &LayoutElement::SetPreferredHeight),
      Property("IgnoreLayout", &LayoutElement::IgnoreLayout, &LayoutElement::SetIgnoreLayout),
  });
  registry.RegisterAbstract<LayoutGroup>({
      PaddingField("PaddingLeft", &RectOffset::left),
      PaddingField("PaddingRight", &RectOffset::right),
      PaddingField("PaddingTop", &RectOffset::top),
      PaddingField("PaddingBottom", &RectOffset::bottom),
      Property("Spacing", &LayoutGroup::Spacing, &LayoutGroup::SetSpacing),
      Property("ChildAlignment", &LayoutGroup::ChildAlignment, &LayoutGroup::SetChildAlignment),
      Property("ChildControlWidth", &LayoutGroup::ChildControlWidth, &LayoutGroup::SetChildControlWidth),
      Property("ChildControlHeight", &LayoutGroup::ChildControlHeight, &LayoutGroup::SetChildControlHeight),
      Property("ChildForceExpandWidth", &LayoutGroup::ChildForceExpandWidth, &LayoutGroup::SetChildForceExpandWidth),
      Property("ChildForceExpandHeight", &LayoutGroup::ChildForceExpandHeight, &LayoutGroup::SetChildForceExpandHeight),
  });
  registry.RegisterDerived<HorizontalLayoutGroup, LayoutGroup>({});
  registry.RegisterDerived<VerticalLayoutGroup, LayoutGroup>({});

  RegisterEnumNames<ContentSizeFitter::FitMode>({
      {"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
      {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize},
  });
  registry.Register<ContentSizeFitter>({
      Property("HorizontalFit", &ContentSizeFitter::HorizontalFit, &ContentSizeFitter::SetHorizontalFit),
      Property("VerticalFit", &ContentSizeFitter::VerticalFit, &ContentSizeFitter::SetVerticalFit),
  });
}

}  // namespace engine
