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
  ASSERT_TRUE(metas.has_value());
  ASSERT_EQ(metas->size(), 3u);
  EXPECT_EQ((*metas)[0]->packUID, "pack_0");
  EXPECT_EQ((*metas)[0]->md5, "0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ((*metas)[1]->condition, PuzzlePlayConditions::ADS);
  EXPECT_TRUE((*metas)[1]->md5.IsNone());  // missing member keeps its constructor value
  EXPECT_EQ((*metas)[2], nullptr);
}

TEST(JsonWrapperTest, BareArrayWrappedByTheCaller) {
  const std::string array = R"([{"name":"Locale_en","md5":"x"}])";
  const auto metas = JsonWrapper::FromJson<SettingsMeta>("{\"Items\":" + array + "}");
  ASSERT_TRUE(metas.has_value());
  ASSERT_EQ(metas->size(), 1u);
  EXPECT_EQ((*metas)[0]->name, "Locale_en");
}

TEST(JsonWrapperTest, EnvelopeCases) {
  const auto empty = JsonWrapper::FromJson<SettingsMeta>(R"({"Items":[]})");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(JsonWrapper::FromJson<SettingsMeta>(R"({"items":[{}]})").has_value());  // keys are case-sensitive
  EXPECT_FALSE(JsonWrapper::FromJson<SettingsMeta>("{}").has_value());
  EXPECT_FALSE(JsonWrapper::FromJson<SettingsMeta>(R"({"Items":null})").has_value());

  const char* errors[] = {
      "", "not json", R"({"Items":[)", R"([{"name":"a"}])", R"({"Items":{}})", R"({"Items":[{"name":5}]})"};
  for (const char* json : errors) {
    EXPECT_THROW(JsonWrapper::FromJson<SettingsMeta>(json), engine::JsonError) << json;
  }
}

}  // namespace
}  // namespace game
