/*
 * Turns the own-puzzle options into an exit code. RunOwnPuzzleCommandLine opens the player's
 * puzzle store and hands it to one helper that adds a picture, imports a file or exports a puzzle.
 * Each helper returns at its first failure through Refused, which reports the reason and yields 1;
 * otherwise it logs the result and yields 0. A cut picture is stored, and an export written, only
 * once the steps before have succeeded.
 */
#include "app/own_puzzle_command_line.h"

#include <cstdio>

#include "content/own_puzzles.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "puzzle/shipped_puzzle.h"

namespace game {

void RegisterOwnPuzzleCommandLine(CLI::App& cli, OwnPuzzleCommandLine& options) {
  cli.add_option("--add-picture", options.addPicture,
                 "Cut a PNG or JPEG picture into a puzzle of My pictures, then end")
      ->option_text("FILE");
  cli.add_option("--import", options.importFile, "Add a .prismora puzzle file to My pictures, then end")
      ->option_text("FILE");
  // Takes exactly two values, so `exportPuzzle` is either empty or holds the name and the output
  // file. RunOwnPuzzleCommandLine indexes both on the strength of this.
  cli.add_option("--export-puzzle", options.exportPuzzle, "Write a puzzle as a .prismora file, then end")
      ->expected(2)
      ->option_text("PACK/PUZZLE OUT");
}

namespace {

// SplitRefusal parts the message in two; only the second part is printed and logged. The fixed
// result of 1 lets callers report and leave in a single return.
int Refused(const std::string& message) {
  const auto [sid, why] = SplitRefusal(message);
  std::fprintf(stderr, "prismora: %s\n", why.c_str());
  engine::Log::Error(why);
  return 1;
}

int AddPicture(OwnPuzzles& store, const std::string& file, const std::filesystem::path& contentDir) {
  auto tuning = OwnPuzzleTuning(contentDir);
  if (!tuning) return Refused(tuning.Error());
  // No progress from 0 up gives -1, so the first report is printed even at 0%.
  int shown = -1;
  CutProgress progress{{}, [&](float done) {
                         // Rounds down to whole tens: 0.47 becomes 4.7, then 4, then 40. Further
                         // reports up to 0.49 give 40 again and are skipped, so the output stays
                         // short however often the cut reports.
                         const int percent = static_cast<int>(done * 10.0f) * 10;
                         if (percent == shown) return;
                         shown = percent;
                         std::printf("Cutting %s: %d%%\n", file.c_str(), percent);
                         // Output to a pipe or file is buffered, so without the flush the progress
                         // could appear only at the end.
                         std::fflush(stdout);
                       }};
  auto content = CutPicture(file, *tuning, progress);
  if (!content) return Refused(content.Error());
  auto uid = store.Store(*content);
  if (!uid) return Refused(uid.Error());
  engine::Log::Info("Added picture " + file + " as " + std::string(kOwnPack) + "/" + *uid);
  return 0;
}

int Import(OwnPuzzles& store, const std::string& file) {
  auto uid = store.Import(file);
  if (!uid) return Refused(uid.Error());
  engine::Log::Info("Added puzzle " + std::string(kOwnPack) + "/" + *uid + " from " + file);
  return 0;
}

int Export(OwnPuzzles& store, const std::string& name, const std::string& out,
           const std::filesystem::path& contentDir) {
  std::vector<uint8_t> bytes;
  // The slash belongs to the prefix, so a pack whose name merely begins with kOwnPack still goes
  // to the shipped branch.
  const std::string ownPrefix = std::string(kOwnPack) + "/";
  if (name.starts_with(ownPrefix)) {
    const std::string uid = name.substr(ownPrefix.size());
    if (!store.Find(uid)) return Refused("there is no own puzzle " + uid);
    // An own puzzle is already kept as a puzzle file, so its bytes are exported unchanged; a
    // shipped one has to be assembled below.
    auto stored = engine::ReadWholeFile(store.FileOf(uid), kMaxPuzzleFileBytes);
    if (!stored) return Refused(stored.Error());
    bytes = std::move(*stored);
  } else {
    auto shipped = LoadShippedPuzzle(contentDir, name);
    if (!shipped) return Refused(shipped.Error());
    const std::string uid = (*shipped)->info->puzzleUID.Str();
    // The bundle keeps the template under the uid with "_Obj" added and the mesh under the bare
    // uid: for "abc", "abc_Obj" and "abc".
    auto templateBytes = (*shipped)->bundle->LoadRaw(uid + "_Obj", engine::AssetKind::Template);
    auto meshBytes = (*shipped)->bundle->LoadRaw(uid, engine::AssetKind::Mesh);
    if (!templateBytes || !meshBytes) return Refused("the bundle lacks the puzzle's template or mesh");
    PuzzleFileContent content;
    content.puzzleUID = uid;
    content.title = uid;
    content.templateJson = std::string(engine::BytesAsText(*templateBytes));
    content.meshJson = std::string(engine::BytesAsText(*meshBytes));
    content.record = *(*shipped)->info;
    auto written = WritePuzzleFile(content);
    if (!written) return Refused(written.Error());
    bytes = std::move(*written);
  }
  // Both branches arrive here with the complete file in memory, so a refusal above leaves `out`
  // untouched.
  if (const engine::Status saved = engine::WriteFileAtomically(out, bytes); !saved) return Refused(saved.Error());
  engine::Log::Info("Exported " + name + " to " + out);
  return 0;
}

}  // namespace

std::optional<int> RunOwnPuzzleCommandLine(const OwnPuzzleCommandLine& options, const std::filesystem::path& dataDir,
                                           const std::filesystem::path& contentDir, const std::string& headlessFile) {
  std::string importFile = options.importFile;
  // An explicit --import wins over the headless file, which counts only when it ends in the puzzle
  // file extension.
  if (importFile.empty() && headlessFile.ends_with(kPuzzleFileExtension)) importFile = headlessFile;
  // Tested before the store is opened, so an ordinary run gets no store from here.
  if (options.addPicture.empty() && importFile.empty() && options.exportPuzzle.empty()) return std::nullopt;
  auto store = OpenOwnPuzzles(dataDir, contentDir);
  if (!store) return Refused(store.Error());
  // One action per run: adding a picture goes before importing, and importing before exporting.
  // The last return can index `exportPuzzle` because the test above left it as the only option
  // set.
  if (!options.addPicture.empty()) return AddPicture(**store, options.addPicture, contentDir);
  if (!importFile.empty()) return Import(**store, importFile);
  return Export(**store, options.exportPuzzle[0], options.exportPuzzle[1], contentDir);
}

}  // namespace game
