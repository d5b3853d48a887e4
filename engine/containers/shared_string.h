// A nullable, immutable string with instance identity, modelled on a reference to a managed string.
//
// The settings streams distinguish a string that is absent ("none") from an empty one, and they number
// string *instances*: one instance held by two members is written once and referred to the second time,
// while two equal strings that are separate instances are written twice. `SharedString` keeps both facts:
//   - a default-constructed SharedString is none;
//   - constructing from std::string / std::string_view / const char* makes a NEW instance;
//   - copying or assigning a SharedString shares the instance (same `Identity()`).
// Equality (`==`) is ordinal by value: none equals none, none never equals "" or any other value.
// `SameInstance` answers the identity question the stream writer needs.
#pragma once

#include <compare>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SharedString {
 public:
  // None.
  SharedString() = default;
  // A new instance holding `text`. Implicit so that records read naturally: `info.packUID = "pack_0";`.
  SharedString(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
  SharedString(std::string_view text) : SharedString(std::string(text)) {}
  // A new instance holding `text`; a null pointer gives none.
  SharedString(const char* text) {
    if (text != nullptr) text_ = std::make_shared<const std::string>(text);
  }

  // The instance `text` (none for null), for code that makes its instances itself (the stream reader
  // makes them in its arena).
  static SharedString FromInstance(std::shared_ptr<const std::string> text) {
    SharedString shared;
    shared.text_ = std::move(text);
    return shared;
  }

  // The none value, spelled out where it reads better than `{}`.
  static SharedString None() { return SharedString(); }

  bool IsNone() const { return text_ == nullptr; }
  // None or empty text.
  bool IsNoneOrEmpty() const { return text_ == nullptr || text_->empty(); }
  // The text; an empty string for none.
  const std::string& Str() const { return text_ ? *text_ : EmptyText(); }
  std::string_view View() const { return Str(); }
  // Address of the shared instance, usable as a map key; nullptr for none.
  const void* Identity() const { return text_.get(); }

  // True when both hold the same instance (two nones count as the same).
  static bool SameInstance(const SharedString& a, const SharedString& b) { return a.text_ == b.text_; }

  // Ordinal comparison by value; none equals only none.
  friend bool operator==(const SharedString& a, const SharedString& b) {
    if (a.text_ == b.text_) return true;
    if (a.IsNone() || b.IsNone()) return false;
    return *a.text_ == *b.text_;
  }
  // Ordinal order with none first, so SharedString can key ordered maps.
  friend std::strong_ordering operator<=>(const SharedString& a, const SharedString& b) {
    if (a.IsNone() || b.IsNone()) return !a.IsNone() <=> !b.IsNone();
    const int c = a.text_->compare(*b.text_);
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
  }

 private:
  static const std::string& EmptyText() {
    static const std::string empty;
    return empty;
  }

  std::shared_ptr<const std::string> text_;
};

}  // namespace engine
