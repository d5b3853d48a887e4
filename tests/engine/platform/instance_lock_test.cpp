// One game per data folder: the lock is exclusive between holders and goes with its holder.
#include "engine/platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/testing/temp_dir.h"

namespace {

using engine::InstanceLock;

// Acquires the lock again while `first` still holds it, once from the same process and once from a
// forked child, then a third time after the scope has released it. The child reports through its
// exit code and leaves by `_exit`, so its copies of `first` and `dir` are never destructed there.
TEST(InstanceLock, ASecondHolderIsRefusedUntilTheFirstGoes) {
  engine::testing::TempDir dir;
  {
    const InstanceLock first = InstanceLock::Acquire(dir.Path());
    ASSERT_TRUE(first.IsHeld()) << first.Error();
    const InstanceLock second = InstanceLock::Acquire(dir.Path());
    EXPECT_EQ(second.GetOutcome(), InstanceLock::Outcome::HeldByAnother);
    // Another process, too.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
      _exit(InstanceLock::Acquire(dir.Path()).GetOutcome() == InstanceLock::Outcome::HeldByAnother ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_TRUE(InstanceLock::Acquire(dir.Path()).IsHeld()) << "the lock went with its holder";
  // A folder that does not exist gives its own outcome, distinct from a lock somebody holds.
  EXPECT_EQ(InstanceLock::Acquire(dir.Path() / "missing").GetOutcome(), InstanceLock::Outcome::Unavailable);
}

}  // namespace
