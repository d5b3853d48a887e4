// GL context bookkeeping shared by every GPU resource of the renderer.
//
// GPU names (buffers, textures, programs) belong to the GL context that made them. The platform calls
// `ContextCreated()` once it has made its context current and `ContextDestroyed()` before it deletes it;
// each resource records the context generation it was made in and deletes its names only while that
// context is still the current one. Without a context (headless) the generation is 0: nothing is ever
// made, so nothing is ever deleted, and the renderer only builds its draw lists.
//
// This header also pulls in the OpenGL ES 3.0 declarations for the renderer's own .cpp files.
#pragma once

#include <cstdint>

#include "engine/render/mesh.h"

namespace engine::gl {

// The generation of the current context, 0 when there is none.
uint64_t CurrentContext();
bool HasContext();
void ContextCreated();
void ContextDestroyed();

// Deletes the names in `buffers` when they belong to the current context, and clears them either way.
void ReleaseMeshBuffers(Mesh::GpuBuffers& buffers);
void ReleaseTexture(uint32_t& name, uint64_t context);
void ReleaseProgram(uint32_t& name, uint64_t context);
void ReleaseFramebuffer(uint32_t& name, uint64_t context);
void ReleaseRenderbuffer(uint32_t& name, uint64_t context);

}  // namespace engine::gl
