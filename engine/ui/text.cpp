/*
 * Turns a string into positioned glyph quads in two passes: BreakLines splits the decoded code
 * points into ranges with widths, then Layout places each range's glyphs against the rectangle.
 * Setters only store a value, set `dirty_` and in most cases report a possible size change; the
 * glyph work waits until CollectQuads or LineCount asks for it. The preferred-size queries run the
 * same line breaking into a local vector, so measuring never disturbs the cached lines and glyphs.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Fractions of the free space left of / above the text for each alignment.
float AlignX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// NOLINTNEXTLINE(bugprone-integer-division): the anchors go row by row, three to a row
float AlignY(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

int PixelSizeFor(float fontSize, float scale) { return std::max(1, static_cast<int>(std::lround(fontSize * scale))); }

}  // namespace

// The cached layout is left at its defaults, so the copy starts dirty and builds its own. Font
// objects are shared with the source, not duplicated.
Text::Text(const Text& other)
    : Graphic(other),
      text_(other.text_),
      codepoints_(other.codepoints_),
      fontSize_(other.fontSize_),
      alignment_(other.alignment_),
      wrap_(other.wrap_),
      lineSpacing_(other.lineSpacing_),
      fontPath_(other.fontPath_),
      font_(other.font_),
      pathFont_(other.pathFont_) {}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  codepoints_ = DecodeUtf8(text_);
  dirty_ = true;
  MarkLayoutDirtyOf(*this);  // its preferred size may change
}

void Text::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  dirty_ = true;
  MarkLayoutDirtyOf(*this);  // its preferred size may change
}

void Text::SetAlignment(TextAnchor alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  dirty_ = true;
  MarkLayoutDirtyOf(*this);  // its preferred size may change
}

void Text::SetWrap(bool wrap) {
  if (wrap == wrap_) return;
  wrap_ = wrap;
  dirty_ = true;
  MarkLayoutDirtyOf(*this);  // its preferred size may change
}

void Text::SetLineSpacing(float spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  dirty_ = true;
  MarkLayoutDirtyOf(*this);  // its preferred size may change
}

void Text::SetFontPath(std::string path) {
  // An equal path is not enough to return: SetFont stores its asset's path here too, and this call
  // must still drop that asset.
  if (path == fontPath_ && !font_) return;
  fontPath_ = std::move(path);
  font_.reset();
  pathFont_ = fontPath_.empty() ? nullptr : std::make_shared<Font>(fontPath_, fontPath_);
  dirty_ = true;
  MarkLayoutDirtyOf(*this);  // its preferred size may change
}

void Text::SetFont(std::shared_ptr<Font> font) {
  if (font == font_) return;
  if (!font) {
    font_.reset();
  } else {
    // This must come before the assignment below, since SetFontPath resets `font_`.
    SetFontPath(font->Path());
    font_ = std::move(font);
  }
  dirty_ = true;
}

const Font& Text::ResolvedFont() const {
  if (font_) return *font_;
  if (pathFont_) return *pathFont_;
  return GlyphAtlas::DefaultFont();
}

UiSystem& Text::Ui() const { return UiSystem::Of(GetEngine()); }

// Greedy breaking in one pass. With advances of 10, no kerning and a maxWidth of 40, "ab cd"
// reaches 50 at 'd', so it breaks at the space into "ab" and "cd", each 20 wide. An infinite
// maxWidth leaves only the '\n' breaks.
void Text::BreakLines(UiSystem& ui, int pixelSize, float unitsPerPixel, float maxWidth, std::vector<Line>& out) {
  out.clear();
  GlyphAtlas& atlas = ui.Atlas();
  const Font& font = ResolvedFont();
  const size_t n = codepoints_.size();
  auto advanceOf = [&](size_t i, size_t lineStart) {
    float advance = atlas.GetGlyph(font, pixelSize, codepoints_[i]).advance;
    // Kerning needs a left neighbour on the same line, so a line's first glyph has none.
    if (i > lineStart) advance += atlas.Kerning(font, pixelSize, codepoints_[i - 1], codepoints_[i]);
    return advance * unitsPerPixel;
  };
  auto measure = [&](size_t begin, size_t end) {
    float width = 0;
    for (size_t i = begin; i < end; ++i) width += advanceOf(i, begin);
    return width;
  };
  constexpr size_t kNone = std::numeric_limits<size_t>::max();
  size_t lineStart = 0;
  float width = 0;
  size_t lastSpace = kNone;
  float widthAtSpace = 0;
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = codepoints_[i];
    if (c == U'\n') {
      out.push_back({lineStart, i, width});
      lineStart = i + 1;
      width = 0;
      lastSpace = kNone;
      continue;
    }
    if (c == U' ') {
      lastSpace = i;
      widthAtSpace = width;
    }
    float advance = advanceOf(i, lineStart);
    // A space never forces a break, so trailing spaces may pass the edge. Requiring `i >
    // lineStart` keeps at least one glyph on a line, however narrow the rectangle.
    if (width + advance > maxWidth && i > lineStart && c != U' ') {
      if (lastSpace != kNone && lastSpace >= lineStart) {
        // The space belongs to neither line. The carried-over part is measured again because its
        // first glyph loses its kerning.
        out.push_back({lineStart, lastSpace, widthAtSpace});
        lineStart = lastSpace + 1;
        width = measure(lineStart, i);
      } else {
        out.push_back({lineStart, i, width});
        lineStart = i;
        width = 0;
      }
      lastSpace = kNone;
      // The line start has moved, so this glyph's kerning may no longer apply.
      advance = advanceOf(i, lineStart);
    }
    width += advance;
  }
  // Added even when empty: empty text counts as one line, and a final '\n' opens another.
  out.push_back({lineStart, n, width});
}

void Text::Layout(UiSystem& ui, float canvasScale) {
  const UiRect rect = GetRectTransform().GetRect();
  if (!dirty_ && canvasScale == layoutScale_ && rect.Size() == layoutSize_) return;
  dirty_ = false;
  if (canvasScale != layoutScale_) MarkLayoutDirtyOf(*this);  // the preferred size is measured at this scale
  layoutScale_ = canvasScale;
  layoutSize_ = rect.Size();
  glyphs_.clear();
  const int pixelSize = PixelSizeFor(fontSize_, canvasScale);
  const float unitsPerPixel = fontSize_ / static_cast<float>(pixelSize);
  const FontMetrics metrics = ui.Atlas().Metrics(ResolvedFont(), pixelSize);
  if (!metrics.valid) {
    lines_.clear();
    return;
  }
  BreakLines(ui, pixelSize, unitsPerPixel, wrap_ ? rect.width : std::numeric_limits<float>::infinity(), lines_);
  const float lineHeight = metrics.lineSkip * unitsPerPixel * lineSpacing_;
  const float blockHeight = lineHeight * static_cast<float>(lines_.size());
  // y grows upwards. The free space is negative when the block is too tall: 140 in a height of
  // 100, centred, starts 20 above the rectangle and ends 20 below it.
  const float top = rect.y + rect.height - (rect.height - blockHeight) * AlignY(alignment_);
  GlyphAtlas& atlas = ui.Atlas();
  const Font& font = ResolvedFont();
  for (size_t l = 0; l < lines_.size(); ++l) {
    const Line& line = lines_[l];
    const float baseline = top - metrics.ascent * unitsPerPixel - lineHeight * static_cast<float>(l);
    float pen = rect.x + (rect.width - line.width) * AlignX(alignment_);
    for (size_t i = line.begin; i < line.end; ++i) {
      // Must match the kerning used in BreakLines, or the drawn width would differ from the
      // `line.width` used for alignment.
      if (i > line.begin) pen += atlas.Kerning(font, pixelSize, codepoints_[i - 1], codepoints_[i]) * unitsPerPixel;
      const Glyph& glyph = atlas.GetGlyph(font, pixelSize, codepoints_[i]);
      // A glyph with a negative page gets no quad but still moves the pen.
      if (glyph.page >= 0) {
        glyphs_.push_back({{pen + glyph.left * unitsPerPixel, baseline + glyph.bottom * unitsPerPixel,
                            glyph.width * unitsPerPixel, glyph.height * unitsPerPixel},
                           glyph.uv,
                           glyph.page});
      }
      pen += glyph.advance * unitsPerPixel;
    }
  }
}

float Text::PreferredWidth() {
  UiSystem& ui = Ui();
  // Before the first layout there is no canvas scale yet, so 1 stands in; Layout marks the size
  // dirty once the real scale differs.
  const float scale = layoutScale_ > 0 ? layoutScale_ : 1.0f;
  const int pixelSize = PixelSizeFor(fontSize_, scale);
  std::vector<Line> lines;
  BreakLines(ui, pixelSize, fontSize_ / static_cast<float>(pixelSize), std::numeric_limits<float>::infinity(), lines);
  float width = 0;
  for (const Line& line : lines) width = std::max(width, line.width);
  return width;
}

float Text::PreferredHeight() {
  UiSystem& ui = Ui();
  const float scale = layoutScale_ > 0 ? layoutScale_ : 1.0f;
  const int pixelSize = PixelSizeFor(fontSize_, scale);
  const float unitsPerPixel = fontSize_ / static_cast<float>(pixelSize);
  const FontMetrics metrics = ui.Atlas().Metrics(ResolvedFont(), pixelSize);
  if (!metrics.valid) return 0;
  std::vector<Line> lines;
  const float width = GetRectTransform().GetRect().width;
  BreakLines(ui, pixelSize, unitsPerPixel, wrap_ ? width : std::numeric_limits<float>::infinity(), lines);
  return metrics.lineSkip * unitsPerPixel * lineSpacing_ * static_cast<float>(lines.size());
}

int Text::LineCount() {
  // Reusing the last scale keeps the cached layout valid for the next draw.
  Layout(Ui(), layoutScale_ > 0 ? layoutScale_ : 1.0f);
  return static_cast<int>(lines_.size());
}

void Text::CollectQuads(UiSystem& ui, float canvasScale, std::vector<UiQuad>& out) {
  if (codepoints_.empty()) return;
  Layout(ui, canvasScale);
  // Colour is read at every collection and is not part of the cache, so a tint or fade needs no
  // new layout.
  const Color color = FinalColor();
  for (const PlacedGlyph& glyph : glyphs_) {
    UiQuad quad;
    quad.rect = glyph.rect;
    quad.uv = glyph.uv;
    quad.color = color;
    quad.mode = UiShapeMode::Glyph;
    quad.texture = &ui.Atlas().Page(glyph.page);
    out.push_back(quad);
  }
}

}  // namespace engine
