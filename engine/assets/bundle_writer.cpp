/*
 * Collects assets in memory and packs them into a zip archive that opens with a JSON table of
 * contents. Add fills two parallel lists, entries_ and data_, in which one index means one asset.
 * Finish only reads them, so it builds a fresh archive on each call.
 */
#include "engine/assets/bundle_writer.h"

#include <zip.h>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// DOS date 1980-01-01, time 00:00: every archive entry gets it so the archive bytes follow content only.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;

}  // namespace

bool AssetBundleWriter::Add(std::string name, AssetKind kind, std::vector<uint8_t> data) {
  if (!IsPlainName(name)) return false;
  for (const auto& entry : entries_) {
    // The same name may be used again under another kind, because the kind is part of the stored
    // path.
    if (entry.kind == kind && entry.name == name) return false;
  }
  AssetEntry entry;
  // The path must be built before name is moved away, just as the size is taken before data is.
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
    // The text belongs to zerror, so it is copied before zip_error_fini releases it.
    std::string why = zip_error_strerror(&zerror);
    zip_error_fini(&zerror);
    zip_source_free(target);
    return fail(why);
  }
  zip_error_fini(&zerror);
  // The archive now owns target, and closing it drops that reference. The extra one keeps the
  // buffer readable afterwards and is why each later path calls zip_source_free.
  zip_source_keep(target);

  const auto addFile = [&](const std::string& file, const void* data, size_t size, bool compress) {
    // The 0 means libzip neither copies nor frees the data. It is read during zip_close, so toc
    // and data_ must stay unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, data, size, 0);
    if (source == nullptr) return false;
    const zip_int64_t index = zip_file_add(archive, file.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // Only a failed add leaves the source with us; after a successful one the archive owns it.
      zip_source_free(source);
      return false;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    return zip_set_file_compression(archive, i, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9) == 0 &&
           zip_file_set_dostime(archive, i, kDosTime, kDosDate, 0) == 0;
  };

  bool ok = addFile(std::string(AssetBundle::kTocFile), toc.data(), toc.size(), true);
  for (size_t i = 0; ok && i < entries_.size(); ++i) {
    // Sprites and audio clips are stored without deflate, their data being treated as already
    // compressed.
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
    // A failed zip_close leaves the archive open, so it still has to be discarded, after its
    // message is copied.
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
  // A short read counts as a failure, so a truncated archive is never returned.
  if (read < 0 || static_cast<size_t>(read) != bytes.size()) return fail("cannot read the written archive");
  return bytes;
}

}  // namespace engine
