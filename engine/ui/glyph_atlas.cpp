/*
 * Renders glyphs with SDL_ttf on first request and packs them into shared texture pages as white
 * texels with the coverage in alpha. GetGlyph checks its cache, gets the font from OpenFont,
 * renders and trims the glyph, and asks Reserve for a place on the newest page. Fonts are cached
 * by key and pixel size, glyphs by codepoint as well, and failures are cached too. New texels only
 * mark their page dirty; ApplyChanges has to run afterwards to call Apply on those pages.
 */
#include "engine/ui/glyph_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/log/log.h"

namespace engine {

namespace {

constexpr int kPadding = 1;  // empty texels around each glyph so neighbours do not bleed when filtered

// Tries the environment's folder first, then folders relative to the executable, then the system
// copy; the first regular file wins. When none exists it returns the system path, so that a later
// open error has a path to name.
std::string FindDefaultFont() {
  namespace fs = std::filesystem;
  const std::string file = "DejaVuSans.ttf";
  std::vector<fs::path> candidates;
  if (const char* dir = std::getenv("PRISMORA_FONT_DIR")) candidates.emplace_back(fs::path(dir) / file);
  if (char* base = SDL_GetBasePath()) {
    // SDL allocates the base path for the caller, so it is copied before being freed.
    const fs::path exe(base);
    SDL_free(base);
    candidates.push_back(exe / "fonts" / file);
    candidates.push_back(exe / ".." / "assets" / "fonts" / file);
    candidates.push_back(exe / ".." / ".." / "assets" / "fonts" / file);
  }
  // An installed game uses the system's copy (Debian's fonts-dejavu-core, which the package depends on).
  candidates.emplace_back("/usr/share/fonts/truetype/dejavu/" + file);
  for (const auto& path : candidates) {
    // The error_code overloads do not throw; a path that cannot be examined counts as absent.
    std::error_code error;
    if (fs::is_regular_file(path, error)) return fs::weakly_canonical(path, error).string();
  }
  return candidates.back().string();
}

}  // namespace

// Turns UTF-8 into code points: the lead byte gives the top bits and the number of continuation
// bytes, each of which adds six bits. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9. A malformed
// sequence yields U+FFFD instead of failing.
std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so the bytes after it are examined again and a valid character
      // behind a broken sequence is kept. E2 82 41 gives U+FFFD twice, then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

GlyphAtlas::GlyphAtlas() {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
  AddPage();
  // The white block at the corner of page 0.
  Texture2D& page = *pages_[0];
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) page.SetPixel(x, y, {255, 255, 255, 255});
  }
  // Starts the first shelf to the right of the white block so no glyph overwrites it. This has to
  // follow AddPage, which resets the shelf.
  shelfX_ = 4 + kPadding;
  shelfHeight_ = 4;
}

GlyphAtlas::~GlyphAtlas() {
  // Fonts must be closed before TTF_Quit. Entries whose font could not be opened hold null and are
  // skipped.
  for (auto& [key, opened] : fonts_) {
    if (opened.font) TTF_CloseFont(opened.font);
  }
  if (ttfReady_) TTF_Quit();
}

const std::string& GlyphAtlas::DefaultFontPath() {
  // The search runs once, on the first call; later changes to the environment or the folders are
  // not noticed.
  static const std::string path = FindDefaultFont();
  return path;
}

const Font& GlyphAtlas::DefaultFont() {
  static const Font font("DejaVuSans", DefaultFontPath());
  return font;
}

UiRect GlyphAtlas::WhiteUV() const {
  // The middle of the 4 x 4 white block, as a rectangle of zero size: filtering there reads only
  // white texels.
  const float c = 2.0f / ATLAS_PAGE_SIZE;
  return {c, c, 0, 0};
}

// The new page takes over the shelf, so space left on earlier pages is not filled any more. dirty_
// grows along with pages_ because both share an index.
void GlyphAtlas::AddPage() {
  auto page = std::make_shared<Texture2D>(ATLAS_PAGE_SIZE, ATLAS_PAGE_SIZE, TextureFormat::RGBA32);
  page->SetName("UiGlyphAtlas" + std::to_string(pages_.size()));
  // Transparent white, so filtering at glyph edges keeps the colour.
  auto& pixels = page->MutablePixels();
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    pixels[i + 3] = 0;
  }
  pages_.push_back(std::move(page));
  dirty_.push_back(true);
  shelfX_ = 0;
  shelfY_ = 0;
  shelfHeight_ = 0;
}

// Packs boxes left to right on shelves, each as high as its tallest box. After a shelf at y 0 with
// a tallest box of 20, the next begins at 21 because of the padding. Returns false only for a box
// that would not fit on an empty page.
bool GlyphAtlas::Reserve(int width, int height, int& page, int& x, int& y) {
  if (width + kPadding > ATLAS_PAGE_SIZE || height + kPadding > ATLAS_PAGE_SIZE) return false;
  if (shelfX_ + width + kPadding > ATLAS_PAGE_SIZE) {
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  // AddPage moves the shelf back to the corner, so the page number and position are read after it.
  if (shelfY_ + height + kPadding > ATLAS_PAGE_SIZE) AddPage();
  page = static_cast<int>(pages_.size()) - 1;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, height);
  return true;
}

TTF_Font* GlyphAtlas::OpenFont(const Font& source, int pixelSize) {
  const auto key = std::make_pair(source.Key(), pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.font;
  OpenedFont opened;
  if (ttfReady_ && source.InMemory()) {
    // The stream reads straight from these bytes while the font is open, so the cache entry shares
    // their ownership.
    opened.bytes = source.Bytes();
    SDL_RWops* stream = SDL_RWFromConstMem(opened.bytes->data(), static_cast<int>(opened.bytes->size()));
    opened.font = stream ? TTF_OpenFontRW(stream, /*freesrc=*/1, pixelSize) : nullptr;
  } else if (ttfReady_) {
    opened.font = TTF_OpenFont(source.Path().c_str(), pixelSize);
  }
  if (!opened.font) {
    opened.bytes.reset();
    // Each pixel size fails on its own, but the error is logged once per font key.
    static std::set<std::string> reported;
    const std::string what = source.InMemory() ? source.GetName() : source.Path();
    if (reported.insert(source.Key()).second) Log::Error("Cannot open font '" + what + "': " + TTF_GetError());
  } else {
    TTF_SetFontKerning(opened.font, 1);
  }
  // A null font is stored as well, so a font that failed is not opened again on every request.
  return fonts_.emplace(key, std::move(opened)).first->second.font;
}

FontMetrics GlyphAtlas::Metrics(const Font& source, int pixelSize) {
  FontMetrics metrics;
  TTF_Font* font = OpenFont(source, pixelSize);
  if (!font) return metrics;
  metrics.ascent = static_cast<float>(TTF_FontAscent(font));
  // SDL_ttf gives the descent as a negative number below the baseline; here it becomes a positive
  // distance.
  metrics.descent = static_cast<float>(-TTF_FontDescent(font));
  metrics.lineSkip = static_cast<float>(TTF_FontLineSkip(font));
  metrics.valid = true;
  return metrics;
}

float GlyphAtlas::Kerning(const Font& source, int pixelSize, char32_t left, char32_t right) {
  TTF_Font* font = OpenFont(source, pixelSize);
  if (!font) return 0;
  return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font, left, right));
}

const Glyph& GlyphAtlas::GetGlyph(const Font& source, int pixelSize, char32_t codepoint) {
  const auto key = std::make_tuple(source.Key(), pixelSize, codepoint);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  // The entry is made before anything can fail, so a glyph the font lacks is found in the cache
  // next time.
  Glyph& glyph = glyphs_[key];
  TTF_Font* font = OpenFont(source, pixelSize);
  if (!font || !TTF_GlyphIsProvided32(font, codepoint)) return glyph;
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return glyph;
  // Set before rendering: a space has no ink and gets no page, yet its advance still moves the
  // pen.
  glyph.valid = true;
  glyph.advance = static_cast<float>(advance);
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
  if (!rendered) return glyph;
  // In this format alpha is the top byte of each 32-bit pixel, which the shifts by 24 below rely
  // on.
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!surface) return glyph;
  // The surface's top row is the ascent line and its left column the pen position (or minX when the glyph
  // reaches left of the pen). Trim it to the inked box.
  SDL_LockSurface(surface);
  const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
  // Starts as an inverted box, so x1 stays below x0 when no pixel has ink.
  int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
  for (int y = 0; y < surface->h; ++y) {
    // Rows are stepped by pitch, in bytes, since a row may be padded beyond its width.
    const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] >> 24) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  int page = -1, ax = 0, ay = 0;
  if (x1 >= x0 && Reserve(x1 - x0 + 1, y1 - y0 + 1, page, ax, ay)) {
    const int w = x1 - x0 + 1;
    const int h = y1 - y0 + 1;
    Texture2D& texture = *pages_[static_cast<size_t>(page)];
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<ptrdiff_t>(y0 + y) * surface->pitch);
      for (int x = 0; x < w; ++x) {
        const auto alpha = static_cast<uint8_t>(row[x0 + x] >> 24);
        // Texture rows go bottom-up: the glyph's top row lands on the highest texture row of its box.
        texture.SetPixel(ax + x, ay + (h - 1 - y), {255, 255, 255, alpha});
      }
    }
    dirty_[static_cast<size_t>(page)] = true;
    const float originX = static_cast<float>(std::min(0, minX));
    const float ascent = static_cast<float>(TTF_FontAscent(font));
    glyph.page = page;
    glyph.uv = {static_cast<float>(ax) / ATLAS_PAGE_SIZE, static_cast<float>(ay) / ATLAS_PAGE_SIZE,
                static_cast<float>(w) / ATLAS_PAGE_SIZE, static_cast<float>(h) / ATLAS_PAGE_SIZE};
    glyph.left = originX + static_cast<float>(x0);
    glyph.width = static_cast<float>(w);
    glyph.height = static_cast<float>(h);
    // Rows count down from the ascent line, and the lower edge of the ink lies below row y1. With
    // ascent 20 and y1 22 the bottom is -3, three pixels under the baseline.
    glyph.bottom = ascent - static_cast<float>(y1 + 1);
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return glyph;
}

// However many glyphs were added to a page since the last call, it is applied once.
void GlyphAtlas::ApplyChanges() {
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (dirty_[i]) {
      pages_[i]->Apply();
      dirty_[i] = false;
    }
  }
}

}  // namespace engine
