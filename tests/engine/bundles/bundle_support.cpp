/*
 * Builds zip archives in memory with libzip, taking names and contents as given, so tests can make
 * archives that contradict themselves.
 */
#include "bundle_support.h"

#include <zip.h>

#include <cstdlib>
#include <stdexcept>

namespace bundletest {

std::vector<uint8_t> RawArchive(const std::vector<std::pair<std::string, std::string>>& files) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("zip_open_from_source failed");
  // zip_close gives up the archive's hold on the target; this extra reference keeps the finished
  // bytes readable until zip_source_free.
  zip_source_keep(target);
  for (const auto& [name, contents] : files) {
    // The 0 leaves ownership with the caller: libzip reads the contents only in zip_close, so
    // files must live until then.
    zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("zip_file_add failed");
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
  zip_stat_t stat;
  zip_source_stat(target, &stat);
  std::vector<uint8_t> bytes(stat.size);
  zip_source_open(target);
  zip_source_read(target, bytes.data(), bytes.size());
  zip_source_close(target);
  zip_source_free(target);
  return bytes;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace bundletest
