// TextAsset and Font: the two asset kinds that are plain data.
//
// A TextAsset is a named text resource (UTF-8, as stored). A Font names a TTF file by path, as the UI's
// Text takes it (engine/ui/text.h: an empty path is the default font). Both are shared through
// AssetResolver like any other asset.
#pragma once

#include <string>
#include <utility>

namespace engine {

class TextAsset {
 public:
  TextAsset() = default;
  TextAsset(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  std::string name_;
  std::string text_;
};

class Font {
 public:
  Font() = default;
  Font(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The TTF file; empty means the UI's default font.
  const std::string& Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

 private:
  std::string name_;
  std::string path_;
};

}  // namespace engine
