// make-puzzle: a picture drawn here is cut into a puzzle; the written template is read back and checked
// against the picture (the solved pose reproduces it), against the geometry the pieces rely on, and
// against what the puzzle components expect of a template. Bad pictures write nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "authoring/make_puzzle_run.h"
#include "authoring/picture.h"
#include "authoring/point_sampling.h"
#include "authoring/puzzle_maker.h"
#include "authoring/triangle_raster.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/template_document.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/texture.h"
#include "engine/testing/headless_harness.h"
#include "fx/mesh_effect_changer.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_piece.h"
#include "puzzle/puzzle_piece_rotation.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Three flat regions and a transparent band on the right:
//   rows 0..27 blue sky; below, green on the left (x < 40) and red up to x = 79; x >= 80 transparent.
constexpr int kWidth = 96, kHeight = 64, kSkyRows = 28, kSplitX = 40, kOpaqueX = 80;
const std::array<uint8_t, 4> kSky{40, 110, 230, 255}, kGrass{50, 180, 60, 255}, kRoof{210, 40, 40, 255};

const std::array<uint8_t, 4>& RegionColor(int x, int y) {
  if (y < kSkyRows) return kSky;
  return x < kSplitX ? kGrass : kRoof;
}

game::Picture TestPicture() {
  game::Picture picture;
  picture.width = kWidth;
  picture.height = kHeight;
  picture.rgba.resize(kWidth * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &picture.rgba[(y * kWidth + x) * 4];
      if (x >= kOpaqueX) continue;  // transparent black
      std::copy_n(RegionColor(x, y).data(), 4, p);
    }
  }
  return picture;
}

std::string PngBytes(const game::Picture& picture) {
  std::vector<uint8_t> bottomUp(picture.rgba.size());
  const size_t row = picture.width * 4;
  for (int y = 0; y < picture.height; ++y) {
    std::copy_n(&picture.rgba[y * row], row, &bottomUp[(picture.height - 1 - y) * row]);
  }
  const auto png = engine::EncodePngBottomUp(picture.width, picture.height, 4, bottomUp.data());
  return std::string(png.begin(), png.end());
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class TempFolder {
 public:
  TempFolder() {
    path_ = fs::temp_directory_path() / ("prismora_make_puzzle_" + std::to_string(std::random_device{}()));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

glm::vec3 Vec3(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

const json* Component(const json& object, const std::string& type) {
  const auto components = object.find("components");
  if (components == object.end()) return nullptr;
  for (const auto& c : *components) {
    if (c.at("type") == type) return &c;
  }
  return nullptr;
}

// One puzzle made from the test picture and written to a folder; shared by the tests below.
class MadeTestPuzzle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    WriteText(folder_->Path() / "picture.png", PngBytes(TestPicture()));
    game::MakePuzzleRequest request;
    request.input = folder_->Path() / "picture.png";
    request.out = folder_->Path() / "out";
    request.options.uid = "pz_test";
    request.options.pieces = 120;
    std::ostringstream out, err;
    ASSERT_EQ(game::RunMakePuzzle(request, out, err), 0) << err.str();
    const auto picture = game::LoadPicturePng(request.input);
    ASSERT_TRUE(picture) << picture.Error();
    auto made = game::MakePuzzle(*picture, request.options);
    ASSERT_TRUE(made) << made.Error();
    puzzle_ = new game::MadePuzzle(std::move(*made));
    templateJson_ = new json(json::parse(ReadText(request.out / "pz_test_Obj.template.json")));
    meshJson_ = new json(json::parse(ReadText(request.out / "pz_test.mesh.json")));
  }
  static void TearDownTestSuite() {
    delete templateJson_;
    delete meshJson_;
    delete puzzle_;
    delete folder_;
  }

  static const json& Root() { return templateJson_->at("objects").at(0); }
  static const json& Pieces() { return Root().at("children").at(0).at("children"); }
  static fs::path Out() { return folder_->Path() / "out"; }

  // The object of the template that a reference {"ref": id} names: the object itself, its transform or
  // one of its components carries the id.
  static const json* Referenced(const json& ref) {
    const json& id = ref.at("ref");
    const json* found = nullptr;
    auto carries = [&](const json& part) { return part.contains("id") && part.at("id") == id; };
    std::function<void(const json&)> visit = [&](const json& object) {
      if (carries(object) || (object.contains("transform") && carries(object.at("transform")))) found = &object;
      if (object.contains("components")) {
        for (const json& component : object.at("components")) {
          if (carries(component)) found = &object;
        }
      }
      if (object.contains("children")) {
        for (const json& child : object.at("children")) visit(child);
      }
    };
    visit(Root());
    return found;
  }

  // The pieces as written, in their solved pose (middle point + corner), in source pixels.
  static std::vector<game::FlatTriangle> SolvedTriangles() {
    std::vector<game::FlatTriangle> triangles;
    for (const auto& piece : Pieces()) {
      const glm::vec3 middle = Vec3(piece.at("transform").at("fields").at("LocalPosition"));
      const json& fields = Component(piece, "PuzzlePiece")->at("fields");
      for (size_t i = 0; i + 2 < fields.at("Vertices").size(); i += 3) {
        game::FlatTriangle t;
        for (int k = 0; k < 3; ++k) t.corners[k] = puzzle_->ToPixel(middle + Vec3(fields.at("Vertices").at(i + k)));
        const json& c = fields.at("Colors").at(i);
        t.color = engine::Color(c.at(0), c.at(1), c.at(2), c.at(3));
        triangles.push_back(t);
      }
    }
    return triangles;
  }

  static inline TempFolder* folder_ = nullptr;
  static inline game::MadePuzzle* puzzle_ = nullptr;
  static inline json* templateJson_ = nullptr;
  static inline json* meshJson_ = nullptr;
};

TEST_F(MadeTestPuzzle, SolvedPoseReproducesThePictureRegionByRegion) {
  const auto preview = game::LoadPicturePng(Out() / "pz_test_preview.png");
  ASSERT_TRUE(preview) << preview.Error();
  const game::Picture fromTemplate = game::RasterizeTriangles(SolvedTriangles(), kWidth, kHeight);
  ASSERT_EQ(preview->width, kWidth);
  ASSERT_EQ(preview->height, kHeight);

  // Regions without a margin of 3 pixels along their borders, and the transparent band.
  struct Region {
    const char* name;
    int x0, y0, x1, y1;
    std::array<uint8_t, 4> color;
  };
  const Region regions[] = {
      {"sky", 3, 3, kOpaqueX - 3, kSkyRows - 3, kSky},
      {"grass", 3, kSkyRows + 3, kSplitX - 3, kHeight - 3, kGrass},
      {"roof", kSplitX + 3, kSkyRows + 3, kOpaqueX - 3, kHeight - 3, kRoof},
      {"transparent", kOpaqueX + 3, 0, kWidth, kHeight, {0, 0, 0, 0}},
  };
  for (const game::Picture* image : {&*preview, &fromTemplate}) {
    for (const Region& region : regions) {
      double sum[4] = {0, 0, 0, 0};
      int count = 0;
      for (int y = region.y0; y < region.y1; ++y) {
        for (int x = region.x0; x < region.x1; ++x, ++count) {
          for (int ch = 0; ch < 4; ++ch) sum[ch] += image->Pixel(x, y)[ch];
        }
      }
      for (int ch = 0; ch < 4; ++ch) {
        EXPECT_NEAR(sum[ch] / count, region.color[ch], 255 * 0.05)
            << region.name << " channel " << ch << (image == &fromTemplate ? " (template)" : " (preview)");
      }
    }
  }
  // The preview is the template's picture.
  EXPECT_EQ(preview->rgba, fromTemplate.rgba);
}

TEST_F(MadeTestPuzzle, PiecesAreFlatTrianglesAroundTheirMiddlePoints) {
  ASSERT_GE(Pieces().size(), 40u);
  const json& meshVertices = meshJson_->at("vertices");
  ASSERT_EQ(meshVertices.size(), Pieces().size() * 9);  // one triangle per piece, in piece order

  // Depth range of the whole-picture mesh (AVERAGE of its width and height), as the pieces are pushed.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (size_t i = 0; i < meshVertices.size(); i += 3) {
    minX = std::min(minX, meshVertices[i].get<float>()), maxX = std::max(maxX, meshVertices[i].get<float>());
    minY = std::min(minY, meshVertices[i + 1].get<float>()), maxY = std::max(maxY, meshVertices[i + 1].get<float>());
  }
  EXPECT_NEAR(std::max(maxX - minX, maxY - minY), 4.0f, 1e-3f);  // the longer side is --size
  EXPECT_NEAR(minX + maxX, 0.0f, 1e-3f);                         // centred on the origin
  EXPECT_NEAR(minY + maxY, 0.0f, 1e-3f);
  const float D = ((maxX - minX) + (maxY - minY)) * 0.5f;

  int scattered = 0;
  for (size_t p = 0; p < Pieces().size(); ++p) {
    const json& piece = Pieces()[p];
    const json& fields = Component(piece, "PuzzlePiece")->at("fields");
    const json& vertices = fields.at("Vertices");
    ASSERT_EQ(vertices.size() % 3, 0u);
    ASSERT_EQ(fields.at("Colors").size(), vertices.size());
    const glm::vec3 middle = Vec3(piece.at("transform").at("fields").at("LocalPosition"));
    glm::vec3 mean{0.0f};
    for (size_t i = 0; i < vertices.size(); i += 3) {
      const glm::vec3 a = Vec3(vertices[i]), b = Vec3(vertices[i + 1]), c = Vec3(vertices[i + 2]);
      const float area = 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
      EXPECT_GT(area, 1e-5f) << "degenerate triangle in piece " << p;
      mean += a + b + c;
    }
    mean /= static_cast<float>(vertices.size());
    EXPECT_NEAR(glm::length(mean), 0.0f, 1e-4f) << "corners relative to the middle point, piece " << p;
    // The middle point is the triangle's centre in the picture: corners + middle = the picture mesh's corners.
    for (size_t k = 0; k < 3; ++k) {
      const glm::vec3 corner = middle + Vec3(vertices[k]);
      EXPECT_NEAR(corner.x, meshVertices[p * 9 + k * 3].get<float>(), 2e-4f);
      EXPECT_NEAR(corner.y, meshVertices[p * 9 + k * 3 + 1].get<float>(), 2e-4f);
      EXPECT_EQ(vertices[k].at(2).get<float>(), 0.0f);
    }
    // Its depth is drawn within the SPHERE volume: |z| <= max(D - rho, D / 5), rho its distance from the centre.
    const float rho = glm::length(glm::vec2(middle));
    EXPECT_LE(std::abs(middle.z), std::max(D - rho, D / 5) + 1e-4f) << "piece " << p;
    if (std::abs(middle.z) > 1e-3f) ++scattered;
  }
  EXPECT_GT(scattered, static_cast<int>(Pieces().size()) / 2);

  // The picture mesh: one flat-coloured triangle per three vertices, a colour per vertex, UVs in the box.
  const json& triangles = meshJson_->at("triangles");
  ASSERT_EQ(triangles.size() * 3, meshVertices.size());
  for (size_t i = 0; i < triangles.size(); ++i) ASSERT_EQ(triangles[i].get<size_t>(), i);
  EXPECT_EQ(meshJson_->at("colors").size(), triangles.size() * 4);
  ASSERT_EQ(meshJson_->at("uvs").size(), triangles.size() * 2);
  for (const auto& uv : meshJson_->at("uvs")) {
    EXPECT_GE(uv.get<float>(), 0.0f);
    EXPECT_LE(uv.get<float>(), 1.0f);
  }
}

TEST_F(MadeTestPuzzle, TemplateWiresTheComponentsThePuzzleExpects) {
  const json& root = Root();
  EXPECT_EQ(root.at("name"), "pz_test_Obj");
  for (const char* type : {"Prismora", "DragAndRotate", "SphereCollider"}) EXPECT_TRUE(Component(root, type)) << type;
  const json& piecesParent = root.at("children").at(0);  // the first child, which CustomPuzzleSetup walks
  const json& picture = root.at("children").at(1);
  const json& prismora = Component(root, "Prismora")->at("fields");
  EXPECT_EQ(Referenced(prismora.at("PuzzlePiecesParent")), &piecesParent);
  EXPECT_EQ(Referenced(prismora.at("MeshEffectChanger")), &picture);

  const json* effects = Component(picture, "MeshEffectChanger");
  ASSERT_TRUE(effects);
  const json& e = effects->at("fields");
  EXPECT_EQ(Referenced(e.at("ParentGO")), &piecesParent);
  EXPECT_EQ(Referenced(e.at("MeshFilter")), &picture);
  EXPECT_EQ(Referenced(e.at("MeshRenderer")), &picture);
  EXPECT_EQ(e.at("wireframeMaterial"), "puzzle_wireframe");
  EXPECT_EQ(e.at("unframedMaterial"), "puzzle_unframed");
  EXPECT_EQ(e.at("glareMaterial"), "puzzle_glare");
  EXPECT_EQ(e.at("PolyPieceMaterial"), "puzzle_pieces");
  EXPECT_EQ(Component(picture, "MeshFilter")->at("fields").at("Mesh"), "pz_test");  // the thumbnail's name too
  EXPECT_EQ(Component(picture, "MeshRenderer")->at("fields").at("Material"), "puzzle_wireframe");

  float deepest = 0;
  for (const auto& piece : Pieces()) {
    EXPECT_EQ(Referenced(Component(piece, "PuzzlePiece")->at("fields").at("meshFilter")), &piece);
    ASSERT_TRUE(Component(piece, "MeshFilter"));
    EXPECT_EQ(Component(piece, "MeshRenderer")->at("fields").at("Material"), "puzzle_pieces");
    EXPECT_EQ(Referenced(Component(piece, "PuzzlePieceRotation")->at("fields").at("Puzzle")), &root);
    EXPECT_TRUE(Component(piece, "MeshFilter")->at("fields").at("Mesh").is_null()) << "built at creation";
    deepest = std::max(deepest, std::abs(Vec3(piece.at("transform").at("fields").at("LocalPosition")).z));
  }
  // The collider takes pointer presses over the whole play area in front of the camera (10 units away),
  // beyond the picture and every depth of the pieces.
  const float radius = Component(root, "SphereCollider")->at("fields").at("Radius").get<float>();
  EXPECT_GT(radius, 2 * deepest);
  EXPECT_GT(radius, 8.0f);
  EXPECT_LT(radius, 10.0f);
}

// The template reads without a single error and builds a puzzle wired as written, whose pieces build
// their meshes at creation.
TEST_F(MadeTestPuzzle, TemplateInstantiatesIntoAWiredPuzzle) {
  const engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
  for (const char* type : {"Prismora", "DragAndRotate", "PuzzlePiece", "PuzzlePieceRotation", "MeshEffectChanger"}) {
    ASSERT_TRUE(registry.Find(type)) << type << " is not registered for templates";
  }
  const auto document =
      engine::TemplateDocument::Parse(ReadText(Out() / "pz_test_Obj.template.json"), "pz_test_Obj", registry);
  ASSERT_TRUE(document->IsReadable());
  EXPECT_TRUE(document->Errors().empty()) << document->Errors().front();

  engine::MemoryAssetResolver assets;
  assets.Add("pz_test", puzzle_->pictureMesh);
  for (const char* name : {"puzzle_pieces", "puzzle_wireframe", "puzzle_unframed", "puzzle_glare"}) {
    assets.Add(name, std::make_shared<engine::Material>(nullptr, name));
  }
  engine::HeadlessHarness harness;
  engine::GameObject* root = engine::Instantiate(harness.GetEngine(), *document, assets);
  ASSERT_TRUE(root);
  auto* prismora = root->GetComponent<game::Prismora>();
  ASSERT_TRUE(prismora);
  ASSERT_TRUE(prismora->PuzzlePiecesParent);
  ASSERT_TRUE(prismora->Effects);
  EXPECT_EQ(prismora->PuzzlePiecesParent.Get(), root->GetTransform().GetChild(0));
  game::MeshEffectChanger& effects = *prismora->Effects;
  EXPECT_EQ(effects.Filter->GetMesh(), puzzle_->pictureMesh);
  EXPECT_EQ(effects.ParentGO.Get(), &prismora->PuzzlePiecesParent->GetGameObject());
  ASSERT_TRUE(effects.GlareMaterial);
  EXPECT_EQ(effects.GlareMaterial->GetName(), "puzzle_glare");
  engine::Transform& pieces = *prismora->PuzzlePiecesParent;
  ASSERT_EQ(pieces.ChildCount(), puzzle_->pieces.size());
  for (size_t i = 0; i < pieces.ChildCount(); ++i) {
    engine::GameObject& piece = pieces.GetChild(i)->GetGameObject();
    auto* filter = piece.GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(filter && filter->GetMesh());
    EXPECT_EQ(filter->GetMesh()->VertexCount(), 3u);
    EXPECT_EQ(piece.GetComponent<game::PuzzlePieceRotation>()->Puzzle.Get(), prismora);
    EXPECT_NEAR(glm::length(piece.GetTransform().LocalPosition() - puzzle_->pieces[i].middlePoint), 0.0f, 1e-4f);
  }
}

// A picture that touches its visible box keeps its outline there: the shipped star's points reach the
// box's edges, and the solved picture covers what the source shows near them (a cut of the box tight
// round the shape flattened its points: it covered 89 % of those pixels, this cut 97 %).
TEST(MakePuzzle, APictureTouchingItsEdgesKeepsItsTips) {
  const auto source = game::LoadPicturePng(PRISMORA_SOURCE_DIR "/assets/sources/emoji/star.png");
  ASSERT_TRUE(source) << source.Error();
  const auto made = game::MakePuzzle(*source, {.uid = "star", .pieces = 220, .seed = 12});
  ASSERT_TRUE(made) << made.Error();
  const game::Picture solved = game::RenderSolvedPreview(*made);
  const game::PixelBox box = game::VisibleBox(*source, 128);
  constexpr int kNear = 12;  // pixels from the box's edges
  int shown = 0, covered = 0;
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const bool nearEdge = x < box.x0 + kNear || x >= box.x1 - kNear || y < box.y0 + kNear || y >= box.y1 - kNear;
      if (!nearEdge || source->Alpha(x, y) < 128) continue;
      ++shown;
      if (solved.Alpha(x, y) > 0) ++covered;
    }
  }
  ASSERT_GT(shown, 0);
  EXPECT_GT(covered, shown * 0.94) << covered << " of " << shown << " pixels near the edges";
}

TEST(MakePuzzle, RefusesBadPicturesAndWritesNothing) {
  TempFolder folder;
  game::Picture transparent;
  transparent.width = 8;
  transparent.height = 8;
  transparent.rgba.assign(8 * 8 * 4, 0);
  for (size_t i = 0; i < transparent.rgba.size(); i += 4) transparent.rgba[i] = 255;  // red, alpha 0
  const std::string png = PngBytes(TestPicture());
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"text.png", "this is not a picture", "not a PNG file"},
      {"empty.png", "", "the file is empty"},
      {"truncated.png", png.substr(0, 40), "unreadable PNG"},
      {"transparent.png", PngBytes(transparent), "fully transparent"},
  };
  for (const Case& c : cases) {
    WriteText(folder.Path() / c.name, c.bytes);
    game::MakePuzzleRequest request;
    request.input = folder.Path() / c.name;
    request.out = folder.Path() / "out";
    request.options.uid = "pz_bad";
    std::ostringstream out, err;
    EXPECT_EQ(game::RunMakePuzzle(request, out, err), 1) << c.name;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.name << ": " << err.str();
    EXPECT_FALSE(fs::exists(folder.Path() / "out")) << c.name;
  }

  // A UID that is not a plain name, and an output that cannot be written, leave no file either.
  WriteText(folder.Path() / "good.png", png);
  game::MakePuzzleRequest request;
  request.input = folder.Path() / "good.png";
  request.out = folder.Path() / "out";
  request.options.pieces = 20;
  std::ostringstream out, err;
  request.options.uid = "../escape";
  EXPECT_EQ(game::RunMakePuzzle(request, out, err), 1);
  EXPECT_FALSE(fs::exists(folder.Path() / "out"));
  request.options.uid = "pz_ok";
  WriteText(folder.Path() / "blocker", "a file where the preview's folder should be");
  request.preview = folder.Path() / "blocker" / "preview.png";
  EXPECT_EQ(game::RunMakePuzzle(request, out, err), 1);
  EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
  EXPECT_TRUE(!fs::exists(request.out) || fs::is_empty(request.out));

  // An output that exists and is not a regular file (here a FIFO standing in for a device node) is
  // refused and left as it was, not replaced by a PNG.
  const fs::path node = folder.Path() / "node.png";
  ASSERT_EQ(mkfifo(node.c_str(), 0600), 0);
  request.preview = node;
  std::ostringstream nodeErr;
  EXPECT_EQ(game::RunMakePuzzle(request, out, nodeErr), 1);
  EXPECT_NE(nodeErr.str().find("is not a regular file"), std::string::npos) << nodeErr.str();
  EXPECT_TRUE(fs::is_fifo(node));
}

}  // namespace
