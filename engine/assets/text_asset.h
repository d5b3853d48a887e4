// TextAsset: a named text resource (UTF-8, as stored), shared through AssetResolver like any other
// asset. (The other plain-data asset, Font, lives with the UI that draws it: engine/ui/font.h.)
#pragma once

#include <string>
#include <utility>

#include "engine/ui/font.h"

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

}  // namespace engine
