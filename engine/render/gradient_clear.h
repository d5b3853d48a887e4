// A vertical colour gradient painted by clears: the target is cut into horizontal bands, each cleared
// (through a scissor box) to the gradient's colour at its middle row.
//
// A clear writes a pixel for a fraction of what a fragment program costs on a fill-bound GPU (and on
// the software renderer), so a full-screen background of this shape is drawn for about the price of one
// clear. The bands are made narrow enough that each spans at most one level of 8-bit colour, so the
// picture matches a quad with the same colours at its top and bottom vertices to within one level.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/render/color.h"

namespace engine {

struct GradientBand {
  int y = 0;       // first row, counted from the bottom of the target
  int height = 0;  // rows
  Color color;
};

// The bands covering a target `height` rows high, `top` along its top edge and `bottom` along its
// bottom one, from the bottom up. None for a height of zero or less.
std::vector<GradientBand> GradientBands(int height, const Color& top, const Color& bottom);

// Clears the colour buffer of the bound target of `size` pixels with the gradient (scissor left off).
void ClearWithGradient(glm::ivec2 size, const Color& top, const Color& bottom);

}  // namespace engine
