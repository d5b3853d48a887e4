/*
 * Turns parsed content options into process-wide settings through static setters, then puts a
 * start-up scene ahead of a requested puzzle. CLI11 fills `options` by reference, so the struct
 * must outlive the parse. Settings are applied after parsing; the scene step needs an engine and
 * precedes its first LoadScene.
 */
#include "app/content_command_line.h"

#include "content/asset_bundles_download_handler.h"
#include "content/content_startup.h"
#include "content/server_manager.h"
#include "engine/io/install_layout.h"
#include "engine/log/log.h"
#include "settings/shipped_content.h"

namespace game {

void RegisterContentCommandLine(CLI::App& cli, ContentCommandLine& options) {
  cli.add_option("--server", options.serverUrl,
                 "Base address of the content server's API (e.g. http://127.0.0.1:50097/api/)")
      ->option_text("URL");
  cli.add_flag("--offline", options.offline, "Send no request to the content server");
  cli.add_option("--bundles", options.bundlesUrl,
                 "Fetch the asset bundles from this folder of static files (<platform>/<bundle>), also when "
                 "--offline")
      ->option_text("URL");
}

bool HasConfiguredServer(const std::string& serverUrl) {
  if (!serverUrl.empty()) return true;
  if (ServerManager::BaseUrlFor(ServerManager::BuildServerType()).empty()) return false;
  // A LOCAL build with an address has a server when run from the build tree, none when installed.
  return ServerManager::BuildServerType() != ServerType::LOCAL || !engine::RunsInstalled();
}

void ApplyContentCommandLine(const ContentCommandLine& options, const std::string& contentDir) {
  std::string url = options.serverUrl;
  // An empty address stays empty, as it stands for the build's server; "host/api" becomes
  // "host/api/".
  if (!url.empty() && url.back() != '/') url += '/';
  ServerManager::SetServerUrlOverride(url);
  ServerManager::SetOffline(options.offline);
  // False under --offline, so that run also skips the message below.
  const bool noServer = !options.offline && !HasConfiguredServer(url);
  ServerManager::SetNoServer(noServer);
  if (!options.bundlesUrl.empty()) AssetBundlesDownloadHandler::SetStaticBundlesUrl(options.bundlesUrl);
  if (noServer) engine::Log::Info("No content server is configured: playing the installed content");
  if (!contentDir.empty()) ShippedContent::SetFolder(contentDir);
}

void StartContentPhase(engine::Engine& engine, const std::string& puzzle, std::string& sceneName) {
  if (puzzle.empty()) return;
  // Must precede the assignment, while `sceneName` still names the scene to follow.
  RegisterContentStartupScene(engine, sceneName);
  sceneName = kContentStartupScene;
}

}  // namespace game
