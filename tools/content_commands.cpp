#include "tools/content_commands.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "engine/core/result.h"
#include "engine/platform/install_layout.h"
#include "tools/content_pipeline.h"
#include "tools/content_publish.h"
#include "tools/content_server.h"
#include "tools/settings_index.h"

namespace game {
namespace {

// Runs `body`, turning a failure into exit code 1 with the reason on stderr. What a step throws (a
// folder that cannot be listed midway, memory) ends the command the same way.
template <class F>
std::function<void()> Guarded(F body) {
  return [body] {
    engine::Status done;
    try {
      done = body();
    } catch (const std::exception& e) {
      done = engine::Failure(e.what());
    }
    if (!done) {
      std::cerr << "Error: " << done.Error() << "\n";
      throw CLI::RuntimeError(1);
    }
  };
}

// The shipped content built from `assetsDir` and written to `outDir`.
engine::Status Build(const std::filesystem::path& assetsDir, const std::filesystem::path& outDir) {
  const engine::Result<ContentSet> content = LoadContent(assetsDir);
  if (!content) return engine::Failure(content.Error());
  return WriteShippedContent(*content, outDir);
}

// The published tree of the content built from `assetsDir`.
engine::Status Publish(const std::filesystem::path& assetsDir, const std::filesystem::path& out, int version) {
  const engine::Result<ContentSet> content = LoadContent(assetsDir);
  if (!content) return engine::Failure(content.Error());
  return PublishContent(*content, out, version);
}

// The source folder `--assets` defaults to, found beside the tool as the game finds its content
// (engine/platform/install_layout.h): the source tree's assets/ for build/tools/prismora-content, the
// installed copy's share/prismora/assets, else "assets" in the working folder.
std::string DefaultAssetsFolder() {
  const std::string installed = std::string(engine::kInstalledDataFolder) + "/assets";
  const std::filesystem::path found = engine::FindFolderBesideExecutable({"../../assets", installed});
  return found.empty() ? std::string("assets") : found.string();
}

}  // namespace

void RegisterContentCommands(CLI::App& app) {
  struct Args {
    std::string assets = DefaultAssetsFolder();
    std::string out = "content";
    std::string dir;
    int version = 0;
    int port = 50097;
  };
  auto args = std::make_shared<Args>();

  CLI::App* build = app.add_subcommand("build", "Build the shipped content (settings streams, index, bundles)");
  build->add_option("--assets", args->assets, "source folder")->capture_default_str();
  build->add_option("--out", args->out, "content folder to write (resources/ and bundles/)")->capture_default_str();
  build->callback(Guarded([args] { return Build(args->assets, args->out); }));

  CLI::App* index = app.add_subcommand("index", "Write ResourcesSettingsInfo.json for a folder of settings streams");
  index->add_option("DIR", args->dir, "folder with GeneralSettings.bytes, pack_*.bytes, Locale_*.bytes")->required();
  index->callback(Guarded([args] { return WriteSettingsIndex(args->dir); }));

  CLI::App* publish = app.add_subcommand("publish", "Write the static content tree (api/ and AssetBundles/)");
  publish->add_option("OUT", args->dir, "folder to publish into")->required();
  publish->add_option("--assets", args->assets, "source folder")->capture_default_str();
  publish->add_option("--version", args->version, "settings version the server reports")->capture_default_str();
  publish->callback(Guarded([args] { return Publish(args->assets, args->dir, args->version); }));

  CLI::App* serve = app.add_subcommand("serve", "Serve a published tree on 127.0.0.1 for development");
  serve->add_option("DIR", args->dir, "published tree")->required();
  serve->add_option("--port", args->port, "TCP port")->capture_default_str()->check(CLI::Range(1, 65535));
  serve->callback(Guarded([args]() -> engine::Status {
    if (!RunContentServer(args->dir, args->port)) return engine::Failure("the server could not start");
    return {};
  }));
}

}  // namespace game
