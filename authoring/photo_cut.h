// The photo cut: the puzzle maker's options for photographs (the player's own pictures, `make-puzzle
// --photo`).
//
// The plain options suit the shipped flat art. A photograph has detail everywhere but most of it in a few
// places (a face, a silhouette), soft outlines and a narrow range of colours, so it is cut with
//   - edge points placed by local detail and drawn by a compressed gradient (`detailGamma`), and more of
//     the points on edges (`edgeShare`): the pieces gather where the picture has detail;
//   - the detail near the centre weighed up to twice (`centreWeight`): a photo's subject is mostly
//     there, and a face's features are weak gradients that otherwise lose to a flag or a collar;
//   - colours taken from the picture after a mild unsharp mask (`sharpen`): an eye's pupil, a coin's
//     relief keep their contrast against what surrounds them within the piece;
//   - each piece's colour half the median, half the mean of its pixels (`medianWeight`): outlines stay
//     sharp, small features stay as a tint;
//   - the pieces' colours stretched 12 % about their mean (`contrast`);
//   - more pieces (`pieces`): a photograph needs about 800 to read, flat art 50-620.
// docs/content.md shows the difference on the test photographs (tests/data/photos/).
#pragma once

#include "authoring/puzzle_maker.h"

namespace game {

inline constexpr int kPhotoCutPieces = 800;

// `options` with the photo cut's values set (detail, centre, edge share, sharpening, median, contrast,
// pieces); the rest
// (uid, materials, seed, size, ...) kept.
MakePuzzleOptions PhotoCutOptions(MakePuzzleOptions options = {});

}  // namespace game
