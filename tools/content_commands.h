// `prismora-content build | index | publish | serve`: the content pipeline's commands.
//   build [--assets DIR] [--out DIR]          assets/ into the shipped content folder (run by the build)
//   index DIR                                 the settings index of a resource folder
//   publish OUT [--assets DIR] [--version N]  the static content tree for a web server
//   serve DIR [--port 50097]                  the development content server over a published tree
// Exit 0 on success, 1 on failure with the reason on stderr.
#pragma once

#include <CLI/CLI.hpp>

namespace game {

void RegisterContentCommands(CLI::App& app);

}  // namespace game
