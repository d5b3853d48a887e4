/*
 * Fetches texts from the settings server in coroutines and works out which base address to use.
 * The getters append their path and go through GetRequest, which hands the body to a callback or a
 * shared ResponseData; failures are logged and leave both untouched. Ping sends its own request
 * and reports a bool instead. The address override and offline flags are kept once for the whole
 * process. Init copies the override into ServerUrl, so it must be set earlier to reach GetRequest,
 * while CurrentBaseUrl reads it at each call.
 */
#include "content/server_manager.h"

#include <utility>

#include "content/content_messages.h"
#include "engine/log/log.h"
#include "engine/platform/http.h"

#ifndef PRISMORA_SETTINGS_VERSION
#define PRISMORA_SETTINGS_VERSION 0
#endif
#ifndef PRISMORA_SERVER_TYPE
#define PRISMORA_SERVER_TYPE 0
#endif
#ifndef PRISMORA_REMOTE_SERVER_URL
#define PRISMORA_REMOTE_SERVER_URL ""
#endif
#ifndef PRISMORA_REMOTE_TEST_SERVER_URL
#define PRISMORA_REMOTE_TEST_SERVER_URL ""
#endif
#ifndef PRISMORA_CONNECTIVITY_URL
#define PRISMORA_CONNECTIVITY_URL ""
#endif

namespace game {

namespace msg = content_messages;

const std::string_view ServerManager::REMOTE_SERVER_URL = PRISMORA_REMOTE_SERVER_URL;
const std::string_view ServerManager::REMOTE_TEST_SERVER_URL = PRISMORA_REMOTE_TEST_SERVER_URL;

int ServerManager::BuildSettingsVersion() { return PRISMORA_SETTINGS_VERSION; }
game::ServerType ServerManager::BuildServerType() { return static_cast<game::ServerType>(PRISMORA_SERVER_TYPE); }

namespace {

struct RunSettings {
  std::string serverUrlOverride;
  bool offline = false;
  bool noServer = false;
};

// Built on first use and shared by the setters and readers below, so the values outlive any one
// manager.
RunSettings& Settings() {
  static RunSettings settings;
  return settings;
}

}  // namespace

void ServerManager::Init() {
  AManager<ServerManager>::Init();
  // An empty base keeps the ServerUrl already there; the override is applied last and so wins.
  const std::string base = BaseUrlFor(Server);
  if (!base.empty()) ServerUrl = base;
  if (!Settings().serverUrlOverride.empty()) ServerUrl = Settings().serverUrlOverride;
}

// The strings are taken by value because the coroutine resumes after the caller's own may be gone.
engine::Routine ServerManager::GetRequest(std::string uri, std::string fileName, GetFromServerCallback callback,
                                          std::shared_ptr<ResponseData> responseData) {
  // Everything the request needs is taken before the first wait: the manager may go with its scene.
  const std::string url = ServerUrl + uri;
  const int version = Version;
  if (IsOffline()) {
    // Having no server is an expected state and ends silently; being merely offline is logged.
    if (!HasNoServer()) engine::Log::Warning(std::string(msg::kCantConnect) + std::string(kOfflineError));
    co_return;
  }
  engine::HttpRequest request =
      GetEngine().Service<engine::Http>().Send({.url = url,
                                                .headers = {{"SettingsVersion", std::to_string(version)}},
                                                .timeoutSeconds = static_cast<double>(WaitSeconds),
                                                .maxBodyBytes = kMaxResponseBytes});
  co_await request;

  const engine::HttpResult result = request.Result();
  if (result == engine::HttpResult::ConnectionError || result == engine::HttpResult::Aborted) {
    engine::Log::Warning(std::string(msg::kCantConnect) + request.Error());
  } else if (result == engine::HttpResult::Success && !request.Body().empty()) {
    // The callback wins when both receivers are given; with neither, the body is dropped. A
    // successful answer with an empty body goes to the warning below.
    std::string body(request.Text());
    if (callback) {
      callback(body, fileName);
    } else if (responseData) {
      responseData->dataString = std::move(body);
      responseData->name = fileName;
    }
  } else {
    engine::Log::Warning(std::string(msg::kCantGetSettingsMeta) + request.Error());
  }
}

engine::Routine ServerManager::GetVersion(std::shared_ptr<ResponseData> responseData) {
  co_await GetRequest(std::string(REQ_GET_VERSION), {}, nullptr, std::move(responseData));
}

engine::Routine ServerManager::GetLocaleMD5(std::string locale, std::shared_ptr<ResponseData> responseData) {
  // The locale is passed twice: as the end of the path and as the name that comes back in
  // `responseData`.
  co_await GetRequest(std::string(REQ_GET_LOCALE_SETTINGS_MD5) + locale, locale, nullptr, std::move(responseData));
}

engine::Routine ServerManager::GetLocaleFile(std::string locale, std::shared_ptr<ResponseData> responseData) {
  co_await GetRequest(std::string(REQ_GET_LOCALE) + locale, locale, nullptr, std::move(responseData));
}

engine::Routine ServerManager::Ping(std::function<void(bool)> callback) {
  // Without a callback nobody would learn the answer, so no request is sent.
  if (!callback) co_return;
  bool ok = false;
  if (!IsOffline()) {
    engine::Engine* engine = engine::Engine::Current();
    engine::HttpRequest request = engine->Service<engine::Http>().Send(
        {.url = ConnectivityUrl(), .timeoutSeconds = WaitSeconds, .maxBodyBytes = kMaxResponseBytes});
    co_await request;
    // Stricter than GetRequest: the status must be exactly 200, so a 204 counts as no connection.
    ok = request.Result() == engine::HttpResult::Success && request.Status() == 200;
  }
  if (!ok) engine::Log::Warning(msg::kConnectionProblem);
  // Runs offline too, with false, so a waiting caller gets an answer.
  callback(ok);
}

std::string ServerManager::BaseUrlFor(game::ServerType type) {
  switch (type) {
    case game::ServerType::LOCAL:
      return std::string(LOCAL_SERVER_URL);
    case game::ServerType::PROD:
      return std::string(REMOTE_SERVER_URL);
    case game::ServerType::TEST:
      return std::string(REMOTE_TEST_SERVER_URL);
  }
  // Reached when the number cast in BuildServerType matches no enumerator; Init then leaves
  // ServerUrl alone.
  return {};
}

void ServerManager::SetServerUrlOverride(std::string url) { Settings().serverUrlOverride = std::move(url); }
const std::string& ServerManager::ServerUrlOverride() { return Settings().serverUrlOverride; }
void ServerManager::SetOffline(bool offline) { Settings().offline = offline; }
bool ServerManager::IsOffline() { return Settings().offline || Settings().noServer; }
void ServerManager::SetNoServer(bool none) { Settings().noServer = none; }
bool ServerManager::HasNoServer() { return Settings().noServer; }

std::string ServerManager::CurrentBaseUrl() {
  if (!Settings().serverUrlOverride.empty()) return Settings().serverUrlOverride;
  // Goes by the build's server type, where Init goes by the Server field.
  return BaseUrlFor(BuildServerType());
}

std::string ServerManager::ConnectivityUrl() {
  const std::string_view configured = PRISMORA_CONNECTIVITY_URL;
  if (!configured.empty()) return std::string(configured);
  // Without an address of its own, the check asks the game server for its version.
  return CurrentBaseUrl() + std::string(REQ_GET_VERSION);
}

std::string ServerManager::AssetBundlesUrlFor(std::string_view apiBaseUrl) {
  std::string base(apiBaseUrl);
  // The slash is added first so that "x/api" and "x/api/" are treated alike.
  if (!base.empty() && base.back() != '/') base += '/';
  constexpr std::string_view kApi = "api/";
  // Only a whole last segment "api/" is cut: "x/api/" gives "x/AssetBundles/", but "x/myapi/"
  // gives "x/myapi/AssetBundles/". The size test comes first because the unsigned subtraction
  // would wrap on a shorter base.
  if (base.size() >= kApi.size() && base.compare(base.size() - kApi.size(), kApi.size(), kApi) == 0 &&
      (base.size() == kApi.size() || base[base.size() - kApi.size() - 1] == '/')) {
    base.resize(base.size() - kApi.size());
  }
  return base + "AssetBundles/";
}

}  // namespace game
