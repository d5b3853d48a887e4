// The puzzle mechanics' log messages, each written once here so code and tests share the exact text.
// "{0}" for a scene object is the object's name.
#pragma once

#include <fmt/format.h>

#include <string>

#include "engine/core/game_object.h"

namespace game::PuzzleMessages {

inline std::string SolutionCountTooSmall(const engine::GameObject& puzzle) {
  return fmt::format("[ERROR] {0} Solution Count can't be less than 3! (Yet:))", puzzle.GetName());
}
// Our own: more solution rolls than degrees in a turn leave no whole-degree sector for the mess offset
// (360 / N in integers would be 0); the count is cut to 360.
inline std::string SolutionCountTooLarge(const engine::GameObject& puzzle, int count) {
  return fmt::format("[ERROR] {0} Solution Count {1} can't be more than 360! It is played as 360.", puzzle.GetName(),
                     count);
}
inline std::string RotationDumpCoefTooSmall(const engine::GameObject& puzzle) {
  return fmt::format("[ERROR] {0}RotationDumpCoef can't be less or equal to 1! (Yet:))", puzzle.GetName());
}
inline std::string PieceWithoutPuzzle(const engine::GameObject& piece) {
  return fmt::format("{0} [ERROR] Prismora parent object is not set!", piece.GetName());
}
inline std::string UnknownDisplacementRange(int value) {
  return fmt::format("[ERROR] DisplacementRange = {0} !?!?! ", value);
}
inline std::string UnknownDisplacementVolume(int value) {
  return fmt::format("[ERROR] DisplacementVolume = {0} !?!?! ", value);
}
// Our own: a puzzle record without any difficulty cannot be played; Init refuses it.
inline std::string NoDifficulties(const engine::GameObject& puzzle) {
  return fmt::format("[ERROR] {0} has no difficulties: the puzzle cannot be set up!", puzzle.GetName());
}

}  // namespace game::PuzzleMessages
