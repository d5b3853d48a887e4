// WindowPlacement: where the game's window opens, and remembering it between runs.
//
// A new window opens portrait at the preferred size (540 x 960), made smaller, keeping its shape, so
// that it takes at most 90 % of the usable height of the display it opens on (a 1600 x 900 screen
// with a task bar gets a window of about 436 x 775), centred on that display. When the player moved
// or resized the window, its last place and size are stored in a small text file in the persistent
// data folder ("x y width height", screen coordinates) and used again, provided the stored window
// still fits: it must lie at least partly on a display and not be larger than the usable area of the
// display it is on (else it is cut down to that area). Unreadable files are ignored.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace engine {

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

// The file name of the stored placement in the persistent data folder.
inline constexpr const char* kWindowPlacementFile = "window.txt";

// The largest share of a display's usable height a new window takes.
inline constexpr double kWindowHeightShare = 0.9;

// The window rectangle to open: `saved` when it still fits one of `displays` (usable areas), else the
// `preferred` size fitted to the first display (the primary one) and centred on it.
WindowRect ChooseWindowRect(const std::optional<WindowRect>& saved, std::span<const WindowRect> displays,
                            int preferredWidth, int preferredHeight);

// Reading and writing the stored placement; nullopt when the file is missing or unreadable. Writing
// returns success or the reason it failed.
// The file holds "x y width height" and is read only up to kMaxPlacementFileBytes.
inline constexpr uint64_t kMaxPlacementFileBytes = 256;
std::optional<WindowRect> ReadWindowPlacement(const std::filesystem::path& file);
// The placement in a file's text; nullopt when it is not one.
std::optional<WindowRect> ParseWindowPlacement(std::string_view text);
Status WriteWindowPlacement(const std::filesystem::path& file, const WindowRect& rect);

}  // namespace engine
