// FitTextToWidth: keeps a label on one line by making its font smaller when its text is wider than its
// rectangle, down to `MinFontSize` (below that the text wraps as usual); a text that fits keeps the
// authored size. For labels whose length differs much between languages (a settings row's
// "Условия и конфиденциальность" against "Terms and privacy").
//
// It sits on the label's object beside the Text and fits after every frame in which the text or the
// rectangle's width changed (a language switch, a turn of the screen).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace game {

class FitTextToWidth : public engine::Component {
 public:
  float MinFontSize = 36;  // set in the template

  // Fits the Text beside it now (nothing when its text and width are as last fitted).
  void Fit();

 protected:
  void LateUpdate() override;

 private:
  float authoredSize_ = 0;  // the Text's font size as authored, taken at the first fit
  std::string fittedText_;
  float fittedWidth_ = -1;
};

}  // namespace game
