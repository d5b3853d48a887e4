/*
 * Passes files between two processes through a folder. HandToInbox, on the sending side, writes a
 * full copy under a temporary name and renames it into place. FileInbox, on the receiving side,
 * scans the folder from a frame system and gives files it has not yet seen to the handler. The
 * name endings are the only agreement between the two, so the suffix written must stay the one the
 * scan skips.
 */
#include "engine/platform/file_inbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "engine/platform/data_folders.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr double kCheckSeconds = 1.0;
constexpr std::string_view kPartSuffix = ".part";

// Two 32-bit draws make one 64-bit number, printed as 16 zero-padded hex digits; the 17th char
// holds the terminator.
std::string FreshPrefix() {
  std::random_device random;
  const uint64_t value = (static_cast<uint64_t>(random()) << 32) ^ random();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

Result<fs::path> HandToInbox(const fs::path& dataFolder, const fs::path& file) {
  std::error_code ec;
  // Only a regular file: reading a FIFO or a device could wait or read forever.
  if (!fs::is_regular_file(file, ec)) return Failure(file.string() + ": not a file that can be opened");
  Result<std::vector<uint8_t>> bytes = ReadWholeFile(file, kMaxInboxFileBytes);
  if (!bytes) return Failure(bytes.Error());
  const fs::path inbox = dataFolder / kInboxFolder;
  fs::create_directories(inbox, ec);
  if (ec) return Failure(inbox.string() + ": " + ec.message());

  const fs::path target = inbox / (FreshPrefix() + "-" + file.filename().string());
  fs::path part = target;
  part += kPartSuffix;
  // O_EXCL refuses a name that already exists instead of overwriting it; 0600 keeps the copy to
  // its owner.
  Result<FileDescriptor> opened = OpenForWriting(part, O_CREAT | O_EXCL, 0600);
  if (!opened) return Failure(opened.Error());
  // The error number comes in as an argument, so it is read before unlink can change errno.
  auto fail = [&](const char* what, int error) {
    ::unlink(part.c_str());
    return Failure(std::string(what) + " " + part.string() + ": " + std::strerror(error));
  };
  if (!opened->WriteAll(std::span<const uint8_t>(*bytes))) return fail("Cannot write", errno);
  // The data is flushed before the rename, so a crash should not leave the final name on a
  // half-written file. The rename stays within one folder, so the file appears in one step.
  if (::fsync(opened->Get()) != 0) return fail("Cannot flush", errno);
  if (const int error = opened->Close(); error != 0) return fail("Cannot write", error);
  if (::rename(part.c_str(), target.c_str()) != 0) return fail("Cannot rename", errno);
  return target;
}

FileInbox::FileInbox(Engine& engine)
    : engine_(engine), system_(engine.AddSystem(FrameStage::FrameEnd, [this](Engine& e) {
        if (e.GetClock().UnscaledTime() < nextCheck_) return;
        // Set before Check, so that a handler calling SetHandler can still bring the next look
        // forward.
        nextCheck_ = e.GetClock().UnscaledTime() + kCheckSeconds;
        Check();
      })) {}

FileInbox::~FileInbox() { engine_.RemoveSystem(system_); }

void FileInbox::SetHandler(Handler handler) {
  handler_ = std::move(handler);
  seen_.clear();  // what only waited is passed now; what was passed is the handler's, and gone or going
  nextCheck_ = 0.0;
}

void FileInbox::Check() {
  const fs::path inbox = engine_.Service<DataFolders>().PersistentDataPath() / kInboxFolder;
  std::error_code ec;
  if (!fs::is_directory(inbox, ec)) return;
  // Collected before any is passed on, because a handler may remove files while the folder would
  // still be being read.
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  for (fs::directory_iterator it(inbox, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.ends_with(kPartSuffix) || name.starts_with('.')) continue;  // still being written
    std::error_code entryError;
    // is_regular_file follows links, so links need their own test. Errors here go to entryError,
    // so one vanished file does not end the scan.
    if (!it->is_regular_file(entryError) || it->is_symlink(entryError)) continue;
    if (seen_.contains(it->path())) continue;
    files.emplace_back(it->last_write_time(entryError), it->path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& [written, file] : files) {
    // Marked before the handler runs, so a file it leaves in place is not passed again at the next
    // look.
    seen_.insert(file);
    if (!handler_) {
      Log::Infof("Handed file {} waits in the inbox: nothing opens it yet", file.string());
      continue;
    }
    Log::Infof("Opening the handed file {}", file.string());
    handler_(file);
  }
}

}  // namespace engine
