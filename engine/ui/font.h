// Font: a TrueType font the UI's Text draws with, either a TTF file named by path or a font held in
// memory (a bundle's font asset: its bytes stay in memory, SDL2_ttf reads them from there, and nothing
// is written to any folder).
//
// The glyph atlas knows a font by its `Key()`: the path of a file font, or "memory:<identity>" for a
// font in memory, where the identity names its bytes (a bundle gives their content hash, so the same
// font from two bundles shares its glyphs). Fonts are shared through the AssetResolver like any other
// asset (engine/assets/asset_resolver.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Font {
 public:
  Font() = default;
  // A TTF file; an empty path means the UI's default font.
  Font(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)), key_(path_) {}
  // A font held in memory; `identity` names these bytes for the atlas (the same identity must mean the
  // same bytes).
  static std::shared_ptr<Font> FromMemory(std::string name, std::vector<uint8_t> bytes, const std::string& identity) {
    auto font = std::make_shared<Font>();
    font->name_ = std::move(name);
    font->bytes_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    font->key_ = "memory:" + identity;
    return font;
  }

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The TTF file; empty for a font in memory (and for the default font).
  const std::string& Path() const { return path_; }
  // The bytes of a font in memory, else null.
  const std::shared_ptr<const std::vector<uint8_t>>& Bytes() const { return bytes_; }
  bool InMemory() const { return bytes_ != nullptr; }
  const std::string& Key() const { return key_; }

 private:
  std::string name_;
  std::string path_;
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  std::string key_;
};

}  // namespace engine
