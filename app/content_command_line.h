// The game's content server options.
//
//   prismora [--server URL] [--offline] [--bundles URL]
//
// `--server URL` is the base address of the content server's API ("http://127.0.0.1:50097/api/" is the
// default of a LOCAL build); the bundles are fetched from the same host, "AssetBundles/" beside "api/".
// `--offline` sends no request at all: the game runs on its shipped and stored content. Without
// `--server`, an installed game (engine/io/install_layout.h) talks only to a server its build
// names (PROD or TEST with an address): the LOCAL one is the development server that scripts/run serves
// beside the build tree's game, which nobody runs beside a player's copy. With none the run sends no
// request and reports none as failed (ServerManager::SetNoServer), so it plays its content quietly. A shipped
// puzzle (`--puzzle`) opens after the configuration's start routine (content/content_startup.h), so it
// plays with the shipped or refreshed general settings. `--bundles URL` fetches the asset bundles from a
// static folder of their own (as the published tree's "AssetBundles/"), also with --offline: the browser
// page's site holds them beside the game (docs/web.md).
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "engine/core/engine.h"

namespace game {

struct ContentCommandLine {
  std::string serverUrl;  // "" : the build's server
  bool offline = false;
  std::string bundlesUrl;  // "" : beside the server's API
};

void RegisterContentCommandLine(CLI::App& cli, ContentCommandLine& options);

// Whether the run has a content server: `serverUrl` (--server) or the build's, as above.
bool HasConfiguredServer(const std::string& serverUrl);

// Sets the server client's run settings and the shipped content folder (`contentDir`, "" : the default).
void ApplyContentCommandLine(const ContentCommandLine& options, const std::string& contentDir);

// When a shipped puzzle was asked for (`puzzle` not empty): registers the scene "content-startup" in
// front of `sceneName` and makes it the scene to start with.
void StartContentPhase(engine::Engine& engine, const std::string& puzzle, std::string& sceneName);

}  // namespace game
