/*
 * Reads files through a single descriptor and reuses their bytes while the file's identity stays
 * the same. Read opens the path, takes the identity from the descriptor, looks for it under the
 * mutex and, on a miss, reads the contents without the lock, so a slow file does not hold up other
 * threads. The lock is taken again only to store the result, which callers share through a pointer
 * to const.
 */
#include "tools/served_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace game {

namespace fs = std::filesystem;

namespace {

// A file opened for reading, closed when it goes.
struct OpenedFile {
  int fd = -1;
  struct stat st {};
  ~OpenedFile() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens `path` for reading: true when opened, false when there is no such file, a failure otherwise.
engine::Result<bool> Open(const fs::path& path, OpenedFile& file) {
  // O_NOFOLLOW makes the open fail when the last path component is a symbolic link, and O_NONBLOCK
  // keeps the open of a pipe without a writer from waiting.
  file.fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file.fd < 0) {
    if (errno == ENOENT) return false;
    return engine::Failure(std::string("cannot open: ") + std::strerror(errno));
  }
  if (::fstat(file.fd, &file.st) != 0 || !S_ISREG(file.st.st_mode)) return engine::Failure("not a regular file");
  return true;
}

engine::Status ReadOpened(const OpenedFile& file, std::string& body) {
  // The size is the one seen at opening: bytes appended later are left out, and an empty file
  // skips the loop.
  body.resize(static_cast<std::size_t>(file.st.st_size));
  std::size_t done = 0;
  while (done < body.size()) {
    const ssize_t n = ::read(file.fd, body.data() + done, body.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return engine::Failure("the file shrank while it was read");
    if (n < 0) return engine::Failure(std::string("read failed: ") + std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
  return {};
}

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

}  // namespace

engine::Result<ServedFileCache::Bytes> ServedFileCache::Read(const fs::path& path) {
  OpenedFile file;
  const engine::Result<bool> opened = Open(path, file);
  if (!opened) return engine::Failure(opened.Error());
  if (!*opened) return Bytes{};
  const auto identityOf = [](const struct stat& st) {
    return Identity{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                    static_cast<unsigned long long>(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
  };
  const Identity identity = identityOf(file.st);
  const std::string key = path.string();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto it = kept_.find(key); it != kept_.end() && it->second.identity == identity) {
      return it->second.bytes;
    }
  }
  auto body = std::make_shared<std::string>();
  ENGINE_RETURN_IF_FAILED(ReadOpened(file, *body));
  Bytes bytes = body;

  // Kept only when the file is settled and did not change while it was read.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long long settleNs = std::chrono::duration_cast<std::chrono::nanoseconds>(limits_.settle).count();
  struct stat after {};
  // With the default settle of 1000 ms, a file modified 400 ms ago is served but not kept. A time
  // in the future gives a negative age and is not kept either.
  if (body->size() > limits_.fileBytes ||
      Nanoseconds(now) - std::max(identity.modifiedNs, identity.changedNs) < settleNs ||
      ::fstat(file.fd, &after) != 0 || identityOf(after) != identity) {
    return bytes;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Another thread may have stored this path meanwhile. The old size is subtracted before the
  // total is checked, so the file is not counted twice.
  if (const auto it = kept_.find(key); it != kept_.end()) {
    keptBytes_ -= it->second.bytes->size();
    kept_.erase(it);
  }
  if (keptBytes_ + body->size() > limits_.totalBytes) {
    // Callers still holding dropped bytes keep them alive through their own pointers.
    kept_.clear();
    keptBytes_ = 0;
  }
  kept_[key] = Kept{identity, bytes};
  keptBytes_ += body->size();
  return bytes;
}

}  // namespace game
