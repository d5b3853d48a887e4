/*
 * Packs a cut puzzle into bundle bytes, and turns such bytes back into a playable puzzle or a
 * refusal. Reading goes from size and header through the list of entries to the record, mesh and
 * template, and stops at the first failure. The puzzle UID from the header ties the steps
 * together: the entry names derive from it and the record must repeat it. Odd tuning values are
 * mostly pulled into range, while a wrong structure is refused. The resolver is attached last, so
 * a returned puzzle has passed each check.
 */
#include "content/puzzle_file.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/asset_resolver.h"
#include "engine/assets/bundle_writer.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/manifest.h"
#include "engine/assets/text_asset.h"
#include "engine/render/material.h"
#include "engine/serialization/json_serializer.h"

namespace game {

namespace {

constexpr std::string_view kHeaderAsset = "prismora";
constexpr std::string_view kRecordAsset = "record";

// The component types of each object of a puzzle's template, by the object's place.
const std::set<std::string, std::less<>> kRootComponents{"Prismora", "DragAndRotate", "SphereCollider"};
const std::set<std::string, std::less<>> kPieceComponents{"MeshFilter", "MeshRenderer", "PuzzlePiece",
                                                          "PuzzlePieceRotation"};
const std::set<std::string, std::less<>> kPictureComponents{"MeshFilter", "MeshRenderer", "MeshEffectChanger"};

// Each component must be in `allowed`, so an empty set permits none. It looks at this one object;
// the caller walks the children.
engine::Status CheckComponents(const engine::TemplateObject& object,
                               const std::set<std::string, std::less<>>& allowed) {
  // A transform without a type is accepted; only a type with another name is refused.
  if (object.transform.type && object.transform.type->Name() != "Transform") {
    return engine::Failure("the object " + object.name + " has a transform of type " + object.transform.type->Name());
  }
  for (const auto& component : object.components) {
    // The null test comes first because the name is read through the pointer; a component without
    // a type is refused like a foreign one.
    if (!component.type || !allowed.contains(component.type->Name())) {
      return engine::Failure("the object " + object.name + " holds a component of type " +
                             (component.type ? component.type->Name() : std::string("(none)")) +
                             ", which no puzzle has");
    }
  }
  return {};
}

// The template must be a puzzle's shape and nothing more.
engine::Status CheckPuzzleShape(const engine::TemplateDocument& document) {
  if (!document.IsReadable()) return engine::Failure("the template is not readable");
  if (!document.Errors().empty()) return engine::Failure("the template: " + document.Errors().front());
  if (document.Roots().size() != 1) return engine::Failure("the template has not one root");
  const engine::TemplateObject& root = document.Roots().front();
  ENGINE_RETURN_IF_FAILED(CheckComponents(root, kRootComponents));
  // Children are matched by place as well as name, so Pieces must come before Picture. The count
  // is tested first to keep both indexes in range.
  if (root.children.size() != 2 || root.children[0].name != "Pieces" || root.children[1].name != "Picture") {
    return engine::Failure("the template's root does not hold Pieces and Picture");
  }
  const engine::TemplateObject& pieces = root.children[0];
  const engine::TemplateObject& picture = root.children[1];
  // The empty set makes Pieces a bare grouping object.
  ENGINE_RETURN_IF_FAILED(CheckComponents(pieces, {}));
  ENGINE_RETURN_IF_FAILED(CheckComponents(picture, kPictureComponents));
  if (!picture.children.empty()) return engine::Failure("the picture object has children");
  if (pieces.children.empty()) return engine::Failure("the puzzle has no pieces");
  for (const auto& piece : pieces.children) {
    ENGINE_RETURN_IF_FAILED(CheckComponents(piece, kPieceComponents));
    // Refusing children here and under the picture limits the tree to three levels, so no object
    // escapes the component checks.
    if (!piece.children.empty()) return engine::Failure("the piece " + piece.name + " has children");
  }
  return {};
}

// Needs low <= high. NaN gets its own test because comparisons with it are false and std::clamp
// would hand it back unchanged; infinities end at the nearer bound.
float Clamped(float value, float low, float high) {
  if (!(value == value)) return low;  // NaN
  return std::clamp(value, low, high);
}

// The record's tuning within what the game plays: three difficulties, each with its tolerances.
engine::Status ClampRecord(PrismoraInfo& record) {
  // A missing list or another count is refused, since no clamping could supply the absent entries.
  if (!record.difficulties || record.difficulties->Count() != 3) {
    return engine::Failure("the record does not have three difficulties");
  }
  for (auto& difficulty : *record.difficulties) {
    if (!difficulty || !difficulty->solutionPrecision) return engine::Failure("the record lacks a difficulty");
    // Only the upper end is limited: 500 becomes 360, and 0 stays 0.
    difficulty->solutionCount = std::min<uint16_t>(difficulty->solutionCount, 360);
    // The lower bound stays just above 1, so 0.5 or NaN becomes 1.01.
    difficulty->rotationDumpCoef = Clamped(difficulty->rotationDumpCoef, 1.01f, 100.0f);
    FloatTriple& precision = *difficulty->solutionPrecision;
    // Each axis is limited by itself: (0.2, 45, 120) becomes (1, 45, 90).
    precision = {Clamped(precision.x, 1.0f, 90.0f), Clamped(precision.y, 1.0f, 90.0f),
                 Clamped(precision.z, 1.0f, 90.0f)};
    // The start position is optional; a difficulty without one is left as it is.
    if (difficulty->initialPosition) {
      FloatTriple& start = *difficulty->initialPosition;
      start = {Clamped(start.x, -360.0f, 360.0f), Clamped(start.y, -360.0f, 360.0f), Clamped(start.z, -360.0f, 360.0f)};
    }
  }
  if (record.puzzleSetup) {
    auto& setup = *record.puzzleSetup;
    // The enum is compared as an integer because a stored number need not match an enumerator.
    // Anything outside 0 to 2, such as 7, falls back to a default instead of refusing the file.
    if (static_cast<int>(setup.polygonDisplacementRange) < 0 || static_cast<int>(setup.polygonDisplacementRange) > 2) {
      setup.polygonDisplacementRange = PolygonDisplacementRange::AVERAGE;
    }
    if (static_cast<int>(setup.polygonDisplacementVolume) < 0 ||
        static_cast<int>(setup.polygonDisplacementVolume) > 2) {
      setup.polygonDisplacementVolume = PolygonDisplacementVolume::CUBE;
    }
  }
  // Negative values down to -1 survive: -5 becomes -1, -1 stays, and 900 becomes 600.
  record.messTime = Clamped(record.messTime, -1.0f, 600.0f);
  return {};
}

}  // namespace

engine::Result<std::vector<uint8_t>> WritePuzzleFile(const PuzzleFileContent& content) {
  const nlohmann::ordered_json header{{"format", kPuzzleFileFormat},
                                      {"kind", kPuzzleFileKind},
                                      {"puzzleUID", content.puzzleUID},
                                      {"title", content.title},
                                      {"pieces", content.pieces}};
  engine::AssetBundleWriter writer;
  // The record is copied because `content` is const, and its UID is overwritten with the file's,
  // as ReadPuzzleFile refuses a record naming another puzzle.
  PrismoraInfo record = content.record;
  record.puzzleUID = engine::SharedString(content.puzzleUID);
  std::string recordJson;
  try {
    recordJson = engine::JsonSerializer::ToJson(record);
  } catch (const std::exception& error) {
    return engine::Failure(std::string("the record cannot be written: ") + error.what());
  }
  // The first refused entry ends the chain. For the UID "mine_0a1b2c3d" the template is stored as
  // "mine_0a1b2c3d_Obj" and the mesh as "mine_0a1b2c3d", the names ReadPuzzleFile derives again.
  if (!writer.Add(std::string(kHeaderAsset), engine::AssetKind::Text, header.dump()) ||
      !writer.Add(std::string(kRecordAsset), engine::AssetKind::Text, recordJson) ||
      !writer.Add(content.puzzleUID + "_Obj", engine::AssetKind::Template, content.templateJson) ||
      !writer.Add(content.puzzleUID, engine::AssetKind::Mesh, content.meshJson)) {
    return engine::Failure("the puzzle UID '" + content.puzzleUID + "' is not a plain name");
  }
  return writer.Finish();
}

engine::Result<PuzzleFile> ReadPuzzleFile(std::vector<uint8_t> bytes, const std::string& source,
                                          const std::string& pack, const engine::AssetResolver& materials) {
  // Tested before the bundle is parsed; a file of exactly the limit passes. The shift by 20 turns
  // the bytes back into megabytes, here 48.
  if (bytes.size() > kMaxPuzzleFileBytes) {
    return engine::Failure("the file is larger than " + std::to_string(kMaxPuzzleFileBytes >> 20) + " MB");
  }
  std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromMemory(std::move(bytes), source);
  if (!bundle) return engine::Failure("not a puzzle file (no readable bundle)");
  const std::shared_ptr<engine::TextAsset> headerText = bundle->LoadAsset<engine::TextAsset>(kHeaderAsset);
  if (!headerText) return engine::Failure("not a puzzle file (no \"prismora\" entry)");
  PuzzleFile file;
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so fails the next test.
  const nlohmann::json header = nlohmann::json::parse(headerText->GetText(), nullptr, false);
  if (!header.is_object() || !header.contains("format") || !header["format"].is_number_integer() ||
      header.value("kind", std::string()) != kPuzzleFileKind) {
    return engine::Failure("not a puzzle file (its header is not a puzzle file's)");
  }
  // With the current format 1, a 2 is reported as coming from a newer game and a 0 as unknown.
  if (const int format = header["format"].get<int>(); format != kPuzzleFileFormat) {
    return engine::Failure(format > kPuzzleFileFormat
                               ? "made by a newer version of the game (format " + std::to_string(format) + ")"
                               : "an unknown format " + std::to_string(format));
  }
  file.puzzleUID = header.value("puzzleUID", std::string());
  // Checked before the UID is used to build the template's name and look up assets.
  if (!engine::IsPlainName(file.puzzleUID)) return engine::Failure("its puzzle UID is not a plain name");
  file.title = header.value("title", std::string());
  file.pieces = header.value("pieces", 0);
  const std::string templateName = file.puzzleUID + "_Obj";
  // Kind and name must both match, so a material named like the mesh is refused. This loop runs
  // before the record, mesh and template are loaded; it finds only surplus entries, and the loads
  // below find missing ones.
  for (const engine::AssetEntry& entry : bundle->Entries()) {
    const bool expected =
        (entry.kind == engine::AssetKind::Text && (entry.name == kHeaderAsset || entry.name == kRecordAsset)) ||
        (entry.kind == engine::AssetKind::Template && entry.name == templateName) ||
        (entry.kind == engine::AssetKind::Mesh && entry.name == file.puzzleUID);
    if (!expected) {
      return engine::Failure("it holds a " + std::string(engine::AssetKindName(entry.kind)) + " \"" + entry.name +
                             "\", which a puzzle file may not hold");
    }
  }
  const std::shared_ptr<engine::TextAsset> recordText = bundle->LoadAsset<engine::TextAsset>(kRecordAsset);
  if (!recordText) return engine::Failure("it has no record");
  auto info = std::make_shared<PrismoraInfo>();
  try {
    engine::JsonSerializer::FromJsonOverwrite(recordText->GetText(), *info);
  } catch (const std::exception& error) {
    return engine::Failure(std::string("its record is not readable: ") + error.what());
  }
  // The header and the record each carry the UID; a difference would leave the puzzle known under
  // two names.
  if (info->puzzleUID.Str() != file.puzzleUID) return engine::Failure("its record names another puzzle");
  ENGINE_RETURN_IF_FAILED(ClampRecord(*info));
  // Set after the JSON has been read, so the caller's pack and free play replace whatever the file
  // stored.
  info->packUID = engine::SharedString(pack);
  info->playCond = PuzzlePlayConditions::FREE;
  file.info = std::move(info);

  file.mesh = bundle->LoadAsset<engine::Mesh>(file.puzzleUID);
  if (!file.mesh) return engine::Failure("its mesh is not readable");
  const auto stored = bundle->LoadAsset<engine::TemplateSource>(templateName);
  if (!stored) return engine::Failure("its template is not readable");
  file.document = engine::TemplateDocument::Parse(stored->json, templateName);
  ENGINE_RETURN_IF_FAILED(CheckPuzzleShape(*file.document));

  // Holds the mesh under the puzzle UID and the shared materials under their own names; the
  // template's references are answered from here, not from the file's bundle.
  auto resolver = std::make_shared<engine::MemoryAssetResolver>();
  resolver->Add(file.puzzleUID, file.mesh);
  for (const std::string_view name : kPuzzleMaterials) {
    std::shared_ptr<engine::Material> material = materials.Find<engine::Material>(name);
    if (!material) return engine::Failure("the shipped material " + std::string(name) + " is missing");
    resolver->Add(std::string(name), std::move(material));
  }
  // Attached only after the shape check and once all the materials are found.
  file.document->SetResolver(resolver);
  file.resolver = std::move(resolver);
  return file;
}

}  // namespace game
