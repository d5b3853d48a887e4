/*
 * Wires the build, index, publish and serve subcommands to the functions that do the work.
 * Registration only declares options and stores callbacks; parsing fills one shared Args block,
 * and the chosen command's callback then reads it. Build and Publish load the whole source tree
 * into memory first and write only when that succeeded, while index and serve work on a folder of
 * finished files. Failures travel back as engine::Status through ToolCommand.
 */
#include "tools/content_commands.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/result.h"
#include "engine/io/file_io.h"
#include "engine/io/install_layout.h"
#include "tools/content_pipeline.h"
#include "tools/content_publish.h"
#include "tools/content_server.h"
#include "tools/settings_index.h"
#include "tools/tool_failure.h"

namespace game {
namespace {

// The game's own privacy notice, "privacy/privacy.<language>.html" of the sources, goes into the shipped
// content as it is (game::ShippedContent::PrivacyNotice); sources without one ship none.
engine::Status CopyPrivacyNotice(const std::filesystem::path& assetsDir, const std::filesystem::path& outDir) {
  // 1 << 20 is 1,048,576 bytes, the limit handed to ReadWholeFile for one notice.
  constexpr uint64_t kMaxNoticeBytes = 1 << 20;
  std::error_code ec;
  // With an error code the iterator of a missing folder is already at its end, so the loop does
  // not run and the copy succeeds. Only files directly in privacy/ are visited, and any .html name
  // is taken.
  for (const auto& entry : std::filesystem::directory_iterator(assetsDir / "privacy", ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".html") continue;
    const engine::Result<std::vector<uint8_t>> bytes = engine::ReadWholeFile(entry.path(), kMaxNoticeBytes);
    if (!bytes) return engine::Failure(bytes.Error());
    if (engine::Status written = WriteIfChanged(outDir / "privacy" / entry.path().filename(), *bytes); !written) {
      return written;
    }
  }
  return {};
}

// The shipped content built from `assetsDir` and written to `outDir`.
engine::Status Build(const std::filesystem::path& assetsDir, const std::filesystem::path& outDir) {
  // LoadContent does not touch outDir, so a broken source leaves the shipped folder as it was.
  const engine::Result<ContentSet> content = LoadContent(assetsDir);
  if (!content) return engine::Failure(content.Error());
  if (engine::Status written = WriteShippedContent(*content, outDir); !written) return written;
  return CopyPrivacyNotice(assetsDir, outDir);
}

// The published tree of the content built from `assetsDir`.
engine::Status Publish(const std::filesystem::path& assetsDir, const std::filesystem::path& out, int version,
                       const std::string& dailyFrom) {
  // Stays empty when no date was given, which leaves the first day to PublishContent. A given date
  // is parsed before the content is loaded, so a mistyped one fails at once.
  std::optional<DailyDate> from;
  if (!dailyFrom.empty()) {
    from = ParseDailyDate(dailyFrom);
    if (!from) return engine::Failure("--daily-from " + dailyFrom + " is not a date as YYYY-MM-DD");
  }
  const engine::Result<ContentSet> content = LoadContent(assetsDir);
  if (!content) return engine::Failure(content.Error());
  return PublishContent(*content, out, version, from);
}

// The source folder `--assets` defaults to: the source tree's assets/ for build/tools/prismora-content
// (engine/io/install_layout.h), else "assets" in the working folder (an installed tool ships no
// sources: it builds the author's).
std::string DefaultAssetsFolder() {
  const std::filesystem::path found = engine::FindFolderBesideExecutable({"../../assets"});
  return found.empty() ? std::string("assets") : found.string();
}

}  // namespace

void RegisterContentCommands(CLI::App& app) {
  struct Args {
    std::string assets = DefaultAssetsFolder();
    std::string out = "content";
    // The positional folder of index, publish and serve; for publish it is the output, for which
    // build uses out.
    std::string dir;
    int version = 0;
    std::string dailyFrom;
    // The --port help text repeats this number, so the two change together.
    int port = 50097;
  };
  // The callbacks run after this function has returned, so each holds the block by shared_ptr;
  // CLI11 writes the parsed values straight into its fields.
  auto args = std::make_shared<Args>();

  CLI::App* build = app.add_subcommand("build", "Build the shipped content (settings streams, index, bundles)");
  // args exists by now, so the help shows the folder found for this run, not a fixed text.
  const std::string assetsHelp = "source folder (default: " + args->assets + ")";
  build->add_option("--assets", args->assets, assetsHelp)->option_text("DIR");
  build->add_option("--out", args->out, "content folder to write, resources/ and bundles/ (default: content)")
      ->option_text("DIR");
  build->callback(ToolCommand("build", [args] { return Build(args->assets, args->out); }));

  CLI::App* index = app.add_subcommand("index", "Write ResourcesSettingsInfo.json for a folder of settings streams");
  index->add_option("DIR", args->dir, "folder with GeneralSettings.bytes, pack_*.bytes, Locale_*.bytes")
      ->required()
      ->option_text("DIR");
  index->callback(ToolCommand("index", [args] { return WriteSettingsIndex(args->dir); }));

  CLI::App* publish = app.add_subcommand("publish", "Write the static content tree (api/ and AssetBundles/)");
  publish->add_option("OUT", args->dir, "folder to publish into")->required()->option_text("DIR");
  publish->add_option("--assets", args->assets, assetsHelp)->option_text("DIR");
  publish->add_option("--version", args->version, "settings version N the server reports (default: 0)")
      ->option_text("N");
  publish
      ->add_option("--daily-from", args->dailyFrom,
                   "first day of the daily schedule, YYYY-MM-DD (default: yesterday in UTC)")
      ->option_text("DATE");
  publish->callback(
      ToolCommand("publish", [args] { return Publish(args->assets, args->dir, args->version, args->dailyFrom); }));

  CLI::App* serve = app.add_subcommand("serve", "Serve a published tree on 127.0.0.1 for development");
  serve->add_option("DIR", args->dir, "published tree")->required()->option_text("DIR");
  serve->add_option("--port", args->port, "TCP port N, 1 to 65535 (default: 50097)")
      ->check(CLI::Range(1, 65535))
      ->option_text("N");
  // The return type is spelled out because the two returns differ: a bare {} gives the compiler
  // nothing to deduce from.
  serve->callback(ToolCommand("serve", [args]() -> engine::Status {
    if (!RunContentServer(args->dir, args->port)) return engine::Failure("the server could not start");
    return {};
  }));
}

}  // namespace game
