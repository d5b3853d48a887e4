#include "tools/make_puzzle_command.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "content/authoring/picture.h"
#include "content/authoring/puzzle_maker.h"

namespace game {

namespace {

struct MakePuzzleArgs {
  std::string input;
  std::string out = ".";
  std::string preview;
  std::string bundlePrefix;
  MakePuzzleOptions options;
  int alphaCutoff = 128;
};

int RunMakePuzzle(const MakePuzzleArgs& args) {
  std::string error;
  const auto picture = LoadPicturePng(args.input, error);
  if (!picture) {
    std::cerr << "make-puzzle: " << error << "\n";
    return 1;
  }
  MakePuzzleOptions options = args.options;
  options.alphaCutoff = static_cast<uint8_t>(args.alphaCutoff);
  const auto puzzle = MakePuzzle(*picture, options, error);
  if (!puzzle) {
    std::cerr << "make-puzzle: " << args.input << ": " << error << "\n";
    return 1;
  }
  const PuzzleFiles files = PuzzleFilePaths(options.uid, args.out, args.preview);
  if (!WritePuzzleFiles(*puzzle, files, error)) {
    std::cerr << "make-puzzle: " << error << "\n";
    return 1;
  }
  std::cout << "make-puzzle: " << puzzle->pieces.size() << " pieces from " << args.input << "\n"
            << "  " << files.templateFile.string() << "\n  " << files.meshFile.string() << "\n  "
            << files.previewFile.string() << "\n";
  const std::string prefix = args.bundlePrefix.empty() ? std::string() : args.bundlePrefix + "/";
  std::cout << "bundle.json entries (the materials named in the template must be in the bundle too):\n"
            << "  {\"name\": \"" << options.uid << "\", \"type\": \"mesh\", \"file\": \"" << prefix
            << files.meshFile.filename().string() << "\"},\n"
            << "  {\"name\": \"" << puzzle->templateName << "\", \"type\": \"template\", \"file\": \"" << prefix
            << files.templateFile.filename().string() << "\"}\n";
  return 0;
}

}  // namespace

void RegisterMakePuzzleCommand(CLI::App& app) {
  auto args = std::make_shared<MakePuzzleArgs>();
  CLI::App* cmd = app.add_subcommand("make-puzzle", "Cut a PNG picture into a puzzle template, mesh and preview");
  cmd->add_option("input", args->input, "the picture (PNG; transparent areas are left out)")->required();
  cmd->add_option("--uid", args->options.uid, "the puzzle's puzzleUID (names the mesh and <uid>_Obj)")->required();
  cmd->add_option("--pieces", args->options.pieces, "triangles to aim at (before transparent ones are dropped)")
      ->check(CLI::Range(2, 100000));
  cmd->add_option("--out", args->out, "folder for the outputs (default: .)");
  cmd->add_option("--preview", args->preview, "where to write the preview PNG (default: <out>/<uid>_preview.png)");
  cmd->add_option("--edge-share", args->options.edgeShare, "share of the points placed along colour edges (0..1)")
      ->check(CLI::Range(0.0f, 1.0f));
  cmd->add_option("--size", args->options.worldSize, "world units of the picture's longer side (default 4)")
      ->check(CLI::PositiveNumber);
  cmd->add_option("--alpha-cutoff", args->alphaCutoff, "alpha below which canvas is transparent (1..255, default 128)")
      ->check(CLI::Range(1, 255));
  cmd->add_option("--seed", args->options.seed, "seed of the cut and of the template's depths (default 1)");
  cmd->add_option("--pieces-material", args->options.piecesMaterial, "material shared by the pieces");
  cmd->add_option("--wireframe-material", args->options.wireframeMaterial, "whole-picture material before the solve");
  cmd->add_option("--unframed-material", args->options.unframedMaterial, "material of the unframe animation");
  cmd->add_option("--glare-material", args->options.glareMaterial, "material of the glare");
  cmd->add_option("--bundle-prefix", args->bundlePrefix, "folder prefix of the printed bundle.json file entries");
  cmd->callback([args] {
    int code = 1;
    try {
      code = RunMakePuzzle(*args);
    } catch (const std::exception& e) {
      std::cerr << "make-puzzle: " << e.what() << "\n";
    }
    if (code != 0) throw CLI::RuntimeError(code);
  });
}

}  // namespace game
