// The in-game file chooser over its shipped template: what the player sees of a folder, going into a
// sub-folder and back up (never above the start), choosing a file, cancelling; and the file chooser
// falling back to it when the desktop has no portal.
#include "ui/file_chooser_panel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialog_fixture.h"
#include "engine/platform/file_chooser.h"
#include "engine/testing/scoped_env.h"
#include "engine/testing/temp_dir.h"
#include "ui/in_game_file_chooser.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Drives the chooser panel over a temporary home whose Pictures folder holds a sub-folder, a
// picture and a text file, made anew for each test. `Open` shows the panel and gathers its answers
// in a vector the test owns, so the vector tells both what was answered and how often. Rows are
// looked up by name in the live object tree and tapped, with frames run before the result is read.
// A last test reaches the same panel through the engine's file chooser instead, with the desktop
// bus out of reach.
class FileChooserPanelTest : public testing::DialogFixture {
 protected:
  FileChooserPanelTest() {
    start = home.Path() / "Pictures";
    fs::create_directories(start / "Trip");
    fs::create_directories(home.Path() / "Elsewhere");
    std::ofstream(start / "cat.png") << "png";
    std::ofstream(start / "notes.txt") << "text";
    // The upper-case extension is there to be listed: the first test expects this file as row 0 of
    // Trip.
    std::ofstream(start / "Trip" / "beach.JPG") << "jpeg";
  }

  // The row the panel shows for entry `index` (the newest copy of that name).
  static engine::Button* Row(const FileChooserPanel& panel, size_t index) {
    engine::Button* found = nullptr;
    for (engine::Transform* child : panel.Rows->GetGameObject().GetTransform().Children()) {
      engine::GameObject& row = child->GetGameObject();
      // The loop goes on after a match, so the last active row of that name wins over an older
      // copy still among the children. With no match the result stays null, which the empty-folder
      // test relies on.
      if (row.GetName() == "Row_" + std::to_string(index) && row.IsActiveSelf()) {
        found = row.GetComponent<engine::Button>();
      }
    }
    return found;
  }
  static std::string RowText(const FileChooserPanel& panel, size_t index) {
    engine::Button* row = Row(panel, index);
    // A marker text instead of a null dereference lets a missing row show up as a readable
    // mismatch in EXPECT_EQ.
    if (row == nullptr) return "(none)";
    for (engine::Transform* child : row->GetGameObject().GetTransform().Children()) {
      if (child->GetGameObject().GetName() == "Label") {
        return child->GetGameObject().GetComponent<engine::Text>()->GetText();
      }
    }
    return "(no label)";
  }

  // The callback keeps a reference to `answers`, so the vector must live until the panel has
  // answered. An entry without a value means "closed, nothing chosen"; an empty vector means no
  // answer yet.
  FileChooserPanel* Open(std::vector<std::optional<fs::path>>& answers) {
    FileChooserPanel* panel =
        ui->ShowFileChooserPanel(start, engine::PictureFileExtensions(), "",
                                 [&answers](std::optional<fs::path> file) { answers.push_back(std::move(file)); });
    Settle();
    return panel;
  }

  engine::testing::TempDir home;
  fs::path start;
};

TEST_F(FileChooserPanelTest, ThePlayerGoesIntoAFolderAndBackAndChoosesAPicture) {
  std::vector<std::optional<fs::path>> answers;
  FileChooserPanel* panel = Open(answers);
  ASSERT_TRUE(panel);
  // ASSERT rather than EXPECT, because the lines below dereference rows 0 and 1.
  ASSERT_EQ(panel->Listing().entries.size(), 2u) << "the folder, then the picture; not the text file";
  EXPECT_EQ(RowText(*panel, 0), "Trip");
  EXPECT_EQ(RowText(*panel, 1), "cat.png");
  EXPECT_TRUE(Child(*Row(*panel, 0), "Chevron").IsActiveSelf()) << "a folder shows its chevron";
  EXPECT_FALSE(Child(*Row(*panel, 1), "Chevron").IsActiveSelf());
  EXPECT_FALSE(panel->UpButton->GetGameObject().IsActiveSelf()) << "nothing above the start";
  EXPECT_EQ(panel->FolderLabel->GetText(), "Pictures");

  // Rows are looked up again after each move between folders; a button pointer from the previous
  // folder must not be kept.
  TapButton(Row(*panel, 0));
  harness.StepFrame();
  // The listing is compared with the canonical path, so a symbolic link on the way to the
  // temporary folder makes no difference.
  EXPECT_EQ(panel->Listing().folder, fs::canonical(start / "Trip"));
  EXPECT_EQ(RowText(*panel, 0), "beach.JPG");
  ASSERT_TRUE(panel->UpButton->GetGameObject().IsActiveSelf());
  TapButton(panel->UpButton.Get());
  harness.StepFrame();
  EXPECT_EQ(panel->Listing().folder, fs::canonical(start));
  EXPECT_FALSE(panel->UpButton->GetGameObject().IsActiveSelf());
  EXPECT_TRUE(answers.empty()) << "moving about chooses nothing";

  TapButton(Row(*panel, 1));
  Settle();
  ASSERT_EQ(answers.size(), 1u);
  // An empty optional never equals a path, so this also fails if the panel answered "nothing
  // chosen".
  EXPECT_EQ(answers[0], fs::canonical(start / "cat.png"));
  EXPECT_FALSE(ui->IsSomePanelOpened());
}

// A long folder scrolls: a drag up the list brings later rows into the list's view, and a tap there
// chooses the row under the finger.
TEST_F(FileChooserPanelTest, ALongFolderScrollsAndTheRowUnderTheFingerIsChosen) {
  // Numbers from 100 to 129 all have three digits, so sorting by name and by number agree. With
  // Trip and cat.png the listing has 30 + 2 = 32 entries, and the last index is 31.
  for (int i = 0; i < 30; ++i) std::ofstream(start / ("photo_" + std::to_string(100 + i) + ".jpg")) << "jpeg";
  std::vector<std::optional<fs::path>> answers;
  FileChooserPanel* panel = Open(answers);
  ASSERT_TRUE(panel);
  ASSERT_EQ(panel->Listing().entries.size(), 32u);
  engine::GameObject& list = Child(*panel, "List");
  glm::vec3 corners[4];
  static_cast<const engine::RectTransform&>(list.GetTransform()).GetWorldCorners(corners);
  // Corner 0 is the lower-left one and y grows upwards, so a row below the view has a smaller y
  // than this.
  const float listBottom = corners[0].y;
  const size_t last = panel->Listing().entries.size() - 1;
  EXPECT_LT(ScreenCentre(Row(*panel, last)->GetGameObject()).y, listBottom) << "below the list's view at first";
  const glm::vec2 centre = ScreenCentre(list);
  // Each drag moves the finger 800 units up in 10 steps, from 400 below the list's centre to 400
  // above it. The row's centre is measured after `Settle`, since a tap at an outdated position
  // could hit another row.
  for (int drag = 0; drag < 6; ++drag) harness.Drag(centre - glm::vec2(0, 400), centre + glm::vec2(0, 400), 10);
  Settle();
  const glm::vec2 lastRow = ScreenCentre(Row(*panel, last)->GetGameObject());
  ASSERT_GT(lastRow.y, listBottom) << "scrolled into view";
  // Copied before the tap: once the panel has gone, its listing can no longer be read.
  const fs::path expected = panel->Listing().entries[last].path;
  harness.Tap(lastRow);
  Settle();  // the panel has gone
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], expected);
}

TEST_F(FileChooserPanelTest, CancelAndTheBackKeyChooseNothingAndAnEmptyFolderSaysSo) {
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "cancel button" : "back key");
    // A new vector for each way, so a size of 1 proves that this way of closing answered exactly
    // once.
    std::vector<std::optional<fs::path>> answers;
    FileChooserPanel* panel = Open(answers);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->EmptyLabel->IsActiveSelf());
    if (way == 0) {
      TapButton(panel->CloseButton.Get());
    } else {
      ui->CloseTopPanel();
    }
    Settle();
    ASSERT_EQ(answers.size(), 1u) << "heard once";
    EXPECT_FALSE(answers[0].has_value());
  }
  // Trip still holds beach.JPG, hence `remove_all`; `fs::remove` fails on a folder with content.
  // notes.txt stays, so the folder is empty to the panel though not on disk.
  fs::remove_all(start / "Trip");
  fs::remove(start / "cat.png");
  std::vector<std::optional<fs::path>> answers;
  FileChooserPanel* panel = Open(answers);
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->EmptyLabel->IsActiveSelf());
  EXPECT_EQ(Row(*panel, 0), nullptr);
  // A panel that goes with its scene, unclosed, still answers: nothing chosen.
  engine::DestroyImmediate(panel->GetGameObject());
  // No frame is run first: the answer must arrive during the destruction itself.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].has_value());
}

TEST_F(FileChooserPanelTest, WithoutAPortalTheFileChooserOpensThePanelInThePicturesFolder) {
  // HOME leads to the fixture's Pictures folder, and the config folder inside it keeps the user's
  // own settings out. The bus address names a socket that does not exist, so no portal can answer.
  // All four must be set before the chooser is asked.
  engine::testing::ScopedEnv homeVariable("HOME", home.Path().c_str());
  engine::testing::ScopedEnv config("XDG_CONFIG_HOME", (home.Path() / ".config").c_str());
  engine::testing::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/prismora-test-bus");
  engine::testing::ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  engine::Engine& engine = harness.GetEngine();
  engine.Service<engine::FileChooser>().SetFallback(MakeInGameFileChooser());
  std::optional<engine::ChosenFile> chosen;
  engine::ChoosePictureFile(engine, "Pick one", [&](engine::ChosenFile c) { chosen = std::move(c); });
  Settle();
  ASSERT_EQ(ui->Panels.size(), 1u);
  auto* panel = dynamic_cast<FileChooserPanel*>(ui->Panels[0].Get());
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->TitleLabel->GetText(), "Pick one");
  EXPECT_EQ(panel->Listing().folder, fs::canonical(start));
  EXPECT_FALSE(chosen.has_value());
  TapButton(Row(*panel, 1));
  Settle();
  ASSERT_TRUE(chosen.has_value());
  ASSERT_TRUE(chosen->Ok()) << chosen->Error();
  // The first star opens the optional, the second the chosen file's path; both were asserted to
  // hold a value just above.
  EXPECT_EQ(**chosen, fs::canonical(start / "cat.png"));
  EXPECT_FALSE(engine.Service<engine::FileChooser>().IsOpen());
}

}  // namespace
}  // namespace game
