#include "puzzle/shipped_puzzle.h"

#include <system_error>
#include <vector>

#include "content/binary_serializer.h"
#include "content/shipped_content.h"
#include "engine/assets/manifest.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "fx/mesh_effect_changer.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_piece.h"

namespace game {

namespace {

// What the copy lacks to be played, or empty.
std::string MissingPart(const Prismora& prismora) {
  const engine::GameObject& root = prismora.GetGameObject();
  if (!root.GetComponent<DragAndRotate>()) return "no DragAndRotate on the root";
  const engine::Transform* pieces = prismora.PuzzlePiecesParent.Get();
  if (!pieces || pieces->ChildCount() == 0) return "no pieces";
  for (size_t i = 0; i < pieces->ChildCount(); ++i) {
    const engine::GameObject& piece = pieces->GetChild(i)->GetGameObject();
    if (!piece.GetComponent<PuzzlePiece>() || !piece.GetComponent<engine::MeshFilter>() ||
        !piece.GetComponent<engine::MeshRenderer>()) {
      return "piece " + piece.GetName() + " lacks its components";
    }
  }
  const MeshEffectChanger* effects = prismora.MeshEffectChanger.Get();
  if (!effects) return "no MeshEffectChanger";
  if (!effects->wireframeMaterial || !effects->unframedMaterial || !effects->glareMaterial ||
      !effects->PolyPieceMaterial) {
    return "the effects lack a material";
  }
  return {};
}

}  // namespace

std::filesystem::path DefaultContentDir() { return ShippedContent::DefaultFolder(); }

std::shared_ptr<ShippedPuzzle> LoadShippedPuzzle(const std::filesystem::path& contentDir, const std::string& name,
                                                 std::string& error) {
  const size_t slash = name.find('/');
  const std::string packUid = name.substr(0, slash);
  const std::string puzzleUid = slash == std::string::npos ? std::string() : name.substr(slash + 1);
  if (slash == std::string::npos || !engine::IsPlainName(packUid) || !engine::IsPlainName(puzzleUid)) {
    error = "the puzzle must be named PACK/PUZZLE, got \"" + name + "\"";
    return nullptr;
  }
  auto result = std::make_shared<ShippedPuzzle>();
  bool missing = false;
  result->pack = ReadShippedStream<PuzzlePackInfo>(contentDir, packUid, "pack", error, missing);
  if (!result->pack) {
    if (missing) error = "unknown pack " + packUid + " (" + error + ")";
    return nullptr;
  }
  result->info = result->pack->GetPuzzle(engine::SharedString(puzzleUid));
  if (!result->info) {
    error = "pack " + packUid + " has no puzzle " + puzzleUid;
    return nullptr;
  }
  const std::filesystem::path bundlePath = contentDir / "bundles" / packUid;
  result->bundle = engine::AssetBundle::LoadFromFile(bundlePath);
  if (!result->bundle) {
    error = "the bundle " + bundlePath.string() + " cannot be opened";
    return nullptr;
  }
  result->document = result->bundle->LoadAsset<engine::TemplateDocument>(puzzleUid + "_Obj");
  if (!result->document) {
    error = "the bundle " + packUid + " has no template " + puzzleUid + "_Obj";
    return nullptr;
  }
  return result;
}

Prismora* InstantiateShippedPuzzle(engine::Engine& engine, const ShippedPuzzle& puzzle, std::string& error) {
  engine::GameObject* root = engine::Instantiate(engine, *puzzle.document, *puzzle.bundle);
  if (!root) {
    error = "the template " + puzzle.document->Name() + " has no single root";
    return nullptr;
  }
  Prismora* prismora = root->GetComponent<Prismora>();
  std::string missing = prismora ? MissingPart(*prismora) : "no Prismora on the root";
  if (!missing.empty()) {
    error = "the template " + puzzle.document->Name() + " is not a playable puzzle: " + missing;
    engine::DestroyImmediate(*root);
    return nullptr;
  }
  return prismora;
}

}  // namespace game
