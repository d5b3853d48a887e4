// `prismora-content publish` then `serve` (and, when installed, nginx with the shipped configuration):
// every endpoint of the content server answers with the body the game's client expects, and nothing
// outside the published tree is ever served.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <sstream>

#include "core/daily_puzzle.h"
#include "engine/assets/bundle.h"
#include "engine/assets/manifest.h"
#include "engine/serialization/json_serializer.h"
#include "settings/base64.h"
#include "settings/binary_serializer.h"
#include "settings/json_wrapper.h"
#include "settings/md5_utils.h"
#include "settings/records/records.h"
#include "settings/resources_settings_md5_info.h"
#include "tool_support.h"

namespace {

namespace fs = std::filesystem;
using tooltest::HttpRequest;
using tooltest::HttpResponse;

// 32 lower-case hexadecimal digits.
bool IsMd5String(const std::string& text) {
  // An upper-case digit fails, because the set holds only a to f. The size test also rejects the
  // empty string, which would pass the character test alone.
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// `config` with the value of every line whose first word is `directive` replaced by `value`.
std::string SetDirective(const std::string& config, const std::string& directive, const std::string& value) {
  // Works line by line on the text and knows nothing of blocks, so a directive is replaced
  // wherever it begins a line, at any depth of nesting.
  std::istringstream in(config);
  std::string result;
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of(' ');
    // The space added to the directive makes the match end at a word: "root " does not match a
    // line beginning with "root_x". A blank line gives npos for start, which compare would answer
    // with an exception, so that is tested first.
    if (start != std::string::npos && line.compare(start, directive.size() + 1, directive + " ") == 0) {
      line = line.substr(0, start) + directive + " " + value + ";";
    }
    // getline takes the newline off; putting it back also gives one to a last line that had none.
    result += line + "\n";
  }
  return result;
}

// The list endpoints send a bare array, while JsonWrapper reads an object with an Items member:
// [a,b] becomes {"Items":[a,b]}.
std::string Envelope(const std::string& array) { return "{\"Items\":" + array + "}"; }

// Returns a value, so it cannot use ASSERT, which needs a void function. A failed decoding is
// recorded and an empty vector goes back to the caller.
std::vector<uint8_t> FromBase64(const std::string& text) {
  auto bytes = game::Base64::Decode(text);
  EXPECT_TRUE(bytes) << "not Base64: " << text.substr(0, 40);
  return bytes ? *bytes : std::vector<uint8_t>{};
}

// Serializes the record again and hashes those bytes. For a record decoded from a response, a
// match with the served md5 therefore also shows that reading and writing it gives back the same
// stream.
template <class T>
std::string FreshMd5(const T& record) {
  return game::Md5Utils::GetMD5String(game::BinarySerializer::ToByteArray(record));
}

// Reads the authored JSON straight from the assets, which gives an expected value that has not
// passed through the publish command.
template <class T>
T SourceRecord(const std::string& relative) {
  return engine::JsonSerializer::FromJson<T>(tooltest::ReadFile(tooltest::AssetsPath() / relative));
}

// Checks every endpoint through `get` (a GET of a path under the server's root).
void CheckEndpoints(const std::function<HttpResponse(const std::string&)>& get) {
  // A failed ASSERT leaves only this function, so the calling test still goes on to its other
  // requests and stops its server.
  const HttpResponse version = get("/api/admin/SettingsFile/Version");
  ASSERT_EQ(version.status, 200);
  // The number PublishedTree passes to publish as --version; the two must change together.
  EXPECT_EQ(version.body, "7");

  // Settings list and stream.
  const HttpResponse settingsList = get("/api/Settings/");
  ASSERT_EQ(settingsList.status, 200);
  EXPECT_EQ(settingsList.body.front(), '[');
  const auto metas = game::JsonWrapper::FromJson<game::SettingsMeta>(Envelope(settingsList.body));
  ASSERT_TRUE(metas);
  ASSERT_EQ(metas->size(), 1u);
  EXPECT_EQ((*metas)[0]->name.Str(), "GeneralSettings");
  const HttpResponse settingsBody = get("/api/Settings/GeneralSettings");
  ASSERT_EQ(settingsBody.status, 200);
  // The body is the binary stream in Base64, not the raw bytes.
  const auto settings = game::BinarySerializer::FromByteArray<game::GeneralSettings>(FromBase64(settingsBody.body));
  ASSERT_TRUE(settings);
  // The first comparison ties the list's md5 to the stream being served, the second ties it to the
  // authored file. Together they show that list, stream and source agree.
  EXPECT_EQ((*metas)[0]->md5.Str(), FreshMd5(*settings));
  EXPECT_EQ((*metas)[0]->md5.Str(), FreshMd5(SourceRecord<game::GeneralSettings>("settings/GeneralSettings.json")));
  EXPECT_EQ(settings->topColor.Str(), "#F8F9FD");

  // Pack list and each pack: the shipped packs in natural order of their UIDs, each served as the record
  // its source file holds, with its play condition in the list.
  const HttpResponse packList = get("/api/PuzzlePack/");
  ASSERT_EQ(packList.status, 200);
  const auto packs = game::JsonWrapper::FromJson<game::PuzzlePackMeta>(Envelope(packList.body));
  ASSERT_TRUE(packs);
  std::vector<std::string> packUids;
  for (const auto& meta : *packs) packUids.push_back(meta->packUID.Str());
  // Must stop here on a mismatch, because the condition checks after the loop pick packs by their
  // position in this list.
  ASSERT_EQ(packUids,
            (std::vector<std::string>{"pack_0", "pack_1", "pack_1_bonus", "pack_2", "pack_3", "pack_tutorial"}));
  for (const auto& meta : *packs) {
    const std::string uid = meta->packUID.Str();
    SCOPED_TRACE(uid);
    const HttpResponse packBody = get("/api/PuzzlePack/" + uid);
    ASSERT_EQ(packBody.status, 200);
    // A pack comes as an array with one pair, its UID and its Base64 stream, unlike the settings,
    // whose body is the Base64 text alone.
    const auto pairs = game::JsonWrapper::FromJson<game::StrPair>(Envelope(packBody.body));
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), 1u);
    EXPECT_EQ((*pairs)[0]->first.Str(), uid);
    const auto pack =
        game::BinarySerializer::FromByteArray<game::PuzzlePackInfo>(FromBase64((*pairs)[0]->second.Str()));
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->packUID.Str(), uid);
    EXPECT_EQ(meta->condition, pack->playCond);
    EXPECT_EQ(meta->md5.Str(), FreshMd5(*pack));
    EXPECT_EQ(meta->md5.Str(), FreshMd5(SourceRecord<game::PuzzlePackInfo>("packs/" + uid + ".json")));
  }
  // Positions 0, 2 and 5 are pack_0, pack_1_bonus and pack_tutorial in the order asserted above.
  EXPECT_EQ((*packs)[0]->condition, game::PuzzlePlayConditions::FREE);
  EXPECT_EQ((*packs)[2]->condition, game::PuzzlePlayConditions::ADS) << "the nested pack";
  EXPECT_EQ((*packs)[5]->condition, game::PuzzlePlayConditions::NOT_AVAILABLE) << "the tutorial's pack is hidden";

  // Locale md5s and tables.
  for (const std::string code : {"en", "ru"}) {
    SCOPED_TRACE(code);
    // The hash endpoint answers with the md5 as plain text, without quotes or JSON around it, so
    // the body is compared as it stands.
    const HttpResponse hash = get("/api/Locale/hash/" + code);
    const HttpResponse table = get("/api/Locale/" + code);
    ASSERT_EQ(hash.status, 200);
    ASSERT_EQ(table.status, 200);
    const auto data = game::BinarySerializer::FromByteArray<game::LocaleData>(FromBase64(table.body));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->LanguageCode.Str(), code);
    EXPECT_TRUE(IsMd5String(hash.body)) << hash.body;
    EXPECT_EQ(hash.body, FreshMd5(*data));
  }

  // The daily schedule: the window from the publish's first day, the authored day as authored, the open
  // days by the rule the game uses offline.
  const HttpResponse daily = get("/api/Daily/schedule.json");
  ASSERT_EQ(daily.status, 200);
  const engine::Result<game::DailySchedule> schedule = game::ParseDailySchedule(daily.body);
  ASSERT_TRUE(schedule) << schedule.Error();
  // Sixty days from 3 January 2027 run to 3 March, which is index 59. The indexes used below
  // depend on this size.
  ASSERT_EQ(schedule->days.size(), 60u);
  EXPECT_EQ(game::FormatDailyDate(schedule->from), "2027-01-03");
  // Index 1 is 4 January 2027, the authored day. Its entry is spelled out here instead of being
  // worked out by the rule, which could pick another puzzle.
  EXPECT_EQ(schedule->days[1], (game::DailyEntry{schedule->from + std::chrono::days{1}, "pack_0", "fox", 0}));
  const auto candidates =
      game::ParseDailyCandidates(tooltest::ReadFile(tooltest::AssetsPath() / "daily" / "candidates.json"));
  ASSERT_TRUE(candidates) << candidates.Error();
  // The rule is run here on the candidates from the assets and compared at both ends of the
  // window, so a schedule that is shifted or breaks off early is noticed.
  EXPECT_EQ(schedule->days[0], game::DailyByRule(schedule->from, *candidates));
  EXPECT_EQ(schedule->days[59], game::DailyByRule(schedule->from + std::chrono::days{59}, *candidates));

  // Bundle server: the manifest bundle gives each bundle's hash, which is the md5 of the bundle's bytes
  // and the hash on line 5 of its text manifest.
  for (const std::string platform : {"iOS", "Android"}) {
    SCOPED_TRACE(platform);
    const std::string base = "/AssetBundles/" + platform + "/";
    // The manifest bundle bears the platform's own name inside the platform's folder, as in
    // /AssetBundles/iOS/iOS.
    const HttpResponse manifestBundle = get(base + platform);
    ASSERT_EQ(manifestBundle.status, 200);
    auto bundle = engine::AssetBundle::LoadFromMemory({manifestBundle.body.begin(), manifestBundle.body.end()}, base);
    ASSERT_TRUE(bundle);
    const auto manifest = bundle->LoadAsset<engine::BundleManifest>(engine::BundleManifest::kAssetName);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllBundles(), (std::vector<std::string>{"general_ui", "pack_0", "pack_1", "pack_1_bonus",
                                                                   "pack_2", "pack_3", "pack_tutorial", "sounds"}));
    // Goes by the manifest's own list, so a bundle that is listed but has no archive or text
    // manifest in the tree fails on its status.
    for (const auto& name : manifest->GetAllBundles()) {
      const HttpResponse archive = get(base + name);
      const HttpResponse text = get(base + name + ".manifest");
      ASSERT_EQ(archive.status, 200);
      ASSERT_EQ(text.status, 200);
      // Hashes the bytes as they arrived over HTTP, so a server that changed or cut a body would
      // fail here even with the right file on disk.
      const auto hash =
          engine::Hash128::Of({reinterpret_cast<const uint8_t*>(archive.body.data()), archive.body.size()});
      EXPECT_EQ(manifest->GetBundleHash(name), hash);
      EXPECT_EQ(engine::ReadTextManifestHash(text.body), hash);
    }
  }
  const HttpResponse packBundle = get("/AssetBundles/iOS/pack_0");
  auto pack0 = engine::AssetBundle::LoadFromMemory({packBundle.body.begin(), packBundle.body.end()}, "pack_0");
  ASSERT_TRUE(pack0);
  // An asset is looked up by name and kind together: the template carries the suffix _Obj, the
  // mesh has the bare name.
  EXPECT_TRUE(pack0->Contains("sunset_Obj", engine::AssetKind::Template));
  EXPECT_TRUE(pack0->Contains("fox", engine::AssetKind::Mesh));
  EXPECT_FALSE(pack0->Contains("doughnut_Obj", engine::AssetKind::Template)) << "each pack's art is in its own bundle";
  const HttpResponse nestedBundle = get("/AssetBundles/Android/pack_1_bonus");
  auto nested = engine::AssetBundle::LoadFromMemory({nestedBundle.body.begin(), nestedBundle.body.end()}, "nested");
  ASSERT_TRUE(nested);
  // The same template that pack_0 must not contain, found in the bundle of the pack it belongs to.
  EXPECT_TRUE(nested->Contains("doughnut_Obj", engine::AssetKind::Template));
  EXPECT_TRUE(nested->Contains("puzzle_pieces", engine::AssetKind::Material));

  // Unknown names must give an error status, not a successful answer with an empty body.
  EXPECT_EQ(get("/api/Settings/Missing").status, 404);
  EXPECT_EQ(get("/api/Locale/hash/de").status, 404);
}

// A published tree in a subfolder of its own temporary folder. The room beside the tree holds what
// must stay outside the served root: the secret, the server's log and nginx's files. The
// constructor publishes first and then plants the link and the hidden file among the results.
struct PublishedTree {
  tooltest::TempDir dir;
  fs::path Root() const { return dir.Path() / "tree"; }
  PublishedTree() {
    // CheckEndpoints expects exactly this version and first day. The exit code is checked with
    // EXPECT because ASSERT cannot be used in a constructor.
    const auto result = tooltest::RunTool({"publish", Root().string(), "--assets", tooltest::AssetsPath().string(),
                                           "--version", "7", "--daily-from", "2027-01-03"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // A secret outside the tree and a link to it inside: neither server may hand it out.
    tooltest::WriteFile(dir.Path() / "secret.txt", "secret");
    // create_symlink throws when the folder is missing, so this has to follow the publish run that
    // makes api.
    fs::create_symlink(dir.Path() / "secret.txt", Root() / "api" / "link");
    tooltest::WriteFile(Root() / "api" / ".hidden", "hidden");
  }
};

// Paths that reach outside the tree, through a link, or at hidden files: refused by every server.
const char* const kEscapes[] = {
    "/api/../secret.txt", "/api/%2e%2e/secret.txt", "/%2E%2E/secret.txt",
    "/api/link",          "/api/.hidden",           "/api/..%5csecret.txt",
    "/api/Settings%00/x", "/../../etc/passwd",      "/api/%2e%2e%2fsecret.txt",
};
// Paths in the tree that are not spelled plainly: the development server refuses them too (nginx
// normalises them, which is as safe).
const char* const kUnplain[] = {"/api//Settings/GeneralSettings", "/api/./Settings/", "api/Settings/"};

// Runs the real tool as a separate process and talks to it over a loopback port. Its output goes
// to a file, which explains a failed start and is checked for a request line at the end.
TEST(PublishServeTest, DevelopmentServerAnswersEveryEndpointAndNothingOutsideItsTree) {
  PublishedTree tree;
  const int port = engine::testing::FreeLoopbackPort();
  const fs::path log = tree.dir.Path() / "serve.log";
  const pid_t server = tooltest::StartProgram(tooltest::ToolPath().string(),
                                              {"serve", tree.Root().string(), "--port", std::to_string(port)}, log);
  // The program is started in the background, so the first request has to wait until the port
  // accepts connections.
  ASSERT_TRUE(engine::testing::WaitForLoopbackPort(port, 10)) << tooltest::ReadFile(log);

  CheckEndpoints([port](const std::string& path) {
    // The header is sent with every endpoint request; its value appears in the log line checked at
    // the end.
    return HttpRequest(port, "GET", path, {{"SettingsVersion", "7"}});
  });
  for (const char* target : kEscapes) {
    SCOPED_TRACE(target);
    const HttpResponse response = HttpRequest(port, "GET", target);
    // The development server has to answer exactly 404 here, while nginx may choose another error.
    // The body is searched as well, so an error page must not repeat the target either: several
    // targets contain the word.
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body.find("secret"), std::string::npos);
  }
  for (const char* target : kUnplain) {
    SCOPED_TRACE(target);
    EXPECT_GE(HttpRequest(port, "GET", target).status, 400);
  }
  // HEAD gives the length a download's progress needs.
  const HttpResponse head = HttpRequest(port, "HEAD", "/AssetBundles/iOS/pack_0");
  // Asserted before the value is read, because at() throws when the header is missing. The name is
  // looked up in lower case.
  ASSERT_EQ(head.headers.count("content-length"), 1u);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.headers.at("content-length"),
            std::to_string(fs::file_size(tree.Root() / "AssetBundles" / "iOS" / "pack_0")));

  // The log is read after the server has been told to stop, when the requests above have had their
  // chance to be written.
  tooltest::StopProgram(server);
  const std::string output = tooltest::ReadFile(log);
  EXPECT_NE(output.find("GET /api/Settings/ SettingsVersion=7 -> 200"), std::string::npos) << output;
}

TEST(PublishServeTest, NginxWithTheShippedConfigurationServesThePublishedTree) {
  const fs::path nginx = "/usr/sbin/nginx";
  // Leaves the test before anything is published, so a machine without nginx spends no time on it.
  if (!fs::exists(nginx)) GTEST_SKIP() << "nginx is not installed";
  PublishedTree tree;
  const int port = engine::testing::FreeLoopbackPort();
  const fs::path prefix = tree.dir.Path() / "nginx";
  // nginx does not create the folders of its log files and would refuse to start; the captured
  // output goes there too.
  fs::create_directories(prefix / "logs");

  // The shipped server block, pointed at this tree and port.
  std::string server = tooltest::ReadFile(fs::path(PRISMORA_SOURCE_DIR) / "docs" / "nginx" / "prismora-content.conf");
  // An empty block would otherwise show up only later, as a port that never opens.
  ASSERT_FALSE(server.empty());
  server = SetDirective(server, "listen", "127.0.0.1:" + std::to_string(port));
  server = SetDirective(server, "root", tree.Root().string());
  tooltest::WriteFile(prefix / "server.conf", server);
  const passwd* user = getpwuid(geteuid());
  // One process in the foreground: the pid from StartProgram is then the process that serves, and
  // stopping it stops nginx altogether. By default nginx would detach and leave that pid behind.
  std::string conf = "daemon off;\nmaster_process off;\npid " + (prefix / "nginx.pid").string() + ";\n" + "error_log " +
                     (prefix / "logs" / "error.log").string() + ";\n";
  // nginx heeds the user directive only when started as root and warns otherwise. getpwuid gives
  // null for a user without a passwd entry, so that is tested before the name is used.
  if (geteuid() == 0 && user != nullptr) conf += std::string("user ") + user->pw_name + ";\n";
  conf +=
      "events { worker_connections 64; }\nhttp {\n  access_log " + (prefix / "logs" / "access.log").string() + ";\n";
  // nginx creates these folders at start, and its built-in paths may lie where the test's user
  // cannot write. The names expand to directives such as client_body_temp_path.
  for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    conf += std::string("  ") + temp + "_temp_path " + (prefix / temp).string() + ";\n";
  }
  // A server block is valid only inside http, so the include stands before its closing brace.
  conf += "  include " + (prefix / "server.conf").string() + ";\n}\n";
  tooltest::WriteFile(prefix / "nginx.conf", conf);

  const fs::path log = prefix / "logs" / "stdout.log";
  // The -e option sets the error log for the time before the configuration is read, so that a
  // mistake in the configuration is reported there as well.
  const pid_t process = tooltest::StartProgram(
      nginx.string(),
      {"-p", prefix.string(), "-e", (prefix / "logs" / "error.log").string(), "-c", (prefix / "nginx.conf").string()},
      log);
  ASSERT_TRUE(engine::testing::WaitForLoopbackPort(port, 10))
      << tooltest::ReadFile(log) << tooltest::ReadFile(prefix / "logs" / "error.log");

  CheckEndpoints([port](const std::string& path) {
    return HttpRequest(port, "GET", path, {{"SettingsVersion", "7"}});
  });
  for (const char* target : kEscapes) {
    SCOPED_TRACE(target);
    const HttpResponse response = HttpRequest(port, "GET", target);
    // Any error status will do: nginx itself answers 400 to a target that climbs above the root or
    // holds a null byte, and the configuration settles the others.
    EXPECT_GE(response.status, 400);
    EXPECT_EQ(response.body.find("secret"), std::string::npos);
  }
  tooltest::StopProgram(process);
}

// Builds twice into the same folder; the first run supplies both the files to inspect and the
// starting state for the second.
TEST(ContentBuildTest, BuildIsIncrementalAndDropsStaleOutputs) {
  tooltest::TempDir dir;
  const fs::path out = dir.Path() / "content";
  auto result = tooltest::RunTool({"build", "--assets", tooltest::AssetsPath().string(), "--out", out.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  for (const char* file :
       {"resources/GeneralSettings.bytes", "resources/pack_0.bytes", "resources/Locale_en.bytes",
        "resources/Locale_ru.bytes", "resources/ResourcesSettingsInfo.json", "bundles/pack_0", "bundles/general_ui"}) {
    EXPECT_TRUE(fs::is_regular_file(out / file)) << file;
  }
  // The shipped index names every shipped pack stream with its fresh md5.
  const auto index = engine::JsonSerializer::FromJson<game::ResourcesSettingsMd5Info>(
      tooltest::ReadFile(out / "resources" / "ResourcesSettingsInfo.json"));
  ASSERT_TRUE(index.PuzzlePackArray);
  std::vector<std::string> indexed;
  for (int i = 0; i < index.PuzzlePackArray->Count(); ++i) {
    const auto& meta = (*index.PuzzlePackArray)[i];
    indexed.push_back(meta->packUID.Str());
    // The stream file is found by the UID from the index, so an entry whose file is missing or
    // misnamed fails here.
    const std::string packBytes = tooltest::ReadFile(out / "resources" / (meta->packUID.Str() + ".bytes"));
    const auto pack = game::BinarySerializer::FromByteArray<game::PuzzlePackInfo>(
        {reinterpret_cast<const uint8_t*>(packBytes.data()), packBytes.size()});
    ASSERT_TRUE(pack) << meta->packUID.Str();
    EXPECT_EQ(meta->md5.Str(), FreshMd5(*pack)) << meta->packUID.Str();
  }
  EXPECT_EQ(indexed,
            (std::vector<std::string>{"pack_0", "pack_1", "pack_1_bonus", "pack_2", "pack_3", "pack_tutorial"}));

  // A second run rewrites nothing that did not change; an output no source gives any more goes away.
  const auto stamp = fs::last_write_time(out / "bundles" / "pack_0");
  tooltest::WriteFile(out / "resources" / "pack_9.bytes", "stale");
  result = tooltest::RunTool({"build", "--assets", tooltest::AssetsPath().string(), "--out", out.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(fs::last_write_time(out / "bundles" / "pack_0"), stamp);
  EXPECT_FALSE(fs::exists(out / "resources" / "pack_9.bytes"));
}

// A bundle marked "serverOnly" (pack_3's art) is published, never shipped: its pack's records ship, its
// bundle is only in the published tree, with its version in the manifest bundle and a text manifest.
TEST(ContentBuildTest, AServerOnlyBundleIsPublishedAndNotShipped) {
  tooltest::TempDir dir;
  const fs::path out = dir.Path() / "content";
  // Put there before the build, so that the later check proves the file was removed and not merely
  // never written.
  tooltest::WriteFile(out / "bundles" / "pack_3", "left by an earlier build");
  auto result = tooltest::RunTool({"build", "--assets", tooltest::AssetsPath().string(), "--out", out.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(fs::is_regular_file(out / "resources" / "pack_3.bytes"));
  EXPECT_FALSE(fs::exists(out / "bundles" / "pack_3"));
  // The counterpart: an ordinary pack's bundle does ship, so the missing pack_3 is not the effect
  // of a build without bundles.
  EXPECT_TRUE(fs::is_regular_file(out / "bundles" / "pack_2"));

  const fs::path published = dir.Path() / "published";
  result = tooltest::RunTool({"publish", published.string(), "--assets", tooltest::AssetsPath().string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const fs::path folder = published / "AssetBundles" / "iOS";
  const std::string bytes = tooltest::ReadFile(folder / "pack_3");
  auto bundle = engine::AssetBundle::LoadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()), "pack_3");
  ASSERT_TRUE(bundle);
  const auto pack = SourceRecord<game::PuzzlePackInfo>("packs/pack_3.json");
  // Without this, an empty puzzle list would let the loop below pass without checking anything.
  ASSERT_TRUE(pack.puzzles && pack.puzzles->Count() > 0);
  for (const auto& puzzle : *pack.puzzles) {
    // Each puzzle needs two assets: for a UID "fox", the mesh "fox" and the template "fox_Obj".
    EXPECT_TRUE(bundle->Contains(puzzle->puzzleUID.Str(), engine::AssetKind::Mesh)) << puzzle->puzzleUID.Str();
    EXPECT_TRUE(bundle->Contains(puzzle->puzzleUID.Str() + "_Obj", engine::AssetKind::Template));
  }
  const std::string manifestBytes = tooltest::ReadFile(folder / "iOS");
  auto manifestBundle =
      engine::AssetBundle::LoadFromMemory(std::vector<uint8_t>(manifestBytes.begin(), manifestBytes.end()), "iOS");
  ASSERT_TRUE(manifestBundle);
  const auto manifest = manifestBundle->LoadAsset<engine::BundleManifest>(engine::BundleManifest::kAssetName);
  ASSERT_TRUE(manifest);
  const auto hash = manifest->GetBundleHash("pack_3");
  // A bundle the manifest does not know must fail here and not go on to the comparison with the
  // text manifest.
  ASSERT_TRUE(hash);
  EXPECT_EQ(engine::ReadTextManifestHash(tooltest::ReadFile(folder / "pack_3.manifest")), hash);
}

}  // namespace
