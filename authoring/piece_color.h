// The colour a piece takes from the pixels it covers, and the contrast stretch of the photo cut.
//
// A piece is one flat-coloured triangle, so its colour stands for every pixel under it. The plain cut
// takes the alpha-weighted mean of the pixels whose centres the triangle covers: right for flat art,
// where a triangle rarely straddles two colours. On a photograph the mean blends the two sides of every
// outline a triangle crosses and pulls the whole picture towards grey. The photo cut therefore
//   - mixes in the per-channel median of the covered (visible) pixels: where an outline crosses the
//     triangle the larger side wins, so the outline stays sharp; the mean's share keeps a feature smaller
//     than a triangle (an eye, a star) as a tint, which the median alone would erase;
//   - stretches the pieces' colours away from their common mean, giving back some of the pixel-level
//     contrast that flat triangles lose.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <span>

#include "authoring/picture.h"
#include "engine/render/color.h"

namespace game {

// The colour of the triangle `corners` (pixels, x right, y down) of `picture`: (1 - medianWeight) x the
// alpha-weighted mean of the pixels whose centres it covers plus medianWeight x the per-channel median of
// those of them with alpha at least `alphaCutoff` (the mean alone when none is). A triangle too small to
// cover a pixel centre takes the pixel under its centroid. Nothing when the covered pixels' average alpha
// is below the cutoff: the triangle lies over transparent canvas. Alpha of the result is 1.
std::optional<engine::Color> PieceColor(const Picture& picture, const std::array<glm::dvec2, 3>& corners,
                                        uint8_t alphaCutoff, float medianWeight = 0.0f);

// Moves each colour away from the colours' mean (every colour weighs alike) by the factor 1 + contrast,
// per channel, clamped to 0..1; alpha is kept. 0 leaves the colours unchanged.
void StretchContrast(std::span<engine::Color> colors, float contrast);

// Unsharp mask: each colour channel moved away from its box blur of the given radius by `amount`
// (clamped to 0..255); alpha kept.
Picture Sharpened(const Picture& picture, int radius, float amount);

}  // namespace game
