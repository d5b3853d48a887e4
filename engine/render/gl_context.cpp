/*
 * Tracks which GL context is current by a generation number and releases GPU names against it. A
 * name is deleted only if its recorded generation matches the current one, yet it is cleared in
 * every case, so a second release does nothing.
 */
#include "engine/render/gl_context.h"

#include <GLES3/gl3.h>

namespace engine::gl {

namespace {
uint64_t g_current = 0;
uint64_t g_lastGeneration = 0;
bool Owned(uint32_t name, uint64_t context) { return name != 0 && context != 0 && context == g_current; }
}  // namespace

uint64_t CurrentContext() { return g_current; }
bool HasContext() { return g_current != 0; }
// The counter never goes back when a context is destroyed, so names from an old context cannot
// match a new one that reuses the same numbers.
void ContextCreated() { g_current = ++g_lastGeneration; }
void ContextDestroyed() { g_current = 0; }

void ReleaseMeshBuffers(Mesh::GpuBuffers& buffers) {
  if (Owned(buffers.vertexArray, buffers.context)) glDeleteVertexArrays(1, &buffers.vertexArray);
  if (Owned(buffers.vertexBuffer, buffers.context)) glDeleteBuffers(1, &buffers.vertexBuffer);
  if (Owned(buffers.indexBuffer, buffers.context)) glDeleteBuffers(1, &buffers.indexBuffer);
  // Resets the recorded context along with the names.
  buffers = {};
}

void ReleaseTexture(uint32_t& name, uint64_t context) {
  if (Owned(name, context)) glDeleteTextures(1, &name);
  name = 0;
}

void ReleaseProgram(uint32_t& name, uint64_t context) {
  if (Owned(name, context)) glDeleteProgram(name);
  name = 0;
}

void ReleaseFramebuffer(uint32_t& name, uint64_t context) {
  if (Owned(name, context)) glDeleteFramebuffers(1, &name);
  name = 0;
}

void ReleaseRenderbuffer(uint32_t& name, uint64_t context) {
  if (Owned(name, context)) glDeleteRenderbuffers(1, &name);
  name = 0;
}

}  // namespace engine::gl
