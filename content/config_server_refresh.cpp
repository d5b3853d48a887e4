// ConfigManager's server refresh (steps 7 to 9 of start-up, content/config_manager.h): the settings
// version, then the settings and pack lists, and the download of every file whose MD5 differs from the
// held record's. The local store (shipped and persistent copies) is content/config_manager.cpp.
#include <cctype>
#include <charconv>

#include "content/config_manager.h"
#include "content/content_messages.h"
#include "content/server_manager.h"
#include "engine/assets/manifest.h"
#include "engine/core/result.h"
#include "engine/log/log.h"
#include "settings/base64.h"
#include "settings/json_wrapper.h"
#include "settings/md5_utils.h"

namespace game {

namespace msg = content_messages;

namespace {

// Decimal text with surrounding white space and a leading sign allowed.
std::optional<int64_t> ParseVersion(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // std::from_chars reads a minus sign but not a plus, so the plus is dropped by hand: " +12 "
  // reads as 12.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses text after the number: "12a" stops at the "a" and gives none. A value
  // beyond int64_t gives none through the error code.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Hashes the record as serialized anew, not the bytes it was read from. A held record therefore
// matches a listed MD5 only while BinarySerializer writes the same bytes the server hashed.
template <class T>
std::string Md5Of(const T& record) {
  return Md5Utils::GetMD5String(BinarySerializer::ToByteArray(record));
}

// The server answers with bare JSON arrays; the records' reader takes them in the envelope
// {"Items": [...]}.
std::string Enveloped(std::string_view array) { return "{\"Items\":" + std::string(array) + "}"; }

// A server stream in Base64, read as a T; a failure with the reader's reason when it does not read.
template <class T>
engine::Result<std::shared_ptr<T>> ReadServerStream(const std::vector<uint8_t>& bytes) {
  // The exception becomes a result here, so a caller can log one unreadable stream and go on with
  // the next. Success may still carry a null pointer, which callers test separately.
  try {
    return BinarySerializer::FromByteArray<T>(bytes);
  } catch (const std::exception& e) {
    return engine::Failure(e.what());
  }
}

}  // namespace

// `request` is put before a listed name and `apply` receives what comes back: "GeneralSettings" is
// asked for as "Settings/GeneralSettings" and handed to ParseBinarySettings.
const ConfigManager::ServerList ConfigManager::kSettingsList{GET_SETTINGS, "a settings name",
                                                             &ConfigManager::ParseBinarySettings};
const ConfigManager::ServerList ConfigManager::kPacksList{GET_PACKS, "a pack UID", &ConfigManager::ParsePacksResponse};

engine::Routine ConfigManager::RefreshFromServerRoutine() {
  ServerManager& server = ServerManager::Instance();
  const int clientVersion = server.Version;
  auto version = std::make_shared<ResponseData>();
  co_await server.GetVersion(version);
  // Only a version that reads and differs ends the refresh. After an empty or unreadable one the
  // lists are still requested, and an empty list answer is skipped further down.
  if (!version->dataString.empty()) {
    if (const auto serverVersion = ParseVersion(version->dataString)) {
      if (*serverVersion != clientVersion) {
        engine::Log::Warning(msg::kDifferentVersion);
        co_return;
      }
    } else {
      engine::Log::Error(msg::kCantParseVersion);
    }
  }
  // The two lists do not depend on each other: both are asked for at once.
  auto settings = std::make_shared<ResponseData>();
  auto packs = std::make_shared<ResponseData>();
  const engine::RoutineHandle settingsRequest =
      StartRoutine(ServerManager::Instance().GetRequest(std::string(GET_SETTINGS), {}, nullptr, settings));
  const engine::RoutineHandle packsRequest =
      StartRoutine(ServerManager::Instance().GetRequest(std::string(GET_PACKS), {}, nullptr, packs));
  // Both handles must have stopped, so the slower request sets the wait. The responses are not
  // read before that.
  const engine::WaitUntil bothLists{[this, settingsRequest, packsRequest] {
    return !IsRoutineRunning(settingsRequest) && !IsRoutineRunning(packsRequest);
  }};
  co_await bothLists;
  // The settings downloads all end before the pack list is looked at.
  if (!settings->dataString.empty()) co_await CheckSettingsMD5(settings->dataString);
  if (!packs->dataString.empty()) co_await CheckPackSettingsMD5(packs->dataString);
}

engine::Routine ConfigManager::CheckSettingsMD5(std::string meta) {
  const auto items = JsonWrapper::FromJson<SettingsMeta>(Enveloped(meta));
  if (!items) {
    engine::Log::Error(std::string(msg::kCantParse) + meta);
    co_return;
  }
  // Every entry is compared with the general settings, whatever its name.
  const std::string heldMd5 = General ? Md5Of(*General) : std::string();
  std::vector<ListedFile> listed;
  for (const auto& item : *items) {
    // One hash of the general settings serves the whole list. With no settings held it is empty,
    // and the explicit test keeps an entry with an empty md5 from passing as current.
    if (item) listed.push_back({item->name.Str(), !heldMd5.empty() && item->md5 == engine::SharedString(heldMd5)});
  }
  co_await DownloadChanged(kSettingsList, std::move(listed));
}

engine::Routine ConfigManager::CheckPackSettingsMD5(std::string meta) {
  const std::string enveloped = Enveloped(meta);
  const auto items = JsonWrapper::FromJson<PuzzlePackMeta>(enveloped);
  if (!items) {
    engine::Log::Error(std::string(msg::kCantParse) + enveloped);
    co_return;
  }
  std::vector<ListedFile> listed;
  for (const auto& item : *items) {
    if (!item) continue;
    std::string uid = item->packUID.Str();
    // PuzzlePackInfos must exist before this runs. Find returns a pointer to the stored pointer,
    // so both levels are tested: an unknown UID and an entry without a record both count as
    // changed.
    const std::shared_ptr<PuzzlePackInfo>* held = PuzzlePackInfos->Find(uid);
    const bool same = held && *held && item->md5 == engine::SharedString(Md5Of(**held));
    listed.push_back({std::move(uid), same});
  }
  co_await DownloadChanged(kPacksList, std::move(listed));
}

// Works in two passes: the whole list is logged and filtered first, then the remaining names are
// requested in list order. From a current "pack_1", a "../x" and a changed "pack_7", only
// "PuzzlePack/pack_7" is requested.
engine::Routine ConfigManager::DownloadChanged(ServerList list, std::vector<ListedFile> listed) {
  std::vector<std::string> toDownload;
  for (ListedFile& file : listed) {
    if (file.heldIsCurrent) {
      engine::Log::Info(std::string(msg::kLocalVersionOf) + file.name + std::string(msg::kHasTheSameMd5));
      continue;
    }
    engine::Log::Info(file.name + std::string(msg::kNeedToDownload));
    if (!engine::IsPlainName(file.name)) {
      engine::Log::Error("Refused " + std::string(list.what) + " from the server that is not a plain name: \"" +
                         file.name + "\"");
      continue;
    }
    toDownload.push_back(std::move(file.name));
  }
  for (const std::string& name : toDownload) {
    auto response = std::make_shared<ResponseData>();
    co_await ServerManager::Instance().GetRequest(std::string(list.request) + name, name, nullptr, response);
    // An empty response leaves the held record and its file as they are, and the loop goes on with
    // the next name.
    if (!response->dataString.empty()) (this->*list.apply)(response->dataString, name);
  }
}

void ConfigManager::ParseBinarySettings(const std::string& response, const std::string& name) {
  // A response under any other name is dropped before decoding, neither applied nor written.
  if (name != kGeneralSettingsName) return;
  const auto bytes = Base64::Decode(response);
  if (!bytes) {
    LogDeserializeFailure("the response of Settings/" + name + " is not Base64 text");
    return;
  }
  auto settings = ReadServerStream<game::GeneralSettings>(*bytes);
  if (!settings) {
    LogDeserializeFailure(settings.Error());
    return;
  }
  if (!*settings) return;
  // The flag is read when the response arrives, not when it was requested. If start-up goes on
  // halfway through, earlier files are already applied and later ones are only stored.
  if (applyRefresh_) {
    General = std::move(*settings);
  } else {
    engine::Log::Info(name + std::string(msg::kStoredForNextStart));
  }
  // Reached only after the bytes have been read as a record, so an unreadable answer leaves the
  // persistent copy alone. The server's own decoded bytes are written, not the record serialized
  // again.
  SaveBytesToFile(name, *bytes);
}

// Each pair holds a file name and a Base64 stream. The record is filed under the requested UID
// `name`, the file under the pair's own name. A bad item is logged and skipped without ending the
// loop.
void ConfigManager::ParsePacksResponse(const std::string& response, const std::string& name) {
  const auto items = JsonWrapper::FromJson<StrPair>(Enveloped(response));
  if (!items) {
    // A response without an array holds nothing to store.
    if (items.Error() != JsonWrapper::kNoItems) LogDeserializeFailure(items.Error());
    return;
  }
  for (const auto& item : *items) {
    if (!item) continue;
    const auto bytes = Base64::Decode(item->second.View());
    if (!bytes) {
      LogDeserializeFailure("the pack " + name + " in the response is not Base64 text");
      continue;
    }
    auto pack = ReadServerStream<PuzzlePackInfo>(*bytes);
    if (!pack) {
      LogDeserializeFailure(pack.Error());
      continue;
    }
    if (!*pack) continue;
    if (applyRefresh_) {
      PuzzlePackInfos->Set(name, std::move(*pack));
    } else {
      engine::Log::Info(name + std::string(msg::kStoredForNextStart));
    }
    const std::string file = item->first.Str();
    // This name comes from inside the response, so the check in DownloadChanged did not cover it.
    // A refusal stops only the write: a record set above stays for this run.
    if (engine::IsPlainName(file)) {
      SaveBytesToFile(file, *bytes);
    } else {
      engine::Log::Error(std::string("Refused to store the pack ")
                             .append(name)
                             .append(" under a file name that is not a plain name: \"")
                             .append(file)
                             .append("\""));
    }
  }
}

}  // namespace game
