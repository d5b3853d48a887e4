// FileChooserPanel: the in-game chooser of a picture or puzzle file, where the desktop has no file
// dialog of its own (engine/platform/file_chooser.h) — a pop-up listing one folder at a time.
//
// It starts in the Pictures folder (engine/platform/chooser_folder.h says what is listed and why) and
// never goes above it: the up button shows while inside a sub-folder. A folder's row opens it, a file's
// row chooses it and closes the panel; the close button (and the back key, through the panel manager)
// cancels. The list scrolls (drag, wheel). Whatever way the panel goes, `onDone` hears once: the chosen
// file, or nullopt.
//
// The template "FileChooserPanel" of the general interface bundle carries this component on its root,
// wired to `InnerPanel`, `BcgrImage`, `TitleLabel`, `FolderLabel`, `EmptyLabel`, `CloseButton`,
// `UpButton`, `Rows` (the scrolled content) and `RowTemplate` (an inactive row the rows are copied from:
// a button with a `Label` text and a `Chevron` shown on folders).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/platform/chooser_folder.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/popup_panel.h"

namespace game {

class FileChooserPanel : public PopUpPanel {
 public:
  using DoneCallback = std::function<void(std::optional<std::filesystem::path>)>;
  static constexpr float kRowStep = 150.0f;  // canvas units from one row's top to the next

  engine::Ref<engine::Text> TitleLabel;        // set in the template
  engine::Ref<engine::Text> FolderLabel;       // set in the template: the folder shown
  engine::Ref<engine::GameObject> EmptyLabel;  // set in the template: shown when there is nothing to choose
  engine::Ref<engine::Button> CloseButton;     // set in the template
  engine::Ref<engine::Button> UpButton;        // set in the template
  engine::Ref<engine::RectTransform> Rows;     // set in the template: the scrolled list
  engine::Ref<engine::Button> RowTemplate;     // set in the template

  // `title` replaces the template's when not empty.
  void Init(std::filesystem::path start, std::vector<std::string> extensions, const std::string& title,
            DoneCallback onDone, PanelCloseCallback onCloseCallback);
  void Close() override;

  // Shows `folder` (the start folder or one inside it); the start folder when it cannot be listed.
  void ShowFolder(const std::filesystem::path& folder);
  const engine::ChooserListing& Listing() const { return listing_; }
  // Presses row `index` of the listing, as a tap on it does.
  void ChooseRow(size_t index);

 protected:
  void OnDestroy() override;

 private:
  void Report(std::optional<std::filesystem::path> chosen);

  std::filesystem::path start_;
  std::vector<std::string> extensions_;
  engine::ChooserListing listing_;
  std::vector<engine::GameObject*> rows_;
  DoneCallback onDone_;
};

}  // namespace game
