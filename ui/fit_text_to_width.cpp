#include "ui/fit_text_to_width.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/ui/rect_transform.h"

namespace game {

ENGINE_REGISTER_COMPONENT(FitTextToWidth, engine::Field("MinFontSize", &FitTextToWidth::MinFontSize));

void FitTextToWidth::LateUpdate() { Fit(); }

void FitTextToWidth::Fit() {
  engine::Text* text = GetGameObject().GetComponent<engine::Text>();
  const auto* rect = engine::RectTransform::From(&GetTransform());
  if (!text || !rect) return;
  const float width = rect->Size().x;
  if (text->GetText() == fittedText_ && width == fittedWidth_) return;
  fittedText_ = text->GetText();
  fittedWidth_ = width;
  if (authoredSize_ <= 0) authoredSize_ = text->FontSize();
  text->SetFontSize(authoredSize_);
  const float wanted = text->PreferredWidth();  // the text on one line at the authored size
  if (wanted <= width || wanted <= 0) return;
  // Glyph widths scale with the size; a little under, so that rounding of glyph advances cannot wrap.
  text->SetFontSize(std::max(MinFontSize, authoredSize_ * width / wanted * 0.98f));
}

}  // namespace game
