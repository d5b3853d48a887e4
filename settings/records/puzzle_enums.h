// Enumerations of the puzzle records, with their stored underlying types and values.
#pragma once

#include "settings/records/record_types.h"

namespace game {

// Whether a puzzle or pack is offered. Values outside these three are treated as FREE.
enum class PuzzlePlayConditions : uint8_t {
  NOT_AVAILABLE = 0,  // never offered
  FREE = 1,
  ADS = 2,  // plays like FREE; the next-puzzle search may leave it out
};

// How piece displacement is spread over the model.
enum class PolygonDisplacementVolume : int32_t {
  CUBE = 0,
  SPHERE = 1,
  SPHERE_INVERSE = 2,
};

// How the displacement range follows from the model's size.
enum class PolygonDisplacementRange : int32_t {
  AVERAGE = 0,
  MIN = 1,
  MAX = 2,
};

template <>
struct EnumStreamInfo<PuzzlePlayConditions> {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Puzzles.PuzzlePlayConditions";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;
};
template <>
struct EnumStreamInfo<PolygonDisplacementVolume> {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Puzzles.PolygonDisplacementVolume";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;
};
template <>
struct EnumStreamInfo<PolygonDisplacementRange> {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Puzzles.PolygonDisplacementRange";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;
};

}  // namespace game
