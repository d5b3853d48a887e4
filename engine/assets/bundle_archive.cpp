/*
 * Opens zip archives held in memory, reads whole files out of them and words the error messages
 * for bundles. An asset read passes from ReadAsset, which applies the limit of the asset's kind,
 * to ReadArchiveFile, which insists on exactly the expected number of bytes. No state is kept
 * here: the caller owns the archive handle and the buffer beneath it. OpenArchive returns its
 * reason for the caller to log, whereas the read functions log their own failures.
 */
#include "engine/assets/bundle_archive.h"

#include <zip.h>

#include "engine/assets/bundle.h"
#include "engine/log/log.h"

namespace engine::bundle_archive {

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

Result<zip_t*> OpenArchive(const std::vector<uint8_t>& bytes, int flags) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer, which stays the caller's.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, flags, &error) : nullptr;
  if (archive != nullptr) {
    zip_error_fini(&error);
    return archive;
  }
  // The message text belongs to the error object, so it is copied before zip_error_fini.
  std::string why = source ? std::string("not a valid archive (").append(zip_error_strerror(&error)).append(")")
                           : std::string(zip_error_strerror(&error));
  // A successful open hands the source to the archive; after a failed one it is still ours to
  // free.
  if (source) zip_source_free(source);
  zip_error_fini(&error);
  return Failure(std::move(why));
}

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
  // Allocated in full before reading, so callers bound size first: Open by kMaxTocBytes, ReadAsset
  // by the kind's limit.
  std::vector<uint8_t> data(static_cast<size_t>(size));
  uint64_t done = 0;
  std::string problem;
  // One read may give less than asked: 100 bytes can arrive as 60 and then 40. A result of 0 means
  // an early end and a negative one an error; both stop the loop, which could not advance.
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
  // Closed only now, because the error examined above belongs to this handle.
  zip_fclose(handle);
  if (!ok) return std::nullopt;
  return data;
}

std::optional<std::vector<uint8_t>> ReadAsset(zip_t* archive, std::string_view source, const AssetEntry& entry) {
  // The limit itself is allowed: a mesh of exactly 33554432 bytes is read, one byte more is
  // refused before anything is allocated for it.
  if (entry.size > AssetBundle::MaxAssetBytes(entry.kind)) {
    LogAssetError(source, entry.name, entry.kind,
                  "stores " + std::to_string(entry.size) + " bytes, more than the " +
                      std::to_string(AssetBundle::MaxAssetBytes(entry.kind)) + " an asset of its kind may hold");
    return std::nullopt;
  }
  return ReadArchiveFile(archive, source, entry.file, entry.size, "asset " + entry.name);
}

}  // namespace engine::bundle_archive
