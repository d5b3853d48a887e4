/*
 * Lists a folder as a column of copied rows and hands the chosen file, or nullopt, to a callback.
 * Init stores the start folder and callback, wires the buttons and shows the first listing.
 * ShowFolder replaces `listing_` and `rows_` together, so a row's index always addresses the entry
 * it displays. A tap goes through ChooseRow, which either shows another folder or reports the file
 * and closes. Every way out passes through Report, which empties the callback on its first use.
 */
#include "ui/file_chooser_panel.h"

#include <utility>

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace game {

ENGINE_REGISTER_COMPONENT_DERIVED(FileChooserPanel, PopUpPanel,
                                  engine::Field("TitleLabel", &FileChooserPanel::TitleLabel),
                                  engine::Field("FolderLabel", &FileChooserPanel::FolderLabel),
                                  engine::Field("EmptyLabel", &FileChooserPanel::EmptyLabel),
                                  engine::Field("CloseButton", &FileChooserPanel::CloseButton),
                                  engine::Field("UpButton", &FileChooserPanel::UpButton),
                                  engine::Field("Rows", &FileChooserPanel::Rows),
                                  engine::Field("RowTemplate", &FileChooserPanel::RowTemplate));

void FileChooserPanel::Init(std::filesystem::path start, std::vector<std::string> extensions, const std::string& title,
                            DoneCallback onDone, PanelCloseCallback closeCallback) {
  SetIsPopUp(true);
  OnCloseCallback = std::move(closeCallback);
  // Stored before the template check below, so that the Close() there can still tell the caller
  // nothing was chosen.
  onDone_ = std::move(onDone);
  start_ = std::move(start);
  extensions_ = std::move(extensions);
  if (engine::Text* label = TitleLabel.Get(); label != nullptr && !title.empty()) label->SetText(title);
  if (engine::Button* close = CloseButton.Get()) close->OnClick().Add([this] { Close(); });
  if (engine::Button* up = UpButton.Get()) {
    up->OnClick().Add([this] {
      // The listing is read at the click, not when wired, so one handler serves every folder.
      if (listing_.canGoUp) ShowFolder(listing_.folder.parent_path());
    });
  }
  if (!RowTemplate || !Rows) {
    engine::Log::Error("FileChooserPanel: the template has no rows to fill");
    Close();
    return;
  }
  RowTemplate->GetGameObject().SetActive(false);
  ShowFolder(start_);
}

void FileChooserPanel::ShowFolder(const std::filesystem::path& folder) {
  engine::Result<engine::ChooserListing> listed = engine::ListChooserFolder(start_, folder, extensions_);
  // A folder that cannot be listed falls back to the start folder. If that one fails too, an empty
  // listing without an up button takes its place, which also ends the recursion after one step.
  if (!listed) {
    engine::Log::Warning("The file chooser cannot show " + listed.Error());
    if (folder == start_) {
      listed = engine::ChooserListing{.folder = start_, .canGoUp = false, .entries = {}};
    } else {
      ShowFolder(start_);
      return;
    }
  }
  listing_ = std::move(*listed);
  for (engine::GameObject* row : rows_) engine::Destroy(*row);
  rows_.clear();

  engine::RectTransform& content = *Rows.Get();
  const engine::GameObject& original = RowTemplate->GetGameObject();
  for (size_t i = 0; i < listing_.entries.size(); ++i) {
    const engine::ChooserEntry& entry = listing_.entries[i];
    engine::GameObject& row = engine::Instantiate(original, &content.GetGameObject().GetTransform());
    row.SetName("Row_" + std::to_string(i));
    // The template was made inactive in Init and its copies start the same way.
    row.SetActive(true);
    if (auto* rect = row.GetComponent<engine::RectTransform>()) {
      // Rows hang downwards from the top: row 2 sits at y = -300.
      rect->SetAnchoredPosition({0.0f, -kRowStep * static_cast<float>(i)});
    }
    for (engine::Transform* child : row.GetTransform().Children()) {
      engine::GameObject& part = child->GetGameObject();
      if (part.GetName() == "Label") {
        if (auto* text = part.GetComponent<engine::Text>()) text->SetText(entry.name);
      } else if (part.GetName() == "Chevron") {
        part.SetActive(entry.isFolder);
      }
    }
    if (auto* button = row.GetComponent<engine::Button>()) button->OnClick().Add([this, i] { ChooseRow(i); });
    rows_.push_back(&row);
  }
  // The height follows the entry count, so four rows make 600 units to scroll.
  content.SetSizeDelta({content.SizeDelta().x, kRowStep * static_cast<float>(listing_.entries.size())});
  content.SetAnchoredPosition({content.AnchoredPosition().x, 0.0f});  // a new folder shows from its top

  if (engine::Text* label = FolderLabel.Get()) {
    // A path that ends in a separator, such as a root, has no filename; the whole path is shown
    // then.
    const std::filesystem::path shown = listing_.folder.filename();
    label->SetText(shown.empty() ? listing_.folder.string() : shown.string());
  }
  if (engine::GameObject* empty = EmptyLabel.Get()) empty->SetActive(listing_.entries.empty());
  if (engine::Button* up = UpButton.Get()) up->GetGameObject().SetActive(listing_.canGoUp);
}

void FileChooserPanel::ChooseRow(size_t index) {
  if (IsClosing || index >= listing_.entries.size()) return;
  // A copy, because ShowFolder takes the path by reference and replaces `listing_`, which owns the
  // original entry.
  const engine::ChooserEntry entry = listing_.entries[index];
  if (entry.isFolder) {
    ShowFolder(entry.path);
    return;
  }
  engine::Log::Infof("The in-game chooser chose {}", entry.path.string());
  // Must come before Close(), whose own Report(nullopt) would otherwise use up the callback and
  // turn the choice into a cancel.
  Report(entry.path);
  Close();
}

void FileChooserPanel::Close() {
  Report(std::nullopt);
  PopUpPanel::Close();
}

// Covers a panel destroyed without Close(); after a Close() it does nothing.
void FileChooserPanel::OnDestroy() { Report(std::nullopt); }

void FileChooserPanel::Report(std::optional<std::filesystem::path> chosen) {
  if (!onDone_) return;
  // Moved out and cleared before the call, so a callback that closes this panel cannot be run a
  // second time.
  DoneCallback done = std::move(onDone_);
  onDone_ = nullptr;
  done(std::move(chosen));
}

}  // namespace game
