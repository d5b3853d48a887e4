// The gallery's log messages, in one place for the code and its tests, and the filling of a localized
// text's "{0}".
#pragma once

#include <string>
#include <string_view>

namespace game::gallery_messages {

// A solved-puzzle entry of the progress whose pack has no view in the gallery.
inline std::string ContainerMissing(std::string_view packUID) {
  return "OOPS! Cant find " + std::string(packUID) + " container!";
}

// A solved puzzle without a button in its pack's view.
inline std::string SolvedButtonMissing(std::string_view puzzleUID, std::string_view packUID) {
  return "LOADING SOLVED: " + std::string(puzzleUID) + " is null in " + std::string(packUID) + " pack!";
}

// A pack names a nested pack that the catalogue does not hold.
inline std::string NestedPackNotFound(std::string_view nestedUID, std::string_view packUID) {
  return "[ERROR] Nested pack " + std::string(nestedUID) + " of pack " + std::string(packUID) + " is not found!";
}

// A puzzle UID met twice in one pack view.
inline std::string DuplicatePuzzle(std::string_view puzzleUID) {
  return "Gallery: puzzle " + std::string(puzzleUID) + " is listed twice; its first button keeps the UID";
}

// `text` with every "{0}" replaced by `value`. Localized texts come from the content server, so they
// are not used as format strings: any other brace is left as it is.
inline std::string FillFirstArgument(std::string text, std::string_view value) {
  constexpr std::string_view kPlaceholder = "{0}";
  for (size_t at = text.find(kPlaceholder); at != std::string::npos; at = text.find(kPlaceholder, at + value.size())) {
    text.replace(at, kPlaceholder.size(), value);
  }
  return text;
}

}  // namespace game::gallery_messages
