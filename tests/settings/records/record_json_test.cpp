// The JSON forms of the records: the stored profile and pack progress, and the settings records.
#include <gtest/gtest.h>

#include "engine/serialization/json_serializer.h"
#include "settings/records/records.h"

namespace game {
namespace {

using engine::JsonSerializer;

// Checks the stored profile text in both directions: writing default values, then reading a filled
// profile.
TEST(RecordJsonTest, ProfileAsStored) {
  // A default-constructed password is written as an empty string, not as null, so the member keeps
  // its string type in the stored text.
  EXPECT_EQ(JsonSerializer::ToJson(UserProfileData(0, engine::SharedString())), R"({"id":0,"password":""})");
  // This id is above 4294967295, the largest unsigned 32-bit number, so reading it into anything
  // narrower than 64 bits would fail the comparison below.
  const auto profile = JsonSerializer::FromJson<UserProfileData>(R"({"id":12345678901,"password":"pw"})");
  EXPECT_EQ(profile.id, 12345678901);
  EXPECT_EQ(profile.password, "pw");
}

TEST(RecordJsonTest, PackProgressAsStored) {
  PackProgress pack;
  pack.packUID = "pack_0";
  // The list has not been set here, and a null list is written as [] rather than null or being
  // left out.
  EXPECT_EQ(JsonSerializer::ToJson(pack), R"({"packUID":"pack_0","puzzles":[],"adsWatched":0})");

  // Two entries are added with p_7 before p_3. The expected text keeps that order, so the writer
  // must follow the list and not sort by id. The second entry never sets its difficulty, which is
  // still written, as 0.
  pack.puzzles = MakeRecordList<PuzzleProgress>();
  auto first = std::make_shared<PuzzleProgress>();
  first->puzzleUID = "p_7";
  first->difficulty = 2;
  pack.puzzles->Add(first);
  auto second = std::make_shared<PuzzleProgress>();
  second->puzzleUID = "p_3";
  pack.puzzles->Add(second);
  pack.adsWatched = 5;
  const std::string json = JsonSerializer::ToJson(pack);
  EXPECT_EQ(json, R"({"packUID":"pack_0","puzzles":[{"puzzleUID":"p_7","difficulty":2},)"
                  R"({"puzzleUID":"p_3","difficulty":0}],"adsWatched":5})");

  // Reads the text back and writes it once more. Matching text at the end shows that no member and
  // no list order was lost on the way.
  const auto back = JsonSerializer::FromJson<PackProgress>(json);
  EXPECT_EQ(back.packUID, "pack_0");
  // These two stop the test before the indexing below could touch a null or short list.
  ASSERT_NE(back.puzzles, nullptr);
  ASSERT_EQ(back.puzzles->Count(), 2);
  EXPECT_EQ((*back.puzzles)[0]->puzzleUID, "p_7");
  EXPECT_EQ((*back.puzzles)[0]->difficulty, 2);
  EXPECT_EQ(back.adsWatched, 5);
  EXPECT_EQ(JsonSerializer::ToJson(back), json);
}

TEST(RecordJsonTest, StoredFormsToleratedExtraAndMissingMembers) {
  const auto pack = JsonSerializer::FromJson<PackProgress>(
      R"({"version":3,"packUID":"pack_2","puzzles":[{"puzzleUID":"a","stars":3}],"note":{"x":1}})");
  // The unknown members version, stars and note are skipped, even though note holds an object of
  // its own. adsWatched and difficulty are absent and stay 0.
  EXPECT_EQ(pack.packUID, "pack_2");
  EXPECT_EQ(pack.adsWatched, 0);
  ASSERT_EQ(pack.puzzles->Count(), 1);
  EXPECT_EQ((*pack.puzzles)[0]->difficulty, 0);

  // An absent list stays null instead of becoming empty, so a caller that reads stored progress
  // has to expect null here.
  const auto missingList = JsonSerializer::FromJson<PackProgress>(R"({"packUID":"pack_2","adsWatched":4})");
  EXPECT_EQ(missingList.puzzles, nullptr);
  EXPECT_EQ(missingList.adsWatched, 4);

  // The tolerance covers absent and unknown members, not bad values. A difficulty of 3000 throws
  // JsonError instead of being stored as some other number.
  EXPECT_THROW(JsonSerializer::FromJson<PackProgress>(R"({"puzzles":[{"difficulty":3000}]})"), engine::JsonError);
}

// Reading starts from a constructed record and overwrites only the members found in the text, so a
// default changed in a constructor also changes what older, shorter texts mean.
TEST(RecordJsonTest, MissingMembersKeepConstructorValues) {
  const auto curve = JsonSerializer::FromJson<MessPuzzleCurve>(R"({"sinFreq":2})");
  EXPECT_EQ(curve.sinAmp, 5.0f);
  EXPECT_EQ(curve.sinFreq, 2.0f);
  EXPECT_EQ(curve.linearMOD, 15);

  const auto locale = JsonSerializer::FromJson<LocaleData>(R"({"LanguageCode":"ru"})");
  ASSERT_NE(locale.Data, nullptr);  // the constructor's empty list
  EXPECT_EQ(locale.Data->Count(), 0);

  // The nested object is created because the text names it, and it starts from its own constructor
  // values: linearMOD becomes 4 while sinAmp stays 5. drag is not named and stays null.
  const auto settings = JsonSerializer::FromJson<GeneralSettings>(R"({"mpc":{"linearMOD":4}})");
  ASSERT_NE(settings.mpc, nullptr);
  EXPECT_EQ(settings.mpc->linearMOD, 4);
  EXPECT_EQ(settings.mpc->sinAmp, 5.0f);
  EXPECT_EQ(settings.drag, nullptr);
}

// Pins the whole text of a nested record, so a member that is renamed, moved or added fails here.
// The inherited Name is written before the members of the class itself.
TEST(RecordJsonTest, InheritedNameComesFirst) {
  PuzzlePackInfo pack;
  pack.Name = "Pack 1";
  pack.packUID = "pack_1";
  pack.playCond = PuzzlePlayConditions::ADS;
  // This value is above 2147483647, so a signed 32-bit member would not write it as given.
  pack.needToUnlock = 4000000000u;
  pack.puzzles = MakeRecordList<PrismoraInfo>();
  auto puzzle = std::make_shared<PrismoraInfo>();
  puzzle->packUID = pack.packUID;  // one instance in two members
  puzzle->puzzleUID = "p";
  puzzle->playCond = PuzzlePlayConditions::FREE;
  puzzle->messTime = -1;
  puzzle->puzzleSetup = std::make_shared<PuzzleSetup>();
  puzzle->puzzleSetup->polygonDisplacementVolume = PolygonDisplacementVolume::SPHERE;
  pack.puzzles->Add(puzzle);
  // Enumerations are written as numbers: ADS as 2, FREE and SPHERE as 1. The shared packUID is
  // spelled out in both places. Whole floats keep a fraction, as in -1.0, and the unset
  // difficulties list becomes [].
  EXPECT_EQ(JsonSerializer::ToJson(pack),
            R"({"Name":"Pack 1","packUID":"pack_1","isNested":false,"playCond":2,"needToUnlock":4000000000,)"
            R"("puzzles":[{"packUID":"pack_1","puzzleUID":"p","playCond":1,"stickerID":"","difficulties":[],)"
            R"("puzzleSetup":{"magicNumber":0.0,"polygonDisplacementRange":0,"polygonDisplacementVolume":1},)"
            R"("messTime":-1.0}],"nestedPack":"","background":""})");
}

TEST(RecordJsonTest, GeneralSettingsRoundTrip) {
  GeneralSettings settings;
  settings.Name = "GeneralSettings";
  settings.tapticOn = true;
  // The nearest float to 0.35 is about 0.34999999404. The text checked below must still say 0.35,
  // so floats may not be widened to double before they are printed.
  settings.timeLoaderBetween = 0.35f;
  settings.topColor = "#FFAA00";
  settings.numSolvedPzRateUsShowFirstTime = 7;
  settings.drag = std::make_shared<Drag>();
  settings.drag->maxSpeed = 12.5f;
  settings.tutorial = std::make_shared<TutorialSettings>();
  settings.tutorial->tutorPuzzles = MakeRecordList<StrPair>();
  settings.tutorial->tutorPuzzles->Add(std::make_shared<StrPair>("pack_0", "t1"));
  settings.defaultSolutionPrecision = std::make_shared<FloatTriple>(5, 5, 10);
  const std::string json = JsonSerializer::ToJson(settings);
  // Searching backwards from position 0 can match only at the start, so this is a prefix check:
  // Name has to come first.
  EXPECT_EQ(json.rfind(R"({"Name":"GeneralSettings","tapticOn":true,"timeLoaderBetween":0.35,)", 0), 0u) << json;
  EXPECT_NE(json.find(R"("tutorial":{"selfSolvables":[],"tutorPuzzles":[{"first":"pack_0","second":"t1"}]})"),
            std::string::npos)
      << json;
  const auto back = JsonSerializer::FromJson<GeneralSettings>(json);
  EXPECT_EQ(back.timeLoaderBetween, 0.35f);
  EXPECT_EQ(back.drag->maxSpeed, 12.5f);
  EXPECT_EQ(back.defaultSolutionPrecision->z, 10.0f);
  EXPECT_EQ((*back.tutorial->tutorPuzzles)[0]->second, "t1");
  // Comparing the texts also covers the members that the checks above do not look at.
  EXPECT_EQ(JsonSerializer::ToJson(back), json);
}

}  // namespace
}  // namespace game
