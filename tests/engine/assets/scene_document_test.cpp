/*
 * Checks scenes that are described by JSON text and registered with an engine under a name.
 * Registering parses the text, and LoadScene then replaces the current objects with newly made
 * ones. The tests follow references between root objects, write a loaded scene back and load the
 * result, and register a folder of scene files. Text that cannot be read must leave no scene
 * behind.
 */
#include "engine/assets/scene_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/log/log_capture.h"
#include "template_test_support.h"

using engine::Engine;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using templates_test::Probe;

namespace {

// The second root refers to the first by its id "cam", so the reference can only be wired when all
// roots of the scene are made together.
constexpr const char* kMenu = R"({"objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Menu", "components": [{"type": "Probe", "fields": {"Target": {"ref": "cam"}, "Shape": "logo"}}]}
]})";

TEST(SceneDocument, LoadsByNameReplacingTheSceneWithReferencesAcrossRoots) {
  Engine engine;
  auto assets = std::make_shared<engine::MemoryAssetResolver>();
  auto logo = std::make_shared<engine::Mesh>("logo");
  assets->Add("logo", logo);
  ASSERT_TRUE(engine::RegisterSceneDocument(engine, "Menu", kMenu, assets));
  ASSERT_TRUE(engine::RegisterSceneDocument(engine, "Empty", R"({"objects": []})"));
  assets.reset();  // the scene's builder keeps its resolver

  GameObject& old = engine.CreateObject("Old");
  ASSERT_TRUE(engine.LoadScene("Menu"));
  EXPECT_EQ(engine.Scenes().ActiveScene().GetName(), "Menu");
  auto roots = engine.RootObjects();
  ASSERT_EQ(roots.size(), 2u) << "the old object is gone";
  EXPECT_EQ(roots[0]->GetName(), "Main Camera");
  EXPECT_EQ(roots[1]->GetName(), "Menu");
  Probe* probe = roots[1]->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->Target.Get(), roots[0]);
  EXPECT_EQ(probe->targetAtAwake, roots[0]) << "references across roots are wired before Awake";
  EXPECT_EQ(probe->Shape, logo);
  (void)old;

  // The loaded scene written back loads as a scene of its own, references across roots intact.
  const std::string written = engine::SerializeObjects({roots[0], roots[1]});
  ASSERT_TRUE(engine::RegisterSceneDocument(engine, "Copy", written));
  ASSERT_TRUE(engine.LoadScene("Copy"));
  auto copied = engine.RootObjects();
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[0]->GetTag(), "MainCamera");
  EXPECT_EQ(copied[1]->GetComponent<Probe>()->Target.Get(), copied[0]);

  // Each load makes the objects afresh.
  ASSERT_TRUE(engine.LoadScene("Empty"));
  EXPECT_TRUE(engine.RootObjects().empty());
  // "Menu" is loaded a second time after an empty scene; two roots again show that its
  // registration was not used up by the first load.
  ASSERT_TRUE(engine.LoadScene("Menu"));
  EXPECT_EQ(engine.RootObjects().size(), 2u);
}

TEST(SceneDocument, UnreadableTextRegistersNothing) {
  Engine engine;
  LogCapture log;
  EXPECT_FALSE(engine::RegisterSceneDocument(engine, "Broken", "{not json"));
  EXPECT_FALSE(engine.Scenes().HasScene("Broken"));
  // A failed registration leaves the name unknown, so loading it reports the same error as a name
  // that was never used.
  EXPECT_FALSE(engine.LoadScene("Broken"));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, engine::SceneManager::UnknownSceneMessage("Broken")));
}

TEST(SceneDocument, FolderRegistersEverySceneFileUnderItsName) {
  const auto folder = std::filesystem::path(PRISMORA_BINARY_DIR) / "scene_document_test";
  // Files left by an interrupted run would change the count, so the folder starts empty.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the folder is read.
  std::ofstream(folder / "Main.scene.json") << kMenu;
  std::ofstream(folder / "Broken.scene.json") << "[";
  std::ofstream(folder / "notes.json") << kMenu;

  Engine engine;
  LogCapture log;
  // Of the three files only "Main" counts: "Broken" is not readable and "notes.json" lacks the
  // ".scene.json" ending.
  EXPECT_EQ(engine::RegisterSceneFolder(engine, folder), 1);
  EXPECT_TRUE(engine.Scenes().HasScene("Main"));
  EXPECT_FALSE(engine.Scenes().HasScene("Broken"));
  EXPECT_FALSE(engine.Scenes().HasScene("notes"));
  ASSERT_TRUE(engine.LoadScene("Main"));
  EXPECT_EQ(engine.RootObjects().size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::ERROR,
                           "Template 'Main': object 'Menu', component 'Probe', field 'Shape': unknown mesh 'logo' (no "
                           "assets to look in); the field is none"));

  // A folder that does not exist gives 0 scenes and no exception.
  EXPECT_EQ(engine::RegisterSceneFolder(engine, folder / "missing"), 0);
  std::filesystem::remove_all(folder);
}

}  // namespace
