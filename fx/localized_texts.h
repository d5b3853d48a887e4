// ILocalizedTexts: the texts of string ids in the player's language, for effects that show words
// (fx/exclamation_vfx.h). The localization manager implements it and is registered for it while it lives
// (core/interface_registry.h); with none registered there are no texts.
#pragma once

#include <string>
#include <string_view>

namespace game {

class ILocalizedTexts {
 public:
  virtual ~ILocalizedTexts() = default;
  // The text of `SID` (trimmed) in the table in use, or the trimmed SID; an empty SID as it is.
  virtual std::string Get(std::string_view sid) const = 0;
  // The language code of the table in use ("" before one is loaded).
  virtual const std::string& CurrentLanguage() const = 0;
};

}  // namespace game
