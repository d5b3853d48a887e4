/*
 * Keeps the lists of renderers, cameras and dynamic drawables, and turns what each camera sees
 * into draw calls. BuildDrawList culls, sorts by a 64-bit key and merges neighbours that share a
 * material into batches; Submit counts the result and hands it to GlBackend when there is a GL
 * context. PrepareDrawList can do the building ahead of time, and RenderFrame reuses that list if
 * the camera has not changed since. Culling also stamps renderers with the number of the coming
 * visibility pass, which UpdateVisibility compares after rendering to report changes. Adding or
 * removing a renderer advances DrawEpoch, which makes the next cull rebuild its cached runs.
 */
#include "engine/render/render_world.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <variant>

#include "engine/core/draw_epoch.h"
#include "engine/core/engine.h"
#include "engine/math/affine.h"
#include "engine/render/camera.h"
#include "engine/render/dynamic_drawable.h"
#include "engine/render/gl_context.h"
#include "engine/render/gradient_clear.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/visibility_receiver.h"

namespace engine {

// ---- Culling ----

namespace {}  // namespace

struct Frustum {
  std::array<glm::vec4, 6> planes;  // inside: dot(plane.xyz, p) + plane.w >= 0
};

namespace {

// A point is in view when its clip coordinates satisfy -w <= x, y, z <= w, and each plane is one
// of these six conditions: x >= -w becomes dot(r3 + r0, p) >= 0. GLM stores columns, so a row is
// collected across vp[0] to vp[3]. The planes are not normalised; the tests below stay right
// because distance and reach carry the same factor.
Frustum MakeFrustum(const glm::mat4& vp) {
  // Gribb-Hartmann: the planes are sums and differences of the matrix rows.
  const glm::vec4 r0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
  const glm::vec4 r1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
  const glm::vec4 r2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
  const glm::vec4 r3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
  return {{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2}};
}

// The box's reach along a normal is dot(|n|, extents). With n = (1, 0, 0), w = 1 and a centre at x
// = -3, the distance is -2: an extent of 1.5 is rejected, an extent of 2 just touches and is kept.
// A box beyond a corner of the view may be behind no single plane and still pass, so the test errs
// towards drawing.
bool Intersects(const Frustum& frustum, const Bounds& bounds) {
  for (const glm::vec4& plane : frustum.planes) {
    const glm::vec3 n(plane);
    const float r = glm::dot(glm::abs(n), bounds.extents);
    if (glm::dot(n, bounds.center) + plane.w < -r) return false;
  }
  return true;
}

}  // namespace

// Across also covers boxes too close to a plane to call, so it means undecided rather than
// visible: the caller has to test further.
enum class FrustumSide { Outside, Inside, Across };

namespace {

// What Classify leaves undecided around a plane: rounding in the boxes' arithmetic must not turn an
// answer a member's own test would give the other way.
float ClassifyMargin(float distance, float reach, float w) {
  // Relative to the sizes involved, with a small floor for values near zero. A distance of -10, a
  // reach of 10 and a w of 5 give 0.0001 x 25 + 0.000001 = 0.002501, so that box is Outside only
  // below -10.002501.
  return 1e-4f * (std::abs(distance) + reach + std::abs(w)) + 1e-6f;
}

// Where a box lies against the view, with a margin for rounding: wholly outside one plane (so every box
// within it fails Intersects), inside every plane (so every box within it passes), or neither.
FrustumSide Classify(const Frustum& frustum, const Bounds& bounds) {
  bool inside = true;
  for (const glm::vec4& plane : frustum.planes) {
    const glm::vec3 n(plane);
    const float r = glm::dot(glm::abs(n), bounds.extents);
    const float distance = glm::dot(n, bounds.center) + plane.w;
    const float margin = ClassifyMargin(distance, r, plane.w);
    if (distance < -r - margin) return FrustumSide::Outside;
    // No early return here: a later plane may still put the box wholly outside.
    if (distance - r <= margin) inside = false;
  }
  return inside ? FrustumSide::Inside : FrustumSide::Across;
}

// `mesh` is written on failure too, and may then be a mesh without triangles, so use it only when
// this returns true. It is a plain pointer that relies on the filter to keep the mesh alive.
bool Renderable(const MeshRenderer& renderer, const Mesh*& mesh) {
  const MeshFilter* filter = renderer.Filter();
  mesh = filter ? filter->GetMesh().get() : nullptr;
  return mesh && !mesh->Triangles().empty();
}

// Enabled, on a layer the camera draws, with a mesh that has triangles (`mesh` gets it).
bool Drawable(const MeshRenderer& renderer, uint32_t mask, const Mesh*& mesh) {
  if (!renderer.IsActiveAndEnabled()) return false;
  const int layer = renderer.GetGameObject().GetLayer();
  // The range check comes before the shift, because shifting a 32-bit value by 32 or more, or by a
  // negative number, is undefined. Layer 5 tests bit 0x20.
  if (layer < 0 || layer > 31 || !(mask & (1u << layer))) return false;
  return Renderable(renderer, mesh);
}

// Computes world matrices for objects that share a parent with one parent matrix each: pieces under
// one puzzle root cost a local matrix each instead of a walk up the hierarchy.
class MatrixCache {
 public:
  // Only the last parent is remembered, so the saving depends on siblings following one another.
  // Nothing notices a parent that moves, so a cache must not outlive the cull it was made for.
  // Roots skip the cache and leave it as it was.
  glm::mat4 WorldMatrix(const Transform& transform) {
    const Transform* parent = transform.GetParent();
    if (!parent) return transform.LocalMatrix();
    if (parent != parent_) {
      parent_ = parent;
      parentMatrix_ = parent->LocalToWorldMatrix();
    }
    return AffineMultiply(parentMatrix_, transform.LocalMatrix());
  }

 private:
  const Transform* parent_ = nullptr;
  glm::mat4 parentMatrix_{1.0f};
};

}  // namespace

// ---- GL backend ----

class GlBackend {
 public:
  // Names are deleted only in the context that created them; elsewhere the same numbers may belong
  // to other objects. context_ stays 0 until Create has run, and then there is nothing to delete.
  ~GlBackend() {
    uint32_t names[2] = {vertexBuffer_, indexBuffer_};
    if (context_ == gl::CurrentContext() && context_ != 0) {
      glDeleteBuffers(2, names);
      glDeleteVertexArrays(1, &vertexArray_);
    }
  }

  // Uploads the batched geometry of the whole list once, then walks the commands in their sorted
  // order. A command without a mesh draws a range of the shared index buffer; a command with one
  // draws from the mesh's own buffers. A skipped command does not disturb the others, since each
  // carries its absolute first index.
  void Draw(const DrawList& list, const glm::mat4& viewProjection, float time) {
    // In a new context the old names are simply replaced, as they cannot be used or deleted there.
    if (context_ != gl::CurrentContext()) Create();
    if (!list.vertices.empty()) {
      // The element buffer binding belongs to the vertex array, so this must be bound before the
      // index upload below, which would otherwise go to another array's buffer.
      glBindVertexArray(vertexArray_);
      glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(BatchVertex)),
                   list.vertices.data(), GL_STREAM_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                   list.indices.data(), GL_STREAM_DRAW);
    }
    for (const DrawCommand& command : list.commands) {
      Shader* shader = command.material->GetShader().get();
      if (!shader || !shader->Bind()) continue;
      ApplyState(shader->State());
      SetMatrix(*shader, "u_ViewProj", viewProjection);
      // Batched vertices were already moved to world space by BuildDrawList, hence the identity
      // matrix.
      SetMatrix(*shader, "u_Model", command.mesh ? command.model : glm::mat4(1.0f));
      if (const int32_t location = shader->UniformLocation("u_Time"); location >= 0) glUniform1f(location, time);
      ApplyProperties(*shader, *command.material);
      if (command.mesh) {
        if (!BindMesh(*command.mesh)) continue;
        glDrawElements(GL_TRIANGLES, command.mesh->Gpu().indexCount, GL_UNSIGNED_INT, nullptr);
      } else {
        // Bound again for each batch, because BindMesh leaves a mesh's vertex array in place.
        glBindVertexArray(vertexArray_);
        // The offset is in bytes: a first index of 36 starts at byte 144. The indices already
        // include their base vertex.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(command.firstIndex) * sizeof(uint32_t)));
      }
    }
    glBindVertexArray(0);
  }

 private:
  // Records the layout in the bound vertex array, reading from the buffer bound to GL_ARRAY_BUFFER
  // at this moment, so both must be bound before the call. Colour bytes are normalised: 255
  // reaches the shader as 1.0.
  static void SetupAttributes() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<const void*>(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                          reinterpret_cast<const void*>(offsetof(BatchVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<const void*>(offsetof(BatchVertex, uv)));
  }

  void Create() {
    context_ = gl::CurrentContext();
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    SetupAttributes();
    glBindVertexArray(0);
  }

  // Leaves the mesh's vertex array bound and returns whether there is anything to draw. Buffers
  // are made once per context and filled again only when the mesh's version differs from the
  // uploaded one, so an unchanged mesh costs just the bind.
  static bool BindMesh(const Mesh& mesh) {
    Mesh::GpuBuffers& gpu = mesh.Gpu();
    if (gpu.context != gl::CurrentContext()) {
      gpu = {};
      gpu.context = gl::CurrentContext();
      glGenVertexArrays(1, &gpu.vertexArray);
      glGenBuffers(1, &gpu.vertexBuffer);
      glGenBuffers(1, &gpu.indexBuffer);
      glBindVertexArray(gpu.vertexArray);
      glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
      SetupAttributes();
    }
    glBindVertexArray(gpu.vertexArray);
    if (gpu.version != mesh.Version()) {
      const auto& positions = mesh.Vertices();
      const auto& colors = mesh.Colors32();
      const auto& uvs = mesh.UVs();
      std::vector<BatchVertex> vertices(positions.size());
      for (size_t i = 0; i < positions.size(); ++i) {
        // Absent colours become white and absent UVs zero. An array that is present is read at
        // every vertex index, so it must be as long as the positions.
        vertices[i] = {positions[i], colors.empty() ? Color32{255, 255, 255, 255} : colors[i],
                       uvs.empty() ? glm::vec2(0.0f) : uvs[i]};
      }
      glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)), vertices.data(),
                   GL_STATIC_DRAW);
      const auto& triangles = mesh.Triangles();
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(int)), triangles.data(),
                   GL_STATIC_DRAW);
      gpu.indexCount = static_cast<int32_t>(triangles.size());
      gpu.version = mesh.Version();
    }
    return gpu.indexCount > 0;
  }

  // Sets each of these states for every command, so nothing carries over from the shader before.
  static void ApplyState(const ShaderState& state) {
    if (state.blend == BlendMode::Off) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      if (state.blend == BlendMode::Alpha) {
        // Alpha has its own factors so that blending onto an opaque target keeps it opaque: 0.5
        // over 1 gives 0.5 + 1 x 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      }
    }
    // Stays on even for DepthTest::Always, since disabling the depth test also stops depth writes.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(state.depthTest == DepthTest::Always ? GL_ALWAYS
                : state.depthTest == DepthTest::Less ? GL_LESS
                                                     : GL_LEQUAL);
    glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    if (state.cull == CullMode::Off) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(state.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
  }

  static void SetMatrix(Shader& shader, const std::string& name, const glm::mat4& m) {
    if (const int32_t location = shader.UniformLocation(name); location >= 0) {
      glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
    }
  }

  // Sets the properties that the shader has a uniform for and skips the rest. Texture units are
  // handed out in property order, counting only textures that are really used; a null texture
  // binds name 0. Unit 0 is made active again at the end, so later texture binds start from there.
  static void ApplyProperties(Shader& shader, Material& material) {
    int unit = 0;
    for (const Material::Property& property : material.Properties()) {
      const int32_t location = shader.UniformLocation(property.name);
      if (location < 0) continue;
      if (const float* f = std::get_if<float>(&property.value)) {
        glUniform1f(location, *f);
      } else if (const Color* c = std::get_if<Color>(&property.value)) {
        glUniform4f(location, c->r, c->g, c->b, c->a);
      } else if (const glm::vec4* v = std::get_if<glm::vec4>(&property.value)) {
        glUniform4f(location, v->x, v->y, v->z, v->w);
      } else if (const auto* t = std::get_if<std::shared_ptr<Texture>>(&property.value)) {
        const uint32_t name = *t ? (*t)->GpuTexture() : 0;
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, name);
        glUniform1i(location, unit);
        ++unit;
      }
    }
    glActiveTexture(GL_TEXTURE0);
  }

  uint32_t vertexArray_ = 0;
  uint32_t vertexBuffer_ = 0;
  uint32_t indexBuffer_ = 0;
  uint64_t context_ = 0;
};

// ---- RenderWorld ----

RenderWorld::RenderWorld(Engine& engine) : engine_(&engine) {
  // Runs after rendering, when the frame's culls have left their marks on the renderers.
  engine.AddSystem(FrameStage::PostRender, [this](Engine&) { UpdateVisibility(); });
}

RenderWorld::~RenderWorld() {
  // Components outlive nothing here: the engine destroys objects before its services.
  for (MeshRenderer* renderer : renderers_) renderer->world_ = nullptr;
  // With world_ null, a renderer's OnDisable and OnDestroy no longer call into this object.
  for (Camera* camera : cameras_) camera->world_ = nullptr;
  delete backend_;
}

// A second call is ignored through registered_, which avoids searching the list. slot_ must equal
// the renderer's index at all times, as RemoveRenderer relies on it.
void RenderWorld::AddRenderer(MeshRenderer& renderer) {
  if (renderer.registered_) return;
  DrawEpoch::Advance();
  renderer.registered_ = true;
  renderer.slot_ = renderers_.size();
  renderers_.push_back(&renderer);
}

void RenderWorld::RemoveRenderer(MeshRenderer& renderer) {
  if (!renderer.registered_) return;
  DrawEpoch::Advance();
  renderer.registered_ = false;
  // Swap-remove (O(1): a puzzle's thousands of pieces go at once); draw order does not depend on the
  // position in this list but on the sort keys and creation order.
  const size_t slot = renderer.slot_;
  if (slot < renderers_.size() && renderers_[slot] == &renderer) {
    // The last renderer fills the gap and learns its new slot. When the removed one is itself the
    // last, this assigns it to itself and the pop removes it.
    renderers_[slot] = renderers_.back();
    renderers_[slot]->slot_ = slot;
    renderers_.pop_back();
  }
  // Once out of the list, UpdateVisibility no longer meets this renderer, so its loss of
  // visibility is queued here. The object is queued rather than the renderer, which may be gone by
  // then.
  if (renderer.visible_) {
    renderer.visible_ = false;
    pendingInvisible_.emplace_back(&renderer.GetGameObject());
  }
}

void RenderWorld::AddDynamic(DynamicDrawable& drawable) {
  if (std::find(dynamics_.begin(), dynamics_.end(), &drawable) == dynamics_.end()) dynamics_.push_back(&drawable);
}

void RenderWorld::RemoveDynamic(DynamicDrawable& drawable) { std::erase(dynamics_, &drawable); }

void RenderWorld::AddCamera(Camera& camera) {
  if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void RenderWorld::RemoveCamera(Camera& camera) {
  std::erase(cameras_, &camera);
  // Prepared lists are found by the camera's address, so a leftover entry could be matched by a
  // new camera at the same address.
  std::erase_if(prepared_, [&](const Prepared& p) { return p.camera == &camera; });
}

// Gives the drawing order: enabled cameras by rising depth, so that higher depths draw over lower
// ones, with ties settled by order_.
std::vector<Camera*> RenderWorld::Cameras() const {
  std::vector<Camera*> out;
  for (Camera* camera : cameras_) {
    if (camera->IsActiveAndEnabled()) out.push_back(camera);
  }
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    return a->depth_ != b->depth_ ? a->depth_ < b->depth_ : a->order_ < b->order_;
  });
  return out;
}

// Of several enabled cameras with the tag, the one with the lowest order_ wins, whatever their
// place in the list; null if there is none.
Camera* RenderWorld::MainCamera() const {
  Camera* best = nullptr;
  for (Camera* camera : cameras_) {
    if (!camera->IsActiveAndEnabled() || !camera->GetGameObject().CompareTag("MainCamera")) continue;
    if (!best || camera->order_ < best->order_) best = camera;
  }
  return best;
}

// Serves both drawing and visibility. Every visible renderer gets the mark; with `out` given, its
// mesh and world matrix are listed as well. A null `out` only marks, which is how UpdateVisibility
// uses it in a frame that was not drawn.
void RenderWorld::Cull(Camera& camera, std::vector<Visible>* out) {
  if (out) out->clear();
  const Frustum frustum = MakeFrustum(camera.ViewProjectionMatrix());
  const uint32_t mask = camera.CullingMask();
  // UpdateVisibility raises pass_ to this value before it compares. Until then all cameras write
  // the same mark, so being seen by one of them is enough.
  const uint64_t mark = pass_ + 1;
  // The runs keep renderer and mesh pointers and spheres made from local transforms, so they are
  // only as fresh as DrawEpoch. A change to a member's parent, mesh, layer, local position or
  // scale, or enabled state has to advance the epoch, or the group test works on old data.
  if (const uint64_t epoch = DrawEpoch::Value(); !cullRunsBuilt_ || epoch != cullRunsEpoch_) {
    BuildCullRuns();
    cullRunsEpoch_ = epoch;
    cullRunsBuilt_ = true;
  }
  MatrixCache matrices;
  for (CullRun& run : cullRuns_) {
    // A run of renderers under one parent (a puzzle's pieces) is tested as a whole first.
    if (run.parent && run.end - run.first >= kMinCullGroup) {
      CullGroup(frustum, mask, mark, run, out);
      continue;
    }
    for (size_t i = run.first; i < run.end; ++i) {
      MeshRenderer* renderer = renderers_[i];
      const Mesh* mesh = nullptr;
      if (!Drawable(*renderer, mask, mesh)) continue;
      const glm::mat4 model = matrices.WorldMatrix(renderer->GetTransform());
      if (!Intersects(frustum, mesh->GetBounds().Transformed(model))) continue;
      renderer->seenFrame_ = mark;
      if (out) out->push_back({renderer, mesh, model});
    }
  }
  for (DynamicDrawable* drawable : dynamics_) {
    if (!drawable->WantsDraw()) continue;
    const int layer = drawable->DrawLayer();
    if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
    const Bounds bounds = drawable->DrawBounds();
    if (!Intersects(frustum, bounds)) continue;
    // Dynamic drawables carry no visibility mark, so a cull that only marks has no use for them.
    if (!out) continue;
    glm::mat4 at(1.0f);  // only its translation is read: the distance of a transparent draw
    at[3] = glm::vec4(bounds.center, 1.0f);
    out->push_back({nullptr, nullptr, at, drawable});
  }
}

// Splits the list into stretches of neighbours with the same parent; children of one parent that
// are apart in the list form separate runs. The chunk count is rounded up: if kCullChunk were 32,
// a run of 70 would take (70 + 31) / 32 = 3 chunks.
void RenderWorld::BuildCullRuns() {
  cullRuns_.clear();
  const size_t count = renderers_.size();
  size_t chunks = 0;
  for (size_t first = 0; first < count;) {
    const Transform* parent = renderers_[first]->GetTransform().GetParent();
    size_t end = first + 1;
    while (end < count && renderers_[end]->GetTransform().GetParent() == parent) ++end;
    CullRun& run = cullRuns_.emplace_back();
    run.first = first;
    run.end = end;
    run.parent = parent;
    run.firstChunk = chunks;
    chunks += (end - first + kCullChunk - 1) / kCullChunk;
    first = end;
  }
  // The arrays only grow. Each run uses the part that starts at its own first index, so the
  // gathered data of all runs can stay side by side between culls.
  if (groupMembers_.renderers.size() < count) {
    groupMembers_.renderers.resize(count);
    groupMembers_.meshes.resize(count);
    groupMembers_.spheres.resize(count);
  }
  // Two entries per chunk: the low corner, then the high one.
  if (groupMembers_.chunkBoxes.size() < 2 * chunks) groupMembers_.chunkBoxes.resize(2 * chunks);
}

void RenderWorld::GatherGroup(uint32_t mask, CullRun& run) {
  // The members that could be drawn, each with a sphere in the parent's space that holds its mesh bounds
  // whatever its rotation (about its local position, of the bounds' reach times its largest scale).
  MeshRenderer** renderers = groupMembers_.renderers.data() + run.first;
  const Mesh** meshes = groupMembers_.meshes.data() + run.first;
  glm::vec4* spheres = groupMembers_.spheres.data() + run.first;
  glm::vec3* chunkBoxes = groupMembers_.chunkBoxes.data() + 2 * run.firstChunk;
  // While gathering, the box around all members' spheres and the boxes of each run of kCullChunk
  // members (CullGroup), each grown member by member in the members' order.
  constexpr glm::vec3 kEmptyLo{std::numeric_limits<float>::max()}, kEmptyHi{std::numeric_limits<float>::lowest()};
  glm::vec3 wholeLo = kEmptyLo, wholeHi = kEmptyHi;
  size_t count = 0;
  for (size_t i = run.first; i < run.end; ++i) {
    MeshRenderer* renderer = renderers_[i];
    const Mesh* mesh = nullptr;
    if (!Drawable(*renderer, mask, mesh)) continue;
    const Transform& transform = renderer->GetTransform();
    const glm::vec3 scale = glm::abs(transform.LocalScale());
    const glm::vec3& position = transform.LocalPosition();
    renderers[count] = renderer;
    meshes[count] = mesh;
    // The largest scale covers every axis: a reach of 2 with scales (1, 3, -2) gives a radius of 2
    // x 3 = 6. The absolute value taken above lets mirrored objects count by their size.
    const float radius = mesh->BoundsReach() * std::max({scale.x, scale.y, scale.z});
    glm::vec4& sphere = spheres[count];
    sphere.x = position.x;
    sphere.y = position.y;
    sphere.z = position.z;
    sphere.w = radius;
    const glm::vec3 lo = position - radius, hi = position + radius;
    wholeLo = glm::min(wholeLo, lo);
    wholeHi = glm::max(wholeHi, hi);
    glm::vec3* chunk = chunkBoxes + 2 * (count / kCullChunk);
    // The storage still holds an earlier gather's boxes, so a chunk's box is emptied when its
    // first member arrives. Chunks count the gathered members, not places in the run, so skipped
    // renderers leave no holes.
    if (count % kCullChunk == 0) {
      chunk[0] = kEmptyLo;
      chunk[1] = kEmptyHi;
    }
    chunk[0] = glm::min(chunk[0], lo);
    chunk[1] = glm::max(chunk[1], hi);
    ++count;
  }
  // The mask is kept with the result because it decided who was gathered: a camera with a
  // different mask gathers the run again.
  run.gathered = true;
  run.mask = mask;
  run.count = count;
  run.lo = wholeLo;
  run.hi = wholeHi;
}

// Needs a run with a parent. The spheres are in the parent's space and the parent's matrix is read
// on each call, so moving the parent alone needs no new gather.
void RenderWorld::CullGroup(const Frustum& frustum, uint32_t mask, uint64_t mark, CullRun& run,
                            std::vector<Visible>* out) {
  if (!run.gathered || run.mask != mask) GatherGroup(mask, run);
  const size_t count = run.count;
  // Returning here also keeps the still inverted box of an empty group out of the tests.
  if (count == 0) return;
  MeshRenderer* const* renderers = groupMembers_.renderers.data() + run.first;
  const Mesh* const* meshes = groupMembers_.meshes.data() + run.first;
  const glm::vec4* spheres = groupMembers_.spheres.data() + run.first;
  const glm::vec3* chunkBoxes = groupMembers_.chunkBoxes.data() + 2 * run.firstChunk;
  const glm::mat4 parentMatrix = run.parent->LocalToWorldMatrix();
  // A box around some members' spheres, carried to the world: each member's own world box lies inside
  // it, so a box wholly outside a plane has every member outside it, and a box inside every plane has
  // every member inside: the test each member would get gives the same answer. The whole group is tested
  // first, then, when it lies across the view's edge, runs of kCullChunk members (neighbours in the
  // list are mostly neighbours in space); only a run across the edge is tested member by member.
  const auto side = [&](const glm::vec3& lo, const glm::vec3& hi) {
    return Classify(frustum, Bounds::FromMinMax(lo, hi).Transformed(parentMatrix));
  };
  const FrustumSide whole = side(run.lo, run.hi);
  if (whole == FrustumSide::Outside) return;
  // A member's sphere carried to the world and boxed (as Bounds::Transformed would box it) has half
  // extents radius x the rows' absolute sums of the parent matrix; against a plane that box reaches
  // radius x reach[plane].
  glm::vec3 rowSums;
  for (int row = 0; row < 3; ++row) {
    // For a parent that only scales by 2, each sum is 2, and a sphere of radius 3 gets half
    // extents of 6.
    rowSums[row] = std::abs(parentMatrix[0][row]) + std::abs(parentMatrix[1][row]) + std::abs(parentMatrix[2][row]);
  }
  std::array<float, 6> reach;
  // Worked out once per plane, so that each member's reach is a single multiplication by its
  // radius.
  for (size_t p = 0; p < reach.size(); ++p) reach[p] = glm::dot(glm::abs(glm::vec3(frustum.planes[p])), rowSums);
  const auto memberSide = [&](const glm::vec4& sphere) {
    const glm::vec3 centre = glm::vec3(parentMatrix * glm::vec4(glm::vec3(sphere), 1.0f));
    bool inside = true;
    for (size_t p = 0; p < reach.size(); ++p) {
      const glm::vec4& plane = frustum.planes[p];
      const float r = sphere.w * reach[p];
      const float distance = glm::dot(glm::vec3(plane), centre) + plane.w;
      const float margin = ClassifyMargin(distance, r, plane.w);
      if (distance < -r - margin) return FrustumSide::Outside;
      if (distance - r <= margin) inside = false;
    }
    return inside ? FrustumSide::Inside : FrustumSide::Across;
  };
  for (size_t from = 0; from < count; from += kCullChunk) {
    const size_t to = std::min(from + kCullChunk, count);
    const glm::vec3* box = chunkBoxes + 2 * (from / kCullChunk);
    const FrustumSide chunk = whole == FrustumSide::Inside ? whole : side(box[0], box[1]);
    if (chunk == FrustumSide::Outside) continue;
    for (size_t i = from; i < to; ++i) {
      MeshRenderer* renderer = renderers[i];
      // In a run across the edge, the member's own sphere decides most members without its matrix.
      const FrustumSide own = chunk == FrustumSide::Across ? memberSide(spheres[i]) : chunk;
      if (own == FrustumSide::Outside) continue;
      if (own == FrustumSide::Inside && !out) {
        renderer->seenFrame_ = mark;  // the visibility pass needs no matrix
        continue;
      }
      const glm::mat4 model = AffineMultiply(parentMatrix, renderer->GetTransform().LocalMatrix());
      // An undecided member gets the same exact test as a renderer outside any group, so grouping
      // does not change what is seen. A member found Inside needs its matrix only for the draw
      // list.
      if (own == FrustumSide::Across && !Intersects(frustum, meshes[i]->GetBounds().Transformed(model))) continue;
      renderer->seenFrame_ = mark;
      if (out) out->push_back({renderer, meshes[i], model});
    }
  }
}

// Three steps: cull into visible_, give each drawable item a sort key, then walk the sorted items
// and emit commands. visible_ and sorted_ are members reused by each call, so a list must be
// finished before the next is begun.
void RenderWorld::BuildDrawList(Camera& camera, DrawList& out) {
  out.Clear();
  Cull(camera, &visible_);

  sorted_.clear();
  const glm::mat4 view = camera.WorldToCameraMatrix();
  for (uint32_t i = 0; i < visible_.size(); ++i) {
    const Visible& item = visible_[i];
    Material* material = item.dynamic ? item.dynamic->DrawMaterial() : item.renderer->material_.get();
    // Such an item is not drawn, yet Cull has already marked its renderer, so it still counts as
    // visible.
    if (!material || !material->GetShader()) continue;
    const int queue = std::clamp(material->RenderQueue(), 0, 0xffff);
    const int sortingOrder = item.dynamic ? item.dynamic->DrawSortingOrder() : item.renderer->sortingOrder_;
    // The shift makes negative orders sort first as unsigned numbers: -1 becomes 32767 and 0
    // becomes 32768. Orders outside -32768 to 32767 are clamped and share the end values.
    const auto sorting = static_cast<uint64_t>(std::clamp(sortingOrder + 32768, 0, 0xffff));
    uint64_t low;
    if (queue >= 3000) {
      // Transparent: far to near by view depth (larger depth first).
      const float depth = (view * item.model[3]).z;
      uint32_t bits;
      std::memcpy(&bits, &depth, sizeof(bits));
      // Positive floats get the top bit set and negative ones are inverted, which makes the
      // integers rise with the floats. The inversion below then puts larger values first: 2.0
      // (0x40000000) ends as 0x3fffffff, 1.0 (0x3f800000) as 0x407fffff, so 2.0 sorts before 1.0.
      bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;  // float order as unsigned order
      low = ~bits;
    } else {
      // Grouping by material places items that can share a batch next to each other.
      low = material->Id();
    }
    // Queue in bits 48 to 63, sorting order in bits 32 to 47, depth or material in the low 32, so
    // a higher field always outweighs those below it. Equal keys fall back to the order value,
    // which keeps the result independent of list positions.
    sorted_.push_back({(static_cast<uint64_t>(queue) << 48) | (sorting << 32) | (low & 0xffffffffu),
                       item.dynamic ? item.dynamic->DrawOrder() : item.renderer->order_, i});
  }
  const auto before = [](const SortEntry& a, const SortEntry& b) {
    return a.key != b.key ? a.key < b.key : a.order < b.order;
  };
  // A scene that did not change its order is already sorted: the common case costs one pass.
  if (!std::is_sorted(sorted_.begin(), sorted_.end(), before)) std::sort(sorted_.begin(), sorted_.end(), before);

  for (const SortEntry& entry : sorted_) {
    const Visible& item = visible_[entry.index];
    if (item.dynamic) {
      Material* material = item.dynamic->DrawMaterial();
      DrawCommand* batch = out.commands.empty() ? nullptr : &out.commands.back();
      // Only the last command can be extended, as joining an earlier one would break the sorted
      // order. Static meshes and dynamic geometry may share a batch if their material is the same
      // object.
      if (!batch || batch->mesh || batch->material != material) {
        out.commands.push_back({material, nullptr, glm::mat4(1.0f), static_cast<uint32_t>(out.indices.size()), 0, 0});
        batch = &out.commands.back();
      }
      batch->indexCount += item.dynamic->AppendGeometry(camera, out);
      ++batch->renderers;
      continue;
    }
    Material* material = item.renderer->material_.get();
    const Mesh* mesh = item.mesh;
    const glm::mat4& model = item.model;
    // A large mesh keeps its own GPU buffers and is moved by its model matrix, which saves copying
    // its vertices each frame. It also ends the current batch: the next small mesh sees
    // batch->mesh set and opens a new command.
    if (mesh->VertexCount() > kMaxBatchVertices) {
      out.commands.push_back({material, mesh, model, 0, static_cast<uint32_t>(mesh->Triangles().size()), 1});
      continue;
    }
    DrawCommand* batch = out.commands.empty() ? nullptr : &out.commands.back();
    if (!batch || batch->mesh || batch->material != material) {
      out.commands.push_back({material, nullptr, glm::mat4(1.0f), static_cast<uint32_t>(out.indices.size()), 0, 0});
      batch = &out.commands.back();
    }
    // Mesh indices count from the mesh's first vertex. With 24 vertices already in the list, index
    // 3 becomes 27.
    const auto base = static_cast<uint32_t>(out.vertices.size());
    const auto& positions = mesh->Vertices();
    const auto& colors = mesh->Colors32();
    const auto& uvs = mesh->UVs();
    // The product of the matrix and (p, 1) written out by columns, leaving out the fourth row,
    // which an affine matrix does not need.
    const glm::vec3 c0(model[0]), c1(model[1]), c2(model[2]), c3(model[3]);
    for (size_t i = 0; i < positions.size(); ++i) {
      const glm::vec3& p = positions[i];
      out.vertices.push_back({c0 * p.x + c1 * p.y + c2 * p.z + c3,
                              colors.empty() ? Color32{255, 255, 255, 255} : colors[i],
                              uvs.empty() ? glm::vec2(0.0f) : uvs[i]});
    }
    for (int index : mesh->Triangles()) out.indices.push_back(base + static_cast<uint32_t>(index));
    batch->indexCount += static_cast<uint32_t>(mesh->Triangles().size());
    ++batch->renderers;
  }
}

// Builds this frame's list early and records the view and pixel size it was built for, which
// RenderFrame compares before using it. A camera's entry is reused from frame to frame for its
// storage. The reference is to that entry, which RemoveCamera erases.
const DrawList& RenderWorld::PrepareDrawList(Camera& camera) {
  const int64_t frame = engine_->GetClock().FrameCount();
  auto it = std::find_if(prepared_.begin(), prepared_.end(), [&](const Prepared& p) { return p.camera == &camera; });
  if (it == prepared_.end()) it = prepared_.insert(prepared_.end(), Prepared{&camera, 0, {}, {}, {}});
  it->frame = frame;
  it->viewProjection = camera.ViewProjectionMatrix();
  it->pixelSize = camera.PixelSize();
  BuildDrawList(camera, it->list);
  return it->list;
}

// Asks without culling, so a renderer out of view can also give true. The answer may therefore be
// true for a picture that would not change.
bool RenderWorld::DrawsWithTime(double sceneTime) const {
  for (const MeshRenderer* renderer : renderers_) {
    const Material* material = renderer->material_.get();
    if (material && material->ChangesWithTime(sceneTime) && renderer->IsActiveAndEnabled()) return true;
  }
  for (const DynamicDrawable* drawable : dynamics_) {
    const Material* material = drawable->DrawMaterial();
    if (material && material->ChangesWithTime(sceneTime)) return true;
  }
  return false;
}

void RenderWorld::RenderCamera(Camera& camera) {
  BuildDrawList(camera, list_);
  Submit(camera, list_);
}

// The figures are counted before the context check, so they are filled in without GL too. Batched
// vertices are in the list's own array; meshes drawn from their own buffers are added command by
// command.
void RenderWorld::Submit(Camera& camera, const DrawList& list) {
  ++frameStats_.cameras;
  frameStats_.drawCalls += static_cast<int>(list.commands.size());
  frameStats_.vertices += static_cast<int>(list.vertices.size());
  for (const DrawCommand& command : list.commands) {
    frameStats_.renderersDrawn += command.renderers;
    if (!command.mesh) {
      frameStats_.batchedRenderers += command.renderers;
    } else {
      frameStats_.vertices += static_cast<int>(command.mesh->VertexCount());
    }
  }
  if (gl::HasContext()) DrawWithGl(camera, list);
}

void RenderWorld::DrawWithGl(Camera& camera, const DrawList& list) {
  RenderTexture* target = camera.TargetTexture().get();
  if (target) {
    if (!target->BindForDrawing()) return;
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  const glm::ivec2 size = camera.PixelSize();
  glViewport(0, 0, size.x, size.y);
  // Other drawers of the frame (the UI) may leave these set; a camera clears and draws the whole target.
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the colour and depth masks. ApplyState leaves depth writes off after a shader
  // without them, and the depth clear below would then do nothing.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  if (camera.ClearFlags() == CameraClearFlags::SolidColor) {
    if (camera.HasBackgroundGradient()) {
      glClear(GL_DEPTH_BUFFER_BIT);
      ClearWithGradient(size, camera.gradientTop_, camera.gradientBottom_);
    } else {
      const Color& c = camera.BackgroundColor();
      glClearColor(c.r, c.g, c.b, c.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
  } else if (camera.ClearFlags() == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  // Made on the first draw, when a GL context is known to exist.
  if (!backend_) backend_ = new GlBackend();
  backend_->Draw(list, camera.ViewProjectionMatrix(), static_cast<float>(engine_->GetClock().SceneTime()));
  if (target) target->Resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The figures start again from zero and cover all cameras of this frame. Cameras() returns a
// separate list, already filtered and sorted.
void RenderWorld::RenderFrame() {
  frameStats_ = {};
  const int64_t frame = engine_->GetClock().FrameCount();
  for (Camera* camera : Cameras()) {
    auto it = std::find_if(prepared_.begin(), prepared_.end(), [&](const Prepared& p) { return p.camera == camera; });
    // Nothing that culling or sorting reads moves between the frame's check and its drawing, but the
    // screen's size is taken again just before drawing: a camera that changed draws a list built anew.
    if (it != prepared_.end() && it->frame == frame && it->viewProjection == camera->ViewProjectionMatrix() &&
        it->pixelSize == camera->PixelSize()) {
      Submit(*camera, it->list);
    } else {
      RenderCamera(*camera);
    }
  }
  // Ends the use of this frame's lists, so that a second call in the same frame builds them anew.
  for (Prepared& prepared : prepared_) prepared.frame = -1;  // kept for their storage
  frameDrawn_ = true;
}

// Compares each renderer's mark with the new pass number, collects the changes, and only then
// tells the receivers. Their callbacks may add, remove or destroy objects, which would disturb the
// walk over renderers_ if they ran inside it.
void RenderWorld::UpdateVisibility() {
  if (!frameDrawn_) {
    // Nothing was drawn this frame (headless): cull for every camera all the same.
    for (Camera* camera : Cameras()) Cull(*camera, nullptr);
  }
  frameDrawn_ = false;
  // Must follow the culls above, which stamp pass_ + 1; raising it earlier would make every mark
  // one too high.
  const uint64_t pass = ++pass_;

  struct Change {
    Ref<GameObject> object;
    bool visible;
  };
  std::vector<Change> changes;
  for (Ref<GameObject>& object : pendingInvisible_) changes.push_back({object, false});
  pendingInvisible_.clear();
  for (MeshRenderer* renderer : renderers_) {
    // The second check catches a renderer that was seen by a cull and switched off later in the
    // frame.
    const bool seen = renderer->seenFrame_ == pass && renderer->IsActiveAndEnabled();
    if (seen == renderer->visible_) continue;
    renderer->visible_ = seen;
    changes.push_back({Ref<GameObject>(&renderer->GetGameObject()), seen});
  }
  // Objects that became visible are told before those that became invisible, each group in the
  // order collected.
  std::stable_partition(changes.begin(), changes.end(), [](const Change& c) { return c.visible; });
  for (const Change& change : changes) {
    // An earlier callback may have destroyed the object; its Ref then gives null and it is passed
    // over.
    if (GameObject* object = change.object.Get()) NotifyVisibilityReceivers(*object, change.visible);
  }
}

}  // namespace engine
