// Checks across the content's records: what one source cannot show by itself, the game's need of the
// others. LoadContent (tools/content_pipeline.h) runs them once every source has been read; the first
// record that breaks a rule stops the build with an error naming its file, the record and the reason:
//
//   - a pack the game shows (playable or nested) has its title id "SID_<packUID>" in every locale table;
//   - a pack's nested pack is a pack of the content;
//   - a puzzle has at least one difficulty and no empty one;
//   - a puzzle's template "<puzzleUID>_Obj" is in its bundle (the bundle named by its packUID), when the
//     content builds that bundle;
//   - every puzzle template ("..._Obj") of such a bundle belongs to a puzzle of that bundle.
#pragma once

#include "engine/core/result.h"

namespace game {

struct ContentSet;

engine::Status CheckContentRecords(const ContentSet& content);

}  // namespace game
