// Shipped puzzles: one puzzle of the game's shipped content (docs/content.md), opened by its pack and
// puzzle UID without the menu.
//
// `LoadShippedPuzzle` reads the pack record from the pack's settings stream ("resources/<pack>.bytes",
// settings/shipped_stream.h) and the puzzle template "<puzzle>_Obj" from the pack's asset bundle
// ("bundles/<pack>"), both under the content folder. Names are checked as plain names before they touch
// a path, so "--puzzle ../x/y" cannot reach outside the content folder. `InstantiateShippedPuzzle`
// makes the template's copy and checks that it is a playable puzzle: a Prismora root with its drag
// component, a pieces parent holding pieces, and the effects component with its four materials.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/bundle.h"
#include "engine/assets/template_document.h"
#include "engine/core/engine.h"
#include "engine/core/result.h"
#include "settings/records/puzzle_pack_info.h"
#include "settings/shipped_stream.h"

namespace game {

class Prismora;

struct ShippedPuzzle {
  std::shared_ptr<PuzzlePackInfo> pack;
  std::shared_ptr<PrismoraInfo> info;           // the puzzle's record in the pack
  std::shared_ptr<engine::AssetBundle> bundle;  // keep alive while the puzzle's assets are in use
  std::shared_ptr<engine::TemplateDocument> document;
};

// The content folder the game ships with (ShippedContent::DefaultFolder, settings/shipped_content.h).
std::filesystem::path DefaultContentDir();

// `name` is "PACK/PUZZLE". Fails (one line, no prefix) when the name is malformed, the pack or its bundle
// is missing or unreadable, or the pack has no such puzzle or the bundle no template.
engine::Result<std::shared_ptr<ShippedPuzzle>> LoadShippedPuzzle(const std::filesystem::path& contentDir,
                                                                 const std::string& name);

// A copy of the puzzle's template as a root object (never null); fails when the copy is not a playable
// puzzle (the copy is destroyed then).
engine::Result<Prismora*> InstantiateShippedPuzzle(engine::Engine& engine, const ShippedPuzzle& puzzle);

}  // namespace game
