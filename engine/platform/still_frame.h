// StillFrame: knows a frame whose picture would be the one already on screen, so that a window need not
// draw it again (a menu nobody touches costs no rasteriser time).
//
// The picture of a frame is what its cameras and its interface draw. After the frame's layout (the
// interface's draw list is built), `Fingerprint` hashes everything those draws are made of: the screen
// size and the safe-area preset; for each camera in drawing order its clear, target, size and view and
// projection, and the draw list it would draw (every vertex and index, each command's mesh and its
// version, model matrix, material with its version, and the version of each texture the material
// samples); the interface's draw list (vertices, indices, textures with their versions, clip rectangles).
// Two frames with the same fingerprint issue the same drawing. A frame whose picture can change without
// any of that changing has no fingerprint and is always drawn: a material whose shader reads the time
// (u_Time) while its animation runs (Material::ChangesWithTime: until the effect's code says it has
// ended, which the render world is asked first, before any list is built), or a texture drawn by the
// GPU (a render texture) sampled by a material or the interface. The cameras' lists are built with
// RenderWorld::PrepareDrawList, which the frame's drawing then draws instead of building them again.
//
// The 64-bit hash may in principle collide; a collision skips one frame that should have been drawn.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {

class Engine;

class StillFrame {
 public:
  // The fingerprint of what this frame would draw, or none when it must be drawn whatever came before.
  // Builds the cameras' draw lists (RenderWorld::PrepareDrawList) to look at them.
  static std::optional<uint64_t> Fingerprint(Engine& engine);
};

}  // namespace engine
