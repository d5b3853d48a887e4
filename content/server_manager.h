// ServerManager: the client of the content server.
//
// It knows the server's base address (`ServerUrl`, picked by `Init` from `Server`), sends GET
// requests for the settings version, the settings and pack meta lists, the settings and pack streams
// and the locale tables, and hands the response text to the caller. Every request is a routine the
// caller starts and waits for. A request never raises an error to its caller: a network-level failure
// (no connection, time-out, a body cut short) logs "Cant connect to the server: Error: " + the error,
// an error status or an empty body logs "Cant get settings meta from the server. Error: " + the error
// (empty for an empty body), and the caller's `ResponseData` stays empty. Requests carry the header
// "SettingsVersion" with `Version` and time out after `WaitSeconds`.
//
// Endpoints, relative to `ServerUrl` (docs/content.md, "The published tree"):
//   admin/SettingsFile/Version      the server's settings version (decimal text)
//   Settings/, Settings/<name>      the settings meta list (JSON array), a settings stream (Base64)
//   PuzzlePack/, PuzzlePack/<uid>   the pack meta list (JSON array), [{"first":file,"second":Base64}]
//   Locale/hash/<code>, Locale/<code>  a locale table's md5 string, the table (Base64)
//
// Build settings (CMake cache variables, cmake/Libraries.cmake, read by server_manager.cpp only): the settings
// version PRISMORA_SETTINGS_VERSION (0), the server type PRISMORA_SERVER_TYPE (LOCAL), the production
// and test base addresses, and the connectivity-test address (empty: the version endpoint of the
// content server in use, so an offline desktop answers at once and no outside host is contacted).
// The command line may replace the base address (`--server URL`) or forbid every request
// (`--offline`: each request ends at once as a network-level failure "offline"). A run with no
// server configured ends them the same way without a warning each (`SetNoServer`).
//
// A manager of the scene (it does not survive scene loads); requests that must outlive it run on
// their caller's object, and a request reads every field it needs before its first wait.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/amanager.h"
#include "engine/core/routine.h"

namespace game {

enum class ServerType : int { LOCAL = 0, PROD = 1, TEST = 2 };

// Where a GET routine leaves its result. Both stay empty when the request failed.
struct ResponseData {
  std::string dataString;  // the response body as text; empty (none) when the request failed
  std::string name;        // the file name passed with the request; empty (none) when none was passed
};

// Receives a GET result instead of a ResponseData: (body text, file name).
using GetFromServerCallback = std::function<void(const std::string& dataString, const std::string& name)>;

class ServerManager : public AManager<ServerManager> {
 public:
  static constexpr std::string_view LOCAL_SERVER_URL = "http://127.0.0.1:50097/api/";
  static const std::string_view REMOTE_SERVER_URL;       // build setting
  static const std::string_view REMOTE_TEST_SERVER_URL;  // build setting
  static constexpr std::string_view REQ_GET_LOCALE_SETTINGS_MD5 = "Locale/hash/";
  static constexpr std::string_view REQ_GET_LOCALE = "Locale/";
  static constexpr std::string_view REQ_GET_VERSION = "admin/SettingsFile/Version";
  static constexpr int WaitSeconds = 3;  // request time-out, seconds
  // The largest answer body an API request takes, bytes: an answer declaring more is refused before
  // its body is read, one without a length is cut off when it passes this (a network-level failure,
  // "Cant connect to the server: Error: the answer is larger than 8388608 bytes, ...").
  static constexpr int64_t kMaxResponseBytes = 8ll << 20;
  // The error text of every request refused by --offline.
  static constexpr std::string_view kOfflineError = "offline";

  // The settings version this client understands; sent with every request (build setting).
  int Version = BuildSettingsVersion();
  // Which server the client talks to (build setting).
  game::ServerType Server = BuildServerType();
  // The base address every request path is appended to; set by Init.
  std::string ServerUrl;

  // One GET of ServerUrl + `uri`: on success the body goes to `callback` (with `fileName`) when given,
  // else into `responseData`. Failures are logged and leave both untouched.
  engine::Routine GetRequest(std::string uri, std::string fileName, GetFromServerCallback callback,
                             std::shared_ptr<ResponseData> responseData);
  // GetRequest("admin/SettingsFile/Version", none, none, responseData).
  engine::Routine GetVersion(std::shared_ptr<ResponseData> responseData);
  // GetRequest("Locale/hash/" + Locale, Locale, none, responseData).
  engine::Routine GetLocaleMD5(std::string locale, std::shared_ptr<ResponseData> responseData);
  // GetRequest("Locale/" + Locale, Locale, none, responseData).
  engine::Routine GetLocaleFile(std::string locale, std::shared_ptr<ResponseData> responseData);

  // The connectivity test: true when ConnectivityUrl() answers 200 within WaitSeconds; false (and the
  // warning "Some problem with connection.") otherwise. Uses no field of the manager, so a caller may
  // run it on an object of its own. Without a callback nothing happens.
  static engine::Routine Ping(std::function<void(bool)> callback);

  // ---- build settings ----
  static int BuildSettingsVersion();
  static game::ServerType BuildServerType();

  // ---- settings of the run (the command line) ----
  // The base address of a server type, or "" for a value outside the three.
  static std::string BaseUrlFor(game::ServerType type);
  // --server URL: every manager made from now on uses `url` as its base address ("" clears it).
  static void SetServerUrlOverride(std::string url);
  static const std::string& ServerUrlOverride();
  // --offline: no request is sent at all.
  static void SetOffline(bool offline);
  // True under --offline and when the run has no content server (SetNoServer).
  static bool IsOffline();
  // No content server is configured for the run (an installed game whose build names none, see
  // app/content_command_line.h): no request is sent, as offline, and none is reported as failed.
  static void SetNoServer(bool none);
  static bool HasNoServer();
  // The connectivity-test address: the build setting, else the version endpoint of the base address
  // in use (the override, else the build's server type).
  static std::string ConnectivityUrl();
  // The bundles' base address that goes with an API base address: the same host and path with its
  // last segment "api/" replaced by "AssetBundles/" (an address without "api/" gets "AssetBundles/"
  // appended).
  static std::string AssetBundlesUrlFor(std::string_view apiBaseUrl);
  // The API base address in use for a new manager: the override, else the build's server type.
  static std::string CurrentBaseUrl();

 protected:
  void Init() override;
};

}  // namespace game
