// The triangle demo: the scene the game shows until real content exists, and the picture the visual
// tests check. A few hundred flat triangles in a small palette sit at random depths in front of a
// vertical gradient; dragging turns them (through a box collider and pointer callbacks, so the demo
// exercises picking too).
//
// Two cameras: "Background Camera" (orthographic, depth -1) draws only the gradient plane on layer
// kGradientLayer; "Main Camera" (perspective, tagged MainCamera) clears depth only and draws the rest.
#pragma once

#include <array>

#include "engine/render/color.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace engine::demo {

inline constexpr const char* kTriangleDemoScene = "triangle-demo";
inline constexpr int kTriangleCount = 300;
inline constexpr int kGradientLayer = 7;
// The gradient runs from kTopColor along the window's top edge to kBottomColor along its bottom edge.
inline constexpr Color kTopColor{0.08f, 0.12f, 0.40f, 1.0f};
inline constexpr Color kBottomColor{0.96f, 0.80f, 0.60f, 1.0f};
// Every triangle has one of these colours.
inline constexpr std::array<Color, 5> kPalette = {{
    {0.90f, 0.10f, 0.15f, 1.0f},
    {0.10f, 0.80f, 0.30f, 1.0f},
    {1.00f, 0.85f, 0.05f, 1.0f},
    {0.75f, 0.20f, 0.85f, 1.0f},
    {0.05f, 0.75f, 0.90f, 1.0f},
}};

// Builds the scene's objects.
void BuildTriangleDemo(Scene& scene);
// Registers the scene under kTriangleDemoScene.
void RegisterTriangleDemo(Engine& engine);

}  // namespace engine::demo
