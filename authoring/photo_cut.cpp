/*
 * Overwrites the options that decide how a photograph is cut, on a copy taken by value, and
 * returns it.
 */
#include "authoring/photo_cut.h"

namespace game {

MakePuzzleOptions PhotoCutOptions(MakePuzzleOptions options) {
  options.pieces = kPhotoCutPieces;
  options.edgeShare = 0.8f;
  options.detailGamma = 0.5f;
  options.centreWeight = 1.0f;
  options.sharpen = 0.5f;
  options.medianWeight = 0.5f;
  options.contrast = 0.12f;
  return options;
}

}  // namespace game
