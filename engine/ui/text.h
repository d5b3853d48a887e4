// Text: a label in UTF-8 (Latin, Cyrillic and whatever else the font holds) laid out in its rectangle.
//
// Lines break at '\n' and, with wrapping on (the default), before the word that would pass the
// rectangle's width (a word longer than a line is broken between letters). `alignment` places the block
// of lines in the rectangle, each line aligned on its own; text that does not fit overflows (nothing is
// cut). Sizes are in canvas units: `fontSize` is the font's pixel size at scale 1 and a line is the font's
// line skip times `lineSpacing`. Glyphs are rendered at the canvas' real pixel size, so text stays crisp
// on any screen, and the layout is cached until the text, a setting or the rectangle changes.
//
// The preferred size (for layout groups and size fitters) is the widest line without wrapping by the
// height of the lines as wrapped at the current width.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  Text() = default;
  Text(const Text& other);

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment);
  bool Wrap() const { return wrap_; }
  void SetWrap(bool wrap);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  // The font drawn with: a font asset (SetFont; a bundle's font is held in memory), else the TTF file
  // of SetFontPath, else the default font (GlyphAtlas::DefaultFont).
  // The file; empty for the default font and for a font in memory.
  const std::string& FontPath() const { return fontPath_; }
  // Draws with the TTF file `path` (empty: the default font) instead of any font asset.
  void SetFontPath(std::string path);
  // The font asset set with SetFont, or null.
  const std::shared_ptr<Font>& GetFont() const { return font_; }
  // Draws with `font` (null: back to the path, or the default font); FontPath() becomes its path.
  void SetFont(std::shared_ptr<Font> font);

  float PreferredWidth();
  float PreferredHeight();
  // Lines of the current layout (after wrapping), for tests.
  int LineCount();

  void CollectQuads(UiSystem& ui, float canvasScale, std::vector<UiQuad>& out) override;

 private:
  struct Line {
    size_t begin = 0;  // code point range in codepoints_
    size_t end = 0;
    float width = 0;  // canvas units
  };
  struct PlacedGlyph {
    UiRect rect;  // local rectangle
    UiRect uv;
    int page = 0;
  };
  const Font& ResolvedFont() const;
  // Rebuilds the glyph layout when something it depends on changed.
  void Layout(UiSystem& ui, float canvasScale);
  void BreakLines(UiSystem& ui, int pixelSize, float unitsPerPixel, float maxWidth, std::vector<Line>& out);
  UiSystem& Ui() const;

  std::string text_;
  std::u32string codepoints_;
  float fontSize_ = 36.0f;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrap_ = true;
  float lineSpacing_ = 1.0f;
  std::string fontPath_;
  std::shared_ptr<Font> font_;      // the asset, when set
  std::shared_ptr<Font> pathFont_;  // the file font of fontPath_, when not empty

  // ---- cached layout ----
  bool dirty_ = true;
  float layoutScale_ = 0;
  glm::vec2 layoutSize_{-1.0f};
  std::vector<PlacedGlyph> glyphs_;
  std::vector<Line> lines_;
};

}  // namespace engine
