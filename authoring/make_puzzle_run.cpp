/*
 * Takes a picture file to a finished puzzle in a fixed order: load, reduce, cut, write, report.
 * Each step feeds the next, and the first to fail prints its reason to `err` and ends the run with
 * 1. Nothing is printed to `out` until the files are written.
 */
#include "authoring/make_puzzle_run.h"

#include "authoring/picture.h"

namespace game {

int RunMakePuzzle(const MakePuzzleRequest& request, std::ostream& out, std::ostream& err) {
  const auto picture = LoadPicturePng(request.input);
  if (!picture) {
    err << "prismora-content: make-puzzle: " << picture.Error() << "\n";
    return 1;
  }
  // A picture within ReducedForCutting's default side is cut at its own size; a larger one is
  // shrunk first.
  const auto puzzle = MakePuzzle(ReducedForCutting(*picture), request.options);
  if (!puzzle) {
    err << "prismora-content: make-puzzle: " << request.input.string() << ": " << puzzle.Error() << "\n";
    return 1;
  }
  const PuzzleFiles files = PuzzleFilePaths(request.options.uid, request.out, request.preview);
  if (const engine::Status written = WritePuzzleFiles(*puzzle, files); !written) {
    err << "prismora-content: make-puzzle: " << written.Error() << "\n";
    return 1;
  }
  out << "make-puzzle: " << puzzle->pieces.size() << " pieces from " << request.input.string() << "\n"
      << "  " << files.templateFile.string() << "\n  " << files.meshFile.string() << "\n  "
      << files.previewFile.string() << "\n";
  // The slash comes with the prefix: "cats" puts "cats/" before the file names, while an empty
  // prefix adds nothing.
  const std::string prefix = request.bundlePrefix.empty() ? std::string() : request.bundlePrefix + "/";
  out << "bundle.json entries (the materials named in the template must be in the bundle too):\n"
      << "  {\"name\": \"" << puzzle->uid << "\", \"type\": \"mesh\", \"file\": \"" << prefix
      << files.meshFile.filename().string() << "\"},\n"
      << "  {\"name\": \"" << puzzle->templateName << "\", \"type\": \"template\", \"file\": \"" << prefix
      << files.templateFile.filename().string() << "\"}\n";
  return 0;
}

}  // namespace game
