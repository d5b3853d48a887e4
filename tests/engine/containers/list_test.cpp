/*
 * Pins how List grows, counts its changes and treats its unused slots. The tests drive a list
 * through its public calls, then read Count, Capacity, Version and Slots to see the state behind
 * the elements. Version moves with calls that edit the elements, while a change of capacity leaves
 * it alone. Invalid arguments are covered by death tests, which need a build with assertions.
 */
#include "engine/containers/list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Copies the counted elements only, so free slots do not show up in comparisons.
std::vector<int> Elements(const List<int>& list) { return {list.begin(), list.end()}; }

TEST(ListTest, AddGrowsFromZeroToFourThenDoubles) {
  // Slot count after each number of adds, as the platform's list grows.
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 4},  {4, 4},   {5, 8},
                                                     {8, 8}, {9, 16}, {16, 16}, {17, 32}};
  // One list serves all rows, so the counts must ascend: the step from 5 to 8 makes three more
  // adds.
  List<int> list;
  int added = 0;
  for (const auto& [count, capacity] : expected) {
    while (added < count) list.Add(added++);
    EXPECT_EQ(list.Capacity(), capacity) << "after " << count << " adds";
    EXPECT_EQ(list.Count(), count);
    // Growing does not count as a change of its own: after 17 adds the version is 17, although the
    // slots were enlarged four times.
    EXPECT_EQ(list.Version(), count);
  }
}

TEST(ListTest, InsertIntoFullListGrowsTheSameWay) {
  List<int> list;
  list.Insert(0, 1);
  EXPECT_EQ(list.Capacity(), 4);
  // Each insert at 0 pushes the rest back, giving 4, 3, 2, 1 and filling the four slots exactly.
  for (int i = 0; i < 3; ++i) list.Insert(0, 2 + i);
  EXPECT_EQ(list.Capacity(), 4);
  // The fifth element finds no free slot, so the slots double to 8 before 9 goes in ahead of 2.
  list.Insert(2, 9);
  EXPECT_EQ(list.Capacity(), 8);
  EXPECT_EQ(Elements(list), (std::vector<int>{4, 3, 9, 2, 1}));
}

TEST(ListTest, ExplicitCapacityIsKeptUntilFullThenDoubled) {
  List<int> list(3);
  EXPECT_EQ(list.Capacity(), 3);
  // The fourth add finds 3 slots full and doubles them to 6. The jump to four slots applies when
  // starting from zero.
  for (int i = 0; i < 4; ++i) list.Add(i);
  EXPECT_EQ(list.Capacity(), 6);
}

// Each operation applied to the list {10, 20, 30} (4 slots, version 3): the version, elements and slot
// count afterwards.
struct OperationCase {
  std::string name;
  // Takes the list by reference, so the case edits the very list that is checked afterwards.
  std::function<void(List<int>&)> apply;
  int version;
  std::vector<int> elements;
  int capacity;
};

// The count follows the call, not its effect: setting an equal value still adds one. A Remove that
// finds nothing, SetCapacity and reads add none.
TEST(ListTest, VersionChangesExactlyAsOnThePlatform) {
  const std::vector<OperationCase> cases = {
      {"Add", [](List<int>& l) { l.Add(40); }, 4, {10, 20, 30, 40}, 4},
      {"Insert", [](List<int>& l) { l.Insert(1, 15); }, 4, {10, 15, 20, 30}, 4},
      {"Insert at end", [](List<int>& l) { l.Insert(3, 40); }, 4, {10, 20, 30, 40}, 4},
      {"RemoveAt", [](List<int>& l) { l.RemoveAt(0); }, 4, {20, 30}, 4},
      {"Remove found", [](List<int>& l) { EXPECT_TRUE(l.Remove(20)); }, 4, {10, 30}, 4},
      {"Remove missing", [](List<int>& l) { EXPECT_FALSE(l.Remove(99)); }, 3, {10, 20, 30}, 4},
      {"Clear", [](List<int>& l) { l.Clear(); }, 4, {}, 4},
      {"Clear twice",
       [](List<int>& l) {
         // Clearing an already empty list counts too, so the version goes from 3 to 5, and the
         // four slots are kept.
         l.Clear();
         l.Clear();
       },
       5,
       {},
       4},
      {"Set", [](List<int>& l) { l.Set(2, 33); }, 4, {10, 20, 33}, 4},
      {"Set same value", [](List<int>& l) { l.Set(0, 10); }, 4, {10, 20, 30}, 4},
      {"Sort", [](List<int>& l) { l.Sort(std::greater<int>()); }, 4, {30, 20, 10}, 4},
      {"Reverse", [](List<int>& l) { l.Reverse(); }, 4, {30, 20, 10}, 4},
      {"SetCapacity larger", [](List<int>& l) { l.SetCapacity(10); }, 3, {10, 20, 30}, 10},
      {"SetCapacity to count", [](List<int>& l) { l.SetCapacity(3); }, 3, {10, 20, 30}, 3},
      {"read only",
       [](List<int>& l) {
         EXPECT_EQ(l[1], 20);
         EXPECT_EQ(l.IndexOf(30), 2);
         EXPECT_TRUE(l.Contains(10));
       },
       3,
       {10, 20, 30},
       4},
  };
  for (const auto& c : cases) {
    // A fresh list for each case: three adds bring it to version 3 with four slots, the state the
    // expected values start from.
    List<int> list;
    list.Add(10);
    list.Add(20);
    list.Add(30);
    c.apply(list);
    EXPECT_EQ(list.Version(), c.version) << c.name;
    EXPECT_EQ(Elements(list), c.elements) << c.name;
    EXPECT_EQ(list.Capacity(), c.capacity) << c.name;
  }
}

TEST(ListTest, SortAndReverseOfShortListsStillBumpVersion) {
  List<int> empty;
  // With nothing to reorder, each call still adds one to the version, and no slots are allocated.
  empty.Sort();
  empty.Reverse();
  EXPECT_EQ(empty.Version(), 2);
  EXPECT_EQ(empty.Capacity(), 0);
}

TEST(ListTest, RemovalClearsVacatedSlots) {
  auto a = std::make_shared<int>(1);
  auto b = std::make_shared<int>(2);
  List<std::shared_ptr<int>> list;
  list.Add(a);
  list.Add(b);
  list.Add(nullptr);  // null elements are allowed
  // Shifts b to slot 0 and the null element to slot 1. Slots shows the whole array of four,
  // including the part beyond Count.
  list.RemoveAt(0);
  ASSERT_EQ(list.Slots().size(), 4u);
  EXPECT_EQ(list.Slots()[0], b);
  EXPECT_EQ(list.Slots()[1], nullptr);
  EXPECT_EQ(list.Slots()[2], nullptr);
  list.Clear();
  // A count of 1 means only the local pointer is left. A reference remaining in an unused slot
  // would keep the object alive and show here as 2.
  EXPECT_EQ(a.use_count(), 1);
  EXPECT_EQ(b.use_count(), 1);
}

TEST(ListTest, RemoveMatchesByPointerIdentityForReferences) {
  // Both point to a 5, but shared_ptr equality compares addresses, so the second pointer does not
  // match the first.
  auto a = std::make_shared<int>(5);
  auto equalValue = std::make_shared<int>(5);
  List<std::shared_ptr<int>> list;
  list.Add(a);
  EXPECT_FALSE(list.Remove(equalValue));
  EXPECT_TRUE(list.Remove(a));
  EXPECT_EQ(list.Count(), 0);
}

TEST(ListTest, FromSlotsKeepsStoredState) {
  // The arguments are the slots, the count and the version. The three trailing zeros are therefore
  // free slots, not elements.
  List<int> list = List<int>::FromSlots({7, 8, 0, 0, 0}, 2, 11);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Capacity(), 5);
  EXPECT_EQ(list.Version(), 11);
  EXPECT_EQ(Elements(list), (std::vector<int>{7, 8}));
  list.Add(9);  // fills a free slot: no growth
  EXPECT_EQ(list.Capacity(), 5);
  EXPECT_EQ(list.Version(), 12);

  // An empty slot array is valid, and its version is still taken over.
  List<int> empty = List<int>::FromSlots({}, 0, 3);
  EXPECT_EQ(empty.Capacity(), 0);
  EXPECT_EQ(empty.Version(), 3);
}

// Index and capacity errors are programmer errors: they assert (in builds with assertions).
TEST(ListDeathTest, InvalidIndicesAndStatesAssert) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are compiled out";
#else
  // This style runs the test binary anew for each death test instead of continuing in a plain
  // fork, which matters if other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  List<int> list;
  list.Add(1);
  // With one element, index 1 is already out of range for reading, Set and RemoveAt. Insert
  // accepts an index equal to the count, so its first bad index is 2.
  EXPECT_DEATH((void)list[1], "List index out of range");
  EXPECT_DEATH((void)list[-1], "List index out of range");
  EXPECT_DEATH(list.Set(1, 0), "List index out of range");
  EXPECT_DEATH(list.RemoveAt(1), "List index out of range");
  EXPECT_DEATH(list.Insert(2, 0), "List insert index out of range");
  EXPECT_DEATH(list.SetCapacity(0), "List capacity below its count");
  EXPECT_DEATH(List<int>(-1), "List capacity must not be negative");
  EXPECT_DEATH(List<int>::FromSlots({1, 2}, 3, 0), "List size outside its slot array");
  EXPECT_DEATH(List<int>::FromSlots({1, 2}, -1, 0), "List size outside its slot array");
  // The dying statements ran in child processes, so this list still has its single add.
  EXPECT_EQ(list.Version(), 1);
  EXPECT_EQ(list.Count(), 1);
#endif
}

}  // namespace
}  // namespace engine
