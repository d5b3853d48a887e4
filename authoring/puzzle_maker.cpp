#include "authoring/puzzle_maker.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

#include "authoring/delaunay.h"
#include "authoring/piece_color.h"
#include "authoring/point_sampling.h"
#include "authoring/triangle_raster.h"
#include "engine/assets/template_document.h"
#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "fx/mesh_effect_changer.h"
#include "puzzle/custom_puzzle_setup.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_piece.h"
#include "puzzle/puzzle_piece_rotation.h"

namespace game {

namespace {

using nlohmann::ordered_json;

// Template values are rounded to 1e-5 (of a picture a few units wide): short documents, no visible change.
float Rounded(float value) { return static_cast<float>(std::round(static_cast<double>(value) * 1e5) / 1e5); }
glm::vec3 Rounded(glm::vec3 v) { return {Rounded(v.x), Rounded(v.y), Rounded(v.z)}; }
double JsonNumber(float value) { return std::round(static_cast<double>(value) * 1e5) / 1e5; }
struct CutTriangle {
  std::array<glm::dvec2, 3> pixels;
  engine::Color color;
};

// The names the template gives its assets: a bundle's names. A material copy made at edit time
// (MeshEffectChanger::Init gives the renderer its own copy of the wireframe material) is written as the
// bundle material it was copied from, since documents name shared assets only.
class BundleAssetNames : public engine::AssetResolver {
 public:
  std::shared_ptr<void> FindAsset(engine::AssetKind, std::string_view) const override { return nullptr; }
  std::string AssetName(engine::AssetKind kind, const void* asset) const override {
    if (kind != engine::AssetKind::Material || !asset) return {};
    constexpr std::string_view kCopySuffix = " (Instance)";
    std::string name = static_cast<const engine::Material*>(asset)->GetName();
    while (name.size() > kCopySuffix.size() && name.ends_with(kCopySuffix))
      name.resize(name.size() - kCopySuffix.size());
    return name;
  }
};

// The template document of the objects built in MakePuzzle, written by the engine's template serializer
// from their components' registered fields. The pieces build their meshes from their own data at
// creation, so their mesh filters are written without a mesh.
std::string TemplateJson(engine::GameObject& root) {
  engine::Transform* pieces = root.GetComponent<Prismora>()->PuzzlePiecesParent.Get();
  for (size_t i = 0; pieces && i < pieces->ChildCount(); ++i) {
    if (auto* filter = pieces->GetChild(i)->GetGameObject().GetComponent<engine::MeshFilter>())
      filter->SetMesh(nullptr);
  }
  const BundleAssetNames names;
  return engine::SerializeTemplate(root, &names);
}

std::shared_ptr<engine::Material> NamedMaterial(const std::string& name) {
  return std::make_shared<engine::Material>(nullptr, name);
}

bool WriteBytes(const std::filesystem::path& path, const void* data, size_t size) {
  return static_cast<bool>(engine::WriteWholeFile(path, std::span(static_cast<const uint8_t*>(data), size)));
}

// Clear canvas round the visible box for the cut: a little over half the spacing of the cut's points
// (the sampling keeps inner points about a third of it from the border), at least one pixel.
int PaddingForCut(const PixelBox& box, int pieces) {
  const double spacing = std::sqrt(static_cast<double>(box.Width()) * box.Height() / (std::max(2, pieces) * 0.5));
  return std::max(1, static_cast<int>(std::ceil(spacing * 0.6)));
}

// `picture` inside a clear frame `pad` pixels wide.
Picture FramedPicture(const Picture& picture, int pad) {
  Picture framed;
  framed.width = picture.width + 2 * pad;
  framed.height = picture.height + 2 * pad;
  framed.rgba.assign(static_cast<size_t>(framed.width) * framed.height * 4, 0);
  const size_t row = static_cast<size_t>(picture.width) * 4;
  for (int y = 0; y < picture.height; ++y) {
    const size_t from = static_cast<size_t>(y) * row;
    const size_t to = (static_cast<size_t>(y + pad) * static_cast<size_t>(framed.width) + static_cast<size_t>(pad)) * 4;
    std::copy_n(picture.rgba.data() + from, row, framed.rgba.data() + to);
  }
  return framed;
}

}  // namespace

bool IsValidPuzzleUid(const std::string& uid) {
  if (uid.empty() || uid.size() > 128) return false;
  return std::all_of(uid.begin(), uid.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

engine::Result<MadePuzzle> MakePuzzle(const Picture& picture, const MakePuzzleOptions& options,
                                      const CutProgress& progress, float from) {
  // The steps' shares of the cut: sampling, triangulation, colours, pieces, template.
  auto reached = [&](float share) { progress.Report(from + (1.0f - from) * share); };
  constexpr size_t kCheckEvery = 4096;
  if (!IsValidPuzzleUid(options.uid)) {
    return engine::Failure("the puzzle UID '" + options.uid + "' is not a plain name (letters, digits, '_', '-')");
  }
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4) {
    return engine::Failure("the picture is empty");
  }
  if (options.pieces < 2) {
    return engine::Failure("a puzzle needs at least 2 pieces");
  }
  const PixelBox box = VisibleBox(picture, options.alphaCutoff);
  if (box.Width() <= 0 || box.Height() <= 0) {
    return engine::Failure("the picture is fully transparent: nothing to cut into pieces");
  }

  // The cut runs on the picture framed in clear canvas, a little over half a triangle wide: the visible
  // shape then lies wholly inside the sampled box, away from its border, so outline points follow it
  // to its tips even where it touches the image's edge (with the box tight round it, the border's
  // evenly spaced points would cut a star's points, a heart's sides, a tail or petals flat there). The
  // box grows, and the triangle count with it, so the pieces keep their size.
  const int pad = PaddingForCut(box, options.pieces);
  const Picture framed = FramedPicture(picture, pad);
  const PixelBox cutBox{box.x0, box.y0, box.x1 + 2 * pad, box.y1 + 2 * pad};
  if (progress.Stopped()) return engine::Failure(std::string(kCutStopped));
  const double grown =
      static_cast<double>(cutBox.Width()) * cutBox.Height() / (static_cast<double>(box.Width()) * box.Height());
  const std::vector<glm::dvec2> points =
      SamplePuzzlePoints(framed, cutBox,
                         {.targetTriangles = static_cast<int>(std::lround(options.pieces * grown)),
                          .edgeShare = options.edgeShare,
                          .alphaCutoff = options.alphaCutoff,
                          .seed = options.seed,
                          .detailGamma = options.detailGamma,
                          .centreWeight = options.centreWeight});
  reached(0.25f);
  if (progress.Stopped()) return engine::Failure(std::string(kCutStopped));
  const auto triangulated = DelaunayTriangulate(points);
  if (!triangulated) return engine::Failure(triangulated.Error());
  const std::vector<std::array<int, 3>>& triangles = *triangulated;
  if (triangles.empty()) return engine::Failure("the triangulation gave no triangles");
  reached(0.4f);

  // Corners out in the frame come back onto the visible box's border (the same point always to the same
  // place, so neighbours stay joined): the picture keeps its exact extent and straight image edges stay
  // straight; a triangle flattened by it is dropped with the slivers below.
  const glm::dvec2 unframe(pad, pad);
  const glm::dvec2 low(box.x0 + pad, box.y0 + pad), high(box.x1 + pad, box.y1 + pad);
  std::vector<glm::dvec2> corners(points.size());
  for (size_t i = 0; i < points.size(); ++i) corners[i] = glm::clamp(points[i], low, high);
  std::vector<CutTriangle> cut;
  // The photo cut takes the colours from the picture sharpened at about a third of a piece's size.
  const double pieceSide = std::sqrt(static_cast<double>(box.Width()) * box.Height() / (options.pieces * 0.5));
  const Picture sharpened = options.sharpen > 0
                                ? Sharpened(framed, std::max(1, static_cast<int>(pieceSide / 3)), options.sharpen)
                                : Picture{};
  const Picture& colorSource = options.sharpen > 0 ? sharpened : framed;
  for (size_t n = 0; n < triangles.size(); ++n) {
    const auto& tri = triangles[n];
    if (n % kCheckEvery == kCheckEvery - 1) {
      if (progress.Stopped()) return engine::Failure(std::string(kCutStopped));
      reached(0.4f + 0.3f * static_cast<float>(n) / static_cast<float>(triangles.size()));
    }
    const std::array<glm::dvec2, 3> at{corners[tri[0]], corners[tri[1]], corners[tri[2]]};
    if (auto color = PieceColor(colorSource, at, options.alphaCutoff, options.medianWeight)) {
      cut.push_back({{at[0] - unframe, at[1] - unframe, at[2] - unframe}, *color});
    }
  }
  if (options.contrast != 0) {
    std::vector<engine::Color> colors;
    colors.reserve(cut.size());
    for (const auto& t : cut) colors.push_back(t.color);
    StretchContrast(colors, options.contrast);
    for (size_t i = 0; i < cut.size(); ++i) cut[i].color = colors[i];
  }
  for (auto& t : cut) t.color = {Rounded(t.color.r), Rounded(t.color.g), Rounded(t.color.b), 1.0f};
  if (cut.empty()) {
    return engine::Failure("every triangle lies over transparent canvas");
  }

  MadePuzzle puzzle;
  puzzle.uid = options.uid;
  puzzle.templateName = options.uid + "_Obj";
  puzzle.pictureWidth = picture.width;
  puzzle.pictureHeight = picture.height;
  puzzle.boxOrigin = {box.x0 + box.Width() * 0.5, box.y0 + box.Height() * 0.5};
  puzzle.worldPerPixel = options.worldSize / static_cast<double>(std::max(box.Width(), box.Height()));
  auto toWorld = [&](const glm::dvec2& p) {
    return glm::vec3(static_cast<float>((p.x - puzzle.boxOrigin.x) * puzzle.worldPerPixel),
                     static_cast<float>((puzzle.boxOrigin.y - p.y) * puzzle.worldPerPixel), 0.0f);
  };

  // A sliver that rounding to the stored precision flattens would be a degenerate piece: leave it out
  // (the gap it leaves is far below a pixel).
  std::erase_if(cut, [&](const CutTriangle& t) {
    const glm::vec3 a = Rounded(toWorld(t.pixels[0])), b = Rounded(toWorld(t.pixels[1])),
                    c = Rounded(toWorld(t.pixels[2]));
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) < 1e-8f;
  });
  if (cut.empty()) {
    return engine::Failure("the picture is too small to cut");
  }

  // The whole-picture mesh first: the pieces' depths are drawn from its size.
  std::vector<glm::vec3> allVertices;
  std::vector<engine::Color> allColors;
  std::vector<glm::vec2> uvs;
  for (const auto& triangle : cut) {
    for (const auto& p : triangle.pixels) {
      allVertices.push_back(Rounded(toWorld(p)));
      allColors.push_back(triangle.color);
      uvs.push_back(
          {static_cast<float>((p.x - box.x0) / box.Width()), static_cast<float>(1.0 - (p.y - box.y0) / box.Height())});
    }
  }
  puzzle.pictureMesh = PuzzlePiece::CreateMesh(options.uid, allVertices, allColors);
  puzzle.pictureMesh->SetUVs(uvs);
  puzzle.meshJson = MeshToJson(*puzzle.pictureMesh);

  // The puzzle's objects, built with the real components.
  reached(0.7f);
  if (progress.Stopped()) return engine::Failure(std::string(kCutStopped));
  engine::Engine engine;
  engine::RandomGenerator depths(options.seed);
  engine::GameObject& root = engine.CreateObject(puzzle.templateName);
  auto& prismora = root.AddComponent<Prismora>();
  root.AddComponent<DragAndRotate>();
  auto& collider = root.AddComponent<engine::SphereCollider>();
  engine::GameObject& piecesParent = engine.CreateObject("Pieces", &root.GetTransform());
  engine::GameObject& pictureObject = engine.CreateObject("Picture", &root.GetTransform());

  const auto piecesMaterial = NamedMaterial(options.piecesMaterial);
  for (size_t i = 0; i < cut.size(); ++i) {
    if (i % kCheckEvery == kCheckEvery - 1) {
      if (progress.Stopped()) return engine::Failure(std::string(kCutStopped));
      reached(0.7f + 0.2f * static_cast<float>(i) / static_cast<float>(cut.size()));
    }
    std::vector<glm::vec3> pieceCorners{allVertices[i * 3], allVertices[i * 3 + 1], allVertices[i * 3 + 2]};
    const glm::vec3 middle =
        Rounded(CustomPuzzleSetup::CalculateMiddlePointPosition(pieceCorners, *puzzle.pictureMesh, depths));
    for (auto& corner : pieceCorners) corner = Rounded(corner);

    engine::GameObject& piece = engine.CreateObject("Piece_" + std::to_string(i), &piecesParent.GetTransform());
    piece.GetTransform().SetLocalPosition(middle);
    auto& filter = piece.AddComponent<engine::MeshFilter>();
    piece.AddComponent<engine::MeshRenderer>().SetSharedMaterial(piecesMaterial);
    auto& data = piece.AddComponent<PuzzlePiece>();
    data.Filter = &filter;
    data.SetData(pieceCorners, std::vector<engine::Color>(3, cut[i].color));
    piece.AddComponent<PuzzlePieceRotation>().Puzzle = &prismora;
    puzzle.pieces.push_back({middle, data.Vertices, data.Colors});
  }

  pictureObject.AddComponent<engine::MeshFilter>();
  pictureObject.AddComponent<engine::MeshRenderer>();
  auto& effects = pictureObject.AddComponent<MeshEffectChanger>();
  effects.Filter = pictureObject.GetComponent<engine::MeshFilter>();
  effects.Renderer = pictureObject.GetComponent<engine::MeshRenderer>();
  effects.WireframeMaterial = NamedMaterial(options.wireframeMaterial);
  effects.UnframedMaterial = NamedMaterial(options.unframedMaterial);
  effects.GlareMaterial = NamedMaterial(options.glareMaterial);
  effects.PolyPieceMaterial = piecesMaterial;
  effects.Init(puzzle.pictureMesh, &piecesParent);

  prismora.PuzzlePiecesParent = &piecesParent.GetTransform();
  prismora.Effects = &effects;
  // The collider is the play area: a sphere, so that it covers the same screen whatever the puzzle's
  // orientation.
  collider.SetCenter(glm::vec3(0.0f));
  collider.SetRadius(options.playAreaRadius);

  reached(0.9f);
  if (progress.Stopped()) return engine::Failure(std::string(kCutStopped));
  puzzle.templateJson = TemplateJson(root);
  reached(1.0f);
  return puzzle;
}

Picture RenderSolvedPreview(const MadePuzzle& puzzle) {
  std::vector<FlatTriangle> triangles;
  for (const auto& piece : puzzle.pieces) {
    for (size_t i = 0; i + 2 < piece.vertices.size(); i += 3) {
      FlatTriangle t;
      for (int k = 0; k < 3; ++k) {
        const glm::vec3 solved = piece.middlePoint + piece.vertices[i + k];
        t.corners[k] = puzzle.ToPixel({solved.x, solved.y, 0.0f});
      }
      t.color = piece.colors[i];
      triangles.push_back(t);
    }
  }
  return RasterizeTriangles(triangles, puzzle.pictureWidth, puzzle.pictureHeight);
}

std::string MeshToJson(const engine::Mesh& mesh) {
  ordered_json vertices = ordered_json::array(), colors = ordered_json::array(), uvs = ordered_json::array();
  for (const auto& v : mesh.Vertices()) {
    vertices.push_back(JsonNumber(v.x)), vertices.push_back(JsonNumber(v.y)), vertices.push_back(JsonNumber(v.z));
  }
  for (const auto& c : mesh.Colors()) {
    colors.push_back(JsonNumber(c.r)), colors.push_back(JsonNumber(c.g));
    colors.push_back(JsonNumber(c.b)), colors.push_back(JsonNumber(c.a));
  }
  for (const auto& uv : mesh.UVs()) uvs.push_back(JsonNumber(uv.x)), uvs.push_back(JsonNumber(uv.y));
  ordered_json json{{"vertices", vertices}, {"colors", colors}};
  if (!mesh.UVs().empty()) json["uvs"] = uvs;
  json["triangles"] = mesh.Triangles();
  return json.dump() + "\n";
}

PuzzleFiles PuzzleFilePaths(const std::string& uid, const std::filesystem::path& outDir,
                            const std::filesystem::path& previewFile) {
  return {outDir / (uid + "_Obj.template.json"), outDir / (uid + ".mesh.json"),
          previewFile.empty() ? outDir / (uid + "_preview.png") : previewFile};
}

engine::Status WritePuzzleFiles(const MadePuzzle& puzzle, const PuzzleFiles& files) {
  const Picture preview = RenderSolvedPreview(puzzle);
  // The encoder takes rows bottom first, as GL reads them.
  std::vector<uint8_t> bottomUp(preview.rgba.size());
  const size_t row = static_cast<size_t>(preview.width) * 4;
  for (int y = 0; y < preview.height; ++y) {
    std::copy_n(&preview.rgba[y * row], row, &bottomUp[(preview.height - 1 - y) * row]);
  }
  const std::vector<uint8_t> png = engine::EncodePngBottomUp(preview.width, preview.height, 4, bottomUp.data());
  const std::vector<std::pair<std::filesystem::path, std::string_view>> outputs{
      {files.templateFile, puzzle.templateJson},
      {files.meshFile, puzzle.meshJson},
      {files.previewFile, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())},
  };
  std::error_code ec;
  // Renaming over an existing device node, folder or pipe would replace it: only regular files (or
  // nothing) may be in the way.
  for (const auto& [path, bytes] : outputs) {
    const auto status = std::filesystem::symlink_status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      return engine::Failure("cannot write " + path.string() + ": it exists and is not a regular file");
    }
  }
  std::vector<std::filesystem::path> written;
  auto removeWritten = [&] {
    for (const auto& path : written) std::filesystem::remove(path, ec);
  };
  for (const auto& [path, bytes] : outputs) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temp = path.string() + ".partial";
    written.push_back(temp);
    if (png.empty() || !WriteBytes(temp, bytes.data(), bytes.size())) {
      removeWritten();
      return engine::Failure("cannot write " + path.string());
    }
  }
  for (size_t i = 0; i < outputs.size(); ++i) {
    std::filesystem::rename(written[i], outputs[i].first, ec);
    if (ec) {
      const std::string reason = ec.message();
      removeWritten();
      return engine::Failure("cannot write " + outputs[i].first.string() + ": " + reason);
    }
  }
  return {};
}

}  // namespace game
