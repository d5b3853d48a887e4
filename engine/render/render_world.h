// RenderWorld: the engine's renderer. One per engine (`engine.Service<RenderWorld>()`); cameras and mesh
// renderers register with it while they are enabled.
//
// Each frame the platform's Render calls `RenderFrame()`: every enabled camera, in depth order, culls the
// renderers (layer in its culling mask, world bounds inside its view), sorts them (render queue, sorting
// order, far to near for transparent queues, else creation order) and builds a draw list. Consecutive
// renderers with the same material and small meshes (at most kMaxBatchVertices vertices) are batched:
// their vertices are carried to world space on the CPU and appended to one vertex stream, so a puzzle of
// thousands of pieces with one material is one draw call. Larger meshes draw on their own with a model
// matrix. With a GL context the list is then drawn; without one (headless) the lists are still built and
// counted, which is what tests and benchmarks look at.
//
// Dynamic drawables (engine/render/dynamic_drawable.h: particle systems) take part in the same culling,
// sorting and batching with geometry they make for each camera.
//
// After drawing (FrameStage::PostRender, also headless) the visibility pass reports renderers that came
// into or left every camera's view (engine/render/visibility_receiver.h). It uses what the frame's drawing
// culled; only when nothing was drawn (headless) does it cull, and then without working out matrices.
//
// Renderers registered one after another under one parent (a puzzle's pieces) are culled as a group: a
// box around all of them, whatever each one's rotation, is tested first, and its members are tested one
// by one only when it lies across the view's edge. Wholly inside or outside, each member's own test
// would give the same answer. What a group's test reads of its members (which of them can draw, their
// meshes, a sphere per member in the parent's space, the boxes of runs of members) is kept from frame to
// frame while nothing it depends on changed (engine/core/draw_epoch.h): a turning puzzle, whose pieces
// only rotate, is culled from these arrays without reading its pieces' objects again.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/color.h"

namespace engine {

class Engine;
class Camera;
class DynamicDrawable;
class Material;
class Mesh;
class MeshRenderer;
class GameObject;
class GlBackend;
class Transform;
struct Frustum;

struct RenderStats {
  int cameras = 0;           // camera renders
  int drawCalls = 0;         // draw commands issued (or that would be, headless)
  int renderersDrawn = 0;    // renderers that passed culling and had something to draw
  int batchedRenderers = 0;  // of those, drawn inside a batch
  int vertices = 0;          // vertices streamed or drawn
};

struct BatchVertex {
  glm::vec3 position;
  Color32 color;
  glm::vec2 uv;
};
static_assert(sizeof(BatchVertex) == 24);

struct DrawCommand {
  Material* material = nullptr;
  const Mesh* mesh = nullptr;  // null: a batch in the list's streams
  glm::mat4 model{1.0f};       // for a mesh drawn on its own
  uint32_t firstIndex = 0;     // batch: range in the index stream
  uint32_t indexCount = 0;
  int renderers = 0;  // renderers in this command
};

struct DrawList {
  std::vector<BatchVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand> commands;
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

class RenderWorld {
 public:
  static constexpr size_t kMaxBatchVertices = 300;
  // Renderers under one parent, registered one after another, that are culled as a group first.
  static constexpr size_t kMinCullGroup = 16;
  // Members of such a group tested together when the whole group lies across the view's edge.
  static constexpr size_t kCullChunk = 8;

  explicit RenderWorld(Engine& engine);
  ~RenderWorld();
  RenderWorld(const RenderWorld&) = delete;
  RenderWorld& operator=(const RenderWorld&) = delete;

  Engine& GetEngine() const { return *engine_; }

  // ---- registration (components call these) ----
  void AddRenderer(MeshRenderer& renderer);
  void RemoveRenderer(MeshRenderer& renderer);
  void AddDynamic(DynamicDrawable& drawable);
  void RemoveDynamic(DynamicDrawable& drawable);
  size_t DynamicCount() const { return dynamics_.size(); }
  void AddCamera(Camera& camera);
  void RemoveCamera(Camera& camera);
  uint64_t NextOrder() { return ++order_; }

  // Enabled cameras on active objects, in drawing order.
  std::vector<Camera*> Cameras() const;
  Camera* MainCamera() const;
  size_t RendererCount() const { return renderers_.size(); }

  // ---- drawing ----
  // Draws every enabled camera (see the header comment). Stats of this frame: FrameStats().
  void RenderFrame();
  // Draws one camera now (Camera::Render).
  void RenderCamera(Camera& camera);
  // Culls, sorts and batches for `camera` into `out` (no GL needed). Marks the renderers it sees.
  void BuildDrawList(Camera& camera, DrawList& out);
  // The draw list of `camera` for this frame, built now (as BuildDrawList) and kept: RenderFrame in the
  // same frame draws it instead of building it again, unless the camera's view, projection or size has
  // changed in between (the still-frame check looks at the lists before the frame is drawn).
  const DrawList& PrepareDrawList(Camera& camera);
  // Whether an active renderer or a dynamic drawable has a material whose picture may still change with
  // the scene's time at `sceneTime` (Material::ChangesWithTime): such a frame must be drawn anew.
  bool DrawsWithTime(double sceneTime) const;
  const RenderStats& FrameStats() const { return frameStats_; }

  // ---- visibility ----
  // Runs the visibility pass now (the engine runs it after drawing each frame).
  void UpdateVisibility();

 private:
  struct Visible {
    MeshRenderer* renderer;  // null for a dynamic drawable
    const Mesh* mesh;
    glm::mat4 model;
    DynamicDrawable* dynamic = nullptr;
  };
  // Marks the renderers `camera` sees for this visibility pass and, when `out` is given, lists them (and
  // the dynamic drawables it sees) with their world matrices.
  void Cull(Camera& camera, std::vector<Visible>* out);
  // Cull for renderers_[first, end), which share `parent`: the group's bounds are tested first, and
  // its members one by one only when the group lies across the view's edge.
  struct CullRun;
  void CullGroup(const Frustum& frustum, uint32_t mask, uint64_t mark, CullRun& run, std::vector<Visible>* out);
  // Splits renderers_ into runs under one parent (see CullRun), forgetting what the groups gathered.
  void BuildCullRuns();
  // Reads the members of `run` that `mask` can draw into groupMembers_ (at run.first on).
  void GatherGroup(uint32_t mask, CullRun& run);
  void DrawWithGl(Camera& camera, const DrawList& list);
  // Counts `list` in this frame's stats and draws it for `camera`.
  void Submit(Camera& camera, const DrawList& list);

  Engine* engine_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<DynamicDrawable*> dynamics_;
  std::vector<Camera*> cameras_;
  std::vector<Ref<GameObject>> pendingInvisible_;
  uint64_t order_ = 0;
  uint64_t pass_ = 0;        // visibility passes run
  bool frameDrawn_ = false;  // RenderFrame ran since the last visibility pass
  RenderStats frameStats_;
  DrawList list_;
  // Lists built by PrepareDrawList, for the frame and the camera state they were built in.
  struct Prepared {
    Camera* camera;
    int64_t frame;
    glm::mat4 viewProjection;
    glm::ivec2 pixelSize;
    DrawList list;
  };
  std::vector<Prepared> prepared_;
  std::vector<Visible> visible_;
  // Renderers_[first, end) under one parent; with kMinCullGroup or more of them and a parent, a group.
  struct CullRun {
    size_t first = 0, end = 0;
    const Transform* parent = nullptr;
    size_t firstChunk = 0;  // its chunk boxes in groupMembers_.chunkBoxes (2 per chunk)
    // What GatherGroup read, for the culling mask it read with.
    bool gathered = false;
    uint32_t mask = 0;
    size_t count = 0;              // members that can draw, at groupMembers_[first, first + count)
    glm::vec3 lo{0.0f}, hi{0.0f};  // the box around all their spheres
  };
  std::vector<CullRun> cullRuns_;
  bool cullRunsBuilt_ = false;
  uint64_t cullRunsEpoch_ = 0;  // DrawEpoch::Value() when the runs and what they gathered were read
  // The groups' members, one flat array per field (the members that could be drawn, in order, each group
  // at its first renderer's index): written field by field, so gathering a member stores no record it
  // has to read back.
  struct GroupMembers {
    std::vector<MeshRenderer*> renderers;
    std::vector<const Mesh*> meshes;
    // Local position under the group's parent (xyz) and the radius (w) of a sphere about it that holds
    // the mesh bounds in any rotation.
    std::vector<glm::vec4> spheres;
    // The box (lowest, highest corner) around the spheres of each run of kCullChunk members.
    std::vector<glm::vec3> chunkBoxes;
  };
  GroupMembers groupMembers_;
  struct SortEntry {
    uint64_t key;
    uint64_t order;
    uint32_t index;  // into visible_
  };
  std::vector<SortEntry> sorted_;
  GlBackend* backend_ = nullptr;
};

}  // namespace engine
