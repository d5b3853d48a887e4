// The development content server: serves a published tree (tools/content_publish.h) over plain HTTP on
// 127.0.0.1, as the game's local server address expects ("http://127.0.0.1:50097/api/").
//
// GET and HEAD only. A request path maps to a file only inside the tree: the path is split at '/', and a
// segment that is empty (except a trailing one), "." or "..", starts with '.', or holds a backslash or a
// NUL makes the answer 404; so does a file whose real path (symbolic links followed) lies outside the
// tree. A path that names a folder, or ends in '/', is answered with the folder's index.json. Each
// request is logged with its method, path, "SettingsVersion" header and status.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The file that answers `requestPath` (as sent, already percent-decoded) under `root`, or none for 404.
std::optional<std::filesystem::path> ResolveRequestPath(const std::filesystem::path& root,
                                                        std::string_view requestPath);

// Serves `root` on 127.0.0.1:`port` until the process ends. Returns false when it cannot listen.
bool RunContentServer(const std::filesystem::path& root, int port);

}  // namespace game
