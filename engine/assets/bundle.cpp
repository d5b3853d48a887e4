/*
 * Turns the bytes of a zip archive into a checked list of assets and serves single assets from it
 * by name and kind. Blocking and worker-thread opening both end in Open, which accepts a table of
 * contents only where it agrees with the archive. Later requests look up an entry in that list,
 * read its bytes and, for typed objects, go through the cache in LoadAsset. A null archive_ marks
 * the bundle as unloaded.
 */
#include "engine/assets/bundle.h"

#include <zip.h>

#include <future>
#include <set>

#include "engine/assets/bundle_archive.h"
#include "engine/assets/bundle_decoders.h"
#include "engine/assets/template_document.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/worker_jobs.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace engine {

using bundle_archive::LogAssetError;
using bundle_archive::LogBundleError;
using bundle_archive::OpenArchive;
using bundle_archive::ReadArchiveFile;
using bundle_archive::ReadAsset;
using bundle_decoders::ParseJsonObject;

// ReadAsset applies this limit when an asset is read, while Open checks only kMaxAssetBytes. A
// mesh of 40 MB therefore does not stop the bundle from opening; only reading that mesh fails.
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
  // The constructor is private, which rules out make_shared. When Open fails, dropping this only
  // reference destroys the bundle.
  std::shared_ptr<AssetBundle> bundle(new AssetBundle());
  if (!bundle->Open(std::move(bytes), std::move(source))) return nullptr;
  return bundle;
}

std::shared_ptr<AssetBundleLoad> AssetBundle::LoadFromFileAsync(std::filesystem::path path) {
  // Shared with the job, so the promise lives until the job has set it, even though this function
  // returns earlier.
  auto promise = std::make_shared<std::promise<std::shared_ptr<AssetBundle>>>();
  auto load = std::make_shared<AssetBundleLoad>(promise->get_future());
  WorkerJobs::Start([promise, path = std::move(path)] {
    try {
      promise->set_value(LoadFromFile(path));
    } catch (...) {
      // The stored exception makes the future ready; future_.get() in IsDone then rethrows it on
      // the polling thread.
      promise->set_exception(std::current_exception());
    }
    return false;
  });
  return load;
}

bool AssetBundle::Open(std::vector<uint8_t> bytes, std::string source) {
  source_ = std::move(source);
  if (bytes.empty()) {
    LogBundleError(source_, "it is empty");
    return false;
  }
  // The bytes reach their final place before the archive is opened, because libzip reads from this
  // buffer without copying it.
  bytes_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  Result<zip_t*> opened = OpenArchive(*bytes_, ZIP_RDONLY | ZIP_CHECKCONS);
  if (!opened) {
    LogBundleError(source_, opened.Error());
    bytes_.reset();
    return false;
  }
  archive_ = *opened;

  // Usable only once archive_ is set. It returns false so that each check below can log, clean up
  // and leave in one statement.
  const auto fail = [this](std::string_view reason) {
    LogBundleError(source_, reason);
    Unload();
    return false;
  };

  zip_stat_t tocStat;
  zip_stat_init(&tocStat);
  if (zip_stat(archive_, std::string(kTocFile).c_str(), 0, &tocStat) != 0) return fail("no table of contents");
  // Checked before the read, since ReadArchiveFile allocates the whole stated size up front.
  if (!(tocStat.valid & ZIP_STAT_SIZE) || tocStat.size > kMaxTocBytes) return fail("the table of contents is too big");
  const auto tocBytes =
      ReadArchiveFile(archive_, source_, std::string(kTocFile), tocStat.size, "the table of contents");
  if (!tocBytes) return fail("the table of contents cannot be read");
  const auto toc = ParseJsonObject(*tocBytes);
  if (!toc) return fail("the table of contents is not a JSON object");
  const auto format = toc->find("format");
  // The type test comes before the conversion, so a format of "1" or 1.0 is refused here just as 2
  // is.
  if (format == toc->end() || !format->is_number_integer() || format->get<int64_t>() != 1) {
    return fail("the table of contents has an unknown format");
  }
  const auto assets = toc->find("assets");
  if (assets == toc->end() || !assets->is_array()) return fail("the table of contents lists no assets");

  // Keyed by kind and name together: a mesh and a texture may both be called "rock", but a second
  // mesh "rock" fails the bundle.
  std::set<std::pair<AssetKind, std::string>> seen;
  for (const auto& item : *assets) {
    if (!item.is_object()) return fail("a table of contents entry is not an object");
    const auto name = item.find("name");
    const auto type = item.find("type");
    const auto file = item.find("file");
    const auto size = item.find("size");
    // Each end() test must precede the use of its iterator. A size of -1 or 1.5 is not an unsigned
    // number and is refused.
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
    // The size field means something only when its valid bit is set. Equality here lets later
    // reads size their buffer from entry.size.
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size != entry.size) {
      return fail("asset " + entry.name + " has another size in the archive than in the table of contents");
    }
    // The entry is moved from, so this stays the last step. Nothing changes entries_ after Open,
    // which keeps the pointers given out by Find valid for the bundle's life.
    entries_.push_back(std::move(entry));
  }
  return true;
}

// A linear scan with at most one match, as Open refuses duplicates. Unload keeps entries_, so an
// entry is still found afterwards; callers that need the archive must test archive_ themselves.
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

// Not cached: each call reads and unpacks the asset again. The unloaded case is tested first,
// because Find would still succeed then and the archive handle would be null.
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
// Makes one case per row of the asset-kind table, so a new row is covered without an edit here.
// The result loses its static type; the caller has to cast it back to the type that belongs to the
// kind.
#define PRISMORA_ASSET_KIND_CASE(kindName, text, type) \
  case AssetKind::kindName:                            \
    return self.LoadAsset<type>(name);
    PRISMORA_ASSET_KINDS(PRISMORA_ASSET_KIND_CASE)
#undef PRISMORA_ASSET_KIND_CASE
  }
  return nullptr;
}

// The archive goes before bytes_ because it reads from that buffer. A background worker holds its
// own reference to the bytes and its own handle, so neither is pulled from under it.
void AssetBundle::Unload() {
  if (archive_ != nullptr) {
    zip_discard(archive_);  // read-only: nothing to write back; frees the source too
    archive_ = nullptr;
  }
  decoded_.clear();
  bytes_.reset();
  StopBackgroundDecode();
}

// ---- async ----

bool AssetBundleLoad::IsDone() {
  // get() may be called only once, as it leaves the future invalid; done_ and result_ answer every
  // later call.
  if (done_) return true;
  if (future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    result_ = future_.get();
    done_ = true;
  }
  return done_;
}

AssetBundleLoad::~AssetBundleLoad() { Wait(); }

void AssetBundleLoad::Wait() {
  // Without threads the load is a queued job: it runs here.
  WorkerJobs::RunUntil(
      [this] { return !future_.valid() || future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  // The future is invalid once IsDone has taken its result, and waiting on it then would be
  // undefined.
  if (future_.valid()) future_.wait();
  IsDone();
}

// Polls by itself, so no earlier IsDone call is needed. Null can mean still opening or failed;
// IsDone tells the two apart.
std::shared_ptr<AssetBundle> AssetBundleLoad::Bundle() {
  IsDone();
  return result_;
}

}  // namespace engine
