#include "tools/content_server.h"

#include <httplib.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/log/log.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderIndex = "index.json";

bool IsInside(const fs::path& root, const fs::path& path) {
  auto r = root.begin();
  auto p = path.begin();
  for (; r != root.end(); ++r, ++p) {
    if (p == path.end() || *r != *p) return false;
  }
  return true;
}

std::string ContentType(const fs::path& file, const fs::path& relative) {
  const std::string ext = file.extension().string();
  if (ext == ".json") return "application/json; charset=utf-8";
  if (ext == ".manifest") return "text/plain; charset=utf-8";
  if (!relative.empty() && *relative.begin() == "AssetBundles") return "application/octet-stream";
  return "text/plain; charset=utf-8";
}

}  // namespace

std::optional<fs::path> ResolveRequestPath(const fs::path& root, std::string_view requestPath) {
  if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
  if (requestPath.find('\0') != std::string_view::npos || requestPath.find('\\') != std::string_view::npos) {
    return std::nullopt;
  }
  std::error_code ec;
  const fs::path realRoot = fs::canonical(root, ec);
  if (ec) return std::nullopt;

  fs::path path = realRoot;
  std::string_view rest = requestPath.substr(1);
  bool wantsFolder = rest.empty();
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    if (segment.empty() || segment.front() == '.') return std::nullopt;  // "//", ".", "..", hidden files
    path /= std::string(segment);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
    if (rest.empty()) wantsFolder = true;
  }
  if (wantsFolder || fs::is_directory(path, ec)) path /= kFolderIndex;

  const fs::path real = fs::canonical(path, ec);
  if (ec || !IsInside(realRoot, real) || !fs::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

bool RunContentServer(const fs::path& root, int port) {
  std::error_code ec;
  const fs::path realRoot = fs::canonical(root, ec);
  if (ec || !fs::is_directory(realRoot, ec)) {
    engine::Log::Error("Cannot serve " + root.string() + ": not a folder");
    return false;
  }
  httplib::Server server;
  const auto handler = [realRoot](const httplib::Request& request, httplib::Response& response) {
    const auto file = ResolveRequestPath(realRoot, request.path);
    std::vector<char> body;
    if (file) {
      std::ifstream in(*file, std::ios::binary);
      body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (in.bad()) body.clear();
    }
    if (!file) {
      response.status = 404;
      response.set_content("Not found", "text/plain; charset=utf-8");
      return;
    }
    response.status = 200;
    response.set_content(body.data(), body.size(), ContentType(*file, file->lexically_relative(realRoot)));
  };
  server.Get(".*", handler);
  server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
    const std::string version =
        request.has_header("SettingsVersion") ? request.get_header_value("SettingsVersion") : std::string("(none)");
    engine::Log::Info(request.method + " " + request.path + " SettingsVersion=" + version + " -> " +
                      std::to_string(response.status));
  });
  if (!server.bind_to_port("127.0.0.1", port)) {
    engine::Log::Error("Cannot listen on 127.0.0.1:" + std::to_string(port));
    return false;
  }
  engine::Log::Info("Serving " + realRoot.string() + " on http://127.0.0.1:" + std::to_string(port) + "/");
  return server.listen_after_bind();
}

}  // namespace game
