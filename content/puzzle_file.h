// The puzzle file (".prismora"): one puzzle that can be sent and opened, and the form in which the
// player's own puzzles are stored (content/own_puzzles.h).
//
// It is an asset bundle (engine/assets/bundle.h, written by AssetBundleWriter, read with every limit of
// AssetBundle::LoadFromMemory) holding exactly four assets, all plain data:
//   "prismora"  (text)      {"format":1,"kind":"prismora-puzzle","puzzleUID":U,"title":T,"pieces":N}
//   "record"    (text)      the puzzle's PrismoraInfo record as JSON (difficulties, puzzleSetup, messTime)
//   "<U>_Obj"   (template)  the puzzle's template, as the content tool cuts it
//   "<U>"       (mesh)      the whole-picture mesh (the thumbnail, the solved effects)
// Reading refuses anything else: a file over `kMaxPuzzleFileBytes`, another format or kind, any other
// asset (a shader is code the GPU runs, a material chooses shaders: they never come from a file), a
// template that is not a puzzle's shape (root Prismora, DragAndRotate, SphereCollider; "Pieces" of pieces
// with MeshFilter, MeshRenderer, PuzzlePiece, PuzzlePieceRotation; "Picture" with MeshFilter,
// MeshRenderer, MeshEffectChanger) or names a component or field the game does not know. The template
// is then given a resolver of its own that answers the file's mesh and the four puzzle materials of the
// shipped content's bundle, and nothing else. The record's pack is set to the player's pack, its puzzle
// UID must be the file's, and its tuning is clamped to the ranges the game plays.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/bundle.h"
#include "engine/assets/template_document.h"
#include "engine/core/result.h"
#include "engine/render/mesh.h"
#include "settings/records/puzzle_pack_info.h"

namespace game {

inline constexpr int kPuzzleFileFormat = 1;
inline constexpr std::string_view kPuzzleFileKind = "prismora-puzzle";
inline constexpr std::string_view kPuzzleFileExtension = ".prismora";
// An 800-piece puzzle is about 2 MB; 10,000 pieces about 18 MB.
inline constexpr uint64_t kMaxPuzzleFileBytes = uint64_t{48} << 20;
// The four materials a puzzle's template names, taken from the shipped content.
inline constexpr std::string_view kPuzzleMaterials[] = {"puzzle_pieces", "puzzle_wireframe", "puzzle_unframed",
                                                        "puzzle_glare"};

struct PuzzleFileContent {
  std::string puzzleUID;
  std::string title;
  int pieces = 0;
  std::string templateJson;
  std::string meshJson;
  PrismoraInfo record;
};

// The file's bytes (the same content always gives the same bytes).
engine::Result<std::vector<uint8_t>> WritePuzzleFile(const PuzzleFileContent& content);

// A puzzle file read and checked, ready to be played.
struct PuzzleFile {
  std::string puzzleUID;
  std::string title;
  int pieces = 0;
  std::shared_ptr<PrismoraInfo> info;  // packUID is `pack`
  std::shared_ptr<engine::Mesh> mesh;
  std::shared_ptr<engine::TemplateDocument> document;  // resolves through `resolver`
  std::shared_ptr<engine::AssetResolver> resolver;     // keep alive while the puzzle is used
};

// Reads `bytes` (named `source` in messages) as a puzzle file of the pack `pack`; `materials` is the
// resolver (the shipped bundle) the four puzzle materials come from. Fails with the first reason the file is refused.
engine::Result<PuzzleFile> ReadPuzzleFile(std::vector<uint8_t> bytes, const std::string& source,
                                          const std::string& pack, const engine::AssetResolver& materials);

}  // namespace game
