// InstanceLock: one game per data folder.
//
// Two games on one data folder would each write the player's records from their own view of them, so
// the game takes an exclusive lock on its persistent data folder at start and holds it for the life of
// the process (flock(2) on the folder itself, opened read-only: a read-only folder is locked as well,
// and nothing is left behind; the system drops the lock when the process ends, however it ends). A
// second start on the same folder finds the lock held and says that the game is already running.
//
// A folder that cannot be opened (it could not be created) cannot be locked: `Acquire` reports that
// apart from "held by another", and the game goes on without the lock (the store then reports its own
// problem to the player).
#pragma once

#include <filesystem>
#include <string>

#include "engine/io/file_io.h"

namespace engine {

class InstanceLock {
 public:
  enum class Outcome { Held, HeldByAnother, Unavailable };

  // Tries to take the lock of `folder` without waiting.
  static InstanceLock Acquire(const std::filesystem::path& folder);

  Outcome GetOutcome() const { return outcome_; }
  bool IsHeld() const { return outcome_ == Outcome::Held; }
  // Why the lock is not held ("" when it is).
  const std::string& Error() const { return error_; }

 private:
  FileDescriptor folder_;
  Outcome outcome_ = Outcome::Unavailable;
  std::string error_;
};

}  // namespace engine
