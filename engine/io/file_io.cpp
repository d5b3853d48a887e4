/*
 * Reads and writes files through POSIX descriptors and lists folders; a failed read or write
 * returns a text that names the path. The writers get a FileDescriptor from OpenForWriting, pass
 * their bytes to WriteAll and then call Close themselves, because the destructor discards close's
 * result. WriteFileAtomically does this on a temporary file, with an fsync before the close and a
 * rename after it. The unbounded ReadWholeFile calls the bounded one, and ListFiles filters names
 * with MatchesWildcard.
 */
#include "engine/io/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {

namespace {

std::string ErrorText(std::string_view what, const std::filesystem::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

std::string TooLarge(const std::filesystem::path& path, uint64_t maxBytes) {
  return "Larger than the " + std::to_string(maxBytes) + " bytes it may have: " + path.string();
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this check a self-move would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool FileDescriptor::WriteAll(std::span<const uint8_t> bytes) const {
  const uint8_t* data = bytes.data();
  size_t size = bytes.size();
  // write may take fewer bytes than asked: of 10 bytes it may take 4, and the next round offers
  // the remaining 6. Empty input succeeds without a call.
  while (size > 0) {
    ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool FileDescriptor::WriteAll(std::string_view text) const {
  return WriteAll(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

int FileDescriptor::Close() {
  if (fd_ < 0) return 0;
  int result = ::close(fd_);
  // Forgotten even when close failed, so the destructor cannot close a number that may by then
  // belong to another file.
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

Result<FileDescriptor> OpenForWriting(const std::filesystem::path& path, int flags, unsigned mode) {
  // O_NONBLOCK while opening: a FIFO without a reader, or a device, must not hold the caller; it is
  // cleared again once the file is known to be a regular one. O_NOFOLLOW: a link planted in the name's
  // place is refused (ELOOP) rather than written through to wherever it points.
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags, mode));
  if (!file.IsOpen()) {
    if (errno == ELOOP) return engine::Failure("A symbolic link, not a regular file: " + path.string());
    if (errno == ENXIO) return engine::Failure("Not a regular file: " + path.string());  // a FIFO without reader
    return engine::Failure(ErrorText((flags & O_CREAT) ? "Cannot create" : "Cannot open", path, errno));
  }
  struct stat info {};
  // Asked of the open descriptor, not the path, so the file checked is the file written even if
  // the name changes meanwhile.
  if (::fstat(file.Get(), &info) != 0) return engine::Failure(ErrorText("Cannot open", path, errno));
  if (!S_ISREG(info.st_mode)) return engine::Failure("Not a regular file: " + path.string());
  const int status = ::fcntl(file.Get(), F_GETFL);
  // Only O_NONBLOCK is removed; F_SETFL replaces the status flags, so the others, such as
  // AppendToFile's O_APPEND, have to be passed back.
  if (status < 0 || ::fcntl(file.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
    return engine::Failure(ErrorText("Cannot open", path, errno));
  }
  return file;
}

Status AppendToFile(const std::filesystem::path& path, std::string_view text) {
  Result<FileDescriptor> file = OpenForWriting(path, O_CREAT | O_APPEND);
  if (!file) return engine::Failure(file.Error());
  if (!file->WriteAll(text)) return engine::Failure(ErrorText("Cannot write", path, errno));
  if (int error = file->Close(); error != 0) return engine::Failure(ErrorText("Cannot write", path, error));
  return {};
}

Status WriteWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  Result<FileDescriptor> file = OpenForWriting(path, O_CREAT | O_TRUNC);
  if (!file) return engine::Failure(file.Error());
  if (!file->WriteAll(bytes)) return engine::Failure(ErrorText("Cannot write", path, errno));
  if (int error = file->Close(); error != 0) return engine::Failure(ErrorText("Cannot write", path, error));
  return {};
}

Result<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  return ReadWholeFile(path, std::numeric_limits<uint64_t>::max());
}

Result<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes) {
  // O_NONBLOCK: opening a FIFO without a writer must not hang; a regular file ignores it.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) return engine::Failure(ErrorText("Cannot open", path, errno));
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) return engine::Failure(ErrorText("Cannot read", path, errno));
  if (!S_ISREG(info.st_mode)) return engine::Failure("Not a regular file: " + path.string());
  if (static_cast<uint64_t>(info.st_size) > maxBytes) return engine::Failure(TooLarge(path, maxBytes));
  std::vector<uint8_t> bytes;
  // Only a hint that saves reallocations: the loop below runs until read returns 0, whatever size
  // was reported.
  bytes.reserve(static_cast<size_t>(info.st_size));
  uint8_t buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return engine::Failure(ErrorText("Cannot read", path, errno));
    }
    if (got == 0) break;
    // bytes.size() never exceeds maxBytes here, so the subtraction cannot wrap. With a bound of
    // 100 and 90 bytes held, a read of 10 is kept and one of 11 is refused.
    if (static_cast<uint64_t>(got) > maxBytes - bytes.size()) return engine::Failure(TooLarge(path, maxBytes));
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

Status WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  struct stat info {};
  // A failed stat, as for a target that does not exist yet, is no obstacle. stat follows links,
  // whereas the rename below replaces a link itself.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return engine::Failure("Not a regular file: " + path.string());
  }

  static std::atomic<uint64_t> counter{0};
  std::filesystem::path temporary = path;
  // The process id separates processes and the counter separates calls within one, threads
  // included. Staying in the target's folder keeps the rename within one file system.
  temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  // O_EXCL refuses a name already taken. This failure returns without unlinking, since that file
  // is not ours.
  Result<FileDescriptor> opened = OpenForWriting(temporary, O_CREAT | O_EXCL);
  if (!opened) return engine::Failure(opened.Error());
  FileDescriptor file = std::move(*opened);
  auto fail = [&](std::string_view what, int error) {
    engine::Failure failure(ErrorText(what, temporary, error));
    ::unlink(temporary.c_str());
    return failure;
  };
  if (!file.WriteAll(bytes)) return fail("Cannot write", errno);
  // Must come before the rename; otherwise the new name could reach the disk ahead of the bytes it
  // stands for.
  if (::fsync(file.Get()) != 0) return fail("Cannot flush", errno);
  if (int error = file.Close(); error != 0) return fail("Cannot write", error);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("Cannot rename", errno);

  // The rename itself reaches the disk with the folder's entry.
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Best effort: the target already holds the new bytes, so a failure here is not reported.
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
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool MatchesWildcard(std::string_view name, std::string_view wildcard) {
  // Greedy match with one back-tracking point at the last '*': linear in practice, no recursion.
  size_t n = 0, w = 0, starW = std::string_view::npos, starN = 0;
  // On a mismatch the last star takes one more character and matching resumes after it. For "aab"
  // against "*ab", the star first takes nothing, 'b' fails on the second 'a', then the star takes
  // one 'a' and "ab" fits.
  while (n < name.size()) {
    if (w < wildcard.size() && (wildcard[w] == '?' || wildcard[w] == name[n])) {
      ++n;
      ++w;
    } else if (w < wildcard.size() && wildcard[w] == '*') {
      starW = w++;
      starN = n;
    } else if (starW != std::string_view::npos) {
      w = starW + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (w < wildcard.size() && wildcard[w] == '*') ++w;
  // Leftover stars may stand for nothing, but other leftovers need a character: "a" matches "a*"
  // and not "a?".
  return w == wildcard.size();
}

std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir, std::string_view wildcard) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // The error_code forms do not throw; an error while iterating ends the loop, and the names found
  // so far are returned.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    if (MatchesWildcard(it->path().filename().string(), wildcard)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace engine
