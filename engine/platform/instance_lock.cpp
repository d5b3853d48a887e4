/*
 * Takes an exclusive flock on an opened folder without waiting; the returned object keeps the
 * descriptor and with it the lock, and a failure comes back as an outcome and a text.
 */
#include "engine/platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

namespace engine {

InstanceLock InstanceLock::Acquire(const std::filesystem::path& folder) {
  InstanceLock lock;
  lock.folder_ = FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!lock.folder_.IsOpen()) {
    lock.error_ = "cannot open " + folder.string() + ": " + std::strerror(errno);
    return lock;
  }
  while (::flock(lock.folder_.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Copied at once: building the error text may change errno.
    const int error = errno;
    lock.outcome_ = error == EWOULDBLOCK ? Outcome::HeldByAnother : Outcome::Unavailable;
    lock.error_ = error == EWOULDBLOCK ? "another game holds " + folder.string()
                                       : "cannot lock " + folder.string() + ": " + std::strerror(error);
    // Closes the folder, so a failed attempt keeps no descriptor.
    lock.folder_ = FileDescriptor();
    return lock;
  }
  lock.outcome_ = Outcome::Held;
  return lock;
}

}  // namespace engine
