/*
 * Checks the JSON serializer through small local record types that name their members to a
 * visitor, one call per member. The same visit serves both directions: ToJson walks it to write
 * text, and FromJson walks it to look members up by name in parsed text. The tests cover exact
 * output, round trips at the limits of the number types, absent and null members, overwriting an
 * existing record, and finally the input and text that must end in a JsonError.
 */
#include "engine/serialization/json_serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace engine {
namespace {

// Test-only types: the serializer knows only the Reflect protocol.
enum class Mode : uint8_t { OFF = 0, ON = 1, AUTO = 7 };

struct Leaf {
  int32_t count = 3;  // a constructor value that reading must keep when the member is missing
  SharedString label;

  template <class V>
  void Reflect(V& v) {
    v("count", count);
    v("label", label);
  }
  template <class V>
  void Reflect(V& v) const {
    v("count", count);
    v("label", label);
  }
};

struct Node {
  bool flag = false;
  uint8_t small = 0;
  uint16_t medium = 0;
  uint32_t large = 0;
  int64_t wide = 0;
  float ratio = 0.5f;
  Mode mode = Mode::OFF;
  SharedString text;
  std::shared_ptr<Leaf> leaf;
  std::shared_ptr<List<std::shared_ptr<Leaf>>> leaves;
  std::shared_ptr<List<SharedString>> words;

  template <class V>
  void Reflect(V& v) {
    // Both overloads go through Members, so reading and writing cannot differ in names or order.
    Members(*this, v);
  }
  template <class V>
  void Reflect(V& v) const {
    Members(*this, v);
  }
  // S is Node or const Node, which lets one list serve visitors that fill the members and visitors
  // that only read them.
  template <class S, class V>
  static void Members(S& s, V& v) {
    // The order of these calls is the order in the JSON text, so kDefaultNodeJson has to change
    // with it.
    v("flag", s.flag);
    v("small", s.small);
    v("medium", s.medium);
    v("large", s.large);
    v("wide", s.wide);
    v("ratio", s.ratio);
    v("mode", s.mode);
    v("text", s.text);
    v("leaf", s.leaf);
    v("leaves", s.leaves);
    v("words", s.words);
  }
};

// A type whose JSON order differs from its stream order.
struct Derived {
  SharedString Name;
  int32_t own = 0;
  template <class V>
  void Reflect(V& v) const {
    v("own", own);
    v("Name", Name);
  }
  template <class V>
  void Reflect(V& v) {
    v("own", own);
    v("Name", Name);
  }
  template <class V>
  void ReflectJson(V& v) const {
    v("Name", Name);
    v("own", own);
  }
  template <class V>
  void ReflectJson(V& v) {
    v("Name", Name);
    v("own", own);
  }
};

constexpr const char* kDefaultNodeJson =
    R"({"flag":false,"small":0,"medium":0,"large":0,"wide":0,"ratio":0.5,"mode":0,"text":"",)"
    R"("leaf":{"count":3,"label":""},"leaves":[],"words":[]})";

TEST(JsonSerializerTest, WritesMembersInOrderWithoutWhiteSpace) {
  // None string -> "", none list -> [], none record -> a default-constructed record.
  EXPECT_EQ(JsonSerializer::ToJson(Node{}), kDefaultNodeJson);

  Node node;
  node.flag = true;
  node.small = 255;
  node.medium = 65535;
  node.large = 4294967295u;
  // Through a double this would come out as -9007199254740992.
  node.wide = -9007199254740993;  // not representable as a double: must stay exact
  node.ratio = 0.1f;
  node.mode = Mode::AUTO;
  node.text = "Привет \"q\"";
  node.leaf = std::make_shared<Leaf>();
  // Sets this record apart from the count 3 written for the null element. The record is held in
  // two places and is written out in full in both.
  node.leaf->count = -1;
  node.leaves = std::make_shared<List<std::shared_ptr<Leaf>>>();
  node.leaves->Add(nullptr);
  node.leaves->Add(node.leaf);
  node.words = std::make_shared<List<SharedString>>();
  node.words->Add(SharedString());
  node.words->Add("w");
  EXPECT_EQ(JsonSerializer::ToJson(node),
            R"({"flag":true,"small":255,"medium":65535,"large":4294967295,"wide":-9007199254740993,)"
            R"("ratio":0.1,"mode":7,"text":"Привет \"q\"","leaf":{"count":-1,"label":""},)"
            R"("leaves":[{"count":3,"label":""},{"count":-1,"label":""}],"words":["","w"]})");
}

// Name is written first, as in ReflectJson, though Reflect visits own first. Reading goes by name,
// so input in the other order works too.
TEST(JsonSerializerTest, ReflectJsonOrderWinsOverReflect) {
  Derived d;
  d.Name = "n";
  d.own = 2;
  EXPECT_EQ(JsonSerializer::ToJson(d), R"({"Name":"n","own":2})");
  const Derived back = JsonSerializer::FromJson<Derived>(R"({"own":4,"Name":"m"})");
  EXPECT_EQ(back.own, 4);
  EXPECT_EQ(back.Name, "m");
}

TEST(JsonSerializerTest, FloatsRoundTripExactly) {
  // Edge values: -0.0 compares equal to 0, hence the separate sign check; 1e-45 is the smallest
  // subnormal and 3.4028235e38 the largest float; 16777217 is already stored as 16777216, because
  // a float has 24 significant bits.
  const float values[] = {0.1f, 1.0f, -0.0f, 3.7056f, 1e-45f, 3.4028235e38f, 16777217.0f, 1.17549435e-38f};
  for (const float value : values) {
    Node node;
    node.ratio = value;
    const Node back = JsonSerializer::FromJson<Node>(JsonSerializer::ToJson(node));
    EXPECT_EQ(std::signbit(back.ratio), std::signbit(value)) << value;
    EXPECT_EQ(back.ratio, value) << JsonSerializer::ToJson(node);
  }
  Node node;
  node.ratio = 1.0f;
  EXPECT_NE(JsonSerializer::ToJson(node).find(R"("ratio":1.0,)"), std::string::npos);
}

// JSON has no notation for infinity, so it does not survive the trip: it is written as null and
// comes back as NaN.
TEST(JsonSerializerTest, NonFiniteFloatsAreWrittenAsNullAndReadAsNaN) {
  Node node;
  node.ratio = std::numeric_limits<float>::infinity();
  const std::string json = JsonSerializer::ToJson(node);
  EXPECT_NE(json.find(R"("ratio":null,)"), std::string::npos);
  EXPECT_TRUE(std::isnan(JsonSerializer::FromJson<Node>(json).ratio));
}

TEST(JsonSerializerTest, NumbersBeyondTheRangeOfFloatReadAsInfinity) {
  // 1e39 fits a double but is above the float maximum of about 3.4e38. Float members overflow to
  // infinity with the sign kept, whereas integer members out of range throw.
  EXPECT_EQ(JsonSerializer::FromJson<Node>(R"({"ratio":1e39})").ratio, std::numeric_limits<float>::infinity());
  EXPECT_EQ(JsonSerializer::FromJson<Node>(R"({"ratio":-1e300})").ratio, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(JsonSerializer::FromJson<Node>(R"({"ratio":3.4028235e38})").ratio, std::numeric_limits<float>::max());
}

TEST(JsonSerializerTest, ReadsBackWhatItWrites) {
  Node node;
  node.wide = std::numeric_limits<int64_t>::min();
  node.text = "";
  node.leaves = std::make_shared<List<std::shared_ptr<Leaf>>>();
  node.leaves->Add(std::make_shared<Leaf>());
  node.leaves->Add(std::make_shared<Leaf>());
  node.leaves->Add(std::make_shared<Leaf>());
  // The source list has been through a Set as well as Adds; the one read back has seen three Adds
  // only, hence Version 3 and room for 4 below.
  node.leaves->Set(1, std::make_shared<Leaf>());
  (*node.leaves)[2]->label = "x";
  const std::string json = JsonSerializer::ToJson(node);
  const Node back = JsonSerializer::FromJson<Node>(json);
  // Texts are compared, not objects: words is null here, is written as [] and comes back as an
  // empty list.
  EXPECT_EQ(JsonSerializer::ToJson(back), json);
  EXPECT_EQ(back.wide, node.wide);
  EXPECT_FALSE(back.text.IsNone());
  ASSERT_NE(back.leaves, nullptr);
  // A list read from JSON is built by adding its elements.
  EXPECT_EQ(back.leaves->Count(), 3);
  EXPECT_EQ(back.leaves->Capacity(), 4);
  EXPECT_EQ(back.leaves->Version(), 3);
  EXPECT_EQ((*back.leaves)[2]->label, "x");
}

TEST(JsonSerializerTest, MissingMembersKeepConstructorValuesAndExtraMembersAreIgnored) {
  // Unknown values are skipped whole, however deep. The leaf is given without count, so its 3
  // stays, while text and leaves are left out entirely and stay none.
  const Node node = JsonSerializer::FromJson<Node>(
      R"({"extra":{"deep":[1,2,{"x":null}]},"leaf":{"label":"l","unknown":5},"medium":7,"more":"x"})");
  EXPECT_EQ(node.medium, 7);
  EXPECT_EQ(node.ratio, 0.5f);
  EXPECT_TRUE(node.text.IsNone());
  EXPECT_EQ(node.leaves, nullptr);
  ASSERT_NE(node.leaf, nullptr);
  EXPECT_EQ(node.leaf->count, 3);
  EXPECT_EQ(node.leaf->label, "l");
  EXPECT_EQ(JsonSerializer::FromJson<Node>("{}").ratio, 0.5f);
}

TEST(JsonSerializerTest, NullReadsAsNone) {
  // A null element keeps its place, so leaves has one element that is null, whereas null for words
  // gives no list at all.
  const Node node = JsonSerializer::FromJson<Node>(R"({"text":null,"leaf":null,"leaves":[null],"words":null})");
  EXPECT_TRUE(node.text.IsNone());
  EXPECT_EQ(node.leaf, nullptr);
  ASSERT_NE(node.leaves, nullptr);
  ASSERT_EQ(node.leaves->Count(), 1);
  EXPECT_EQ((*node.leaves)[0], nullptr);
  EXPECT_EQ(node.words, nullptr);
}

TEST(JsonSerializerTest, OverwriteReplacesNestedRecordsWithNewInstances) {
  auto shared = std::make_shared<Leaf>();
  shared->count = 9;
  Node node;
  node.leaf = shared;
  node.small = 4;
  // The text names leaf, so a new Leaf takes the old one's place and its count is 3, not 9; small
  // is absent and keeps 4.
  JsonSerializer::FromJsonOverwrite(R"({"leaf":{"label":"new"}})", node);
  EXPECT_EQ(node.small, 4);
  EXPECT_EQ(shared->count, 9);  // the record held elsewhere is untouched
  EXPECT_TRUE(shared->label.IsNone());
  EXPECT_EQ(node.leaf->count, 3);
  EXPECT_EQ(node.leaf->label, "new");
}

TEST(JsonSerializerTest, NumbersAreCheckedAgainstTheMemberType) {
  EXPECT_EQ(JsonSerializer::FromJson<Node>(R"({"small":2.0})").small, 2);  // whole number with fraction part
  EXPECT_EQ(JsonSerializer::FromJson<Node>(R"({"ratio":2})").ratio, 2.0f);
  EXPECT_EQ(JsonSerializer::FromJson<Node>(R"({"mode":1})").mode, Mode::ON);
  // This is -2^63, which a double holds exactly, so the exponent form is accepted for the lowest
  // int64 value.
  EXPECT_EQ(JsonSerializer::FromJson<Node>(R"({"wide":-9.223372036854775808e18})").wide,
            std::numeric_limits<int64_t>::min());
  // Many of these are one step past a limit: 256 for uint8, 4294967296 = 2^32 for uint32,
  // 9223372036854775808 = 2^63 for int64. Mode is held to its uint8 base, so 300 fails. Others are
  // of the wrong kind, such as 1 for a bool or an object for a list.
  const char* bad[] = {
      R"({"small":256})",
      R"({"small":-1})",
      R"({"medium":70000})",
      R"({"large":-5})",
      R"({"large":4294967296})",
      R"({"small":1.5})",
      R"({"flag":1})",
      R"({"text":5})",
      R"({"leaf":[]})",
      R"({"leaves":{}})",
      R"({"ratio":"1"})",
      R"({"mode":300})",
      R"({"wide":9223372036854775808})",
      R"({"wide":9.223372036854775808e18})",
      R"({"large":4294967296.0})",
  };
  for (const char* json : bad) {
    EXPECT_THROW(JsonSerializer::FromJson<Node>(json), JsonError) << json;
  }
}

TEST(JsonSerializerTest, ErrorsNameTheMemberPath) {
  try {
    // The first element is fine, so the path must carry index 1 and the member inside it.
    JsonSerializer::FromJson<Node>(R"({"leaves":[{},{"count":"x"}]})");
    FAIL() << "expected JsonError";
  } catch (const JsonError& error) {
    EXPECT_NE(std::string(error.what()).find("leaves[1].count"), std::string::npos) << error.what();
  }
}

// Valid JSON that is not an object is refused as well, as is text after the closing brace. 1e999
// fails although Node has no member called a, because parsing comes before members are matched.
TEST(JsonSerializerTest, InvalidTextAndNonObjectsAreRefused) {
  // The last: a number too large for a double, which the parser reports apart from syntax errors.
  const char* bad[] = {"", "{", R"({"a":})", "[1,2]", "5", "\"s\"", "null", R"({"flag":true} x)", R"({"a":1e999})"};
  for (const char* json : bad) {
    EXPECT_THROW(JsonSerializer::FromJson<Node>(json), JsonError) << json;
  }
  try {
    JsonSerializer::FromJson<Node>("{oops}");
  } catch (const JsonError& error) {
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(std::string(error.what()).rfind("Invalid JSON: ", 0), 0u) << error.what();
  }
}

TEST(JsonSerializerTest, InvalidUtf8CannotBeWritten) {
  Node node;
  // The bytes 0xFF and 0xFE cannot occur in UTF-8; writing throws instead of putting out altered
  // text.
  node.text = std::string("\xff\xfe");
  EXPECT_THROW(JsonSerializer::ToJson(node), JsonError);
}

}  // namespace
}  // namespace engine
