/*
 * Builds the game's settings and puzzle packs at start-up from shipped resources, stored copies in
 * the persistent data folder and a server refresh with a limited wait. InitializeRoutine fixes the
 * order: read both indexes, load settings and packs, save the index, refresh, then apply what was
 * loaded. General and PuzzlePackInfos are the shared result: the settings getters read General and
 * give a fallback while it is null, and the own-puzzle methods change the store, then rebuild its
 * pack in PuzzlePackInfos. Visit and rating data live in Preferences instead, with moments kept as
 * local-time text.
 */
#include "content/config_manager.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "content/content_messages.h"
#include "content/own_puzzles.h"
#include "content/startup_server_budget.h"
#include "engine/assets/manifest.h"
#include "engine/core/result.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"
#include "engine/serialization/json_serializer.h"
#include "fx/closeness_feedback.h"
#include "fx/handedness.h"
#include "fx/reduced_motion.h"
#include "fx/vibration.h"
#include "settings/base64.h"
#include "settings/json_wrapper.h"
#include "settings/md5_utils.h"
#include "settings/shipped_content.h"

namespace game {

namespace fs = std::filesystem;
namespace msg = content_messages;

namespace {

// The result is a view into the caller's characters and must not outlive them. The casts matter
// because isspace is undefined for negative values, which a plain char above 127 can have.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The shipped settings index (JSON), or the reader's reason when it does not read.
engine::Result<ResourcesSettingsMd5Info> ReadShippedIndex(const std::vector<uint8_t>& text) {
  // An exception from the reader becomes a Failure here, so InitializeRoutine can log it and go on
  // with an empty index.
  try {
    return engine::JsonSerializer::FromJson<ResourcesSettingsMd5Info>(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  } catch (const std::exception& e) {
    return engine::Failure(e.what());
  }
}

}  // namespace

// ---- files ----

fs::path ConfigManager::PersistentDataPath() {
  return engine::Engine::Current()->Service<engine::DataFolders>().PersistentDataPath();
}

void ConfigManager::LogDeserializeFailure(std::string_view reason) {
  engine::Log::Error(std::string(msg::kFailedToDeserialize) + std::string(reason));
}

std::vector<fs::path> ConfigManager::ListPersistentFiles(const fs::path& path, std::string_view pattern) {
  return engine::ListFiles(path, pattern);
}

std::optional<std::vector<uint8_t>> ConfigManager::ReadFileBytes(const fs::path& path) {
  std::error_code ec;
  // symlink_status looks at a link itself, not its target: a link that points nowhere counts as
  // present, so its failed read is reported below, while a file that is simply absent gives
  // nullopt without a log line.
  if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
  engine::Result<std::vector<uint8_t>> result = engine::ReadWholeFile(path, kMaxStoredStreamBytes);
  if (!result.Ok()) {
    // A file that went away meanwhile (replaced by a write of the refresh) is no failure to report.
    if (fs::exists(fs::symlink_status(path, ec)))
      engine::Log::Warning("Cannot read the stored stream: " + result.Error());
    return std::nullopt;
  }
  return std::move(*result);
}

bool ConfigManager::SaveBytesToFile(std::string_view name, std::span<const uint8_t> data) {
  // The name, often a pack UID taken from an index, becomes part of a path in the data folder, so
  // it is checked before the path is built.
  if (!engine::IsPlainName(name)) {
    engine::Log::Error("Refused to write a settings file whose name is not a plain name: \"" + std::string(name) +
                       "\"");
    return false;
  }
  const engine::Status written =
      engine::WriteFileAtomically(PersistentDataPath() / (std::string(name) + ".bytes"), data);
  if (!written) {
    engine::Log::Error("Can't write " + std::string(name) + ".bytes: " + written.Error());
    return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> ConfigManager::LoadBytesFromPersistentData(std::string_view fileName) {
  // The same name rule as in SaveBytesToFile, so a name that could not be written is not looked
  // for either.
  if (!engine::IsPlainName(fileName)) return std::nullopt;
  std::error_code ec;
  const fs::path path = PersistentDataPath() / (std::string(fileName) + ".bytes");
  if (!fs::exists(path, ec)) return std::nullopt;
  return ReadFileBytes(path);
}

std::optional<std::vector<uint8_t>> ConfigManager::LoadBytesFromResourcesData(std::string_view fileName) {
  return ShippedContent::ReadTextResource(fileName);
}

RecordList<PuzzlePackMeta> ConfigManager::ResourcesSettings() {
  // Null until InitializeRoutine has created the index.
  return CurrentSettingsMd5Info ? CurrentSettingsMd5Info->PuzzlePackArray : nullptr;
}

// ---- start routine ----

engine::Routine ConfigManager::InitializeRoutine() {
  // The shipped index. The app always ships it; without it the run goes on with no shipped packs.
  CurrentSettingsMd5Info = std::make_shared<ResourcesSettingsMd5Info>();
  if (const auto text = LoadBytesFromResourcesData(kShippedIndexResource)) {
    if (auto index = ReadShippedIndex(*text)) {
      *CurrentSettingsMd5Info = std::move(*index);
    } else {
      engine::Log::Error("Can't read the shipped settings index " + std::string(kShippedIndexResource) + ": " +
                         index.Error());
    }
  } else {
    engine::Log::Error("The shipped settings index " + std::string(kShippedIndexResource) + " is missing");
  }
  // LoadLocalGeneralSettings reads the shipped entry without a null test, so an index that is
  // missing or lacks the entry gets one here, with the default name and an empty md5.
  if (!CurrentSettingsMd5Info->GeneralSettings) {
    CurrentSettingsMd5Info->GeneralSettings =
        std::make_shared<SettingsMeta>(std::string(kGeneralSettingsName), engine::SharedString());
  }

  // Stays null when no stored index can be loaded, as on a first start; both loaders below then
  // work from the shipped files.
  std::shared_ptr<ResourcesSettingsMd5Info> persisted;
  if (const auto objects = LoadObjects<ResourcesSettingsMd5Info>(PersistentDataPath(), kPersistentIndexFile)) {
    persisted = objects->front();
  }

  LoadLocalGeneralSettings(CurrentSettingsMd5Info->GeneralSettings, persisted ? persisted->GeneralSettings : nullptr);
  LoadLocalPacks(CurrentSettingsMd5Info->PuzzlePackArray, persisted ? persisted->PuzzlePackArray : nullptr);
  // Saved only after both loaders have run: if start-up is cut short before this, the old index is
  // still on disk and the next start finds the same differences again.
  SaveCurrentSettingsMd5Info();

  // The server refresh runs as a routine of its own: start-up waits for it only as long as the
  // start-up's server budget lasts, then goes on with what it holds while the refresh finishes.
  StartupServerBudget::Start();
  // Raised before the refresh starts, so its first step already finds the flag set.
  applyRefresh_ = true;
  const engine::RoutineHandle refresh = StartRoutine(RefreshFromServerRoutine());
  // Awaiters are named, never temporaries of the co_await (GCC 12 destroys those twice).
  const engine::WaitUntil refreshOrBudget = StartupServerBudget::WaitFor(*this, refresh);
  // A refresh that has already ended needs no wait.
  if (IsRoutineRunning(refresh)) co_await refreshOrBudget;
  // Still running after the wait means that the budget ran out first. Start-up then goes on, and
  // the lowered flag tells the refresh so.
  if (IsRoutineRunning(refresh)) {
    applyRefresh_ = false;
    engine::Log::Warning(std::string(msg::kStartupBudgetSpent) + "the settings and packs" +
                         std::string(msg::kStartupBudgetSpentEnd));
  }

  // Both closing steps read General, and the second also changes PuzzlePackInfos, so they must
  // follow the loaders and the wait for the refresh.
  SetVibrationFromStore();
  AddTutorialPack();
}

void ConfigManager::LoadLocalGeneralSettings(const std::shared_ptr<SettingsMeta>& resMeta,
                                             const std::shared_ptr<SettingsMeta>& persisMeta) {
  const std::string name = resMeta->name.Str();
  // Equal md5s mean that the shipped settings have not changed since the index was stored, so the
  // stored copy is used. With "a1" stored and "a1" shipped the data folder is read; with "b2"
  // shipped the resource is read and replaces the stored copy.
  const bool fromPersistent = persisMeta && persisMeta->md5 == resMeta->md5;
  std::optional<std::vector<uint8_t>> bytes;
  if (fromPersistent) {
    bytes = LoadBytesFromPersistentData(name);
  } else {
    bytes = LoadBytesFromResourcesData(name);
    if (bytes) SaveBytesToFile(name, *bytes);
  }
  General = GetFromBinary<game::GeneralSettings>(bytes);
  // The stored copy was missing or did not parse, so the shipped one is taken and stored again.
  // When the shipped one was already tried above, there is nothing left to try: General stays null
  // and the getters give their fallbacks.
  if (!General && fromPersistent) {
    bytes = LoadBytesFromResourcesData(name);
    if (bytes) SaveBytesToFile(name, *bytes);
    General = GetFromBinary<game::GeneralSettings>(bytes);
  }
}

std::shared_ptr<PuzzlePackInfo> ConfigManager::LoadShippedPack(const std::string& uid) {
  const auto bytes = LoadBytesFromResourcesData(uid);
  auto pack = GetFromBinary<PuzzlePackInfo>(bytes);
  // Stored only after it has parsed, so a shipped file that does not read cannot overwrite a
  // usable stored copy. LoadLocalPacks relies on this when it turns to the stored copy next.
  if (pack) SaveBytesToFile(uid, *bytes);
  return pack;
}

void ConfigManager::LoadLocalPacks(const RecordList<PuzzlePackMeta>& resMetaList,
                                   const RecordList<PuzzlePackMeta>& persisMetaList) {
  // Starts from an empty dictionary, so nothing from an earlier load is carried over.
  PuzzlePackInfos = std::make_shared<PackInfoDictionary>();
  if (resMetaList) {
    for (const auto& resMeta : *resMetaList) {
      if (!resMeta) continue;
      const std::string uid = resMeta->packUID.Str();
      // Without a stored index there is no md5 to compare, so each shipped pack comes from the
      // resources and overwrites its stored file. A pack that is missing or does not parse is left
      // out and the loop goes on.
      if (!persisMetaList) {
        const auto bytes = LoadBytesFromResourcesData(uid);
        if (!bytes) {
          engine::Log::Error(std::string(msg::kCantLoad) + uid + std::string(msg::kCantLoadFromResources));
          continue;
        }
        if (auto pack = GetFromBinary<PuzzlePackInfo>(bytes)) {
          SaveBytesToFile(uid, *bytes);
          PuzzlePackInfos->Set(uid, std::move(pack));
        }
        continue;
      }
      std::shared_ptr<PuzzlePackInfo> pack;
      bool changedByUpdate = false;
      for (const auto& persisMeta : *persisMetaList) {
        // Only an entry with the same UID and another md5 counts as a change. A pack the stored
        // index does not list is treated as unchanged, so its stored copy is tried first.
        if (persisMeta && persisMeta->packUID == resMeta->packUID && !(persisMeta->md5 == resMeta->md5)) {
          changedByUpdate = true;
          break;
        }
      }
      // The order of these attempts decides which copy wins. A pack changed by an app update takes
      // the shipped file, then the stored one; an unchanged pack takes the stored file, then the
      // shipped one. Each step runs only while no pack has been read.
      if (changedByUpdate) pack = LoadShippedPack(uid);
      if (!pack) pack = GetFromBinary<PuzzlePackInfo>(LoadBytesFromPersistentData(uid));
      if (!pack) pack = LoadShippedPack(uid);
      if (pack) {
        PuzzlePackInfos->Set(uid, std::move(pack));
      } else {
        engine::Log::Info(std::string(msg::kCantLoadLocalFile) + uid + std::string(msg::kFromResourcesOrPersistent));
      }
    }
  }
  // Packs the server sent in earlier runs that the app does not ship.
  for (const fs::path& file : ListPersistentFiles(PersistentDataPath(), kPersistentPackPattern)) {
    // The file name without its extension is the pack's key: "pack_a.bytes" gives "pack_a".
    const std::string key = file.stem().string();
    // Packs settled above keep their entry; otherwise the stored file would replace the copy just
    // chosen.
    if (PuzzlePackInfos->ContainsKey(key)) continue;
    if (auto pack = GetFromBinary<PuzzlePackInfo>(ReadFileBytes(file))) PuzzlePackInfos->Set(key, std::move(pack));
  }
  // When the store does not open, OwnPuzzleStore is not set here, and start-up goes on. Without a
  // store, adding, importing and removing own puzzles are refused.
  auto own = OpenOwnPuzzles(PersistentDataPath(), ShippedContent::Folder());
  if (own) {
    OwnPuzzleStore = std::move(*own);
  } else {
    engine::Log::Warning("The player's own puzzles cannot be listed: " + own.Error());
  }
  // Comes after the folder scan, so an entry the scan made under the own pack's key is replaced or
  // dropped.
  RefreshOwnPack();
}

namespace {

// Waits frame by frame for the picture job, then stores its result and reports it. `done` is taken
// by value because it must live in the routine across frames; `config` is the object that runs the
// routine.
engine::Routine FinishPictureCut(ConfigManager& config, std::function<void(engine::Result<std::string>)> done) {
  // A run on the fixed clock lets no frame pass while a worker works (it repeats to the frame): the
  // result is then waited for at once.
  const bool wait = config.GetEngine().Routines().BlocksOnWorkers();
  while (!wait && config.RunningPictureCut && !config.RunningPictureCut->IsDone()) co_await engine::NextFrame{};
  // Frames have passed since the routine began, so the job is tested again before it is used.
  if (!config.RunningPictureCut) co_return;
  // The path is copied now because the log lines below need it after the job is gone.
  const std::string file = config.RunningPictureCut->Path().string();
  engine::Result<PuzzleFileContent> content = config.RunningPictureCut->Take();
  // Cleared before `done` is called, so the callback can start the next picture; AddPicture
  // refuses while a job is set.
  config.RunningPictureCut.reset();
  engine::Result<std::string> stored =
      content ? config.OwnPuzzleStore->Store(*content) : engine::Result<std::string>(engine::Failure(content.Error()));
  if (stored) {
    config.RefreshOwnPack();
    engine::Log::Info("Added picture " + file + " as " + std::string(kOwnPack) + "/" + *stored);
  } else {
    // The log gets only the second part of the refusal, while `done` receives the whole error.
    engine::Log::Warning("The picture " + file + " was not added: " + SplitRefusal(stored.Error()).second);
  }
  // Last, because the callback should find the new puzzle already in PuzzlePackInfos and because
  // `stored` is moved away here.
  if (done) done(std::move(stored));
}

}  // namespace

bool ConfigManager::AddPicture(const std::filesystem::path& path,
                               std::function<void(engine::Result<std::string>)> done) {
  // One picture is cut at a time, and without a store there is nowhere to put the result. In every
  // case that returns false, no job is started and `done` is not called.
  if (RunningPictureCut || !OwnPuzzleStore) return false;
  auto tuning = OwnPuzzleTuning(ShippedContent::Folder());
  if (!tuning) {
    engine::Log::Warning("Own pictures cannot be cut: " + tuning.Error());
    return false;
  }
  // The job must be set before the routine starts, since FinishPictureCut ends at once when it
  // finds none.
  RunningPictureCut = std::make_unique<PictureCutJob>(path, std::move(*tuning));
  StartRoutine(FinishPictureCut(*this, std::move(done)));
  return true;
}

// -1 means that no cut is running, which a caller can tell from a cut that is still at 0.
float ConfigManager::PictureCutProgress() const { return RunningPictureCut ? RunningPictureCut->Progress() : -1.0f; }

void ConfigManager::CancelPictureCut() {
  // The job is only told to cancel. FinishPictureCut still collects it and clears
  // RunningPictureCut, so AddPicture goes on refusing until then.
  if (RunningPictureCut) RunningPictureCut->Cancel();
}

// Unlike AddPicture this works within the call: on success the own pack is already rebuilt when
// the UID is returned.
engine::Result<std::string> ConfigManager::ImportPuzzleFile(const std::filesystem::path& path) {
  if (!OwnPuzzleStore) return engine::Failure(std::string(own_sids::kNotStored) + ": there are no own puzzles");
  engine::Result<std::string> uid = OwnPuzzleStore->Import(path);
  if (uid) {
    RefreshOwnPack();
    engine::Log::Info("Added puzzle " + std::string(kOwnPack) + "/" + *uid + " from " + path.string());
  } else {
    engine::Log::Warning("The puzzle file " + path.string() + " was not added: " + SplitRefusal(uid.Error()).second);
  }
  return uid;
}

engine::Status ConfigManager::RemoveOwnPuzzle(std::string_view uid) {
  if (!OwnPuzzleStore) return engine::Failure("there are no own puzzles");
  // A failed removal returns from here, which leaves the pack in PuzzlePackInfos as it was.
  ENGINE_RETURN_IF_FAILED(OwnPuzzleStore->Remove(uid));
  RefreshOwnPack();
  return {};
}

// Brings the own pack in PuzzlePackInfos into line with the store, and so has to follow each
// change to the store. Before the packs are loaded it does nothing; LoadLocalPacks calls it at its
// end.
void ConfigManager::RefreshOwnPack() {
  if (!PuzzlePackInfos) return;
  const std::string key(kOwnPack);
  // The old entry is taken out by collecting the others in a new dictionary and moving that back
  // into the same object, so whoever shares the PuzzlePackInfos pointer sees the change.
  if (PuzzlePackInfos->ContainsKey(key)) {
    PackInfoDictionary others;
    for (const auto& [uid, pack] : *PuzzlePackInfos) {
      if (uid != key) others.Set(uid, pack);
    }
    *PuzzlePackInfos = std::move(others);
  }
  // An empty store gets no entry, so the pack disappears with its last puzzle.
  if (OwnPuzzleStore && !OwnPuzzleStore->Puzzles().empty()) PuzzlePackInfos->Set(key, OwnPuzzleStore->Pack());
}

void ConfigManager::SaveCurrentSettingsMd5Info() {
  if (!CurrentSettingsMd5Info) return;
  const std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(*CurrentSettingsMd5Info);
  const fs::path path = PersistentDataPath() / kPersistentIndexFile;
  // Most starts find the index of the last start unchanged: no write (and no wait for the disk) then.
  if (const auto old = ReadFileBytes(path); old && *old == bytes) return;
  // A failed write is only logged; the next start then compares against whatever index is still on
  // disk.
  if (const engine::Status written = engine::WriteFileAtomically(path, bytes); !written) {
    engine::Log::Error("Can't write " + std::string(kPersistentIndexFile) + ": " + written.Error());
  }
}

// ---- closing steps ----

void ConfigManager::SetVibrationFromStore() {
  engine::Preferences& store = GetEngine().Service<engine::Preferences>();
  const int64_t stored = store.GetInt(VIBRATION, 0);
  // 0 means that the player has not chosen, so the settings decide, or the switch keeps its value
  // when there are no settings. Otherwise 2 is on and any other number, such as 1, is off.
  if (stored == 0) {
    if (General) Vibration::IsOn = General->tapticOn;
  } else {
    Vibration::IsOn = stored == 2;
  }
  // The player's other feedback switches, on until switched off.
  ClosenessFeedback::IsOn = ClosenessFeedback::FromStored(store.GetInt(ClosenessFeedback::CLOSENESS_FEEDBACK, 0));
  ReducedMotion::IsOn = ReducedMotion::FromStored(store.GetInt(ReducedMotion::REDUCED_MOTION, 0));
  Handedness::IsLeftHanded = Handedness::FromStored(store.GetInt(Handedness::LEFT_HANDED, 0));
}

// Puts the tutorial puzzles named in the settings at the front of the host pack. Each call inserts
// them again, so it must run once per load of the packs.
void ConfigManager::AddTutorialPack() {
  if (!General || !General->tutorial || !General->tutorial->tutorPuzzles || !PuzzlePackInfos) {
    return;
  }
  // All puzzles are collected before the first insert, so the lookups see the packs as loaded even
  // when the host is itself one of the sources. Pairs whose pack or puzzle is not found are
  // skipped.
  std::vector<std::shared_ptr<PrismoraInfo>> found;
  for (const auto& pair : *General->tutorial->tutorPuzzles) {
    if (!pair) continue;
    const std::shared_ptr<PuzzlePackInfo>* pack = PuzzlePackInfos->Find(pair->first.Str());
    if (!pack || !*pack) continue;
    if (auto puzzle = (*pack)->GetPuzzle(pair->second)) found.push_back(std::move(puzzle));
  }
  const std::shared_ptr<PuzzlePackInfo>* host = PuzzlePackInfos->Find(std::string(kTutorialHostPack));
  if (found.empty() || !host || !*host) return;
  if (!(*host)->puzzles) (*host)->puzzles = MakeRecordList<PrismoraInfo>();
  // Inserting at 0, 1, 2 and so on keeps the order of the settings: found A, B and host X, Y
  // become A, B, X, Y.
  for (size_t i = 0; i < found.size(); ++i) (*host)->puzzles->Insert(static_cast<int>(i), found[i]);
}

// ---- getters ----

float ConfigManager::GetFastSolutionSec() const { return General ? General->fastSolutionSec : 5.0f; }

float ConfigManager::GetSolutionCheckFreq() const { return General ? General->solutionCheckingFrequency : 1.0f; }

float ConfigManager::GetMessTime(int lvlNum) const {
  // Levels up to 2 get 0 whatever the settings say.
  if (!General || !General->mpc || lvlNum <= 2) return 0.0f;
  return General->mpc->GetMessTime(lvlNum);
}

float ConfigManager::GetMessDeltaAngle() const {
  // A stored angle of 0 counts as not set and gives 30, just as missing settings do.
  if (!General || !General->mpc || General->mpc->messDeltaAngle == 0.0f) return 30.0f;
  return General->mpc->messDeltaAngle;
}

std::shared_ptr<FloatTriple> ConfigManager::GetSolutionPrecision() const {
  if (!General || !General->defaultSolutionPrecision) {
    return std::make_shared<FloatTriple>(5.0f, 5.0f, 10.0f);
  }
  // A new object on each call, so a caller that changes it leaves the settings alone.
  return std::make_shared<FloatTriple>(*General->defaultSolutionPrecision);
}

Drag ConfigManager::GetDragSettings() const {
  if (General && General->drag) return *General->drag;
  Drag drag;
  drag.maxSpeed = 10.0f;
  drag.deltaCoef = 10.0f;
  drag.axisLock = 0;
  return drag;
}

float ConfigManager::GetTimeLoaderBetween() const { return General ? General->timeLoaderBetween : 0.5f; }

int ConfigManager::GetNormalDifficultySolutionCount() const {
  return General ? General->normalDifficultySolutionCount : 0;
}

double ConfigManager::GetSecAfterPause() const {
  return General && General->ad ? General->ad->secondsAfterPause : 60.0;
}

int ConfigManager::GetOnPauseAdType() const { return General && General->ad ? General->ad->onPauseAdType : 0; }

std::shared_ptr<StrPair> ConfigManager::BackColorPair() const {
  if (!General) return std::make_shared<StrPair>();
  return std::make_shared<StrPair>(General->topColor, General->bottomColor);
}

bool ConfigManager::IsShowPlayInMenu() const { return General && General->showPlayInMenu; }

int ConfigManager::GetNumSolvedPzRateUsShowFirstTime() const {
  return General ? General->numSolvedPzRateUsShowFirstTime : 0;
}

std::shared_ptr<TutorialSettings> ConfigManager::GetTutorSettings() const {
  // Hands out the settings' own object, not a copy, and null without settings.
  return General ? General->tutorial : nullptr;
}

// ---- visits and rating ----

std::string ConfigManager::FormatDateTime(DateTime time) {
  // The text has whole seconds and no time zone, so a moment written and read back loses its
  // fraction, and after a change of zone ParseDateTime takes it for another moment.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[64];
  // tm counts years from 1900 and months from 0: year 124 and month 2 are written as 2024-03.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// Reads the text FormatDateTime writes. DateTime::min() stands for "no date" throughout, and
// callers such as AddVisitedTime test for it.
ConfigManager::DateTime ConfigManager::ParseDateTime(std::string_view text) {
  std::tm local{};
  int consumed = 0;
  const std::string copy(Trim(text));
  // %n stores how many characters were read and is not counted among the six fields. It catches
  // trailing text: "2024-03-05 07:08:09" reads 19 of 19 characters, but with an "x" at the end 19
  // of 20, and is refused.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &local.tm_year, &local.tm_mon, &local.tm_mday,
                  &local.tm_hour, &local.tm_min, &local.tm_sec, &consumed) != 6 ||
      consumed != static_cast<int>(copy.size())) {
    return DateTime::min();
  }
  if (local.tm_mon < 1 || local.tm_mon > 12 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour > 23 ||
      local.tm_min > 59 || local.tm_sec > 60) {
    return DateTime::min();
  }
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  // -1 lets mktime work out whether daylight saving applies on that date; 0 would put summer times
  // off where clocks change.
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  // The clock counts nanoseconds in 64 bits (the years 1678 to 2261): a stored date outside that reads as
  // none instead of overflowing the conversion.
  constexpr auto kLatest = std::chrono::duration_cast<std::chrono::seconds>(DateTime::max().time_since_epoch()).count();
  constexpr auto kEarliest =
      std::chrono::duration_cast<std::chrono::seconds>(DateTime::min().time_since_epoch()).count();
  // Compared in 64 bits: where time_t has 32 (the browser build), mktime already fails beyond 2038.
  const int64_t wide = seconds;
  // -1 is how mktime reports failure, so the one second before the epoch, which has the same
  // value, also reads as no date.
  if (seconds == static_cast<std::time_t>(-1) || wide >= kLatest || wide <= kEarliest) return DateTime::min();
  return std::chrono::system_clock::from_time_t(seconds);
}

namespace {

// The hour in local time, which AddVisitedTime uses as an index into the visit counts.
int LocalHour(ConfigManager::DateTime time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local.tm_hour;
}

// The stored visit counts; a failure when the key is missing, empty or does not read (the callers count
// from nothing then).
engine::Result<ConfigManager::VisitedTimesWrapper> ReadVisits(const engine::Preferences& prefs) {
  const std::string text = prefs.GetString(ConfigManager::VISITED_TIME);
  if (text.empty()) return engine::Failure("no visits stored");
  try {
    return engine::JsonSerializer::FromJson<ConfigManager::VisitedTimesWrapper>(text);
  } catch (const std::exception& e) {
    return engine::Failure(e.what());
  }
}

}  // namespace

void ConfigManager::AddVisitedTime(DateTime time) {
  const DateTime last = GetLastActiveTime();
  if (last != DateTime::min()) {
    const double minutes =
        std::chrono::duration<double, std::ratio<60>>(std::chrono::system_clock::now() - last).count();
    // Returns without touching the stored time, so the half hour runs from the last counted visit,
    // not the last call: of visits at 10:00, 10:20 and 10:40, the first and third count. The gap
    // is measured from the present moment; `time` only chooses the hour.
    if (minutes < 30.0) return;
  }
  engine::Preferences& prefs = GetEngine().Service<engine::Preferences>();
  const int hour = LocalHour(time);
  VisitedTimesWrapper visits;
  // A stored list too short to hold this hour is dropped together with its counts, because the
  // index below must lie inside the list.
  if (auto stored = ReadVisits(prefs); stored && static_cast<int>(stored->visitedTimes.size()) > hour) {
    visits = std::move(*stored);
  }
  visits.visitedTimes[static_cast<size_t>(hour)] += 1;
  prefs.SetString(VISITED_TIME, engine::JsonSerializer::ToJson(visits));
  // Opens the next half hour, and comes only once the visit has been counted.
  SetLastActiveTime();
}

int ConfigManager::GetMostVisitedTime() const {
  const auto visits = ReadVisits(GetEngine().Service<engine::Preferences>());
  if (!visits || visits->visitedTimes.empty()) return 11;
  int best = 0;
  for (int hour = 1; hour < static_cast<int>(visits->visitedTimes.size()); ++hour) {
    // The strict comparison gives a tie to the earlier hour: counts 0, 3, 3 give hour 1.
    if (visits->visitedTimes[static_cast<size_t>(hour)] > visits->visitedTimes[static_cast<size_t>(best)]) best = hour;
  }
  return best;
}

ConfigManager::DateTime ConfigManager::GetLastActiveTime() const {
  const auto& prefs = GetEngine().Service<engine::Preferences>();
  return ParseDateTime(prefs.GetString(LAST_ACTIVE_TIME));
}

void ConfigManager::SetLastActiveTime() {
  GetEngine().Service<engine::Preferences>().SetString(LAST_ACTIVE_TIME,
                                                       FormatDateTime(std::chrono::system_clock::now()));
}

void ConfigManager::SetRateGame() { GetEngine().Service<engine::Preferences>().SetInt(RATE_GAME, 1); }

// A key that was not stored reads as 0, so the game counts as not rated until SetRateGame writes
// 1.
bool ConfigManager::GetRateGame() const { return GetEngine().Service<engine::Preferences>().GetInt(RATE_GAME, 0) == 1; }

void ConfigManager::SetRateGameTime() {
  GetEngine().Service<engine::Preferences>().SetString(RATE_GAME_TIME,
                                                       FormatDateTime(std::chrono::system_clock::now()));
}

ConfigManager::DateTime ConfigManager::GetRateGameTime() const {
  const auto& prefs = GetEngine().Service<engine::Preferences>();
  // DateTime::min() when the stored text is empty or does not parse.
  return ParseDateTime(prefs.GetString(RATE_GAME_TIME));
}

}  // namespace game
