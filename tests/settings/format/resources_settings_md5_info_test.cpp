// The settings index as it is shipped: JSON written by the index builder and read back by the game.
#include "settings/resources_settings_md5_info.h"

#include <gtest/gtest.h>

#include "engine/serialization/json_serializer.h"

namespace game {
namespace {

using engine::JsonSerializer;

// The whole text is compared, so member order counts as well as values: GeneralSettings, the
// packs, then the locales. An enumeration is written as its number, here FREE as 1.
TEST(ResourcesSettingsMd5InfoTest, JsonShape) {
  ResourcesSettingsMd5Info index;
  index.GeneralSettings = std::make_shared<SettingsMeta>("GeneralSettings", "d41d8cd98f00b204e9800998ecf8427e");
  // The list is created before the first Add, since the member is a pointer that can be null, as
  // EmptyIndex shows.
  index.PuzzlePackArray = MakeRecordList<PuzzlePackMeta>();
  index.PuzzlePackArray->Add(
      std::make_shared<PuzzlePackMeta>("pack_0", "900150983cd24fb0d6963f7d28e17f72", PuzzlePlayConditions::FREE));
  index.LocaleSettings = MakeRecordList<SettingsMeta>();
  index.LocaleSettings->Add(std::make_shared<SettingsMeta>("Locale_en", "0cc175b9c0f1b6a831c399e269772661"));
  index.LocaleSettings->Add(std::make_shared<SettingsMeta>("Locale_ru", "c3fcd3d76192e4007dfb496cca67e13b"));
  const std::string json = JsonSerializer::ToJson(index);
  EXPECT_EQ(json, R"({"GeneralSettings":{"name":"GeneralSettings","md5":"d41d8cd98f00b204e9800998ecf8427e"},)"
                  R"("PuzzlePackArray":[{"packUID":"pack_0","md5":"900150983cd24fb0d6963f7d28e17f72","condition":1}],)"
                  R"("LocaleSettings":[{"name":"Locale_en","md5":"0cc175b9c0f1b6a831c399e269772661"},)"
                  R"({"name":"Locale_ru","md5":"c3fcd3d76192e4007dfb496cca67e13b"}]})");

  const auto back = JsonSerializer::FromJson<ResourcesSettingsMd5Info>(json);
  EXPECT_EQ(back.GeneralSettings->md5, "d41d8cd98f00b204e9800998ecf8427e");
  // Stops the test if the count is wrong, so that index 1 below is not read from a shorter list.
  ASSERT_EQ(back.LocaleSettings->Count(), 2);
  EXPECT_EQ((*back.LocaleSettings)[1]->name, "Locale_ru");
  EXPECT_EQ((*back.PuzzlePackArray)[0]->condition, PuzzlePlayConditions::FREE);
  // Writing the parsed index again must give the same text, which also covers the fields not
  // compared one by one above.
  EXPECT_EQ(JsonSerializer::ToJson(back), json);
}

TEST(ResourcesSettingsMd5InfoTest, EmptyIndex) {
  EXPECT_EQ(JsonSerializer::ToJson(ResourcesSettingsMd5Info{}),
            R"({"GeneralSettings":{"name":"","md5":""},"PuzzlePackArray":[],"LocaleSettings":[]})");
  // Absent members come back as null pointers, not as the blank record and empty lists written
  // above, so code that reads an index must check them before use.
  const auto index = JsonSerializer::FromJson<ResourcesSettingsMd5Info>("{}");
  EXPECT_EQ(index.GeneralSettings, nullptr);
  EXPECT_EQ(index.PuzzlePackArray, nullptr);
}

}  // namespace
}  // namespace game
