/*
 * Binds the options of the make-puzzle subcommand to one shared argument block and, once they are
 * parsed, turns the block into a request and runs it. This happens in two steps: registration
 * first, then the callback during cli.parse in tools/main.cpp, so the block has to outlive the
 * registering function. With --photo a preset replaces the cut options before the run, and the
 * options it sets that were also typed are put back on top. A failed run leaves the callback as an
 * exit code inside CLI::RuntimeError.
 */
#include "tools/make_puzzle_command.h"

#include <iostream>
#include <memory>

#include "authoring/make_puzzle_run.h"
#include "authoring/photo_cut.h"
#include "tools/tool_failure.h"

namespace game {

namespace {

struct MakePuzzleArgs {
  std::string input, out = ".", preview;
  // Kept as an int for parsing and narrowed to uint8_t in the callback. The option's range of 1 to
  // 255 and the default of 128 both fit, so the cast loses nothing.
  int alphaCutoff = 128;
  bool photo = false;
  MakePuzzleRequest request;
};

}  // namespace

void RegisterMakePuzzleCommand(CLI::App& app) {
  // CLI11 keeps references to the bound variables and fills them after this function has returned.
  // The callback's copy of the shared_ptr keeps them alive as long as the subcommand exists.
  auto args = std::make_shared<MakePuzzleArgs>();
  MakePuzzleOptions& options = args->request.options;
  CLI::App* cmd = app.add_subcommand("make-puzzle", "Cut a PNG picture into a puzzle template, mesh and preview");
  cmd->add_option("input", args->input, "the picture (PNG; transparent areas are left out)")
      ->required()
      ->option_text("FILE");
  cmd->add_option("--uid", options.uid, "the puzzle's puzzleUID (names the mesh and <uid>_Obj)")
      ->required()
      ->option_text("UID");
  // The range check, like the others below, runs on the text typed by the user. Member defaults
  // and the values from PhotoCutOptions do not pass through it.
  cmd->add_option("--pieces", options.pieces, "triangles to aim at (before transparent ones are dropped)")
      ->check(CLI::Range(2, 10000))
      ->option_text("N");
  cmd->add_option("--out", args->out, "folder for the outputs (default: .)")->option_text("DIR");
  cmd->add_option("--preview", args->preview, "where to write the preview PNG (default: <out>/<uid>_preview.png)")
      ->option_text("FILE");
  cmd->add_option("--edge-share", options.edgeShare, "share of the points placed along colour edges (0..1)")
      ->check(CLI::Range(0.0f, 1.0f))
      ->option_text("FRACTION");
  // The piece count in the help text is built from kPhotoCutPieces, so it follows the constant.
  // The preset values quoted in the other help texts are typed by hand and must be changed along
  // with the preset.
  cmd->add_flag("--photo", args->photo,
                "cut for a photograph: pieces by local detail, colours by median and mean, contrast stretch, " +
                    std::to_string(kPhotoCutPieces) + " pieces (options given too take precedence)");
  cmd->add_option("--detail-gamma", options.detailGamma,
                  "edge points by local detail, drawn by gradient^G (0: off, the default; --photo 0.5)")
      ->check(CLI::Range(0.0f, 4.0f))
      ->option_text("G");
  cmd->add_option("--median-weight", options.medianWeight,
                  "share of the pixels' median in a piece's colour, the rest their mean (default 0; --photo 0.5)")
      ->check(CLI::Range(0.0f, 1.0f))
      ->option_text("FRACTION");
  cmd->add_option("--contrast", options.contrast,
                  "stretch of the pieces' colours about their mean (default 0; --photo 0.12)")
      ->check(CLI::Range(-1.0f, 4.0f))
      ->option_text("FRACTION");
  cmd->add_option("--centre-weight", options.centreWeight,
                  "with --detail-gamma: detail near the centre counts up to 1 + W times (default 0; --photo 1)")
      ->check(CLI::Range(0.0f, 10.0f))
      ->option_text("W");
  cmd->add_option("--sharpen", options.sharpen,
                  "unsharp mask of the picture the colours are taken from (default 0; --photo 0.5)")
      ->check(CLI::Range(0.0f, 4.0f))
      ->option_text("AMOUNT");
  cmd->add_option("--size", options.worldSize, "world units of the picture's longer side (default 4)")
      ->check(CLI::PositiveNumber)
      ->option_text("UNITS");
  cmd->add_option("--alpha-cutoff", args->alphaCutoff, "alpha below which canvas is transparent (1..255, default 128)")
      ->check(CLI::Range(1, 255))
      ->option_text("N");
  cmd->add_option("--seed", options.seed, "seed of the cut and of the template's depths (default 1)")->option_text("N");
  cmd->add_option("--pieces-material", options.piecesMaterial, "material shared by the pieces")->option_text("NAME");
  cmd->add_option("--wireframe-material", options.wireframeMaterial, "whole-picture material before the solve")
      ->option_text("NAME");
  cmd->add_option("--unframed-material", options.unframedMaterial, "material of the unframe animation")
      ->option_text("NAME");
  cmd->add_option("--glare-material", options.glareMaterial, "material of the glare")->option_text("NAME");
  cmd->add_option("--bundle-prefix", args->request.bundlePrefix, "folder prefix of the printed bundle.json entries")
      ->option_text("PREFIX");
  cmd->callback([args, cmd] {
    // Works on a copy, so the preset and the fields filled in below leave the parsed arguments as
    // they were.
    MakePuzzleRequest request = args->request;
    if (args->photo) {
      // The preset's values, except where an option was given as well.
      const MakePuzzleOptions given = request.options;
      // Options without a line below, such as the seed and the materials, stay as PhotoCutOptions
      // returns them.
      request.options = PhotoCutOptions(given);
      // Asks whether the option was typed, not whether its value differs from the default, so a
      // default typed on purpose also beats the preset. With --photo --pieces 500 the count is 1
      // and 500 is put back; with --photo alone it is 0 and the preset's number stays. An option
      // newly set by the preset needs its own line here.
      if (cmd->count("--pieces") > 0) request.options.pieces = given.pieces;
      if (cmd->count("--edge-share") > 0) request.options.edgeShare = given.edgeShare;
      if (cmd->count("--detail-gamma") > 0) request.options.detailGamma = given.detailGamma;
      if (cmd->count("--centre-weight") > 0) request.options.centreWeight = given.centreWeight;
      if (cmd->count("--sharpen") > 0) request.options.sharpen = given.sharpen;
      if (cmd->count("--median-weight") > 0) request.options.medianWeight = given.medianWeight;
      if (cmd->count("--contrast") > 0) request.options.contrast = given.contrast;
    }
    request.input = args->input;
    request.out = args->out;
    request.preview = args->preview;
    request.options.alphaCutoff = static_cast<uint8_t>(args->alphaCutoff);
    // Starts as failure, so an exception out of RunMakePuzzle still ends in exit code 1.
    int code = 1;
    try {
      code = RunMakePuzzle(request, std::cout, std::cerr);
    } catch (const std::exception& e) {
      ReportToolFailure("make-puzzle", e.what());
    }
    // Thrown outside the try block: CLI::RuntimeError is itself a std::exception, and the handler
    // above would report it as a second failure and swallow the code. Run in tools/main.cpp
    // catches it and returns the code.
    if (code != 0) throw CLI::RuntimeError(code);
  });
}

}  // namespace game
