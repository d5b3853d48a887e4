/*
 * Reads the assets tree into one ContentSet in memory, then writes the shipped folder from that
 * set. Source text comes in through ReadText, which first refuses paths leading out of the tree.
 * LoadContent fills settings, packs, locale tables, bundles, scenes and daily data in that order
 * and returns at the first failure; the daily data is matched against the packs, and the
 * cross-record checks come last because they need the others. WriteShippedContent rewrites only
 * changed files, removes leftovers of earlier builds and has the index written at the end.
 */
#include "tools/content_pipeline.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/bundle_writer.h"
#include "engine/assets/manifest.h"
#include "engine/io/file_io.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/serialization/json_serializer.h"
#include "settings/binary_serializer.h"
#include "tools/content_checks.h"
#include "tools/published_names.h"
#include "tools/settings_index.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// The rule for every input of the build: a file is read only when its real path (symbolic links
// followed) lies inside the assets tree `root`, so a link in the tree never makes the build read, and
// ship, a file from elsewhere. `shown` is the name the refusal gives.
engine::Status StaysInsideTree(const fs::path& root, const fs::path& path, const std::string& shown) {
  std::error_code ec;
  // canonical needs the root to exist; weakly_canonical below accepts a path whose end does not
  // exist, so a missing file passes this check and fails when it is read.
  const fs::path realRoot = fs::canonical(root, ec);
  if (ec) return engine::Failure(root.string() + " cannot be read: " + ec.message());
  const fs::path real = fs::weakly_canonical(path, ec);
  // Compares whole path components, and the root must be used up entirely. With the root
  // /src/assets, /src/assets/a.json passes, while /src/assets2/a.json differs at the root's last
  // component, which a plain text prefix test would let through. Both ends are given because the
  // real path can be shorter than the root.
  const auto [rootEnd, realEnd] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
  if (ec || rootEnd != realRoot.end()) {
    return engine::Failure(shown + " leads out of the assets tree (to " + real.string() + ")");
  }
  return {};
}

// The text of the input `path` of the assets tree `root`.
engine::Result<std::string> ReadText(const fs::path& root, const fs::path& path) {
  ENGINE_RETURN_IF_FAILED(StaysInsideTree(root, path, path.string()));
  const engine::Result<std::vector<uint8_t>> read = engine::ReadWholeFile(path);
  if (!read.Ok()) return engine::Failure(read.Error());
  return std::string(engine::BytesAsText(*read));
}

// Reads one JSON source into a shared record of type T. A JsonError from the parser becomes a
// Failure that starts with the file's path, so callers handle one kind of error.
template <class T>
engine::Result<std::shared_ptr<T>> ReadRecordJson(const fs::path& root, const fs::path& path) {
  const engine::Result<std::string> text = ReadText(root, path);
  if (!text) return engine::Failure(text.Error());
  try {
    return std::make_shared<T>(engine::JsonSerializer::FromJson<T>(*text));
  } catch (const engine::JsonError& e) {
    return engine::Failure(path.string() + ": " + e.what());
  }
}

// The .json files of a folder, in natural name order (none when the folder is missing).
std::vector<fs::path> JsonFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified. Sorting makes each run take the files in the same order, and
  // so name the same file when two sources clash.
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return NaturalLess(a.filename().string(), b.filename().string());
  });
  return files;
}

// `relative` resolved inside `root`; a path that is absolute or climbs out is refused, and so is one
// whose symbolic links lead out of the assets tree (`suffixes`: the files actually read, e.g. a shader's
// ".vert" and ".frag").
engine::Result<fs::path> InsideAssets(const fs::path& root, const std::string& relative, const fs::path& source,
                                      std::initializer_list<const char*> suffixes = {""}) {
  const fs::path rel(relative);
  // A backslash is refused on every platform, because only some treat it as a separator.
  bool climbs = rel.empty() || rel.is_absolute() || relative.find('\\') != std::string::npos;
  // Any ".." part is refused, even in "a/../b", which would end inside the tree.
  for (const auto& part : rel) climbs = climbs || part == "..";
  if (climbs) return engine::Failure(source.string() + ": \"" + relative + "\" is not a path inside assets/");
  // The test above sees only the text; this one follows links. For a shader "shaders/blur" it
  // looks at shaders/blur.vert and shaders/blur.frag, while the default single empty suffix checks
  // the path itself once.
  for (const char* suffix : suffixes) {
    ENGINE_RETURN_IF_FAILED(
        StaysInsideTree(root, root / (relative + suffix), source.string() + ": \"" + relative + suffix + "\""));
  }
  return root / rel;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

bool LoadsAsJson(engine::AssetBundle& bundle, const std::string& name) {
  const auto source = bundle.LoadAsset<engine::TemplateSource>(name);
  return source && !nlohmann::json::parse(source->json, nullptr, false).is_discarded();
}

// The bytes of the asset file `file` of kind `kind` as the bundle holds them: a shader's two stages in one
// JSON document, any other file as it is.
engine::Result<std::vector<uint8_t>> AssetData(const fs::path& root, engine::AssetKind kind, const fs::path& file) {
  if (kind != engine::AssetKind::Shader) {
    const engine::Result<std::string> text = ReadText(root, file);
    if (!text) return engine::Failure(text.Error());
    return Bytes(*text);
  }
  // The suffix is appended, not swapped in as an extension, matching what InsideAssets checked:
  // "ui.blur" reads ui.blur.vert.
  const engine::Result<std::string> vertex = ReadText(root, file.string() + ".vert");
  if (!vertex) return engine::Failure(vertex.Error());
  const engine::Result<std::string> fragment = ReadText(root, file.string() + ".frag");
  if (!fragment) return engine::Failure(fragment.Error());
  const nlohmann::json shader = {{"vertex", *vertex}, {"fragment", *fragment}};
  return Bytes(shader.dump());
}

// Builds one bundle in three steps: validate bundle.json, pack the listed files, then load the
// finished bytes again and open each asset. The folder's name becomes the bundle's name, so it is
// checked before anything is read.
engine::Result<BuiltBundle> BuildBundle(const fs::path& assetsDir, const fs::path& folder) {
  BuiltBundle bundle;
  bundle.name = folder.filename().string();
  const fs::path listPath = folder / "bundle.json";
  if (const engine::Status named = CheckBundleName(bundle.name); !named) {
    return engine::Failure(folder.string() + ": the bundle name " + named.Error());
  }
  const engine::Result<std::string> listText = ReadText(assetsDir, listPath);
  if (!listText) return engine::Failure(listText.Error());
  // Malformed text gives a discarded value, not an exception, so it shares one error with a
  // document lacking the assets array.
  const auto list = nlohmann::json::parse(*listText, nullptr, false);
  if (list.is_discarded() || !list.is_object() || !list.contains("assets") || !list["assets"].is_array()) {
    return engine::Failure(listPath.string() + ": needs {\"assets\": [...]}");
  }
  // When the key is absent the field keeps its default. A server-only bundle is built and checked
  // like the others; WriteShippedContent is where it is left out.
  if (list.contains("serverOnly")) {
    if (!list["serverOnly"].is_boolean()) {
      return engine::Failure(listPath.string() + ": \"serverOnly\" is true or false");
    }
    bundle.serverOnly = list["serverOnly"].get<bool>();
  }
  engine::AssetBundleWriter writer;
  for (const auto& item : list["assets"]) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("type") ||
        !item["type"].is_string() || !item.contains("file") || !item["file"].is_string()) {
      return engine::Failure(listPath.string() + ": every asset needs a name, a type and a file");
    }
    const std::string name = item["name"];
    const std::string type = item["type"];
    const auto kind = engine::ParseAssetKind(type);
    if (!kind) return engine::Failure(listPath.string() + ": asset " + name + " has the unknown type " + type);
    // A shader's "file" is the common stem of two files, so the link check must cover both stages,
    // not the stem.
    const bool isShader = *kind == engine::AssetKind::Shader;
    const engine::Result<fs::path> file = isShader ? InsideAssets(assetsDir, item["file"], listPath, {".vert", ".frag"})
                                                   : InsideAssets(assetsDir, item["file"], listPath);
    if (!file) return engine::Failure(file.Error());
    engine::Result<std::vector<uint8_t>> data = AssetData(assetsDir, *kind, *file);
    if (!data) return engine::Failure(data.Error());
    if (!writer.Add(name, *kind, std::move(*data))) {
      return engine::Failure(listPath.string() + ": asset \"" + name + "\" is not a plain name or is listed twice");
    }
  }
  auto bytes = writer.Finish();
  if (!bytes) return engine::Failure(listPath.string() + ": cannot write the bundle: " + bytes.Error());
  bundle.bytes = std::move(*bytes);
  bundle.entries = writer.Entries();

  // Read back every asset as the game will read it (its kind's decoder), so broken content fails here and
  // not on a player's device.
  auto check = engine::AssetBundle::LoadFromMemory(bundle.bytes, bundle.name);
  if (!check) return engine::Failure(listPath.string() + ": the written bundle does not read back");
  for (const auto& entry : bundle.entries) {
    // A template is checked as a JSON document only: its components are the game's, and the tool does
    // not link every one of them (the game reads templates with all of them registered).
    const bool loads = entry.kind == engine::AssetKind::Template ? LoadsAsJson(*check, entry.name)
                                                                 : check->FindAsset(entry.kind, entry.name) != nullptr;
    if (!loads) {
      return engine::Failure(listPath.string() + ": asset " + entry.name + " (" +
                             std::string(engine::AssetKindName(entry.kind)) + ") does not load");
    }
  }
  return bundle;
}

// Serialises one record into content.resources under its name plus ".bytes". Names are shared by
// all sources, so a clash is caught across kinds: a pack whose packUID is "GeneralSettings" is
// refused, since the settings were added first.
template <class T>
engine::Status AddStream(ContentSet& content, const std::string& name, const T& record, const fs::path& source) {
  if (!IsServedName(name)) {
    return engine::Failure(source.string() + ": \"" + name + "\" is not a plain name that can be served");
  }
  if (content.resources.count(name + ".bytes") != 0) {
    return engine::Failure(source.string() + ": another source also gives " + name);
  }
  try {
    content.resources[name + ".bytes"] = BinarySerializer::ToByteArray(record);
  } catch (const std::exception& e) {
    return engine::Failure(source.string() + ": cannot write the stream: " + e.what());
  }
  return {};
}

engine::Status WriteBytesIfChanged(const fs::path& path, const char* data, size_t size) {
  std::error_code ec;
  // Equal content leaves the file and its modification time alone. The size test avoids reading a
  // file that must differ; an old file that cannot be read counts as changed and is written again.
  if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == size) {
    const engine::Result<std::vector<uint8_t>> old = engine::ReadWholeFile(path);
    if (old.Ok() && old->size() == size && std::memcmp(old->data(), data, size) == 0) return {};
  }
  fs::create_directories(path.parent_path(), ec);
  // Refuses a target that exists and is not a regular file.
  if (const engine::Status written = engine::WriteFileAtomically(path, std::string_view(data, size)); !written) {
    return engine::Failure("cannot write " + path.string() + ": " + written.Error());
  }
  return {};
}

// Removes the regular files of `folder` whose names are not in `keep`.
void RemoveOthers(const fs::path& folder, const std::set<std::string>& keep) {
  // Cleanup is best effort: a folder that cannot be listed ends the loop without an error, and
  // subfolders are left in place.
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && keep.count(it->path().filename().string()) == 0) {
      // Separate from ec, which ends the loop: a file that cannot be removed must not stop the
      // rest.
      std::error_code removeError;
      fs::remove(it->path(), removeError);
    }
  }
}

// The entries of the daily source `path` read by `parse`, when the file is there (none when it is not);
// each must name a puzzle of one of the packs.
template <class Entry, class Parse>
engine::Result<std::vector<Entry>> ReadDailySource(const fs::path& assetsDir, const fs::path& path,
                                                   const ContentSet& content, Parse parse, std::string* text) {
  std::error_code ec;
  // A missing file is not an error; the result is an empty list and the caller's text is left
  // untouched.
  if (!fs::exists(path, ec)) return std::vector<Entry>();
  engine::Result<std::string> read = ReadText(assetsDir, path);
  if (!read) return engine::Failure(read.Error());
  engine::Result<std::vector<Entry>> entries = parse(*read);
  if (!entries) return engine::Failure(path.string() + ": " + entries.Error());
  for (const Entry& entry : *entries) {
    bool named = false;
    // Needs content.packs filled already. The cross-record checks have not run at this point, so a
    // pack without puzzles and a null puzzle are passed over here; CheckPuzzles is what refuses
    // the null one.
    for (const auto& info : content.packs) {
      if (info->packUID.Str() != entry.pack || !info->puzzles) continue;
      for (const auto& puzzle : *info->puzzles) named = named || (puzzle && puzzle->puzzleUID.Str() == entry.puzzle);
    }
    if (!named) {
      return engine::Failure(path.string() + ": " + entry.pack + "/" + entry.puzzle + " is not a puzzle of the packs");
    }
  }
  if (text) *text = std::move(*read);
  return entries;
}

// The daily puzzle's candidates and authored days, when the sources have them.
engine::Status LoadDaily(const fs::path& assetsDir, ContentSet& content) {
  // The candidates' original text is kept because it ships unchanged; for the authored days only
  // the parsed entries are kept, hence the nullptr below.
  auto candidates = ReadDailySource<DailyCandidate>(assetsDir, assetsDir / "daily" / "candidates.json", content,
                                                    ParseDailyCandidates, &content.dailyCandidatesJson);
  if (!candidates) return engine::Failure(candidates.Error());
  content.dailyCandidates = std::move(*candidates);
  auto authored = ReadDailySource<DailyEntry>(assetsDir, assetsDir / "daily" / "schedule.json", content,
                                              ParseAuthoredDailySchedule, nullptr);
  if (!authored) return engine::Failure(authored.Error());
  content.dailyAuthored = std::move(*authored);
  return {};
}

}  // namespace

engine::Status WriteIfChanged(const fs::path& path, const std::string& bytes) {
  return WriteBytesIfChanged(path, bytes.data(), bytes.size());
}

engine::Status WriteIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes) {
  return WriteBytesIfChanged(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

engine::Result<ContentSet> LoadContent(const fs::path& assetsDir) {
  ContentSet content;
  std::error_code ec;
  if (!fs::is_directory(assetsDir, ec)) return engine::Failure(assetsDir.string() + " is not a folder");
  // These calls act on the Shader class, not on this ContentSet, and come before the bundles,
  // whose read-back loads shader assets.
  engine::Shader::SetSearchPaths({(assetsDir / "shaders").string()});
  engine::Shader::ClearCache();

  const fs::path settingsPath = assetsDir / "settings" / "GeneralSettings.json";
  auto settings = ReadRecordJson<GeneralSettings>(assetsDir, settingsPath);
  if (!settings) return engine::Failure(settings.Error());
  content.settings = std::move(*settings);
  ENGINE_RETURN_IF_FAILED(AddStream(content, "GeneralSettings", *content.settings, settingsPath));

  for (const auto& path : JsonFiles(assetsDir / "packs")) {
    auto pack = ReadRecordJson<PuzzlePackInfo>(assetsDir, path);
    if (!pack) return engine::Failure(pack.Error());
    // The stream is named by the record's packUID, not by the file: a file first.json with the
    // packUID "pack_3" gives pack_3.bytes. AddStream also rules out two packs with one packUID,
    // which keeps packSources unambiguous.
    ENGINE_RETURN_IF_FAILED(AddStream(content, (*pack)->packUID.Str(), **pack, path));
    content.packSources[(*pack)->packUID.Str()] = path;
    content.packs.push_back(std::move(*pack));
  }
  std::sort(content.packs.begin(), content.packs.end(),
            [](const auto& a, const auto& b) { return NaturalLess(a->packUID.Str(), b->packUID.Str()); });

  for (const auto& path : JsonFiles(assetsDir / "locale")) {
    auto read = ReadRecordJson<LocaleData>(assetsDir, path);
    if (!read) return engine::Failure(read.Error());
    std::shared_ptr<LocaleData> table = std::move(*read);
    // The code names the stream, "en" giving Locale_en.bytes, and is the key of localeSources, so
    // a table cannot go without one.
    if (table->LanguageCode.IsNoneOrEmpty()) return engine::Failure(path.string() + ": the table has no LanguageCode");
    ENGINE_RETURN_IF_FAILED(AddStream(content, "Locale_" + table->LanguageCode.Str(), *table, path));
    content.localeSources[table->LanguageCode.Str()] = path;
    content.locales.push_back(std::move(table));
  }
  std::sort(content.locales.begin(), content.locales.end(),
            [](const auto& a, const auto& b) { return NaturalLess(a->LanguageCode.Str(), b->LanguageCode.Str()); });

  const fs::path bundlesDir = assetsDir / "bundles";
  if (fs::is_directory(bundlesDir, ec)) {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(bundlesDir)) {
      // A folder without bundle.json is passed over without an error.
      if (entry.is_directory() && fs::is_regular_file(entry.path() / "bundle.json")) folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders) {
      engine::Result<BuiltBundle> bundle = BuildBundle(assetsDir, folder);
      if (!bundle) return engine::Failure(bundle.Error());
      content.bundles.push_back(std::move(*bundle));
    }
  }

  // Scenes ship as their documents; the game registers them by name (engine/assets/scene_document.h).
  const fs::path scenesDir = assetsDir / "scenes";
  if (fs::is_directory(scenesDir, ec)) {
    for (const auto& entry : fs::directory_iterator(scenesDir)) {
      const std::string name = entry.path().filename().string();
      // The whole ending is tested because extension() of "menu.scene.json" is only ".json".
      if (!entry.is_regular_file() || !name.ends_with(".scene.json")) continue;
      engine::Result<std::string> text = ReadText(assetsDir, entry.path());
      if (!text) return engine::Failure(text.Error());
      content.scenes[name] = std::move(*text);
    }
  }
  ENGINE_RETURN_IF_FAILED(LoadDaily(assetsDir, content));
  ENGINE_RETURN_IF_FAILED(CheckContentRecords(content));
  return content;
}

// Writes each group (resources, bundles, scenes) before removing its leftovers, so a failed write
// returns before any old file of that group is deleted.
engine::Status WriteShippedContent(const ContentSet& content, const fs::path& outDir) {
  const fs::path resources = outDir / "resources";
  const fs::path bundles = outDir / "bundles";
  std::error_code ec;
  fs::create_directories(resources, ec);
  fs::create_directories(bundles, ec);
  if (ec) return engine::Failure("cannot create " + outDir.string() + ": " + ec.message());

  // The file named by kResultFile is not among content.resources; listing it here keeps
  // RemoveOthers from deleting it before the index step.
  std::set<std::string> keep{std::string(kResultFile) + ".json"};
  for (const auto& [name, bytes] : content.resources) {
    ENGINE_RETURN_IF_FAILED(WriteIfChanged(resources / name, bytes));
    keep.insert(name);
  }
  // Empty text means the sources have no candidates. The name then stays out of keep, and a copy
  // from an earlier build is removed below.
  if (!content.dailyCandidatesJson.empty()) {
    const std::string name = std::string(kDailyCandidatesResource) + ".json";
    ENGINE_RETURN_IF_FAILED(WriteIfChanged(resources / name, content.dailyCandidatesJson));
    keep.insert(name);
  }
  RemoveOthers(resources, keep);

  std::set<std::string> keepBundles;
  for (const auto& bundle : content.bundles) {
    // Skipped before keepBundles, so a bundle that has since become server-only also loses its
    // earlier shipped copy.
    if (bundle.serverOnly) continue;
    ENGINE_RETURN_IF_FAILED(WriteIfChanged(bundles / bundle.name, bundle.bytes));
    keepBundles.insert(bundle.name);
  }
  RemoveOthers(bundles, keepBundles);

  const fs::path scenes = outDir / "scenes";
  fs::create_directories(scenes, ec);
  std::set<std::string> keepScenes;
  for (const auto& [name, text] : content.scenes) {
    ENGINE_RETURN_IF_FAILED(WriteIfChanged(scenes / name, text));
    keepScenes.insert(name);
  }
  RemoveOthers(scenes, keepScenes);

  // Runs after the writes and the cleanup, because the index describes the folder as it then
  // stands.
  return WriteSettingsIndex(resources);
}

}  // namespace game
