// TextWatch: what a player reads, checked while the game runs by itself (--autoplay).
//
// Every call looks at each text label shown (active and enabled) and logs, once per text still shown at
// the next call (a new label translates itself on its first frame), a warning
//   "Text watch: raw text id shown: <text> on <object>"            a string id ("SID_...") shown as such;
//   "Text watch: text of another language shown: <text> on <object>" a text of the other locale table that
//                                                                    the table in use words differently
// so a run through every screen in each language (tests/app/autoplay_test.cpp) finds a label that was
// never translated or was left behind by a language switch. A text with a "{0}" placeholder matches any
// filling of it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace game {

class TextWatch {
 public:
  static constexpr const char* kRawIdWarning = "Text watch: raw text id shown: ";
  static constexpr const char* kOtherLanguageWarning = "Text watch: text of another language shown: ";

  explicit TextWatch(engine::Engine& engine) : engine_(engine) {}

  // Checks the texts on screen now.
  void Check();

 private:
  // The texts of the other table that the table in use words differently (read once per language).
  const std::vector<std::string>& OtherLanguageTexts();

  engine::Engine& engine_;
  std::string otherFor_;  // the language OtherLanguageTexts was read for
  std::vector<std::string> otherTexts_;
  std::set<std::string> lastSeen_;  // texts the last look would have reported
  std::set<std::string> reported_;
};

}  // namespace game
