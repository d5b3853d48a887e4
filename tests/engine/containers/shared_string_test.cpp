#include "engine/containers/shared_string.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace engine {
namespace {

TEST(SharedStringTest, NoneIsDistinctFromEmpty) {
  const SharedString none;
  const SharedString empty("");
  EXPECT_TRUE(none.IsNone());
  EXPECT_FALSE(empty.IsNone());
  // None reads as empty text, so Str cannot tell the two apart; IsNone can.
  EXPECT_EQ(none.Str(), "");
  EXPECT_EQ(none.Identity(), nullptr);
  EXPECT_NE(empty.Identity(), nullptr);
  EXPECT_FALSE(none == empty);
  EXPECT_TRUE(none == SharedString::None());
  EXPECT_TRUE(SharedString(static_cast<const char*>(nullptr)).IsNone());
  EXPECT_TRUE(none.IsNoneOrEmpty());
  EXPECT_TRUE(empty.IsNoneOrEmpty());
}

TEST(SharedStringTest, ConstructionMakesInstancesCopiesShareThem) {
  const SharedString a("pack_0");
  const SharedString b(std::string("pack_0"));
  const SharedString copy = a;  // NOLINT(performance-unnecessary-copy-initialization): the copy is tested
  EXPECT_TRUE(a == b);          // equal by value
  EXPECT_FALSE(SharedString::SameInstance(a, b));
  EXPECT_TRUE(SharedString::SameInstance(a, copy));
  EXPECT_EQ(a.Identity(), copy.Identity());
  EXPECT_NE(a.Identity(), b.Identity());
}

TEST(SharedStringTest, ComparisonIsOrdinal) {
  EXPECT_FALSE(SharedString("a") == SharedString("A"));
  EXPECT_TRUE(SharedString("B") < SharedString("a"));  // by byte value, not culture
  EXPECT_TRUE(SharedString() < SharedString(""));      // none orders first
  std::map<SharedString, int> byValue;
  byValue[SharedString("x")] = 1;
  // A separate instance with equal text reaches the same key and overwrites the 1.
  byValue[SharedString("x")] = 2;
  EXPECT_EQ(byValue.size(), 1u);
}

}  // namespace
}  // namespace engine
