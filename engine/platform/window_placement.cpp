/*
 * Decides the rectangle a window opens with and stores that rectangle as one line of text. Reading
 * caps the file size and leaves the checks to ParseWindowPlacement, whose result suits the saved
 * argument of ChooseWindowRect. No stored value, or one that touches no display, leads to a fresh
 * centred window.
 */
#include "engine/platform/window_placement.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/io/file_io.h"

namespace engine {

namespace {

bool Overlaps(const WindowRect& a, const WindowRect& b) {
  // The comparisons are strict, so rectangles that merely share an edge do not overlap.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

int OverlapArea(const WindowRect& a, const WindowRect& b) {
  const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  // Both sides are tested because two negative ones would multiply to a positive area.
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

WindowRect ChooseWindowRect(const std::optional<WindowRect>& saved, std::span<const WindowRect> displays,
                            int preferredWidth, int preferredHeight) {
  if (saved && saved->width > 0 && saved->height > 0) {
    // The display the stored window is mostly on.
    const WindowRect* home = nullptr;
    for (const WindowRect& display : displays) {
      // Only a strictly larger overlap replaces the current choice, so on a tie the earlier
      // display stays.
      if (Overlaps(*saved, display) && (!home || OverlapArea(*saved, display) > OverlapArea(*saved, *home)))
        home = &display;
    }
    if (home) {
      // Only the size is cut; the position stays as stored, even if part of the window lies off
      // the display.
      WindowRect rect = *saved;
      rect.width = std::min(rect.width, home->width);
      rect.height = std::min(rect.height, home->height);
      return rect;
    }
  }
  WindowRect rect{0, 0, std::max(1, preferredWidth), std::max(1, preferredHeight)};
  if (displays.empty()) return rect;
  const WindowRect& display = displays.front();
  const int maxHeight = static_cast<int>(std::floor(display.height * kWindowHeightShare));
  if (rect.height > maxHeight && maxHeight > 0) {
    // The width is computed first, as it needs the old height. With 800 usable pixels the limit is
    // 720, and 540 x 960 becomes 405 x 720.
    rect.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(rect.width) * maxHeight / rect.height)));
    rect.height = maxHeight;
  }
  // Narrowing only lowers the height, so the limit above still holds. On a display 300 wide, 405 x
  // 720 becomes 300 x 533.
  if (rect.width > display.width && display.width > 0) {
    rect.height =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(rect.height) * display.width / rect.width)));
    rect.width = display.width;
  }
  rect.x = display.x + (display.width - rect.width) / 2;
  rect.y = display.y + (display.height - rect.height) / 2;
  return rect;
}

std::optional<WindowRect> ReadWindowPlacement(const std::filesystem::path& file) {
  const Result<std::vector<uint8_t>> read = ReadWholeFile(file, kMaxPlacementFileBytes);
  if (!read.Ok()) return std::nullopt;
  return ParseWindowPlacement(BytesAsText(*read));
}

std::optional<WindowRect> ParseWindowPlacement(std::string_view text) {
  if (text.size() > kMaxPlacementFileBytes) return std::nullopt;
  std::istringstream in{std::string(text)};
  WindowRect rect;
  // A missing number, or one that does not fit an int, fails here; text after the fourth is
  // ignored.
  if (!(in >> rect.x >> rect.y >> rect.width >> rect.height)) return std::nullopt;
  constexpr int kLimit = 100000;  // screen coordinates beyond any display
  // x and y may be negative, since a display can lie left of or above the origin.
  if (rect.width <= 0 || rect.height <= 0 || rect.width > kLimit || rect.height > kLimit || std::abs(rect.x) > kLimit ||
      std::abs(rect.y) > kLimit) {
    return std::nullopt;
  }
  return rect;
}

Status WriteWindowPlacement(const std::filesystem::path& file, const WindowRect& rect) {
  std::ostringstream out;
  // The order must match the one ParseWindowPlacement reads.
  out << rect.x << ' ' << rect.y << ' ' << rect.width << ' ' << rect.height << '\n';
  return WriteFileAtomically(file, out.str());
}

}  // namespace engine
