// The puzzle file: a cut written and read back is playable, and the reader refuses what a hostile or
// damaged file holds (another format, code or unknown components inside, a cut-off archive).
#include "content/puzzle_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "authoring/puzzle_maker.h"
#include "engine/assets/asset_resolver.h"
#include "engine/assets/bundle_writer.h"
#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/serialization/json_serializer.h"
#include "fx/mesh_effect_changer.h"
#include "puzzle/prismora.h"

namespace {

// Two steps, at x = 24 and y = 16, split the picture into four flat blocks of different colours,
// all opaque.
game::Picture Stripes() {
  game::Picture picture;
  picture.width = 48;
  picture.height = 32;
  picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
      p[0] = x < 24 ? 220 : 30, p[1] = y < 16 ? 200 : 60, p[2] = 90, p[3] = 255;
    }
  }
  return picture;
}

// Builds a record with three difficulties, the number the read-back test expects. Each pass makes
// new objects because the list holds shared pointers, and reusing one would make the three entries
// a single object.
game::PrismoraInfo Tuning() {
  game::PrismoraInfo info;
  info.difficulties = game::MakeRecordList<game::PuzzleDifficulty>();
  for (int i = 0; i < 3; ++i) {
    auto difficulty = std::make_shared<game::PuzzleDifficulty>();
    difficulty->rotationDumpCoef = 5;
    difficulty->solutionPrecision = std::make_shared<game::FloatTriple>(10.0f, 10.0f, 20.0f);
    info.difficulties->Add(difficulty);
  }
  return info;
}

// The cut is made once, on first use, and shared by the tests through a const reference. A test
// that wants a variant has to change a copy, as Tampered does.
const game::PuzzleFileContent& Content() {
  static const game::PuzzleFileContent content = [] {
    game::MakePuzzleOptions options;
    options.uid = "mine_0badcafe";
    options.pieces = 40;
    auto made = game::MakePuzzle(Stripes(), options);
    EXPECT_TRUE(made) << made.Error();
    game::PuzzleFileContent c;
    c.puzzleUID = options.uid;
    c.title = "stripes";
    // This is the count the cut really produced, which need not be the 40 asked for; the read-back
    // test compares it with the number of instantiated children.
    c.pieces = static_cast<int>(made->pieces.size());
    c.templateJson = made->templateJson;
    c.meshJson = made->meshJson;
    c.record = Tuning();
    return c;
  }();
  return content;
}

// Holds one material per name in kPuzzleMaterials, each built with a null first argument. That is
// enough here, since the tests look materials up by name and compare pointers but draw nothing.
const engine::MemoryAssetResolver& Materials() {
  static const engine::MemoryAssetResolver materials = [] {
    engine::MemoryAssetResolver resolver;
    for (const std::string_view name : game::kPuzzleMaterials) {
      resolver.Add(std::string(name), std::make_shared<engine::Material>(nullptr, std::string(name)));
    }
    return resolver;
  }();
  return materials;
}

// A failed write is recorded as a test failure and yields an empty vector, so the result is not
// dereferenced without a value.
std::vector<uint8_t> Bytes(const game::PuzzleFileContent& content) {
  auto bytes = game::WritePuzzleFile(content);
  EXPECT_TRUE(bytes) << bytes.Error();
  return bytes ? *bytes : std::vector<uint8_t>();
}

TEST(PuzzleFile, AWrittenCutReadsBackAsAPlayablePuzzleOfThePlayersPack) {
  const std::vector<uint8_t> bytes = Bytes(Content());
  EXPECT_EQ(bytes, Bytes(Content())) << "the same puzzle gives the same bytes";
  // The pack name is the caller's argument: Tuning sets none in the record, yet the info read back
  // must carry `pack_mine`.
  auto file = game::ReadPuzzleFile(bytes, "stripes.prismora", "pack_mine", Materials());
  ASSERT_TRUE(file) << file.Error();
  EXPECT_EQ(file->puzzleUID, "mine_0badcafe");
  EXPECT_EQ(file->title, "stripes");
  EXPECT_EQ(file->info->packUID.Str(), "pack_mine");
  EXPECT_EQ(file->info->difficulties->Count(), 3);

  engine::Engine engine;
  // Instantiating goes further than parsing: it shows that the document builds real objects whose
  // references to the pieces' parent and the effects resolve.
  engine::GameObject* root = engine::Instantiate(engine, *file->document);
  ASSERT_NE(root, nullptr);
  const game::Prismora* prismora = root->GetComponent<game::Prismora>();
  ASSERT_NE(prismora, nullptr);
  ASSERT_NE(prismora->PuzzlePiecesParent.Get(), nullptr);
  EXPECT_EQ(static_cast<int>(prismora->PuzzlePiecesParent->ChildCount()), Content().pieces);
  const game::MeshEffectChanger* effects = prismora->Effects.Get();
  ASSERT_NE(effects, nullptr);
  // The comparison is by pointer, so an equal copy of the material would not pass.
  EXPECT_EQ(effects->GlareMaterial, Materials().Find<engine::Material>("puzzle_glare"))
      << "the materials are the shipped ones, found through the file's own resolver";
}

// A bundle holding `content`'s assets with changes: `edit` may change any of them or add more.
std::vector<uint8_t> Tampered(
    const std::function<void(nlohmann::json& header, nlohmann::json& templ, engine::AssetBundleWriter& more)>& edit) {
  // Starts from the shared content and assembles the bundle by hand rather than through
  // WritePuzzleFile, so that a single part can be altered while the others stay as they are.
  const game::PuzzleFileContent& content = Content();
  nlohmann::json header{{"format", 1}, {"kind", "prismora-puzzle"}, {"puzzleUID", content.puzzleUID}};
  nlohmann::json templ = nlohmann::json::parse(content.templateJson);
  engine::AssetBundleWriter writer;
  // The edit must run before the assets below are added, because `header` and `templ` are turned
  // into text there and later changes would be lost. Extra assets go into the same writer.
  edit(header, templ, writer);
  game::PrismoraInfo record = content.record;
  // The record takes its name from `content`, not from the header, so an edit of the header's
  // puzzleUID leaves the record and the asset names unchanged.
  record.puzzleUID = engine::SharedString(content.puzzleUID);
  EXPECT_TRUE(writer.Add("prismora", engine::AssetKind::Text, header.dump()));
  EXPECT_TRUE(writer.Add("record", engine::AssetKind::Text, engine::JsonSerializer::ToJson(record)));
  EXPECT_TRUE(writer.Add(content.puzzleUID + "_Obj", engine::AssetKind::Template, templ.dump()));
  EXPECT_TRUE(writer.Add(content.puzzleUID, engine::AssetKind::Mesh, content.meshJson));
  auto bytes = writer.Finish();
  EXPECT_TRUE(bytes);
  return *bytes;
}

// Each case pairs the bytes with a fragment its error must contain, so a file refused for some
// other reason fails the test too.
TEST(PuzzleFile, TheReaderRefusesWhatNoPuzzleFileHolds) {
  using Edit = std::function<void(nlohmann::json&, nlohmann::json&, engine::AssetBundleWriter&)>;
  const std::vector<uint8_t> good = Bytes(Content());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* refusal;
  };
  const std::vector<Case> cases{
      {"a newer format", Tampered([](auto& header, auto&, auto&) { header["format"] = 2; }), "newer version"},
      {"another kind", Tampered([](auto& header, auto&, auto&) { header["kind"] = "scene"; }), "not a puzzle file"},
      {"a path for a name", Tampered([](auto& header, auto&, auto&) { header["puzzleUID"] = "../x"; }),
       "not a plain name"},
      {"a shader inside", Tampered(Edit([](auto&, auto&, engine::AssetBundleWriter& more) {
         more.Add("poly_piece", engine::AssetKind::Shader, std::string_view(R"({"vertex":"","fragment":""})"));
       })),
       "shader"},
      {"a material inside", Tampered(Edit([](auto&, auto&, engine::AssetBundleWriter& more) {
         // This is the name the read-back test looks up in Materials(), so here the file brings
         // its own asset for a material the resolver is asked for.
         more.Add("puzzle_glare", engine::AssetKind::Material, std::string_view(R"({"shader":"x"})"));
       })),
       "material"},
      {"a foreign component", Tampered([](auto&, nlohmann::json& templ, auto&) {
         // The component goes on the template's first object, and the refusal has to name its
         // type; the unknown component below is only expected to be reported against the template.
         templ["objects"][0]["components"].push_back({{"type", "Button"}});
       }),
       "Button"},
      {"an unknown component", Tampered([](auto&, nlohmann::json& templ, auto&) {
         templ["objects"][0]["components"].push_back({{"type", "UrlOpener"}});
       }),
       "template"},
      {"a third child", Tampered([](auto&, nlohmann::json& templ, auto&) {
         // The first object gets one child beyond those it has, and the error must name the two
         // that are expected.
         templ["objects"][0]["children"].push_back({{"name", "Extra"}});
       }),
       "Pieces and Picture"},
      {"cut off", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
       "no readable bundle"},
      {"empty", {}, "no readable bundle"},
      {"too large", std::vector<uint8_t>(game::kMaxPuzzleFileBytes + 1, 0), "larger than"},
  };
  for (const Case& c : cases) {
    // `what` serves both as the file name handed to the reader and as the label in failure
    // messages.
    auto file = game::ReadPuzzleFile(c.bytes, c.what, "pack_mine", Materials());
    // This assertion ends the test at the first file accepted, since the next line needs a result
    // that holds an error.
    ASSERT_FALSE(file) << c.what;
    EXPECT_NE(file.Error().find(c.refusal), std::string::npos) << c.what << ": " << file.Error();
  }
}

}  // namespace
