// GalleryGrid: how many puzzle tiles stand in a gallery row, how big they are and how wide a pack view is.
//
// A portrait list (taller than wide) keeps the authored gallery: two tiles of 420 units, 52 apart, in
// a pack view 1000 units wide. A landscape list has far more width than height (1920 x 620 units at
// 16:9), so its tiles are smaller (300 units, 40 apart) and as many stand in a row as the list's width
// holds less a margin at each side, at least two and at most six: five at 16:9, four at 4:3, six on
// the widest screens. The canvas scales with the window (ui reference 1080 x 1920, halfway between
// width and height), so the list's size in units, and with it the grid, follows the window's aspect.
// The pack view is as wide as its rows plus their padding and is centred in the list.
#pragma once

#include <glm/vec2.hpp>

namespace game {

struct GalleryGrid {
  static constexpr float kRowPadding = 54;  // a pack view's rows' padding at each side
  static constexpr float kSideMargin = 60;  // landscape: units kept free at each side of the list
  static constexpr float kPortraitTile = 420;
  static constexpr float kPortraitSpacing = 52;
  static constexpr float kLandscapeTile = 300;
  static constexpr float kLandscapeSpacing = 40;
  static constexpr int kMinColumns = 2;
  static constexpr int kMaxColumns = 6;

  int columns = 2;
  float tile = kPortraitTile;        // a tile's side
  float spacing = kPortraitSpacing;  // between the tiles of a row and between rows

  // The pack view's width: its rows and their padding.
  float PackWidth() const { return columns * tile + (columns - 1) * spacing + 2 * kRowPadding; }
  bool operator==(const GalleryGrid&) const = default;

  // The grid for a list of `listSize` canvas units.
  static GalleryGrid For(glm::vec2 listSize);
};

}  // namespace game
