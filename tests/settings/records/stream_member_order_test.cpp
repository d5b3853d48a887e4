// The records' stream member order checked against graphs described by the .NET peer's fixtures: every
// object there lists its members in the peer's order, the inherited Name last.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "settings/records/records.h"

namespace game {
namespace {

// Visitor for Reflect: it keeps each member's name and ignores the value, so one template serves
// members of every type.
struct NameCollector {
  std::vector<std::string> names;
  template <class F>
  void operator()(const char* name, const F&) {
    names.emplace_back(name);
  }
};

// Files the member names of T under its stream class name, the same key that the fixtures give in
// "$type". T must be default-constructible, since the names are taken from an empty record.
template <class T>
void AddOrder(std::map<std::string, std::vector<std::string>>& orders) {
  NameCollector collector;
  const T record{};
  record.Reflect(collector);
  orders[std::string(T::kStreamClassName)] = collector.names;
}

// The classes are listed by hand. One that occurs in the fixtures but is left out here fails the
// test as a class without a record.
std::map<std::string, std::vector<std::string>> RecordOrders() {
  std::map<std::string, std::vector<std::string>> orders;
  AddOrder<GeneralSettings>(orders);
  AddOrder<Drag>(orders);
  AddOrder<AdSettings>(orders);
  AddOrder<MessPuzzleCurve>(orders);
  AddOrder<TutorialSettings>(orders);
  AddOrder<RandomGlareSettings>(orders);
  AddOrder<FloatTriple>(orders);
  AddOrder<StrPair>(orders);
  AddOrder<PuzzlePackInfo>(orders);
  AddOrder<PrismoraInfo>(orders);
  AddOrder<PuzzleDifficulty>(orders);
  AddOrder<PuzzleSetup>(orders);
  AddOrder<PuzzlePackMeta>(orders);
  AddOrder<LocaleData>(orders);
  AddOrder<LocaleEntry>(orders);
  AddOrder<SettingsMeta>(orders);
  return orders;
}

// Walks the whole document and notes the member names of each object that has a "$type". It needs
// ordered_json, because the plain json type sorts its keys and the order under test would be lost.
void Collect(const nlohmann::ordered_json& node, std::map<std::string, std::vector<std::string>>& seen) {
  if (node.is_object()) {
    if (node.contains("$type")) {
      std::vector<std::string> keys;
      for (const auto& [key, value] : node.items()) {
        // The type tag is not a member of the record, so it is left out of the comparison.
        if (key != "$type") keys.push_back(key);
      }
      // A class met again replaces its earlier entry, so the comparison uses the object visited
      // last.
      seen[node["$type"].get<std::string>()] = keys;
    }
    // Members are searched even when the object itself has no type, since typed objects may sit
    // deeper.
    for (const auto& [key, value] : node.items()) Collect(value, seen);
  } else if (node.is_array()) {
    for (const auto& value : node) Collect(value, seen);
  }
}

TEST(StreamMemberOrderTest, MatchesTheNetPeerFixtures) {
  const std::filesystem::path dir = std::filesystem::path(PRISMORA_FIXTURES_DIR) / "nrbf";
  std::map<std::string, std::vector<std::string>> seen;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const auto name = entry.path().filename().string();
    // Takes only names that begin with "random_" and end in ".json"; searching backwards from 0
    // matches at the start alone.
    if (name.rfind("random_", 0) != 0 || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    Collect(nlohmann::ordered_json::parse(in), seen);
    ++files;
  }
  // Stops with the folder's name when nothing matched, which is clearer than the count mismatch
  // that would follow.
  ASSERT_GT(files, 0) << "no fixtures in " << dir;

  // The loop proves that each fixture class has a record. With that known, equal sizes at the end
  // mean the two sets of classes are the same.
  const auto orders = RecordOrders();
  for (const auto& [type, members] : seen) {
    const auto it = orders.find(type);
    ASSERT_NE(it, orders.end()) << "fixture class without a record: " << type;
    EXPECT_EQ(it->second, members) << type;
  }
  // Every record class that occurs in settings streams is covered by the fixtures.
  EXPECT_EQ(seen.size(), orders.size());
}

}  // namespace
}  // namespace game
