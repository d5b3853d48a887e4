// The UI toolkit's components, registered for documents (see component_registry.h).
//
// RectTransform lists its anchors and pivot before the anchored position and size, so a document's
// values are applied in the order that keeps the anchored layout it describes.
#include "engine/assets/component_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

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
}

}  // namespace engine
