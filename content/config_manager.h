// ConfigManager: the general settings and every pack record of the run, and the small records kept in
// the preferences store (visits, rating, the vibration switch's stored choice).
//
// Start-up (`InitializeRoutine`) decides file by file whether the copy shipped inside the app or the
// copy in the persistent data folder is used, writes what it used back to the persistent folder, and
// then asks the content server whether newer settings or packs exist:
//
//   situation                                  general settings       a shipped pack         a server-only pack
//   first start (no persisted index)           shipped, written back  shipped, written back  none yet
//   later start, shipped md5 = persisted md5   persistent copy        persistent, else shipped  persistent copy
//   after an app update changed the file       shipped, replaces it   shipped, replaces it   persistent copy
//   persistent copy missing or unreadable      shipped, written back  shipped, written back  dropped
//
// The persisted index ("ResourcesSettingsInfo.bytes") always records the shipped files of the last
// start, never server md5s, so an app update is recognised by comparing it with the shipped index. The
// server refresh downloads nothing when the server is unreachable or its settings version differs from
// `ServerManager::Version`; otherwise every settings file and pack whose md5 differs from the held
// record's is downloaded, applied and written to the persistent folder. Start-up waits for that refresh
// only within the start-up's server budget (content/startup_server_budget.h): past it, start-up goes on
// with the stored and shipped content and the refresh finishes in the background, writing what it
// receives to the persistent folder for the next start without changing the running game's records
// ("GeneralSettings arrived after start-up went on: stored for the next start"). Every file is written
// atomically (engine/io/file_io.h), so a crash leaves either the old or the new file.
//
// Names from the server are used only when they are plain names (engine::IsPlainName): a pack UID or
// settings name that is empty or holds a path separator or ".." is refused (logged), never requested
// nor written, so nothing from the server can reach outside the data folder.
//
// The manager answers the puzzle's configuration (puzzle/puzzle_config.h) while it lives: it is
// registered for IPuzzleConfig (core/interface_registry.h). Its getters
// give documented defaults while no settings are loaded. It survives scene loads.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/own_puzzles.h"
#include "core/amanager.h"
#include "engine/containers/ordered_dictionary.h"
#include "engine/core/routine.h"
#include "fx/background_colors.h"
#include "puzzle/puzzle_config.h"
#include "settings/binary_serializer.h"
#include "settings/records/general_settings.h"
#include "settings/records/puzzle_pack_info.h"
#include "settings/resources_settings_md5_info.h"

namespace game {

// Every known pack record by pack UID, in the order the packs arrived (the gallery's order).
using PackInfoDictionary = engine::OrderedDictionary<std::string, std::shared_ptr<PuzzlePackInfo>>;

class ConfigManager : public AManager<ConfigManager, IPuzzleConfig, IBackgroundColors>,
                      public IPuzzleConfig,
                      public IBackgroundColors {
 public:
  using DateTime = std::chrono::system_clock::time_point;

  static constexpr std::string_view GET_SETTINGS = "Settings/";
  static constexpr std::string_view GET_PACKS = "PuzzlePack/";
  // The shipped settings index (JSON) and the name of its persistent copy (a stream).
  static constexpr std::string_view kShippedIndexResource = "ResourcesSettingsInfo";
  static constexpr std::string_view kPersistentIndexFile = "ResourcesSettingsInfo.bytes";
  static constexpr std::string_view kGeneralSettingsName = "GeneralSettings";
  static constexpr std::string_view kPersistentPackPattern = "pack_*.bytes";
  static constexpr std::string_view kTutorialHostPack = "pack_0";
  // Preference keys.
  static constexpr std::string_view LAST_ACTIVE_TIME = "LastActiveTime";
  static constexpr std::string_view VISITED_TIME = "VisitedTime";
  static constexpr std::string_view RATE_GAME = "RateGame";
  static constexpr std::string_view RATE_GAME_TIME = "RateGameTime";
  static constexpr std::string_view VIBRATION = "VIBRATION";

  // One counter per hour of the day (index 0 is 00:00 to 00:59), stored as JSON under "VisitedTime".
  struct VisitedTimesWrapper {
    std::vector<int32_t> visitedTimes = std::vector<int32_t>(24, 0);

    template <class V>
    void Reflect(V& v) {
      v("visitedTimes", visitedTimes);
    }
    template <class V>
    void Reflect(V& v) const {
      v("visitedTimes", visitedTimes);
    }
  };

  // The general settings of the run; none until the start routine loaded them.
  std::shared_ptr<game::GeneralSettings> General;
  // Every known pack record; made by the start routine. The root manager shares it as PackInfoDict.
  std::shared_ptr<PackInfoDictionary> PuzzlePackInfos;
  // The player's own puzzles ("pack_mine", content/own_puzzles.h); made with the packs by the start
  // routine, its pack record after the shipped and server packs.
  std::unique_ptr<OwnPuzzles> OwnPuzzleStore;
  // The picture being cut (AddPicture); none when no cut runs.
  std::unique_ptr<PictureCutJob> RunningPictureCut;
  // Puts the own puzzles' pack record (again) at the end of PuzzlePackInfos.
  void RefreshOwnPack();
  // Cuts the picture file `path` into an own puzzle on a worker thread (one cut at a time: false when
  // one runs already or there is no store). The frames go on meanwhile; when it ends the puzzle is
  // stored, the pack refreshed, "Added picture FILE as pack_mine/UID" logged and `done` called with the
  // puzzle's UID, or with the refusal ("<SID>: <why>", content/own_puzzles.h; a cancelled cut gives
  // kCutStopped).
  bool AddPicture(const std::filesystem::path& path, std::function<void(engine::Result<std::string>)> done = {});
  // The running cut's share done (0..1), or a negative value when none runs.
  float PictureCutProgress() const;
  // Asks the running cut to stop.
  void CancelPictureCut();
  // Adds the puzzle file `path` to the own puzzles ("Added puzzle pack_mine/UID from FILE"); its UID, or
  // the refusal ("<SID>: <why>").
  engine::Result<std::string> ImportPuzzleFile(const std::filesystem::path& path);
  // Deletes the own puzzle `uid` and drops it from the pack (its progress is the root manager's).
  engine::Status RemoveOwnPuzzle(std::string_view uid);
  // The settings index shipped with the app, as read at start-up.
  static inline std::shared_ptr<ResourcesSettingsMd5Info> CurrentSettingsMd5Info;

  // The shipped pack metas (CurrentSettingsMd5Info's PuzzlePackArray); none before start-up.
  static RecordList<PuzzlePackMeta> ResourcesSettings();

  // ---- start-up and content ----
  // The start routine (see the table above); ends with the vibration switch set and the tutorial's
  // guided puzzles at the head of "pack_0".
  engine::Routine InitializeRoutine();
  // Puts the tutorial's guided puzzles (settings' tutorial.tutorPuzzles) at the head of "pack_0".
  void AddTutorialPack();
  // Writes CurrentSettingsMd5Info as a stream to "ResourcesSettingsInfo.bytes" (unless the file already
  // holds exactly that stream).
  void SaveCurrentSettingsMd5Info();
  // The stream named by `resMeta`: the persistent copy when it loads, else the shipped resource.
  // Writes nothing.
  template <class T>
  static std::shared_ptr<T> LoadLocalSettingsFile(const SettingsMeta& resMeta);

  // Writes `data` to the persistent data folder as `name` + ".bytes" (atomically). Nothing happens for
  // a name that is not plain (logged) and returns false then or when the write fails (logged).
  static bool SaveBytesToFile(std::string_view name, std::span<const uint8_t> data);
  // The bytes of `fileName` + ".bytes" in the persistent data folder; none when there is no such file.
  static std::optional<std::vector<uint8_t>> LoadBytesFromPersistentData(std::string_view fileName);
  // The bytes of the shipped text resource `fileName`; none when there is none.
  static std::optional<std::vector<uint8_t>> LoadBytesFromResourcesData(std::string_view fileName);
  // The record in `bytes`; none for no bytes or another class, none with "Failed to deserialize.
  // Reason: ..." logged for a malformed stream.
  template <class T>
  static std::shared_ptr<T> GetFromBinary(const std::optional<std::vector<uint8_t>>& bytes);
  // Every file of `path` whose name matches the wildcard `pathPattern`, read with GetFromBinary (an
  // element is none when its file does not load); none when no file matches.
  template <class T>
  static std::optional<std::vector<std::shared_ptr<T>>> LoadObjects(const std::filesystem::path& path,
                                                                    std::string_view pathPattern);

  // ---- getters of the general settings (the default applies while none are loaded) ----
  float GetFastSolutionSec() const override;                           // fastSolutionSec; 5
  float GetSolutionCheckFreq() const override;                         // solutionCheckingFrequency; 1
  float GetMessTime(int lvlNum) const override;                        // mpc.GetMessTime above 2 solved; 0
  float GetMessDeltaAngle() const override;                            // mpc.messDeltaAngle; 30 (also for 0)
  std::shared_ptr<FloatTriple> GetSolutionPrecision() const override;  // a copy; (5, 5, 10)
  // The settings' drag record; the defaults (maxSpeed 10, deltaCoef 10, axisLock 0) when there are no
  // settings or they carry none.
  Drag GetDragSettings() const override;
  float GetTimeLoaderBetween() const;                          // timeLoaderBetween; 0.5
  int GetNormalDifficultySolutionCount() const override;       // normalDifficultySolutionCount; 0
  double GetSecAfterPause() const;                             // ad.secondsAfterPause; 60
  int GetOnPauseAdType() const;                                // ad.onPauseAdType; 0
  std::shared_ptr<StrPair> BackColorPair() const override;     // (topColor, bottomColor); both none
  bool IsShowPlayInMenu() const;                               // showPlayInMenu; false
  int GetNumSolvedPzRateUsShowFirstTime() const;               // numSolvedPzRateUsShowFirstTime; 0
  std::shared_ptr<TutorialSettings> GetTutorSettings() const;  // tutorial; none

  // ---- visits and rating (preferences store) ----
  // Counts a return of the player in the (local) hour of `time`, unless the last counted visit was
  // less than 30 minutes ago.
  void AddVisitedTime(DateTime time);
  // The hour with the most counted visits (the earliest on ties); 11 when nothing is recorded.
  int GetMostVisitedTime() const;
  // "LastActiveTime", or DateTime::min() when it is not set or unreadable.
  DateTime GetLastActiveTime() const;
  void SetLastActiveTime();
  void SetRateGame();
  bool GetRateGame() const;
  void SetRateGameTime();
  DateTime GetRateGameTime() const;

  // The stored form of a date and time: the local date and time as "YYYY-MM-DD HH:MM:SS".
  static std::string FormatDateTime(DateTime time);
  // DateTime::min() for text that does not read and for a date outside what DateTime holds (1678 to 2261).
  static DateTime ParseDateTime(std::string_view text);

 protected:
  bool DontDOnLoad() const override { return true; }

 private:
  void LoadLocalGeneralSettings(const std::shared_ptr<SettingsMeta>& resMeta,
                                const std::shared_ptr<SettingsMeta>& persisMeta);
  void LoadLocalPacks(const RecordList<PuzzlePackMeta>& resMetaList, const RecordList<PuzzlePackMeta>& persisMetaList);
  // A shipped pack from its resource; written to the persistent folder when it loads.
  std::shared_ptr<PuzzlePackInfo> LoadShippedPack(const std::string& uid);
  // ---- server refresh (content/config_server_refresh.cpp) ----
  // One of the server's two lists: the settings files (by name) or the packs (by UID).
  struct ServerList {
    std::string_view request;  // GET_SETTINGS or GET_PACKS; a listed file is asked for as request + name
    std::string_view what;     // what a listed name is, in the message that refuses one
    void (ConfigManager::*apply)(const std::string& response, const std::string& name);
  };
  static const ServerList kSettingsList;
  static const ServerList kPacksList;
  // A file a server list names, and whether the held record already has the listed MD5.
  struct ListedFile {
    std::string name;
    bool heldIsCurrent = false;
  };
  // Steps 7 to 9 of start-up: the settings version, then the settings and pack lists and what they name.
  engine::Routine RefreshFromServerRoutine();
  // The server's settings list (a JSON array of SettingsMeta; every entry is compared with the general
  // settings) and its pack list (of PuzzlePackMeta, compared with the pack held under its UID).
  engine::Routine CheckSettingsMD5(std::string meta);
  engine::Routine CheckPackSettingsMD5(std::string meta);
  // The MD5 check both lists share: logs each listed file as current or to download, refuses names that
  // are not plain, then downloads the others one after the other and hands each response to the list's
  // `apply`.
  engine::Routine DownloadChanged(ServerList list, std::vector<ListedFile> listed);
  void ParseBinarySettings(const std::string& response, const std::string& name);
  void ParsePacksResponse(const std::string& response, const std::string& name);
  void SetVibrationFromStore();
  static std::filesystem::path PersistentDataPath();
  static void LogDeserializeFailure(std::string_view reason);
  static std::vector<std::filesystem::path> ListPersistentFiles(const std::filesystem::path& path,
                                                                std::string_view pattern);
  // A stored settings, pack or locale stream; one over kMaxStoredStreamBytes is refused (logged).
  static std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path);

  // False once start-up went on without the refresh: what it still receives is only written to the
  // persistent folder (used from the next start), the running game's records stay as they are.
  bool applyRefresh_ = true;

 public:
  // The largest settings, pack or locale stream read back from the persistent data folder (the shipped
  // ones are a few kilobytes).
  static constexpr uint64_t kMaxStoredStreamBytes = 16 << 20;
};

template <class T>
std::shared_ptr<T> ConfigManager::GetFromBinary(const std::optional<std::vector<uint8_t>>& bytes) {
  if (!bytes || bytes->empty()) return nullptr;
  try {
    return BinarySerializer::FromByteArray<T>(*bytes);
  } catch (const std::exception& e) {
    LogDeserializeFailure(e.what());
    return nullptr;
  }
}

template <class T>
std::shared_ptr<T> ConfigManager::LoadLocalSettingsFile(const SettingsMeta& resMeta) {
  const std::string name = resMeta.name.Str();
  auto bytes = LoadBytesFromPersistentData(name);
  const bool fromPersistent = bytes.has_value();
  if (!fromPersistent) bytes = LoadBytesFromResourcesData(name);
  std::shared_ptr<T> record = GetFromBinary<T>(bytes);
  if (!record && fromPersistent) record = GetFromBinary<T>(LoadBytesFromResourcesData(name));
  return record;
}

template <class T>
std::optional<std::vector<std::shared_ptr<T>>> ConfigManager::LoadObjects(const std::filesystem::path& path,
                                                                          std::string_view pathPattern) {
  const std::vector<std::filesystem::path> files = ListPersistentFiles(path, pathPattern);
  if (files.empty()) return std::nullopt;
  std::vector<std::shared_ptr<T>> objects;
  objects.reserve(files.size());
  for (const auto& file : files) objects.push_back(GetFromBinary<T>(ReadFileBytes(file)));
  return objects;
}

}  // namespace game
