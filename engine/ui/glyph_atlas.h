// GlyphAtlas: the textures that hold rendered glyphs (and one white block for plain shapes).
//
// Glyphs are rendered with SDL2_ttf (FreeType) on first use, once per font, pixel size and code point,
// trimmed to their inked box and packed into 1024 x 1024 RGBA pages by rows ("shelves"); a full page
// starts the next. The pixels are white with the glyph's coverage in alpha, so text of any colour shares
// the page. Page 0 starts with a white 4 x 4 block: plain and rounded shapes sample its centre, so shapes
// and text batch together. SDL2_ttf needs no display, so text layout runs headless too (the pages are
// then filled on the CPU and simply never uploaded).
//
// Fonts (engine/ui/font.h) are TTF files named by path or fonts held in memory (a bundle's, opened from
// their bytes with TTF_OpenFontRW; the atlas keeps the bytes alive while the font is open).
// `DefaultFont()` is the shipped DejaVu Sans (Latin and Cyrillic), found by `DefaultFontPath()`:
// $PRISMORA_FONT_DIR, then `fonts/` beside the executable, then `assets/fonts/` one and two folders
// above it (the source tree's), then the system copy in /usr/share/fonts/truetype/dejavu (an installed
// game's: the package depends on fonts-dejavu-core instead of shipping a second copy). A font that cannot be opened
// logs an error once and its text draws nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace engine {

struct Glyph {
  bool valid = false;  // the font has it (or it is blank, like a space: advance only)
  int page = -1;       // atlas page, -1 for blank glyphs
  UiRect uv;           // texture rectangle on the page (0..1, v up)
  float left = 0;      // inked box relative to the pen position on the baseline, in pixels, y up
  float bottom = 0;
  float width = 0;
  float height = 0;
  float advance = 0;  // pixels
};

struct FontMetrics {
  float ascent = 0;    // pixels above the baseline
  float descent = 0;   // pixels below (positive)
  float lineSkip = 0;  // baseline to baseline
  bool valid = false;
};

class GlyphAtlas {
 public:
  // Pixels on a side of each page (not PAGE_SIZE: some C libraries define that name as a macro).
  static constexpr int ATLAS_PAGE_SIZE = 1024;

  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  static const std::string& DefaultFontPath();
  // The default font as a file font of DefaultFontPath().
  static const Font& DefaultFont();

  FontMetrics Metrics(const Font& font, int pixelSize);
  const Glyph& GetGlyph(const Font& font, int pixelSize, char32_t codepoint);
  // Kerning between two glyphs in pixels (0 when the font has none).
  float Kerning(const Font& font, int pixelSize, char32_t left, char32_t right);

  const std::vector<std::shared_ptr<Texture2D>>& Pages() const { return pages_; }
  Texture2D& Page(int index) { return *pages_[static_cast<size_t>(index)]; }
  // The white block of page 0 (uv of its centre texel, as a zero-size rectangle).
  UiRect WhiteUV() const;

  // Uploads changed pages before drawing (Apply on the textures that got glyphs).
  void ApplyChanges();

 private:
  TTF_Font* OpenFont(const Font& font, int pixelSize);
  bool Reserve(int width, int height, int& page, int& x, int& y);
  void AddPage();

  struct OpenedFont {
    TTF_Font* font = nullptr;                           // null: it could not be opened
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // a font in memory, read from here while open
  };
  std::map<std::pair<std::string, int>, OpenedFont> fonts_;  // by font key and pixel size
  std::map<std::tuple<std::string, int, char32_t>, Glyph> glyphs_;
  std::vector<std::shared_ptr<Texture2D>> pages_;
  std::vector<bool> dirty_;
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  bool ttfReady_ = false;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace engine
