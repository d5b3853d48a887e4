/*
 * Checks that an id from SlotPool finds its value until the slot is retired, and not after the
 * slot is reused. An id pairs an index with a generation, and Retire moves the generation on. A
 * slot goes through Acquire, Retire and Release, with Erase doing the last two steps for a current
 * id.
 */
#include "engine/containers/slot_pool.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

template <typename Pool>
class SlotPoolTest : public testing::Test {};
using Pools = testing::Types<SlotPool<std::string>, SlotPool<std::string, true>>;
// Runs each typed test once for each kind of pool, so both must obey the same id rules.
TYPED_TEST_SUITE(SlotPoolTest, Pools);

TYPED_TEST(SlotPoolTest, IdsGoStaleWhenRetiredAndStaySoWhenTheSlotIsReused) {
  TypeParam pool;
  const SlotId a = pool.Acquire();
  pool[a.index] = "a";
  const SlotId b = pool.Acquire();
  pool[b.index] = "b";
  EXPECT_NE(a.index, b.index);
  ASSERT_TRUE(pool.Find(a));
  EXPECT_EQ(*pool.Find(a), "a");
  EXPECT_EQ(pool.TakenCount(), 2u);

  pool.Retire(a.index);
  EXPECT_EQ(pool.Find(a), nullptr) << "retired: no id finds it";
  EXPECT_FALSE(pool.IsCurrent(a.index));
  EXPECT_EQ(pool[a.index], "a") << "but the value stays until released";
  // A retired slot still counts as taken; it becomes free on Release.
  EXPECT_EQ(pool.TakenCount(), 2u);
  pool.Retire(a.index);  // a second retire changes nothing
  EXPECT_EQ(pool.Generation(a.index), a.generation + 1);

  pool.Release(a.index);
  EXPECT_EQ(pool.FreeCount(), 1u);
  const SlotId c = pool.Acquire();
  EXPECT_EQ(c.index, a.index) << "the slot released last is taken first";
  EXPECT_EQ(pool[c.index], "") << "a released value is reset";
  // Same index, newer generation: that difference is what keeps the old id from matching.
  EXPECT_NE(c, a);
  EXPECT_EQ(pool.Find(a), nullptr) << "the old id does not find the new value";
  EXPECT_NE(pool.Find(c), nullptr);

  EXPECT_TRUE(pool.Erase(b));
  EXPECT_FALSE(pool.Erase(b)) << "a stale id erases nothing";
  EXPECT_EQ(pool.Find(b), nullptr);
  // Only the slot reused for c is left.
  EXPECT_EQ(pool.TakenCount(), 1u);
}

TYPED_TEST(SlotPoolTest, NoneAndUnknownIdsFindNothing) {
  TypeParam pool;
  EXPECT_EQ(pool.Find(SlotId{}), nullptr);
  EXPECT_TRUE(SlotId{}.IsNone());
  const SlotId a = pool.Acquire();
  EXPECT_FALSE(a.IsNone());
  EXPECT_EQ(pool.Find({a.index, 0}), nullptr);
  EXPECT_EQ(pool.Find({a.index + 5, a.generation}), nullptr);
  EXPECT_EQ(pool.Find({a.index, a.generation + 1}), nullptr) << "a generation not yet given";
}

TEST(SlotPoolTest, StableAddressesSurviveGrowth) {
  SlotPool<std::string, true> pool;
  const SlotId first = pool.Acquire();
  std::string* value = pool.Find(first);
  // Enough further slots to make the pool grow while the pointer to the first value is held.
  for (int i = 0; i < 1000; ++i) pool.Acquire();
  EXPECT_EQ(pool.Find(first), value);
}

}  // namespace
}  // namespace engine
