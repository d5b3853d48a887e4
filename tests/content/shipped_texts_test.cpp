// The shipped locale tables, read from the built streams as the game reads them: English and Russian hold
// the same string ids, each with a real text, and together they cover every string id the game uses —
// every "SID_..." literal in the game's code and content, and the families the code builds from a prefix
// and a number or a pack UID.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "settings/records/locale_data.h"
#include "settings/records/puzzle_pack_info.h"
#include "shipped_content_support.h"

namespace {

const std::filesystem::path& kContent = shipped_test::kContent;
const std::filesystem::path kSource = PRISMORA_SOURCE_DIR;

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> ShippedTable(const std::string& code) {
  const auto table = shipped_test::ShippedStream<game::LocaleData>("Locale_" + code);
  EXPECT_TRUE(table && table->Data) << "Locale_" << code;
  std::map<std::string, std::string> texts;
  if (!table || !table->Data) return texts;
  EXPECT_EQ(table->LanguageCode.Str(), code);
  for (int i = 0; i < table->Data->Count(); ++i) {
    const auto& entry = (*table->Data)[i];
    if (!entry) {
      ADD_FAILURE() << code << ": empty entry " << i;
      continue;
    }
    EXPECT_TRUE(texts.emplace(entry->SID.Str(), entry->LString.Str()).second) << code << ": twice " << entry->SID.Str();
  }
  return texts;
}

// Every "SID_..." string literal in `text`: a quote, SID_, then letters, digits and underscores up to the
// closing quote.
void CollectSids(const std::string& text, std::set<std::string>& sids) {
  for (size_t at = text.find("\"SID_"); at != std::string::npos; at = text.find("\"SID_", at + 1)) {
    size_t end = at + 1;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
    if (end < text.size() && text[end] == '"') sids.insert(text.substr(at + 1, end - at - 1));
  }
}

// The string ids of the game: literals in the code and in the content sources. A literal that ends in "_"
// is the prefix of a family the code completes at run time; each family must be listed here with the ids
// it makes.
std::set<std::string> UsedSids() {
  std::set<std::string> literals;
  for (const char* folder :
       {"engine", "core", "puzzle", "flow", "content", "ui", "fx", "services", "app", "tools", "assets"}) {
    if (!std::filesystem::is_directory(kSource / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / folder)) {
      if (entry.path().parent_path() == kSource / "assets" / "locale") continue;  // the tables themselves
      const std::string extension = entry.path().extension().string();
      if (extension == ".cpp" || extension == ".h" || extension == ".json")
        CollectSids(ReadText(entry.path()), literals);
    }
  }

  std::set<std::string> nestedNames;  // "SID_" + the UID of each nested pack names it on its card
  for (const auto& entry : std::filesystem::directory_iterator(kContent / "resources")) {
    if (!entry.path().filename().string().starts_with("pack_")) continue;
    const auto pack = shipped_test::ShippedStream<game::PuzzlePackInfo>(entry.path().stem());
    if (pack && !pack->nestedPack.Str().empty()) nestedNames.insert("SID_" + pack->nestedPack.Str());
  }
  EXPECT_FALSE(nestedNames.empty()) << "the shipped content has a nested pack";

  auto numbered = [](const std::string& prefix, int count) {
    std::set<std::string> ids;
    for (int i = 0; i < count; ++i) ids.insert(prefix + std::to_string(i));
    return ids;
  };
  auto from1 = [](const std::string& prefix, int count) {
    std::set<std::string> ids;
    for (int i = 1; i <= count; ++i) ids.insert(prefix + std::to_string(i));
    return ids;
  };
  const std::map<std::string, std::set<std::string>> families = {
      {"SID_TUTOR_HINT_", numbered("SID_TUTOR_HINT_", 6)},      // the six tutorial screens
      {"SID_TUTOR_HINT_T_", numbered("SID_TUTOR_HINT_T_", 3)},  // titles of the three self-solving ones
      {"SID_DIFF_", numbered("SID_DIFF_", 3)},                  // easy, medium, hard
      {"SID_WEEKDAY_", from1("SID_WEEKDAY_", 7)},               // Monday .. Sunday, the daily tile's date
      {"SID_MONTH_", from1("SID_MONTH_", 12)},                  // January .. December
      {"SID_", nestedNames},
  };

  std::set<std::string> used;
  for (const auto& [prefix, ids] : families) used.insert(ids.begin(), ids.end());
  for (const std::string& literal : literals) {
    if (!literal.ends_with('_')) {
      used.insert(literal);
    } else {
      EXPECT_TRUE(families.contains(literal)) << "a string id family the test does not know: " << literal;
    }
  }
  // The ids the rest of the game asks for by name, whether or not their code is written yet.
  for (const char* sid :
       {"SID_NO_INTERNET", "SID_NO_ADS", "SID_DOWNLOAD", "SID_DOWNLOADING", "SID_UI_EXCLAMATION",
        "SID_COMPLETE_TO_PROGRESS", "SID_NOTIFICATION_0_T", "SID_NOTIFICATION_0_D", "SID_NOTIFICATION_1_T",
        "SID_NOTIFICATION_1_D", "SID_NOTIFICATION_2_T", "SID_NOTIFICATION_2_D"}) {
    used.insert(sid);
  }
  return used;
}

TEST(ShippedTexts, EnglishAndRussianHoldTheSameIdsWithRealTexts) {
  const auto en = ShippedTable("en");
  const auto ru = ShippedTable("ru");
  ASSERT_FALSE(en.empty());
  for (const auto& [sid, text] : en) {
    SCOPED_TRACE(sid);
    ASSERT_TRUE(ru.contains(sid)) << "missing in Russian";
    const std::string& russian = ru.at(sid);
    EXPECT_FALSE(text.empty());
    EXPECT_FALSE(russian.empty());
    EXPECT_NE(text, russian) << "not translated";
    EXPECT_EQ(text.find("{0}") != std::string::npos, russian.find("{0}") != std::string::npos)
        << "both texts fill the same placeholder";
  }
  for (const auto& [sid, text] : ru) EXPECT_TRUE(en.contains(sid)) << sid << " missing in English";
}

TEST(ShippedTexts, EveryIdTheGameUsesIsInBothTables) {
  const std::set<std::string> used = UsedSids();
  for (const std::string code : {"en", "ru"}) {
    const auto table = ShippedTable(code);
    for (const std::string& sid : used) EXPECT_TRUE(table.contains(sid)) << code << " has no " << sid;
  }
  // Texts with a shape the code relies on.
  for (const std::string code : {"en", "ru"}) {
    const auto table = ShippedTable(code);
    EXPECT_NE(table.at("SID_COMPLETE_TO_PROGRESS").find("{0}"), std::string::npos) << code;
    const std::string& exclamations = table.at("SID_UI_EXCLAMATION");
    const auto commas = std::count(exclamations.begin(), exclamations.end(), ',');
    EXPECT_GE(commas, 1) << code << ": several variants, split at commas";
    EXPECT_LE(commas, 5) << code << ": only the first six variants (one per voice clip) are ever shown";
  }
}

}  // namespace
