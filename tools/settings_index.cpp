/*
 * Turns a folder of serialized settings streams into one index record and saves it as JSON. Build
 * reads the inputs through LoadRecord, which turns read and parse errors into failure values, and
 * stops at the first failure, so an index is handed on only when complete. File names merely
 * select and order the inputs: Matching filters by prefix and sorts with NaturalLess.
 * BuildSettingsIndex wraps Build to turn exceptions into failures, and WriteSettingsIndex touches
 * the disk only once the whole index exists.
 */
#include "tools/settings_index.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "engine/assets/manifest.h"
#include "engine/io/file_io.h"
#include "engine/serialization/json_serializer.h"
#include "settings/binary_serializer.h"
#include "settings/md5_utils.h"
#include "settings/records/records.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGeneralSettingsFile = "GeneralSettings";
constexpr std::string_view kPackFilePrefix = "pack_";
constexpr std::string_view kLocaleFilePrefix = "Locale_";
constexpr std::string_view kBytes = ".bytes";

engine::Result<std::vector<uint8_t>> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return engine::Failure("cannot read " + path.string());
  // An empty file gives an empty vector, not a failure; what that means is left to the
  // deserializer.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The record of class T in `path`; fails when the stream does not read as T.
template <class T>
engine::Result<std::shared_ptr<T>> LoadRecord(const fs::path& path, std::string_view className) {
  const engine::Result<std::vector<uint8_t>> bytes = ReadFileBytes(path);
  if (!bytes) return engine::Failure(bytes.Error());
  std::shared_ptr<T> record;
  try {
    record = BinarySerializer::FromByteArray<T>(*bytes);
  } catch (const std::exception& e) {
    return engine::Failure(path.filename().string() + ": Failed to deserialize. Reason: " + e.what());
  }
  // A read can also fail without throwing, by giving a null record. Callers dereference the record
  // without a test, so null must end here.
  if (!record) {
    return engine::Failure(path.filename().string() + " does not hold a " + std::string(className) + " stream");
  }
  return record;
}

// Hashes the record written out again, not the file's bytes, so a change in how ToByteArray writes
// a record changes the md5 of an untouched file.
template <class T>
std::string Md5Of(const T& record) {
  return Md5Utils::GetMD5String(BinarySerializer::ToByteArray(record));
}

// File names in `folder` that match prefix*.bytes, in natural order.
std::vector<std::string> Matching(const fs::path& folder, std::string_view prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    // The size test demands room for prefix and suffix side by side: "pack_.bytes" has 11
    // characters (5 + 6) and just passes, with nothing between the two.
    if (name.size() >= prefix.size() + kBytes.size() && name.starts_with(prefix) && name.ends_with(kBytes)) {
      names.push_back(name);
    }
  }
  // A directory iterator gives its entries in no specified order, so the order of the index rests
  // on this sort.
  std::sort(names.begin(), names.end(), NaturalLess);
  return names;
}

// General settings and at least one pack are required; locale tables are optional, and a folder
// without them gives an empty list.
engine::Result<ResourcesSettingsMd5Info> Build(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return engine::Failure(folder.string() + " is not a folder");

  ResourcesSettingsMd5Info index;
  const fs::path generalPath = folder / (std::string(kGeneralSettingsFile) + std::string(kBytes));
  if (!fs::is_regular_file(generalPath, ec)) {
    return engine::Failure("no " + generalPath.filename().string() + " in " + folder.string() +
                           ": the index needs the general settings");
  }
  const auto settings = LoadRecord<GeneralSettings>(generalPath, "GeneralSettings");
  if (!settings) return engine::Failure(settings.Error());
  index.GeneralSettings = std::make_shared<SettingsMeta>(std::string(kGeneralSettingsFile), Md5Of(**settings));

  const auto packFiles = Matching(folder, kPackFilePrefix);
  if (packFiles.empty()) {
    return engine::Failure("no pack_*.bytes in " + folder.string() + ": the index needs a pack");
  }
  index.PuzzlePackArray = MakeRecordList<PuzzlePackMeta>();
  std::set<std::string> packUIDs;
  for (const auto& file : packFiles) {
    const auto read = LoadRecord<PuzzlePackInfo>(folder / file, "PuzzlePackInfo");
    if (!read) return engine::Failure(read.Error());
    const std::shared_ptr<PuzzlePackInfo>& pack = *read;
    if (!engine::IsPlainName(pack->packUID.View())) {
      return engine::Failure(file + ": the packUID \"" + pack->packUID.Str() + "\" is not a plain name");
    }
    // insert(...).second is false when the UID is already in the set. The failure names the later
    // file in natural order: if pack_2 and pack_10 share a UID, pack_10.bytes is reported.
    if (!packUIDs.insert(pack->packUID.Str()).second) {
      return engine::Failure(file + ": the packUID " + pack->packUID.Str() + " is used by another pack file");
    }
    index.PuzzlePackArray->Add(std::make_shared<PuzzlePackMeta>(pack->packUID, Md5Of(*pack), pack->playCond));
  }

  index.LocaleSettings = MakeRecordList<SettingsMeta>();
  std::set<std::string> languages;
  for (const auto& file : Matching(folder, kLocaleFilePrefix)) {
    const auto read = LoadRecord<LocaleData>(folder / file, "LocaleData");
    if (!read) return engine::Failure(read.Error());
    const std::shared_ptr<LocaleData>& table = *read;
    const std::string name = std::string(kLocaleFilePrefix) + table->LanguageCode.Str();
    // The prefix makes `name` non-empty even when the code is empty, so emptiness is tested on the
    // code itself.
    if (table->LanguageCode.IsNoneOrEmpty() || !engine::IsPlainName(name)) {
      return engine::Failure(file + ": the language code \"" + table->LanguageCode.Str() + "\" is not a plain name");
    }
    if (!languages.insert(table->LanguageCode.Str()).second) {
      return engine::Failure(file + ": the language " + table->LanguageCode.Str() + " has another table already");
    }
    index.LocaleSettings->Add(std::make_shared<SettingsMeta>(name, Md5Of(*table)));
  }
  return index;
}

}  // namespace

// Walks both names with one cursor each, taking a whole digit run as one step and any other
// character singly. For "pack_2" and "pack_10" the first five characters match, then the run "2"
// is shorter than "10", so "pack_2" comes first. std::sort relies on this being a strict order.
bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0;
  size_t j = 0;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      size_t ei = i;
      size_t ej = j;
      while (ei < a.size() && isDigit(a[ei])) ++ei;
      while (ej < b.size() && isDigit(b[ej])) ++ej;
      // Compare by value: skip leading zeros, then the longer run is bigger, then digit by digit.
      size_t si = i;
      // Both skips stop before the last digit, so a run of zeros keeps one: "00" and "0" both
      // compare as "0".
      size_t sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // Without leading zeros, more digits means a larger number. No run is converted to an
      // integer, so its length cannot cause an overflow.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      const int c = a.compare(si, ei - si, b, sj, ej - sj);
      if (c != 0) return c < 0;
      // Equal values may still be spelled differently: "a1" goes before "a01". Without this
      // tie-break the two names would count as equivalent and their order would be left to the
      // sort.
      if (ei - i != ej - j) return ei - i < ej - j;  // fewer leading zeros first
      i = ei;
      j = ej;
    } else {
      // Plain char may be signed; comparing as unsigned puts bytes above 127 after ASCII on every
      // platform.
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  // At least one name is used up here, so the one with less left goes first. Identical names give
  // 0 < 0, false, as a strict order requires.
  return a.size() - i < b.size() - j;
}

engine::Result<ResourcesSettingsMd5Info> BuildSettingsIndex(const fs::path& folder) {
  // A folder that cannot be listed midway throws from the listing.
  try {
    return Build(folder);
  } catch (const std::exception& e) {
    return engine::Failure(std::string("cannot build the index: ") + e.what());
  }
}

engine::Status WriteSettingsIndex(const fs::path& folder) {
  auto index = BuildSettingsIndex(folder);
  if (!index) return engine::Failure(index.Error());
  const std::string json = engine::JsonSerializer::ToJson(*index);
  const fs::path path = folder / (std::string(kResultFile) + ".json");
  // Atomic, and never over something that is not a regular file.
  if (const engine::Status written = engine::WriteFileAtomically(path, std::string_view(json)); !written) {
    return engine::Failure("cannot write " + path.string() + ": " + written.Error());
  }
  return {};
}

}  // namespace game
