#include "tools/content_commands.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "engine/platform/install_layout.h"
#include "tools/content_pipeline.h"
#include "tools/content_publish.h"
#include "tools/content_server.h"
#include "tools/settings_index.h"

namespace game {
namespace {

// Runs `body`, turning failures into exit code 1 with the reason on stderr.
template <class F>
std::function<void()> Guarded(F body) {
  return [body] {
    try {
      body();
    } catch (const ContentError& e) {
      std::cerr << "Error: " << e.what() << "\n";
      throw CLI::RuntimeError(1);
    } catch (const std::exception& e) {
      std::cerr << "Error: " << e.what() << "\n";
      throw CLI::RuntimeError(1);
    }
  };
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
  build->callback(Guarded([args] { WriteShippedContent(LoadContent(args->assets), args->out); }));

  CLI::App* index = app.add_subcommand("index", "Write ResourcesSettingsInfo.json for a folder of settings streams");
  index->add_option("DIR", args->dir, "folder with GeneralSettings.bytes, pack_*.bytes, Locale_*.bytes")->required();
  index->callback(Guarded([args] {
    if (const engine::Status written = WriteSettingsIndex(args->dir); !written) throw ContentError(written.Error());
  }));

  CLI::App* publish = app.add_subcommand("publish", "Write the static content tree (api/ and AssetBundles/)");
  publish->add_option("OUT", args->dir, "folder to publish into")->required();
  publish->add_option("--assets", args->assets, "source folder")->capture_default_str();
  publish->add_option("--version", args->version, "settings version the server reports")->capture_default_str();
  publish->callback(Guarded([args] { PublishContent(LoadContent(args->assets), args->dir, args->version); }));

  CLI::App* serve = app.add_subcommand("serve", "Serve a published tree on 127.0.0.1 for development");
  serve->add_option("DIR", args->dir, "published tree")->required();
  serve->add_option("--port", args->port, "TCP port")->capture_default_str()->check(CLI::Range(1, 65535));
  serve->callback(Guarded([args] {
    if (!RunContentServer(args->dir, args->port)) throw ContentError("the server could not start");
  }));
}

}  // namespace game
