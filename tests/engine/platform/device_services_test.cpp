// The small device services: language, safe area, haptics, sharing a picture, opening an address.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/log/log_capture.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/desktop_process.h"
#include "engine/platform/device_language.h"
#include "engine/platform/haptics.h"
#include "engine/platform/safe_area.h"
#include "engine/platform/share.h"
#include "engine/platform/url_opener.h"
#include "engine/testing/scoped_env.h"
#include "engine/testing/temp_dir.h"

namespace {

using engine::testing::ScopedEnv;
using engine::testing::TempDir;

// Checks the small device services through their public calls, with fake backends standing in
// where a real one would depend on or act on the machine. SetBackend takes each fake as a
// unique_ptr, so the fakes that record write into a vector owned by the test, which reads it after
// the calls. Tests that depend on environment variables set them with ScopedEnv, and those that
// need files make them in a TempDir. The process test near the end uses no fake: it starts real
// programs and looks at their output, exit or effect.
class FixedLanguages : public engine::DeviceLanguage::Backend {
 public:
  explicit FixedLanguages(std::vector<std::string> tags) : tags_(std::move(tags)) {}
  std::vector<std::string> PreferredLanguages() override { return tags_; }

 private:
  std::vector<std::string> tags_;
};

TEST(DeviceLanguage, TheFirstTagThatNamesALanguageWinsAndTheOverrideBeatsIt) {
  struct Case {
    const char* tag;
    // An empty code means that the tag names no language, as for the locale names "C" and "POSIX".
    // "DE" shows that the code comes back in lower case.
    const char* code;
  } cases[] = {{"ru_RU.UTF-8", "ru"}, {"en-GB", "en"}, {"DE", "de"}, {"C", ""}, {"POSIX", ""}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(engine::DeviceLanguage::LanguageOfTag(c.tag), c.code) << c.tag;

  engine::DeviceLanguage language;
  // "C" comes first so that Code() has to step past a tag without a language: it yields "", the
  // next one yields "ru", and "en_US" behind it must not win.
  language.SetBackend(std::make_unique<FixedLanguages>(std::vector<std::string>{"C", "ru_RU.UTF-8", "en_US"}));
  EXPECT_EQ(language.Code(), "ru");
  language.SetOverride("en");
  EXPECT_EQ(language.Code(), "en");
  // An empty override removes the override instead of selecting an empty language, so the
  // backend's list decides again.
  language.SetOverride("");
  EXPECT_EQ(language.Code(), "ru");
  language.SetBackend(std::make_unique<FixedLanguages>(std::vector<std::string>{}));
  EXPECT_EQ(language.Code(), "en") << "nothing known: English";
}

TEST(DeviceLanguage, TheDesktopReadsTheEnvironment) {
  // LC_ALL and LC_MESSAGES take part in choosing a locale, so values from the machine running the
  // test must not leak into the answer.
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  // LANGUAGE is a colon-separated list in order of preference. Its first entry has to beat LANG,
  // which says English here.
  ScopedEnv list("LANGUAGE", "ru:en");
  ScopedEnv lang("LANG", "en_US.UTF-8");
  EXPECT_EQ(engine::DeviceLanguage().Code(), "ru");
}

TEST(SafeArea, PresetsScaleToTheScreenAndTheDesktopIsTheWholeWindow) {
  engine::Engine engine;
  // Get() without an argument measures against this size, while the calls further down that pass a
  // size use that one instead.
  engine.GetInput().SetScreenSize({1000, 2000});
  engine::SafeArea& area = engine.Service<engine::SafeArea>();
  EXPECT_EQ(area.Get(), (engine::SafeRect{0, 0, 1000, 2000}));
  for (const char* name : {"none", "notch", "notch-home", "landscape-notch"}) {
    std::optional<engine::SafeAreaPreset> preset = engine::SafeArea::ParsePreset(name);
    ASSERT_TRUE(preset) << name;
    EXPECT_EQ(engine::SafeArea::PresetName(*preset), name);
  }
  EXPECT_FALSE(engine::SafeArea::ParsePreset("iphone"));

  area.SetPreset(engine::SafeAreaPreset::NotchHome);
  engine::SafeRect r = area.Get();
  EXPECT_FLOAT_EQ(r.x, 0);
  EXPECT_FLOAT_EQ(r.width, 1000);
  // y grows upwards, so r.y is the inset at the bottom and 2000 - (r.y + r.height) is the inset at
  // the top. With 83.74 and 108.4 taken off, the height left is about 1807.9.
  EXPECT_NEAR(r.y, 83.74f, 0.01f) << "the home bar at the bottom";
  EXPECT_NEAR(2000 - (r.y + r.height), 108.4f, 0.1f) << "the notch at the top";
  area.SetPreset(engine::SafeAreaPreset::LandscapeNotch);
  r = area.Get({2000, 1000});
  EXPECT_NEAR(r.x, 108.37f, 0.01f);
  EXPECT_NEAR(2000 - (r.x + r.width), 108.37f, 0.1f) << "a notch on either side";
  area.SetPreset(engine::SafeAreaPreset::Notch);
  r = area.Get({1000, 2000});
  EXPECT_FLOAT_EQ(r.y, 0) << "no home bar";
  EXPECT_LT(r.height, 2000);
}

class CountingMotor : public engine::Haptics::Backend {
 public:
  // Only a reference is kept, so the vector has to be alive whenever Vibrate is called.
  explicit CountingMotor(std::vector<std::pair<int, int>>& played) : played_(played) {}
  bool HasDevice() override { return true; }
  void Vibrate(int milliseconds, int amplitude) override { played_.emplace_back(milliseconds, amplitude); }

 private:
  std::vector<std::pair<int, int>>& played_;
};

TEST(Haptics, EveryVibrationIsCountedAndReachesTheMotor) {
  engine::Haptics haptics;  // SDL haptics: this machine has no motor
  EXPECT_FALSE(haptics.HasDevice());
  haptics.Vibrate(80, 5);
  EXPECT_EQ(haptics.Count(), 1) << "without a device it is a counted no-op";

  std::vector<std::pair<int, int>> played;
  haptics.SetBackend(std::make_unique<CountingMotor>(played));
  // The count belongs to the service and carries on across SetBackend, going from 1 to 2, while
  // the new motor sees just this one call with both numbers unchanged.
  haptics.Vibrate(80, 5);
  EXPECT_EQ(haptics.Count(), 2);
  EXPECT_EQ(played, (std::vector<std::pair<int, int>>{{80, 5}}));
}

TEST(Share, TheDesktopSavesADatedCopyWhereThePlayerFindsIt) {
  TempDir home("prismora-home");
  // Both variables point into a temporary home, so the search for a Pictures folder depends on
  // what the test creates there and not on the real home of whoever runs it.
  ScopedEnv homeEnv("HOME", home.Path().c_str());
  ScopedEnv config("XDG_CONFIG_HOME", (home.Path() / ".config").c_str());
  TempDir dir;
  std::filesystem::path picture = dir.Path() / "shared img.png";
  // These bytes are not a whole PNG. Sharing has to copy them as they are, and the copy is
  // compared byte for byte below.
  ASSERT_TRUE(engine::WriteFileAtomically(picture, std::string_view("\x89PNG picture")).Ok());

  // No Pictures folder: the fallback folder.
  engine::Engine engine;
  engine.Service<engine::DataFolders>().SetRoot(dir.Path() / "profile");
  engine::Share& share = engine.Service<engine::Share>();
  share.SetBackend(engine::MakeDesktopShareBackend(dir.Path() / "fallback", /*openFolder=*/false));
  std::filesystem::create_directories(dir.Path() / "fallback");
  engine::LogCapture log;
  std::filesystem::path first = share.ShareFile(picture).Value();
  ASSERT_EQ(first.parent_path(), dir.Path() / "fallback");
  EXPECT_TRUE(first.filename().string().starts_with("prismora-"));
  EXPECT_EQ(first.extension(), ".png");
  EXPECT_EQ(engine::BytesAsText(*engine::ReadWholeFile(first)), "\x89PNG picture");
  EXPECT_TRUE(log.Contains(engine::LogLevel::INFO, "Saved the shared picture to " + first.string()));

  // With a Pictures folder: there, and a second share in the same second does not overwrite the first.
  std::filesystem::create_directories(home.Path() / "Pictures");
  std::filesystem::path second = share.ShareFile(picture).Value();
  std::filesystem::path third = share.ShareFile(picture).Value();
  EXPECT_EQ(second.parent_path(), home.Path() / "Pictures");
  EXPECT_NE(second, third);
  EXPECT_TRUE(std::filesystem::exists(second) && std::filesystem::exists(third));

  EXPECT_FALSE(share.ShareFile(dir.Path() / "missing.png"));
  EXPECT_FALSE(log.Entries().empty());
}

class RecordingOpener : public engine::UrlOpener::Backend {
 public:
  explicit RecordingOpener(std::vector<std::string>& opened) : opened_(opened) {}
  bool Open(const std::string& url) override {
    // The fake reports success for whatever reaches it, so a false from UrlOpener::Open below can
    // only come from the service refusing the address itself.
    opened_.push_back(url);
    return true;
  }

 private:
  std::vector<std::string>& opened_;
};

TEST(UrlOpener, OpensWebAddressesAndTheStorePageAndRefusesTheRest) {
  struct Case {
    const char* url;
    const char* opened;  // "" refused
  } cases[] = {
      {"https://example.org/privacy", "https://example.org/privacy"},
      {"HTTP://example.org/", "HTTP://example.org/"},
      {"mailto:support@example.org", "mailto:support@example.org"},
      {"market://details?id=com.prismora.game", "https://play.google.com/store/apps/details?id=com.prismora.game"},
      {"market://details?id=x;rm -rf", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"/usr/bin/xterm", ""},
      {"https://example.org/a b", ""},
      {"https://", ""},
      {"", ""},
  };
  std::vector<std::string> opened;
  engine::UrlOpener opener;
  opener.SetBackend(std::make_unique<RecordingOpener>(opened));
  engine::LogCapture log;
  for (const Case& c : cases) {
    EXPECT_EQ(engine::UrlOpener::DesktopForm(c.url), c.opened) << c.url;
    // *c.opened is the first character of the expected address: '\0' for "", which expects a
    // refusal, and for example 'h' for an accepted web address.
    EXPECT_EQ(opener.Open(c.url), *c.opened != 0) << c.url;
  }
  EXPECT_EQ(opened.size(), 4u) << "only the accepted addresses reached the system";
  EXPECT_EQ(engine::StorePageUrl(), "market://details?id=" + std::string(engine::ApplicationIdentifier()));
  EXPECT_FALSE(engine::ApplicationIdentifier().empty());
}

TEST(UrlOpener, OpensOnlyExistingFilesAsEncodedFileUrls) {
  TempDir dir;
  const std::filesystem::path page = dir.Path() / "a page #1 ?.html";
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before OpenFile looks for it.
  std::ofstream(page) << "<html></html>";
  std::vector<std::string> opened;
  engine::UrlOpener opener;
  opener.SetBackend(std::make_unique<RecordingOpener>(opened));
  engine::LogCapture log;

  ASSERT_TRUE(opener.OpenFile(page));
  // The folder's path goes in unencoded, so this expectation holds only while the temporary path
  // has no character that needs escaping.
  const std::string expected = "file://" + dir.Path().string() + "/a%20page%20%231%20%3F.html";
  ASSERT_EQ(opened, std::vector<std::string>{expected}) << "spaces, # and ? cannot end or split the path";
  EXPECT_EQ(opener.LastOpened(), expected);
  // Each byte is encoded on its own: the two UTF-8 bytes of one Cyrillic letter become %D0%B0 and
  // ";" becomes %3B, while the slashes stay. FileUrl only builds text, and the test creates no
  // such file.
  EXPECT_EQ(engine::UrlOpener::FileUrl("/x/\xd0\xb0;b"), "file:///x/%D0%B0%3Bb");

  for (const std::filesystem::path& refused :
       {dir.Path() / "missing.html", dir.Path(), std::filesystem::path("page.html")}) {
    EXPECT_FALSE(opener.OpenFile(refused)) << refused;
  }
  EXPECT_EQ(opened.size(), 1u) << "a missing file, a folder or a relative path never reaches the system";
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::WARNING,
                   "Refused to open the file " + (dir.Path() / "missing.html").string() + ": not an existing file"));
}

TEST(DesktopProcess, RunsProgramsFromAnArgumentListWithoutAShell) {
  EXPECT_EQ(engine::desktop::RunForOutput({"echo", "$HOME;", "x"}), "$HOME; x\n") << "no shell expands anything";
  EXPECT_FALSE(engine::desktop::RunForOutput({"false"})) << "a failing program gives nothing";
  EXPECT_FALSE(engine::desktop::RunForOutput({"no-such-program-here"}));
  EXPECT_FALSE(engine::desktop::RunForOutput({"sleep", "5"}, 0.2)) << "killed at its time-out";

  TempDir dir;
  std::filesystem::path made = dir.Path() / "made by a detached program";
  ASSERT_TRUE(engine::desktop::StartDetached({"touch", made.string()}));
  // StartDetached does not wait for the program to finish, so the file may appear later. The loop
  // polls every 10 ms, up to 500 times, which is about 5 seconds at most.
  for (int i = 0; i < 500 && !std::filesystem::exists(made); ++i) usleep(10000);
  EXPECT_TRUE(std::filesystem::exists(made));
  EXPECT_FALSE(engine::desktop::StartDetached({"no-such-program-here"}));
}

// What gdbus is handed for a notification's text stays one string, whatever the text holds.
TEST(DesktopNotifications, TextsBecomeOneGVariantStringEach) {
  struct Case {
    const char* text;
    const char* literal;
  } cases[] = {
      {"Come back", R"("Come back")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(back\slash)", R"("back\\slash")"},
      {"two\nlines", R"("two\u000alines")"},
      {"Ёжик", R"("Ёжик")"},
      {"", R"("")"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::desktop::GVariantStringLiteral(c.text), c.literal) << c.text;
}

}  // namespace
