/*
 * Declares the make-puzzle subcommand and ties its options to one shared argument object. Parsing
 * fills that object, then the callback completes a copy of its request and hands it to
 * RunMakePuzzle. A non-zero result leaves as CLI::RuntimeError, which CLI11_PARSE in main turns
 * into the tool's exit status.
 */
#include "tools/make_puzzle_command.h"

#include <iostream>
#include <memory>

#include "content/authoring/make_puzzle_run.h"

namespace game {

namespace {

struct MakePuzzleArgs {
  std::string input, out = ".", preview;
  int alphaCutoff = 128;
  MakePuzzleRequest request;
};

}  // namespace

void RegisterMakePuzzleCommand(CLI::App& app) {
  // CLI11 writes to the bound variables during parsing, after this function has returned. The
  // callback's copy of the pointer keeps them alive until then, `options` included, as it refers
  // into the same object.
  auto args = std::make_shared<MakePuzzleArgs>();
  MakePuzzleOptions& options = args->request.options;
  CLI::App* cmd = app.add_subcommand("make-puzzle", "Cut a PNG picture into a puzzle template, mesh and preview");
  cmd->add_option("input", args->input, "the picture (PNG; transparent areas are left out)")->required();
  cmd->add_option("--uid", options.uid, "the puzzle's puzzleUID (names the mesh and <uid>_Obj)")->required();
  cmd->add_option("--pieces", options.pieces, "triangles to aim at (before transparent ones are dropped)")
      ->check(CLI::Range(2, 10000));
  cmd->add_option("--out", args->out, "folder for the outputs (default: .)");
  cmd->add_option("--preview", args->preview, "where to write the preview PNG (default: <out>/<uid>_preview.png)");
  cmd->add_option("--edge-share", options.edgeShare, "share of the points placed along colour edges (0..1)")
      ->check(CLI::Range(0.0f, 1.0f));
  cmd->add_option("--size", options.worldSize, "world units of the picture's longer side (default 4)")
      ->check(CLI::PositiveNumber);
  cmd->add_option("--alpha-cutoff", args->alphaCutoff, "alpha below which canvas is transparent (1..255, default 128)")
      ->check(CLI::Range(1, 255));
  cmd->add_option("--seed", options.seed, "seed of the cut and of the template's depths (default 1)");
  cmd->add_option("--pieces-material", options.piecesMaterial, "material shared by the pieces");
  cmd->add_option("--wireframe-material", options.wireframeMaterial, "whole-picture material before the solve");
  cmd->add_option("--unframed-material", options.unframedMaterial, "material of the unframe animation");
  cmd->add_option("--glare-material", options.glareMaterial, "material of the glare");
  cmd->add_option("--bundle-prefix", args->request.bundlePrefix, "folder prefix of the printed bundle.json entries");
  cmd->callback([args] {
    MakePuzzleRequest request = args->request;
    request.input = args->input;
    request.out = args->out;
    request.preview = args->preview;
    // The range check on --alpha-cutoff makes this narrowing lossless: 255 stays 255, while 256
    // would wrap to 0.
    request.options.alphaCutoff = static_cast<uint8_t>(args->alphaCutoff);
    // Stays 1 when RunMakePuzzle throws, so an exception also ends in a failure status.
    int code = 1;
    try {
      code = RunMakePuzzle(request, std::cout, std::cerr);
    } catch (const std::exception& e) {
      std::cerr << "make-puzzle: " << e.what() << "\n";
    }
    // Thrown outside the try block, since CLI::RuntimeError is itself a std::exception and the
    // catch above would swallow it.
    if (code != 0) throw CLI::RuntimeError(code);
  });
}

}  // namespace game
