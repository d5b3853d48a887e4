// Puzzle maker: turns a picture into a puzzle's content (the `prismora-content make-puzzle` command).
//
// 1. The visible part of the picture (pixels with alpha at least `alphaCutoff`, their bounding box) is
//    cut into triangles: corner points along colour edges and spread over the box
//    (authoring/point_sampling.h), Delaunay-triangulated by qhull (authoring/delaunay.h).
//    The cut works on the box grown by a clear frame a little over half a triangle wide, so a shape
//    that touches its box keeps its whole outline there (its tips are not cut flat); corners out in the
//    frame come back onto the box's border, so the picture keeps its extent and straight edges.
// 2. Each triangle takes the average colour of the pixels whose centres it covers (alpha-weighted; the
//    photo cut sharpens the picture first, mixes in their median and stretches the contrast:
//    authoring/piece_color.h); a triangle
//    whose average alpha is below the cutoff lies over transparent canvas and is dropped.
// 3. Picture space: the box is centred on the origin, x right, y up, scaled so its longer side is
//    `worldSize` units; z is 0. Each kept triangle becomes one piece: `CustomPuzzleSetup::
//    CalculateMiddlePointPosition` turns its corners relative to their mean and gives the piece's position
//    (the mean, pushed along z by a random depth); `PuzzlePiece::SetData` stores corners and colours.
// 4. The whole-picture mesh (every triangle, flat-coloured, UVs over the box) is named by the puzzle UID:
//    the effects draw it when the puzzle is solved and the gallery's thumbnail is made of it.
// 5. The template "<uid>_Obj": root with `Prismora`, `DragAndRotate` and a `SphereCollider` over the
//    whole play area (a press anywhere in front of the camera starts a drag, whatever the puzzle's
//    orientation; the interface above takes its own presses first); its first child "Pieces" holds the pieces
//    (`MeshFilter`, `MeshRenderer` with the pieces' shared material, `PuzzlePiece`, `PuzzlePieceRotation`), its second
//    child "Picture" the whole-picture mesh with `MeshEffectChanger` and its four materials (set up by
//    `MeshEffectChanger::Init`).
// The objects are built with the real components in an engine of their own and written by the engine's
// template serializer (engine/assets/template_document.h, SerializeTemplate) with every registered field,
// so what is written is what the components' own operations set and the field names are the registry's.
//
// The cut may run on a worker thread: it touches no global state (the piece depths come from a generator
// of its own seeded by `seed`, the objects live in its own engine), reports how far it is through
// `CutProgress` and stops between its steps when asked to.
//
// Nothing is written unless the whole puzzle could be made: `WritePuzzleFiles` writes every file under a
// temporary name first and renames them once all are written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/picture.h"
#include "engine/core/result.h"
#include "engine/render/color.h"
#include "engine/render/mesh.h"

namespace game {

struct MakePuzzleOptions {
  std::string uid;         // the puzzle's `puzzleUID`: names the mesh, "<uid>_Obj" the template
  int pieces = 200;        // triangles to aim at before transparent ones are dropped
  float edgeShare = 0.6f;  // share of inner points placed along colour edges
  // The photo cut (authoring/photo_cut.h; all 0: the plain cut): edge points by local detail, the
  // detail near the centre weighed up (authoring/point_sampling.h); colours taken from the picture
  // sharpened by an unsharp mask of about a third of a piece, each piece's colour this much the median
  // of its pixels and the rest their mean, and a stretch of the pieces' colours about their mean
  // (authoring/piece_color.h).
  float detailGamma = 0.0f;
  float centreWeight = 0.0f;
  float sharpen = 0.0f;
  float medianWeight = 0.0f;
  float contrast = 0.0f;
  float worldSize = 4.0f;  // world units of the picture's longer side
  // Radius of the collider about the picture's centre, world units: the play area in front of a camera
  // 10 units away (the puzzle's views span at most about 8.5 units from the centre), the camera itself
  // outside it.
  float playAreaRadius = 9.5f;
  uint8_t alphaCutoff = 128;  // visible pixels and kept triangles
  uint32_t seed = 1;          // point sampling and the template's piece depths
  std::string piecesMaterial = "puzzle_pieces";
  std::string wireframeMaterial = "puzzle_wireframe";
  std::string unframedMaterial = "puzzle_unframed";
  std::string glareMaterial = "puzzle_glare";
};

struct MadePiece {
  glm::vec3 middlePoint{0.0f};        // the piece's local position under the pieces parent
  std::vector<glm::vec3> vertices;    // relative to middlePoint, three per triangle
  std::vector<engine::Color> colors;  // one per vertex
};

struct MadePuzzle {
  std::string uid;
  int pictureWidth = 0, pictureHeight = 0;  // the source picture, pixels
  glm::dvec2 boxOrigin{0.0};                // pixel of picture space's origin (the visible box's centre)
  double worldPerPixel = 1.0;
  std::vector<MadePiece> pieces;
  std::shared_ptr<engine::Mesh> pictureMesh;  // named uid, picture space
  std::string templateName;                   // "<uid>_Obj"
  std::string templateJson;
  std::string meshJson;  // the picture mesh in the bundle's mesh form

  // Picture space -> source pixels (x right, y down).
  glm::dvec2 ToPixel(const glm::vec3& world) const {
    return {boxOrigin.x + world.x / worldPerPixel, boxOrigin.y - world.y / worldPerPixel};
  }
};

// How a cut reports its progress and learns that it is to stop. `report` (may be empty) is called on the
// cutting thread with the share done, 0..1, rising; `stop` is checked between the cut's steps and every
// few thousand triangles inside them.
struct CutProgress {
  std::stop_token stop;
  std::function<void(float done)> report;
  // Reports `done` when a report is wanted.
  void Report(float done) const {
    if (report) report(done);
  }
  bool Stopped() const { return stop.stop_requested(); }
};
// The failure of a cut that was asked to stop.
inline constexpr std::string_view kCutStopped = "the cut was stopped";

// A puzzle UID the tool accepts: a plain asset name of letters, digits, '_' and '-' (no path parts).
bool IsValidPuzzleUid(const std::string& uid);

// Makes the puzzle in memory; a failure for a picture without visible pixels, a bad UID or a failed
// triangulation, or `kCutStopped` when `progress` asked it to stop. Progress is reported from
// `progress.report` in [from, 1]: the caller's own steps before the cut (reading, decoding) take the
// share below `from`.
engine::Result<MadePuzzle> MakePuzzle(const Picture& picture, const MakePuzzleOptions& options,
                                      const CutProgress& progress = {}, float from = 0.0f);

// The assembled puzzle seen front-on in its solved pose (every piece at its middle point, depth ignored),
// at the source picture's size.
Picture RenderSolvedPreview(const MadePuzzle& puzzle);

// The mesh in the bundle's stored form {"vertices":[...],"colors":[...],"uvs":[...],"triangles":[...]}.
std::string MeshToJson(const engine::Mesh& mesh);

struct PuzzleFiles {
  std::filesystem::path templateFile;  // <out>/<uid>_Obj.template.json
  std::filesystem::path meshFile;      // <out>/<uid>.mesh.json
  std::filesystem::path previewFile;   // <out>/<uid>_preview.png unless given
};
PuzzleFiles PuzzleFilePaths(const std::string& uid, const std::filesystem::path& outDir,
                            const std::filesystem::path& previewFile = {});
// Writes the template, the mesh and the preview PNG; on failure writes none of them.
engine::Status WritePuzzleFiles(const MadePuzzle& puzzle, const PuzzleFiles& files);

}  // namespace game
