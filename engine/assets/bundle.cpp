#include "engine/assets/bundle.h"

#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>
#include <thread>

#include "engine/assets/template_document.h"
#include "engine/audio/audio_clip.h"
#include "engine/log/log.h"
#include "engine/platform/file_io.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace engine {

namespace {

// DOS date 1980-01-01, time 00:00: every archive entry gets it so the archive bytes follow content only.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;

void LogBundleError(std::string_view source, std::string_view why) {
  Log::Error(std::string("Asset bundle ").append(source).append(" is unreadable: ").append(why));
}

void LogAssetError(std::string_view source, std::string_view name, AssetKind kind, std::string_view why) {
  Log::Error(std::string("Asset ")
                 .append(name)
                 .append(" (")
                 .append(AssetKindName(kind))
                 .append(") in bundle ")
                 .append(source)
                 .append(": ")
                 .append(why));
}

std::optional<nlohmann::json> ParseJsonObject(const std::vector<uint8_t>& bytes) {
  auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

std::string TextOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The bytes of `file` (`size` of them) in `archive`; none, logged under `source` as `what`, when the
// archive cannot give them all or gives more.
std::optional<std::vector<uint8_t>> ReadArchiveFile(zip_t* archive, std::string_view source, const std::string& file,
                                                    uint64_t size, std::string_view what) {
  zip_file_t* handle = zip_fopen(archive, file.c_str(), 0);
  if (handle == nullptr) {
    Log::Error(std::string("Asset bundle ")
                   .append(source)
                   .append(": cannot open ")
                   .append(what)
                   .append(" (")
                   .append(zip_strerror(archive))
                   .append(")"));
    return std::nullopt;
  }
  std::vector<uint8_t> data(static_cast<size_t>(size));
  uint64_t done = 0;
  std::string problem;
  while (done < size) {
    const zip_int64_t n = zip_fread(handle, data.data() + done, size - done);
    if (n <= 0) {
      problem = "the archive gave " + std::to_string(done) + " of its " + std::to_string(size) + " bytes";
      break;
    }
    done += static_cast<uint64_t>(n);
  }
  // One more read must report the end; libzip checks the CRC there.
  uint8_t extra = 0;
  if (problem.empty()) {
    const zip_int64_t n = zip_fread(handle, &extra, 1);
    if (n > 0) problem = "it holds more than its listed " + std::to_string(size) + " bytes";
    if (n < 0) problem = "its end cannot be read";
  }
  if (!problem.empty()) {
    // libzip's own reason when it has one (a CRC error, a broken stream), else only what was seen.
    zip_error_t* zerror = zip_file_get_error(handle);
    if (zerror != nullptr && zip_error_code_zip(zerror) != ZIP_ER_OK)
      problem += ": " + std::string(zip_error_strerror(zerror));
    Log::Error(std::string("Asset bundle ")
                   .append(source)
                   .append(": ")
                   .append(what)
                   .append(" is damaged (")
                   .append(problem)
                   .append(")"));
  }
  const bool ok = problem.empty();
  zip_fclose(handle);
  if (!ok) return std::nullopt;
  return data;
}

// An archive over `bytes` (which must outlive it); null and `why` set when libzip refuses it.
zip_t* OpenArchive(const std::vector<uint8_t>& bytes, int flags, std::string& why) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, flags, &error) : nullptr;
  if (archive == nullptr) {
    why = source ? std::string("not a valid archive (").append(zip_error_strerror(&error)).append(")")
                 : zip_error_strerror(&error);
    if (source) zip_source_free(source);
  }
  zip_error_fini(&error);
  return archive;
}

// The stored bytes of the asset `entry` of `archive`, refused (logged) beyond its kind's limit.
std::optional<std::vector<uint8_t>> ReadAsset(zip_t* archive, std::string_view source, const AssetEntry& entry) {
  if (entry.size > AssetBundle::MaxAssetBytes(entry.kind)) {
    LogAssetError(source, entry.name, entry.kind,
                  "stores " + std::to_string(entry.size) + " bytes, more than the " +
                      std::to_string(AssetBundle::MaxAssetBytes(entry.kind)) + " an asset of its kind may hold");
    return std::nullopt;
  }
  return ReadArchiveFile(archive, source, entry.file, entry.size, "asset " + entry.name);
}

std::shared_ptr<Mesh> DecodeMesh(std::string_view source, const std::string& name, const std::vector<uint8_t>& bytes);

// A background decode yields to the main thread: where the two share a core (a phone's few cores, a
// busy machine) the frame is not held up by it.
void LowerThisThreadsPriority() {
#if defined(__linux__)
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);  // nice is per thread on Linux
#endif
}

// Reads a mesh document straight into its arrays (no JSON tree: a tree of numbers costs twenty times
// the text). Top-level keys other than the four arrays are skipped whatever they hold.
class MeshSax : public nlohmann::json::json_sax_t {
 public:
  std::vector<float> positions, colors, uvs;
  std::vector<int64_t> triangles;
  std::string error;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Scalar(); }
  bool number_integer(number_integer_t v) override { return Number(static_cast<double>(v), true, v); }
  bool number_unsigned(number_unsigned_t v) override {
    return Number(static_cast<double>(v), true, v > static_cast<uint64_t>(INT64_MAX) ? -1 : static_cast<int64_t>(v));
  }
  bool number_float(number_float_t v, const string_t&) override { return Number(v, false, 0); }
  bool string(string_t&) override { return Scalar(); }
  bool binary(binary_t&) override { return Scalar(); }
  bool start_object(std::size_t) override {
    ++depth_;
    if (depth_ == 1) return true;
    return InSkipped() || Fail("only numbers may be in the arrays");
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth_;
    if (depth_ == 1) return Fail("not a JSON object");
    if (depth_ == 2 && !InSkipped()) return true;
    return InSkipped() || Fail("vertices, colors and uvs must be arrays of numbers");
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ == 1) {
      target_ = name == "vertices" ? &positions : name == "colors" ? &colors : name == "uvs" ? &uvs : nullptr;
      isTriangles_ = name == "triangles";
      skipped_ = target_ == nullptr && !isTriangles_;
    }
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception&) override {
    if (error.empty()) error = "not JSON (error at byte " + std::to_string(position) + ")";
    return false;
  }

 private:
  bool InSkipped() const { return depth_ >= 2 && skipped_; }
  bool Fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }
  bool Value() {  // null: an absent array at the top, a wrong value inside one
    if (depth_ == 0) return Fail("not a JSON object");
    return depth_ == 1 || InSkipped() || Scalar();
  }
  bool Scalar() {
    if (depth_ == 0) return Fail("not a JSON object");
    if ((depth_ == 1 && skipped_) || InSkipped()) return true;
    return Fail(isTriangles_ ? "a triangle index is not an integer"
                             : "vertices, colors and uvs must be arrays of numbers");
  }
  bool Number(double d, bool integer, int64_t i) {
    if (depth_ == 0) return Fail("not a JSON object");
    if ((depth_ == 1 && skipped_) || InSkipped()) return true;
    if (depth_ == 1) return Scalar();
    if (isTriangles_) {
      if (!integer) return Fail("a triangle index is not an integer");
      if (triangles.size() >= 3 * AssetBundle::kMaxMeshVertices) return TooMany();
      triangles.push_back(i);
      return true;
    }
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return Fail("vertices, colors and uvs must be arrays of numbers");
    if (target_->size() >= 4 * AssetBundle::kMaxMeshVertices) return TooMany();
    target_->push_back(static_cast<float>(d));
    return true;
  }
  bool TooMany() {
    return Fail("more than " + std::to_string(AssetBundle::kMaxMeshVertices) + " vertices (or " +
                std::to_string(3 * AssetBundle::kMaxMeshVertices) + " triangle corners), the most a mesh may have");
  }

  int depth_ = 0;
  std::vector<float>* target_ = nullptr;
  bool isTriangles_ = false;
  bool skipped_ = false;
};

}  // namespace

// >>bundle

// What the bundle and its background decode share. A worker holds it (and the archive's bytes) until it
// ends, so the bundle may be unloaded or destroyed meanwhile.
struct AssetBundle::BackgroundMeshes {
  std::mutex mutex;
  std::condition_variable finished;                                // told whenever a mesh is done
  std::deque<std::string> queue;                                   // meshes to decode, next first
  std::string current;                                             // the mesh being decoded now (empty: none)
  std::map<std::string, std::shared_ptr<Mesh>, std::less<>> done;  // decoded, not yet taken (null: failed)
  bool running = false;                                            // a worker is on the queue
  bool broken = false;  // no worker can run (no thread, or the archive does not open): decode at once
  bool stop = false;    // the bundle was unloaded
};

uint64_t AssetBundle::MaxAssetBytes(AssetKind kind) {
  switch (kind) {
    case AssetKind::Template:
      return 24ull << 20;  // about 20,000 pieces
    case AssetKind::Mesh:
      return 32ull << 20;
    case AssetKind::Text:
    case AssetKind::Material:
    case AssetKind::Shader:
      return 16ull << 20;
    case AssetKind::Font:
      return 32ull << 20;
    case AssetKind::Sprite:
    case AssetKind::Texture:
    case AssetKind::AudioClip:
      return 64ull << 20;
  }
  return kMaxAssetBytes;
}

AssetBundle::~AssetBundle() { Unload(); }

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path) {
  // Only a regular file is read: a folder or a pipe in its place is refused, never read or waited on.
  Result<std::vector<uint8_t>> read = ReadWholeFile(path);
  if (!read.Ok()) {
    LogBundleError(path.string(), "the file cannot be read (" + read.Error() + ")");
    return nullptr;
  }
  return LoadFromMemory(std::move(*read), path.string());
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes, std::string source) {
  std::shared_ptr<AssetBundle> bundle(new AssetBundle());
  if (!bundle->Open(std::move(bytes), std::move(source))) return nullptr;
  return bundle;
}

std::shared_ptr<AssetBundleLoad> AssetBundle::LoadFromFileAsync(std::filesystem::path path) {
  return std::make_shared<AssetBundleLoad>(
      std::async(std::launch::async, [path = std::move(path)] { return LoadFromFile(path); }));
}

bool AssetBundle::Open(std::vector<uint8_t> bytes, std::string source) {
  source_ = std::move(source);
  if (bytes.empty()) {
    LogBundleError(source_, "it is empty");
    return false;
  }
  hash_ = Hash128::Of(bytes);
  bytes_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  std::string why;
  archive_ = OpenArchive(*bytes_, ZIP_RDONLY | ZIP_CHECKCONS, why);
  if (archive_ == nullptr) {
    LogBundleError(source_, why);
    bytes_.reset();
    return false;
  }

  const auto fail = [this](std::string_view reason) {
    LogBundleError(source_, reason);
    Unload();
    return false;
  };

  zip_stat_t tocStat;
  zip_stat_init(&tocStat);
  if (zip_stat(archive_, std::string(kTocFile).c_str(), 0, &tocStat) != 0) return fail("no table of contents");
  if (!(tocStat.valid & ZIP_STAT_SIZE) || tocStat.size > kMaxTocBytes) return fail("the table of contents is too big");
  const auto tocBytes =
      ReadArchiveFile(archive_, source_, std::string(kTocFile), tocStat.size, "the table of contents");
  if (!tocBytes) return fail("the table of contents cannot be read");
  const auto toc = ParseJsonObject(*tocBytes);
  if (!toc) return fail("the table of contents is not a JSON object");
  const auto format = toc->find("format");
  if (format == toc->end() || !format->is_number_integer() || format->get<int64_t>() != 1) {
    return fail("the table of contents has an unknown format");
  }
  const auto assets = toc->find("assets");
  if (assets == toc->end() || !assets->is_array()) return fail("the table of contents lists no assets");

  std::set<std::pair<AssetKind, std::string>> seen;
  for (const auto& item : *assets) {
    if (!item.is_object()) return fail("a table of contents entry is not an object");
    const auto name = item.find("name");
    const auto type = item.find("type");
    const auto file = item.find("file");
    const auto size = item.find("size");
    if (name == item.end() || !name->is_string() || type == item.end() || !type->is_string() || file == item.end() ||
        !file->is_string() || size == item.end() || !size->is_number_unsigned()) {
      return fail("a table of contents entry lacks its name, type, file or size");
    }
    AssetEntry entry;
    entry.name = name->get<std::string>();
    if (!IsPlainName(entry.name)) return fail("the asset name \"" + entry.name + "\" is not a plain name");
    const auto parsedType = ParseAssetKind(type->get_ref<const std::string&>());
    if (!parsedType) return fail("asset " + entry.name + " has the unknown type \"" + type->get<std::string>() + "\"");
    entry.kind = *parsedType;
    entry.file = file->get<std::string>();
    entry.size = size->get<uint64_t>();
    if (entry.size > kMaxAssetBytes) return fail("asset " + entry.name + " is too big");
    if (entry.file == kTocFile) return fail("asset " + entry.name + " names the table of contents as its file");
    if (!seen.emplace(entry.kind, entry.name).second) {
      return fail("asset " + entry.name + " (" + std::string(AssetKindName(entry.kind)) + ") is listed twice");
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_, entry.file.c_str(), 0, &stat) != 0) {
      return fail("asset " + entry.name + " names the file \"" + entry.file + "\" that the archive lacks");
    }
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size != entry.size) {
      return fail("asset " + entry.name + " has another size in the archive than in the table of contents");
    }
    entries_.push_back(std::move(entry));
  }
  return true;
}

const AssetEntry* AssetBundle::Find(std::string_view name, AssetKind kind) const {
  for (const auto& entry : entries_) {
    if (entry.kind == kind && entry.name == name) return &entry;
  }
  return nullptr;
}

bool AssetBundle::Contains(std::string_view name, AssetKind kind) const {
  return archive_ != nullptr && Find(name, kind) != nullptr;
}

std::vector<std::string> AssetBundle::AssetNames(AssetKind kind) const {
  std::vector<std::string> names;
  for (const auto& entry : entries_) {
    if (entry.kind == kind) names.push_back(entry.name);
  }
  return names;
}

std::optional<std::vector<uint8_t>> AssetBundle::LoadRaw(std::string_view name, AssetKind kind) {
  if (archive_ == nullptr) {
    LogAssetError(source_, name, kind, "the bundle was unloaded");
    return std::nullopt;
  }
  const AssetEntry* entry = Find(name, kind);
  if (entry == nullptr) {
    LogAssetError(source_, name, kind, "no such asset");
    return std::nullopt;
  }
  return ReadAsset(archive_, source_, *entry);
}

std::shared_ptr<void> AssetBundle::FindAsset(AssetKind kind, std::string_view name) const {
  // Look-ups decode on first use and keep the result; that cache is not part of the bundle's value.
  auto& self = const_cast<AssetBundle&>(*this);
  switch (kind) {
#define PRISMORA_ASSET_KIND_CASE(kindName, text, type) \
  case AssetKind::kindName:                            \
    return self.LoadAsset<type>(name);
    PRISMORA_ASSET_KINDS(PRISMORA_ASSET_KIND_CASE)
#undef PRISMORA_ASSET_KIND_CASE
  }
  return nullptr;
}

void AssetBundle::Unload() {
  if (archive_ != nullptr) {
    zip_discard(archive_);  // read-only: nothing to write back; frees the source too
    archive_ = nullptr;
  }
  decoded_.clear();
  bytes_.reset();
  if (background_) {
    std::lock_guard lock(background_->mutex);
    background_->stop = true;
    background_->queue.clear();
  }
  background_.reset();
}

// >>background

bool AssetBundle::DecodeMeshInBackground(std::string_view name) {
  if (archive_ == nullptr || Find(name, AssetKind::Mesh) == nullptr) return false;
  const auto& decoded = decoded_[std::type_index(typeid(Mesh))];
  if (decoded.find(name) != decoded.end()) return false;
  if (!background_) background_ = std::make_shared<BackgroundMeshes>();
  BackgroundMeshes& state = *background_;
  std::unique_lock lock(state.mutex);
  if (state.broken || state.done.find(name) != state.done.end()) return false;
  if (state.current == name) return true;
  if (const auto it = std::find(state.queue.begin(), state.queue.end(), name); it != state.queue.end()) {
    std::rotate(state.queue.begin(), it, std::next(it));  // waited for: next in line
    return true;
  }
  state.queue.emplace_back(name);
  if (state.running) return true;
  state.running = true;
  lock.unlock();
  StartBackgroundWorker();
  lock.lock();  // a runner may have finished the job already
  return !state.broken && state.done.find(name) == state.done.end();
}

void AssetBundle::StartBackgroundWorker() {
  std::map<std::string, AssetEntry, std::less<>> meshes;
  for (const AssetEntry& entry : entries_) {
    if (entry.kind == AssetKind::Mesh) meshes.emplace(entry.name, entry);
  }
  const std::shared_ptr<BackgroundMeshes> state = background_;
  const auto giveUp = [state] {
    std::lock_guard lock(state->mutex);
    state->broken = true;
    state->running = false;
    state->queue.clear();
    state->finished.notify_all();
  };
  // The worker's own copies: nothing of the bundle itself is touched off its thread.
  auto job = [state, giveUp, bytes = bytes_, source = source_, meshes = std::move(meshes)] {
    std::string why;
    zip_t* archive = OpenArchive(*bytes, ZIP_RDONLY, why);
    if (archive == nullptr) {
      LogBundleError(source, why);
      giveUp();
      return;
    }
    std::unique_lock lock(state->mutex);
    while (!state->stop && !state->queue.empty()) {
      state->current = std::move(state->queue.front());
      state->queue.pop_front();
      const AssetEntry& entry = meshes.find(state->current)->second;
      lock.unlock();
      std::shared_ptr<Mesh> mesh;
      if (auto stored = ReadAsset(archive, source, entry)) mesh = DecodeMesh(source, entry.name, *stored);
      lock.lock();
      if (!state->stop) state->done.emplace(std::move(state->current), std::move(mesh));
      state->current.clear();
      state->finished.notify_all();
    }
    state->running = false;
    lock.unlock();
    zip_discard(archive);
  };
  if (runner_) {
    runner_(std::move(job));
    return;
  }
  try {
    std::thread([job = std::move(job)] {
      LowerThisThreadsPriority();
      job();
    }).detach();
  } catch (const std::system_error& error) {
    // No thread to be had: meshes are decoded where they are asked for, as without a worker.
    Log::Warning("Asset bundle " + source_ + ": no thread to decode its meshes on (" + error.what() + ")");
    giveUp();
  }
}

std::shared_ptr<Mesh> AssetBundle::TakeBackgroundMesh(std::string_view name, bool& taken) {
  BackgroundMeshes& state = *background_;
  std::unique_lock lock(state.mutex);
  // The mesh under way is waited for: decoding it here as well would only give a second copy.
  state.finished.wait(lock, [&] { return state.current != name; });
  taken = false;
  if (const auto it = state.done.find(name); it != state.done.end()) {
    taken = true;
    std::shared_ptr<Mesh> mesh = std::move(it->second);
    state.done.erase(it);
    return mesh;
  }
  // Not reached yet (or not a mesh of this bundle): this thread decodes it, the worker leaves it out.
  if (const auto it = std::find(state.queue.begin(), state.queue.end(), name); it != state.queue.end()) {
    state.queue.erase(it);
  }
  return nullptr;
}

bool AssetBundle::IsDecodingInBackground() const {
  if (!background_) return false;
  std::lock_guard lock(background_->mutex);
  return background_->running;
}

// >>async

bool AssetBundleLoad::IsDone() {
  if (done_) return true;
  if (future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    result_ = future_.get();
    done_ = true;
  }
  return done_;
}

void AssetBundleLoad::Wait() {
  if (future_.valid()) future_.wait();
  IsDone();
}

std::shared_ptr<AssetBundle> AssetBundleLoad::Bundle() {
  IsDone();
  return result_;
}

// >>writer

bool AssetBundleWriter::Add(std::string name, AssetKind kind, std::vector<uint8_t> data) {
  if (!IsPlainName(name)) return false;
  for (const auto& entry : entries_) {
    if (entry.kind == kind && entry.name == name) return false;
  }
  AssetEntry entry;
  entry.file = std::string("assets/").append(AssetKindName(kind)).append("/").append(name);
  entry.name = std::move(name);
  entry.kind = kind;
  entry.size = data.size();
  entries_.push_back(std::move(entry));
  data_.push_back(std::move(data));
  return true;
}

bool AssetBundleWriter::Add(std::string name, AssetKind kind, std::string_view text) {
  return Add(std::move(name), kind, std::vector<uint8_t>(text.begin(), text.end()));
}

Result<std::vector<uint8_t>> AssetBundleWriter::Finish() const {
  const auto fail = [](std::string why) { return Failure(std::move(why)); };

  nlohmann::ordered_json assets = nlohmann::ordered_json::array();
  for (const auto& entry : entries_) {
    assets.push_back(
        {{"name", entry.name}, {"type", AssetKindName(entry.kind)}, {"file", entry.file}, {"size", entry.size}});
  }
  const std::string toc = nlohmann::ordered_json{{"format", 1}, {"assets", std::move(assets)}}.dump();

  zip_error_t zerror;
  zip_error_init(&zerror);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerror);
  if (target == nullptr) {
    std::string why = zip_error_strerror(&zerror);
    zip_error_fini(&zerror);
    return fail(why);
  }
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &zerror);
  if (archive == nullptr) {
    std::string why = zip_error_strerror(&zerror);
    zip_error_fini(&zerror);
    zip_source_free(target);
    return fail(why);
  }
  zip_error_fini(&zerror);
  zip_source_keep(target);

  const auto addFile = [&](const std::string& file, const void* data, size_t size, bool compress) {
    zip_source_t* source = zip_source_buffer(archive, data, size, 0);
    if (source == nullptr) return false;
    const zip_int64_t index = zip_file_add(archive, file.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      return false;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    return zip_set_file_compression(archive, i, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9) == 0 &&
           zip_file_set_dostime(archive, i, kDosTime, kDosDate, 0) == 0;
  };

  bool ok = addFile(std::string(AssetBundle::kTocFile), toc.data(), toc.size(), true);
  for (size_t i = 0; ok && i < entries_.size(); ++i) {
    const bool packed = entries_[i].kind == AssetKind::Sprite || entries_[i].kind == AssetKind::AudioClip;
    ok = addFile(entries_[i].file, data_[i].data(), data_[i].size(), !packed);
  }
  if (!ok) {
    std::string why = zip_strerror(archive);
    zip_discard(archive);
    zip_source_free(target);
    return fail(why);
  }
  if (zip_close(archive) != 0) {
    std::string why = zip_strerror(archive);
    zip_discard(archive);
    zip_source_free(target);
    return fail(why);
  }

  std::vector<uint8_t> bytes;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_source_stat(target, &stat) != 0 || zip_source_open(target) != 0) {
    zip_source_free(target);
    return fail("cannot read the written archive");
  }
  bytes.resize(static_cast<size_t>(stat.size));
  const zip_int64_t read = zip_source_read(target, bytes.data(), bytes.size());
  zip_source_close(target);
  zip_source_free(target);
  if (read < 0 || static_cast<size_t>(read) != bytes.size()) return fail("cannot read the written archive");
  return bytes;
}

// >>decoders

template <>
std::shared_ptr<TextAsset> AssetTraits<TextAsset>::Decode(AssetBundle&, const std::string& name,
                                                          std::vector<uint8_t> bytes) {
  return std::make_shared<TextAsset>(name, TextOf(bytes));
}

std::shared_ptr<TemplateSource> AssetTraits<TemplateSource>::Decode(AssetBundle&, const std::string& name,
                                                                    std::vector<uint8_t> bytes) {
  return std::make_shared<TemplateSource>(TemplateSource{name, TextOf(bytes)});
}

template <>
std::shared_ptr<Font> AssetTraits<Font>::Decode(AssetBundle& bundle, const std::string& name,
                                                std::vector<uint8_t> bytes) {
  // Kept in memory and opened from there; the content hash lets equal fonts share their glyphs.
  if (bytes.empty()) {
    LogAssetError(bundle.Source(), name, AssetKind::Font, "an empty font file");
    return nullptr;
  }
  const std::string identity = Hash128::Of(bytes).ToString();
  return Font::FromMemory(name, std::move(bytes), identity);
}

template <>
std::shared_ptr<Texture2D> AssetTraits<Texture2D>::Decode(AssetBundle& bundle, const std::string& name,
                                                          std::vector<uint8_t> bytes) {
  auto texture = Texture2D::LoadFromMemory(bytes, name);
  if (!texture) LogAssetError(bundle.Source(), name, AssetKind::Texture, "not a readable picture");
  return texture;
}

template <>
std::shared_ptr<TemplateDocument> AssetTraits<TemplateDocument>::Decode(AssetBundle& bundle, const std::string& name,
                                                                        std::vector<uint8_t> bytes) {
  auto document = TemplateDocument::Parse(TextOf(bytes), name);
  if (!document->IsReadable()) {
    LogAssetError(bundle.Source(), name, AssetKind::Template, "not a template document");
    return nullptr;
  }
  document->SetResolver(bundle.weak_from_this());
  return document;
}

template <>
std::shared_ptr<Mesh> AssetTraits<Mesh>::Decode(AssetBundle& bundle, const std::string& name,
                                                std::vector<uint8_t> bytes) {
  return DecodeMesh(bundle.Source(), name, bytes);
}

namespace {

// Touches nothing but its arguments: background decodes run it on their worker thread.
std::shared_ptr<Mesh> DecodeMesh(std::string_view source, const std::string& name, const std::vector<uint8_t>& bytes) {
  const auto fail = [&](std::string_view why) -> std::shared_ptr<Mesh> {
    LogAssetError(source, name, AssetKind::Mesh, why);
    return nullptr;
  };
  MeshSax sax;
  const bool parsed = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &sax);
  if (!parsed || !sax.error.empty()) return fail(sax.error.empty() ? "not a JSON object" : sax.error);
  const std::vector<float>* positions = &sax.positions;
  const std::vector<float>* colors = &sax.colors;
  const std::vector<float>* uvs = &sax.uvs;
  if (positions->size() % 3 != 0) return fail("the vertex array is not made of x, y, z triples");
  const size_t count = positions->size() / 3;
  if (count > AssetBundle::kMaxMeshVertices) {
    return fail("more than " + std::to_string(AssetBundle::kMaxMeshVertices) + " vertices");
  }
  if (!colors->empty() && colors->size() != count * 4) return fail("the colour array does not match the vertices");
  if (!uvs->empty() && uvs->size() != count * 2) return fail("the UV array does not match the vertices");

  std::vector<int> triangles;
  if (sax.triangles.size() % 3 != 0) return fail("the triangle array is not made of index triples");
  triangles.reserve(sax.triangles.size());
  for (const int64_t index : sax.triangles) {
    if (index < 0 || static_cast<uint64_t>(index) >= count) return fail("a triangle index is out of range");
    triangles.push_back(static_cast<int>(index));
  }

  auto mesh = std::make_shared<Mesh>(name);
  std::vector<glm::vec3> vertices(count);
  for (size_t i = 0; i < count; ++i)
    vertices[i] = {(*positions)[3 * i], (*positions)[3 * i + 1], (*positions)[3 * i + 2]};
  mesh->SetVertices(std::move(vertices));
  if (!colors->empty()) {
    std::vector<Color> c(count);
    for (size_t i = 0; i < count; ++i) {
      c[i] = {(*colors)[4 * i], (*colors)[4 * i + 1], (*colors)[4 * i + 2], (*colors)[4 * i + 3]};
    }
    mesh->SetColors(std::move(c));
  }
  if (!uvs->empty()) {
    std::vector<glm::vec2> u(count);
    for (size_t i = 0; i < count; ++i) u[i] = {(*uvs)[2 * i], (*uvs)[2 * i + 1]};
    mesh->SetUVs(std::move(u));
  }
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

}  // namespace

template <>
std::shared_ptr<Sprite> AssetTraits<Sprite>::Decode(AssetBundle& bundle, const std::string& name,
                                                    std::vector<uint8_t> bytes) {
  auto texture = Texture2D::LoadFromMemory(bytes, name);
  if (!texture) {
    LogAssetError(bundle.Source(), name, AssetKind::Sprite, "not a readable picture");
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = std::move(texture);
  sprite->name = name;
  return sprite;
}

template <>
std::shared_ptr<Shader> AssetTraits<Shader>::Decode(AssetBundle& bundle, const std::string& name,
                                                    std::vector<uint8_t> bytes) {
  const auto json = ParseJsonObject(bytes);
  const auto vertex = json ? json->find("vertex") : nlohmann::json::const_iterator();
  const auto fragment = json ? json->find("fragment") : nlohmann::json::const_iterator();
  if (!json || vertex == json->end() || !vertex->is_string() || fragment == json->end() || !fragment->is_string()) {
    LogAssetError(bundle.Source(), name, AssetKind::Shader, "needs the texts \"vertex\" and \"fragment\"");
    return nullptr;
  }
  return std::make_shared<Shader>(name, vertex->get<std::string>(), fragment->get<std::string>());
}

template <>
std::shared_ptr<Material> AssetTraits<Material>::Decode(AssetBundle& bundle, const std::string& name,
                                                        std::vector<uint8_t> bytes) {
  const auto fail = [&](std::string_view why) -> std::shared_ptr<Material> {
    LogAssetError(bundle.Source(), name, AssetKind::Material, why);
    return nullptr;
  };
  const auto json = ParseJsonObject(bytes);
  if (!json) return fail("not a JSON object");
  const auto shaderName = json->find("shader");
  if (shaderName == json->end() || !shaderName->is_string()) return fail("no shader named");
  const std::string shaderText = shaderName->get<std::string>();
  std::shared_ptr<Shader> shader =
      bundle.Contains(shaderText, AssetKind::Shader) ? bundle.LoadAsset<Shader>(shaderText) : Shader::Find(shaderText);
  if (!shader) return fail("its shader " + shaderText + " is not found");
  auto material = std::make_shared<Material>(std::move(shader), name);

  if (const auto it = json->find("renderQueue"); it != json->end()) {
    if (!it->is_number_integer()) return fail("renderQueue is not an integer");
    const int64_t queue = it->get<int64_t>();
    if (queue < -1 || queue > 100000) return fail("renderQueue is out of range");
    material->SetRenderQueue(static_cast<int>(queue));
  }
  const auto section = [&](const char* key) -> const nlohmann::json* {
    const auto it = json->find(key);
    if (it == json->end() || it->is_null()) return nullptr;
    return &*it;
  };
  if (const auto* floats = section("floats")) {
    if (!floats->is_object()) return fail("floats is not an object");
    for (const auto& [key, value] : floats->items()) {
      if (!value.is_number()) return fail("float " + key + " is not a number");
      material->SetFloat(key, value.get<float>());
    }
  }
  if (const auto* colors = section("colors")) {
    if (!colors->is_object()) return fail("colors is not an object");
    for (const auto& [key, value] : colors->items()) {
      const auto color = value.is_string() ? ParseHtmlColor(value.get<std::string>()) : std::nullopt;
      if (!color) return fail("colour " + key + " is not an HTML colour");
      material->SetColor(key, *color);
    }
  }
  if (const auto* vectors = section("vectors")) {
    if (!vectors->is_object()) return fail("vectors is not an object");
    for (const auto& [key, value] : vectors->items()) {
      if (!value.is_array() || value.size() != 4) return fail("vector " + key + " is not four numbers");
      glm::vec4 v{};
      for (int i = 0; i < 4; ++i) {
        if (!value[i].is_number()) return fail("vector " + key + " is not four numbers");
        v[i] = value[i].get<float>();
      }
      material->SetVector(key, v);
    }
  }
  if (const auto* textures = section("textures")) {
    if (!textures->is_object()) return fail("textures is not an object");
    for (const auto& [key, value] : textures->items()) {
      if (!value.is_string()) return fail("texture " + key + " does not name a sprite");
      const auto sprite = bundle.LoadAsset<Sprite>(value.get<std::string>());
      if (!sprite) return fail("texture " + key + " names a missing sprite");
      material->SetTexture(key, sprite->texture);
    }
  }
  return material;
}

template <>
std::shared_ptr<AudioClip> AssetTraits<AudioClip>::Decode(AssetBundle& bundle, const std::string& name,
                                                          std::vector<uint8_t> bytes) {
  auto clip = AudioClip::LoadFromMemory(bytes, name);
  if (!clip) LogAssetError(bundle.Source(), name, AssetKind::AudioClip, "not a readable clip");
  return clip;
}

std::shared_ptr<BundleManifest> AssetTraits<BundleManifest>::Decode(AssetBundle& bundle, const std::string& name,
                                                                    std::vector<uint8_t> bytes) {
  auto manifest = BundleManifest::FromJson(TextOf(bytes), bundle.Source() + " (" + name + ")");
  if (!manifest) return nullptr;
  return std::make_shared<BundleManifest>(std::move(*manifest));
}

}  // namespace engine
