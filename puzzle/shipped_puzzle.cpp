/*
 * Opens one puzzle straight from the content folder in two stages. LoadShippedPuzzle gathers the
 * pack record, the puzzle's record, the bundle and the template into one ShippedPuzzle, stopping
 * at the first thing that is missing. InstantiateShippedPuzzle then makes a copy from that
 * template and bundle, and returns it only if CheckPlayable finds the parts it needs. Failures
 * come back as results with a message.
 */
#include "puzzle/shipped_puzzle.h"

#include <system_error>
#include <vector>

#include "engine/assets/manifest.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "fx/mesh_effect_changer.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_piece.h"
#include "settings/binary_serializer.h"
#include "settings/shipped_content.h"

namespace game {

namespace {

// Fails with what the copy lacks to be played.
engine::Status CheckPlayable(const Prismora* prismora) {
  // Also covers a root without the component, since the caller passes on whatever GetComponent
  // returned. It has to come first because everything below goes through this pointer.
  if (!prismora) return engine::Failure("no Prismora on the root");
  const engine::GameObject& root = prismora->GetGameObject();
  if (!root.GetComponent<DragAndRotate>()) return engine::Failure("no DragAndRotate on the root");
  const engine::Transform* pieces = prismora->PuzzlePiecesParent.Get();
  if (!pieces || pieces->ChildCount() == 0) return engine::Failure("no pieces");
  for (size_t i = 0; i < pieces->ChildCount(); ++i) {
    const engine::GameObject& piece = pieces->GetChild(i)->GetGameObject();
    // Each direct child of the pieces parent counts as a piece, so a helper object placed there
    // without these three components makes the whole puzzle fail.
    if (!piece.GetComponent<PuzzlePiece>() || !piece.GetComponent<engine::MeshFilter>() ||
        !piece.GetComponent<engine::MeshRenderer>()) {
      return engine::Failure("piece " + piece.GetName() + " lacks its components");
    }
  }
  const MeshEffectChanger* effects = prismora->Effects.Get();
  if (!effects) return engine::Failure("no MeshEffectChanger");
  if (!effects->WireframeMaterial || !effects->UnframedMaterial || !effects->GlareMaterial ||
      !effects->PolyPieceMaterial) {
    return engine::Failure("the effects lack a material");
  }
  return {};
}

}  // namespace

std::filesystem::path DefaultContentDir() { return ShippedContent::DefaultFolder(); }

engine::Result<std::shared_ptr<ShippedPuzzle>> LoadShippedPuzzle(const std::filesystem::path& contentDir,
                                                                 const std::string& name) {
  const size_t slash = name.find('/');
  // Without a slash this takes the whole name, and the puzzle part is left empty; the check below
  // refuses that case explicitly. The split is at the first slash, so "a/b/c" gives "a" and "b/c",
  // and IsPlainName judges the second part.
  const std::string packUid = name.substr(0, slash);
  const std::string puzzleUid = slash == std::string::npos ? std::string() : name.substr(slash + 1);
  if (slash == std::string::npos || !engine::IsPlainName(packUid) || !engine::IsPlainName(puzzleUid)) {
    return engine::Failure("the puzzle must be named PACK/PUZZLE, got \"" + name + "\"");
  }
  auto result = std::make_shared<ShippedPuzzle>();
  // Two different failures follow: an error result means the stream could not be read, while a
  // successful result holding null means that the pack does not exist. Both must be ruled out
  // before the record is used.
  auto pack = ReadShippedStream<PuzzlePackInfo>(contentDir, packUid, "pack");
  if (!pack) return engine::Failure(pack.Error());
  if (!*pack) {
    return engine::Failure("unknown pack " + packUid + " (no " + ShippedStreamPath(contentDir, packUid).string() + ")");
  }
  result->pack = std::move(*pack);
  result->info = result->pack->GetPuzzle(engine::SharedString(puzzleUid));
  if (!result->info) return engine::Failure("pack " + packUid + " has no puzzle " + puzzleUid);
  const std::filesystem::path bundlePath = contentDir / "bundles" / packUid;
  // Stored in the result rather than in a local, so the bundle lives as long as the ShippedPuzzle
  // that the template is later instantiated from.
  result->bundle = engine::AssetBundle::LoadFromFile(bundlePath);
  if (!result->bundle) return engine::Failure("the bundle " + bundlePath.string() + " cannot be opened");
  // The template's name is derived from the puzzle's: "fox" is looked up as "fox_Obj".
  result->document = result->bundle->LoadAsset<engine::TemplateDocument>(puzzleUid + "_Obj");
  if (!result->document) {
    return engine::Failure("the bundle " + packUid + " has no template " + puzzleUid + "_Obj");
  }
  return result;
}

engine::Result<Prismora*> InstantiateShippedPuzzle(engine::Engine& engine, const ShippedPuzzle& puzzle) {
  // Document and bundle are dereferenced unchecked, so `puzzle` must come from a successful
  // LoadShippedPuzzle.
  engine::GameObject* root = engine::Instantiate(engine, *puzzle.document, *puzzle.bundle);
  if (!root) return engine::Failure("the template " + puzzle.document->Name() + " has no single root");
  Prismora* prismora = root->GetComponent<Prismora>();
  if (const engine::Status playable = CheckPlayable(prismora); !playable) {
    // The rejected copy is removed at once, so a failure leaves no half-usable object in the
    // engine. `prismora` is not to be touched after this; the message below uses only the document
    // and the status, which holds its own text.
    engine::DestroyImmediate(*root);
    return engine::Failure("the template " + puzzle.document->Name() +
                           " is not a playable puzzle: " + playable.Error());
  }
  return prismora;
}

}  // namespace game
