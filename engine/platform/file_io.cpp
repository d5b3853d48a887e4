/*
 * Whole files are read into memory and replaced atomically, with system errors returned as text
 * that names the path. A write goes to a temporary file beside the target, which is flushed,
 * closed and then renamed over it, so a reader sees either the old content or the new. The other
 * helpers make a time stamp for file names and list a folder's files by wildcard.
 */
#include "engine/platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace engine {

namespace {

std::string ErrorText(std::string_view what, const std::filesystem::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now and reports the error close gave (a delayed write error shows here).
  int Close() {
    int result = ::close(fd_);
    // Forgotten so the destructor does not close the number again, as it may belong to another
    // file by then.
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take only part of the data, so the loop goes on from where it stopped.
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

Result<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO without a writer must not hang; a regular file ignores it.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) return engine::Failure(ErrorText("Cannot open", path, errno));
  struct stat info {};
  // Asks about the open descriptor, not the path, so the file checked is the one that is read.
  if (::fstat(file.Get(), &info) != 0) return engine::Failure(ErrorText("Cannot read", path, errno));
  if (!S_ISREG(info.st_mode)) return engine::Failure("Not a regular file: " + path.string());
  std::vector<uint8_t> bytes;
  // The size is only a hint. The loop reads until the end, so a file that grows, or one that
  // reports size 0 but has content, is still read in full.
  bytes.reserve(static_cast<size_t>(info.st_size));
  uint8_t buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return engine::Failure(ErrorText("Cannot read", path, errno));
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

Status WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  struct stat info {};
  // The rename would put a regular file in place of a device or FIFO, so those are refused. A path
  // that does not exist yet fails stat and goes on.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return engine::Failure("Not a regular file: " + path.string());
  }

  static std::atomic<uint64_t> counter{0};
  std::filesystem::path temporary = path;
  // The process id keeps processes apart and the counter keeps calls apart: the first call in
  // process 412 adds ".tmp-412-1". The file stays in the target's folder because rename cannot
  // cross file systems.
  temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (file.Get() < 0) return engine::Failure(ErrorText("Cannot create", temporary, errno));
  auto fail = [&](std::string_view what, int error) {
    engine::Failure failure(ErrorText(what, temporary, error));
    ::unlink(temporary.c_str());
    return failure;
  };
  if (!WriteAll(file.Get(), bytes.data(), bytes.size())) return fail("Cannot write", errno);
  // Flushed before the rename; otherwise a power loss could leave the new name on a file whose
  // content never reached the disk.
  if (::fsync(file.Get()) != 0) return fail("Cannot flush", errno);
  if (int error = file.Close(); error != 0) return fail("Cannot write", error);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("Cannot rename", errno);

  // The rename itself reaches the disk with the folder's entry.
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A failure here is not reported, since the new file is already in place.
  if (dir.Get() >= 0) ::fsync(dir.Get());
  return {};
}

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view text) {
  return WriteFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string FileTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // Local time to the second, in 15 characters without spaces or colons. Two calls within one
  // second give the same text.
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool MatchesWildcard(std::string_view name, std::string_view wildcard) {
  // Greedy match with one back-tracking point at the last '*': linear in practice, no recursion.
  size_t n = 0, w = 0, starW = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (w < wildcard.size() && (wildcard[w] == '?' || wildcard[w] == name[n])) {
      ++n;
      ++w;
    } else if (w < wildcard.size() && wildcard[w] == '*') {
      // The star first stands for nothing, and its place is kept for a retry.
      starW = w++;
      starN = n;
    } else if (starW != std::string_view::npos) {
      // On a mismatch the last star takes one more character. For "abcbd" against "a*bd", the "b"
      // after "a" matches but "c" is not "d", so the star grows to "bc" and the rest fits.
      w = starW + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (w < wildcard.size() && wildcard[w] == '*') ++w;
  // The whole wildcard must be used up: "log*" matches "log", but "log?" does not.
  return w == wildcard.size();
}

std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir, std::string_view wildcard) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list; an error midway ends the walk and keeps
  // what was found. Subfolders are not entered.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    if (MatchesWildcard(it->path().filename().string(), wildcard)) files.push_back(it->path());
  }
  // Directory order is unspecified, so sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace engine
