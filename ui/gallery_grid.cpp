/*
 * Derives the gallery's grid from the list's size; a square list counts as portrait.
 */
#include "ui/gallery_grid.h"

#include <algorithm>
#include <cmath>

namespace game {

GalleryGrid GalleryGrid::For(glm::vec2 listSize) {
  if (listSize.x <= listSize.y) return {};
  // One spacing is added back since the last tile needs none: width 1920 gives 1732 / 340, so
  // five.
  const float room = listSize.x - 2 * kSideMargin - 2 * kRowPadding + kLandscapeSpacing;
  const int fits = static_cast<int>(std::floor(room / (kLandscapeTile + kLandscapeSpacing)));
  return {std::clamp(fits, kMinColumns, kMaxColumns), kLandscapeTile, kLandscapeSpacing};
}

}  // namespace game
