/*
 * Parses small JSON texts with JsonWrapper::FromJson and checks the result, which is either the
 * list of records under "Items" or an error message. Success is asserted before the records are
 * read, and failure before the message is, so a wrong outcome ends the test there.
 */
#include "settings/json_wrapper.h"

#include <gtest/gtest.h>

#include "settings/records/puzzle_pack_meta.h"
#include "settings/records/settings_meta.h"

namespace game {
namespace {

TEST(JsonWrapperTest, ReadsTheItemsOfTheEnvelope) {
  const auto metas = JsonWrapper::FromJson<PuzzlePackMeta>(
      R"({"Items":[{"packUID":"pack_0","md5":"0cc175b9c0f1b6a831c399e269772661","condition":1},)"
      R"({"packUID":"pack_1","condition":2,"size":10},null]})");
  ASSERT_TRUE(metas) << metas.Error();
  ASSERT_EQ(metas->size(), 3u);
  EXPECT_EQ((*metas)[0]->packUID, "pack_0");
  EXPECT_EQ((*metas)[0]->md5, "0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ((*metas)[1]->condition, PuzzlePlayConditions::ADS);
  EXPECT_TRUE((*metas)[1]->md5.IsNone());  // missing member keeps its constructor value
  // A null element keeps its place as a null pointer, so positions still match the JSON, and code
  // walking the list has to expect one.
  EXPECT_EQ((*metas)[2], nullptr);
}

// A bare array is refused on its own, as the error texts of EnvelopeCases show, so the caller has
// to put it inside an Items object first.
TEST(JsonWrapperTest, BareArrayWrappedByTheCaller) {
  const std::string array = R"([{"name":"Locale_en","md5":"x"}])";
  const auto metas = JsonWrapper::FromJson<SettingsMeta>("{\"Items\":" + array + "}");
  ASSERT_TRUE(metas) << metas.Error();
  ASSERT_EQ(metas->size(), 1u);
  EXPECT_EQ((*metas)[0]->name, "Locale_en");
}

TEST(JsonWrapperTest, EnvelopeCases) {
  const auto empty = JsonWrapper::FromJson<SettingsMeta>(R"({"Items":[]})");
  ASSERT_TRUE(empty) << empty.Error();
  EXPECT_TRUE(empty->empty());
  // No list: the failure says so. Keys are case-sensitive.
  for (const char* json : {R"({"items":[{}]})", "{}", R"({"Items":null})"}) {
    const auto none = JsonWrapper::FromJson<SettingsMeta>(json);
    ASSERT_FALSE(none) << json;
    EXPECT_EQ(none.Error(), JsonWrapper::kNoItems) << json;
  }

  // Text the parser refuses: its message, nothing thrown.
  const char* errors[] = {
      "", "not json", R"({"Items":[)", R"([{"name":"a"}])", R"({"Items":{}})", R"({"Items":[{"name":5}]})"};
  // The last two texts are well-formed JSON with the wrong type inside: an object in place of the
  // list, and a number in place of a string.
  for (const char* json : errors) {
    const auto refused = JsonWrapper::FromJson<SettingsMeta>(json);
    ASSERT_FALSE(refused) << json;
    EXPECT_TRUE(refused.Error().starts_with("Invalid JSON") || refused.Error().starts_with("JSON member")) << json;
  }
}

}  // namespace
}  // namespace game
