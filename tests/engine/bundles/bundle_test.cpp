// Asset bundles: writing and reading back every asset kind, loading from files with and without
// blocking, unloading, and refusing corrupt archives and tables of contents that lie.
#include "engine/assets/bundle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "bundle_support.h"
#include "engine/assets/bundle_writer.h"
#include "engine/assets/template_document.h"
#include "engine/core/worker_jobs.h"
#include "engine/log/log_capture.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/ui/image.h"

namespace {

using bundletest::Bytes;
using bundletest::RawArchive;
using engine::AssetBundle;
using engine::AssetKind;
using engine::LogCapture;
using engine::LogLevel;

// A unit square: four corners coloured red, green, blue and white in that order, and two triangles
// that share the edge between corners 1 and 2.
constexpr const char* kMesh =
    R"({"vertices":[0,0,0, 1,0,0, 0,1,0, 1,1,0],"colors":[1,0,0,1, 0,1,0,1, 0,0,1,1, 1,1,1,1],)"
    R"("triangles":[0,1,2, 2,1,3]})";
// The render queue is set by a comment in the vertex source: "@queue 3000" is read into the
// shader's state.
constexpr const char* kShader = R"({"vertex":"// @queue 3000\nvoid main() {}","fragment":"void main() {}"})";
// Refers to its shader and texture by asset name, so "glow" and "tile" must be in the same bundle.
// Its own queue of 3100 is kept apart from the shader's 3000, and the round-trip test reads both.
constexpr const char* kMaterial =
    R"({"shader":"glow","renderQueue":3100,"floats":{"_IsGreyScale":1},"colors":{"_Color":"#FF8000"},)"
    R"("vectors":{"_Offset":[1,2,3,4]},"textures":{"_MainTex":"tile"}})";
// The component's Mesh field holds just the name "quad", which is looked up through the document's
// resolver.
constexpr const char* kTemplate =
    R"({"objects":[{"name":"quad_Obj","components":[{"type":"MeshFilter","fields":{"Mesh":"quad"}}]}]})";

// Reads the bytes unchanged, which a PNG needs. A file that does not open gives an empty string
// and no error here.
std::string ReadFixture(const std::string& relative) {
  std::ifstream in(std::string(PRISMORA_FIXTURES_DIR) + "/" + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Seven assets go in, covering each kind these tests load. The two refused ones leave the writer
// usable and do not appear in the archive, so the reader has to list exactly seven.
std::vector<uint8_t> SampleBundle() {
  engine::AssetBundleWriter writer;
  EXPECT_TRUE(writer.Add("quad", AssetKind::Mesh, kMesh));
  EXPECT_TRUE(writer.Add("glow", AssetKind::Shader, kShader));
  EXPECT_TRUE(writer.Add("shiny", AssetKind::Material, kMaterial));
  EXPECT_TRUE(writer.Add("tile", AssetKind::Sprite, Bytes(ReadFixture("images/tile_64.png"))));
  EXPECT_TRUE(writer.Add("quad_Obj", AssetKind::Template, kTemplate));
  EXPECT_TRUE(writer.Add("greeting", AssetKind::Text, "Привет"));
  EXPECT_TRUE(writer.Add("quad", AssetKind::Text, "a text may share a mesh's name"));
  EXPECT_FALSE(writer.Add("quad", AssetKind::Mesh, kMesh)) << "a name is used once per kind";
  EXPECT_FALSE(writer.Add("../quad", AssetKind::Mesh, kMesh)) << "names are never paths";
  auto bytes = writer.Finish();
  EXPECT_TRUE(bytes) << bytes.Error();
  // After a failed Finish the empty vector lets the calling test fail on its own load check
  // instead of reading a result that is not there.
  return bytes ? *bytes : std::vector<uint8_t>{};
}

TEST(AssetBundleTest, EveryKindRoundTripsAndLookupsShareTheDecodedAsset) {
  const auto bytes = SampleBundle();
  // The archive must not depend on the time or on chance: the download cache uses a hash of these
  // bytes as the version, so a rebuild of the same assets has to give the same one.
  EXPECT_EQ(SampleBundle(), bytes) << "the same assets give the same archive bytes";
  auto bundle = AssetBundle::LoadFromMemory(bytes, "sample");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->Entries().size(), 7u);
  EXPECT_EQ(bundle->AssetNames(AssetKind::Text), (std::vector<std::string>{"greeting", "quad"}));

  const auto mesh = bundle->LoadAsset<engine::Mesh>("quad");
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->GetName(), "quad");
  EXPECT_EQ(mesh->VertexCount(), 4u);
  EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 1, 2, 2, 1, 3}));
  // Colours are four numbers per vertex, so vertex 1 takes the fifth to eighth: 0, 1, 0, 1, which
  // is green.
  EXPECT_EQ(mesh->Colors()[1], engine::Color(0, 1, 0, 1));
  EXPECT_EQ(bundle->LoadAsset<engine::Mesh>("quad"), mesh) << "a second look-up shares the asset";

  const auto material = bundle->LoadAsset<engine::Material>("shiny");
  ASSERT_TRUE(material);
  // Compares pointers: loading the material has to share the decoded shader with direct look-ups,
  // not make a second one.
  EXPECT_EQ(material->GetShader(), bundle->LoadAsset<engine::Shader>("glow")) << "the bundle's own shader";
  EXPECT_EQ(material->GetShader()->State().queue, 3000);
  EXPECT_EQ(material->RenderQueue(), 3100);
  EXPECT_EQ(material->GetFloat("_IsGreyScale"), 1.0f);
  // FF is 255 and becomes 1, 80 is 128 and becomes 128/255 (about 0.502), 00 becomes 0. With no
  // alpha digits the colour is opaque.
  EXPECT_EQ(material->GetColor("_Color"), engine::Color(1, 128 / 255.0f, 0, 1));
  EXPECT_EQ(material->GetVector("_Offset"), glm::vec4(1, 2, 3, 4));
  const auto sprite = bundle->LoadAsset<engine::Sprite>("tile");
  ASSERT_TRUE(sprite);
  // The material names the sprite "tile" but holds that sprite's texture, and it is the same
  // object that the sprite look-up gives.
  EXPECT_EQ(material->GetTexture("_MainTex"), sprite->texture);
  EXPECT_EQ(sprite->texture->Width(), 64);

  ASSERT_TRUE(bundle->LoadAsset<engine::TextAsset>("greeting"));
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("greeting")->GetText(), "Привет");
  // A look-up goes by kind and name together, so this text and the mesh called "quad" do not hide
  // each other.
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("quad")->GetText(), "a text may share a mesh's name");

  // A template finds the assets it names in its bundle.
  const auto document = bundle->LoadAsset<engine::TemplateDocument>("quad_Obj");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->Roots().size(), 1u);
  ASSERT_EQ(document->Resolver(), bundle);
  EXPECT_EQ(document->Resolver()->Find<engine::Mesh>("quad"), mesh);
  // The same template entry can be taken in two forms: the parsed document above and the source
  // JSON here, which comes back unchanged.
  EXPECT_EQ(bundle->LoadAsset<engine::TemplateSource>("quad_Obj")->json, kTemplate);

  LogCapture log;
  EXPECT_FALSE(bundle->LoadAsset<engine::Mesh>("missing"));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Asset missing (mesh) in bundle sample: no such asset"));
}

TEST(AssetBundleTest, UnloadKeepsAssetsAlreadyTaken) {
  auto bundle = AssetBundle::LoadFromMemory(SampleBundle(), "sample");
  ASSERT_TRUE(bundle);
  // Both assets are taken before the unload: after it, look-ups fail even for assets that were
  // decoded earlier.
  const auto mesh = bundle->LoadAsset<engine::Mesh>("quad");
  const auto document = bundle->LoadAsset<engine::TemplateDocument>("quad_Obj");
  bundle->Unload();
  EXPECT_TRUE(bundle->IsUnloaded());
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->VertexCount(), 4u);
  EXPECT_EQ(document->Roots().size(), 1u);
  LogCapture log;
  EXPECT_FALSE(bundle->LoadAsset<engine::Mesh>("quad"));
  EXPECT_FALSE(bundle->Contains("quad", AssetKind::Mesh));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Asset quad (mesh) in bundle sample: the bundle was unloaded"));
  // Drops the last strong reference to the bundle. The mesh stands on its own, but the template
  // can no longer resolve names, so whoever needs that must keep the bundle alive.
  bundle.reset();
  EXPECT_FALSE(document->Resolver()) << "the template holds its bundle weakly";
  EXPECT_EQ(mesh->VertexCount(), 4u);
}

TEST(AssetBundleTest, LoadsFromFilesWithAndWithoutBlocking) {
  bundletest::TempDir dir;
  const auto path = dir.Path() / "pack_0";
  const auto bytes = SampleBundle();
  // The temporary stream closes at the end of the statement, so the whole archive is on disk
  // before the loads below.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  auto blocking = AssetBundle::LoadFromFile(path);
  ASSERT_TRUE(blocking);
  EXPECT_TRUE(blocking->LoadAsset<engine::Mesh>("quad"));

  // The result is asked for only once IsDone() holds. The wait goes through WorkerJobs and gives
  // up the processor between tries, so the load can make progress even where its work runs during
  // such waits.
  auto load = AssetBundle::LoadFromFileAsync(path);
  while (!engine::WorkerJobs::RunUntil([&] { return load->IsDone(); })) std::this_thread::yield();
  ASSERT_TRUE(load->Bundle());
  EXPECT_EQ(load->Bundle()->Entries().size(), blocking->Entries().size());
  EXPECT_TRUE(load->Bundle()->LoadAsset<engine::Mesh>("quad"));

  LogCapture log;
  auto missing = AssetBundle::LoadFromFileAsync(dir.Path() / "nothing");
  while (!engine::WorkerJobs::RunUntil([&] { return missing->IsDone(); })) std::this_thread::yield();
  EXPECT_FALSE(missing->Bundle());
  // The blocking load has to fail with the same text as the one in the background, so the message
  // is expected twice below.
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir.Path() / "nothing"));
  const std::string nothing = (dir.Path() / "nothing").string();
  EXPECT_EQ(
      log.Count(LogLevel::ERROR, "Asset bundle " + nothing + " is unreadable: the file cannot be read (Cannot open " +
                                     nothing + ": No such file or directory)"),
      2u);

  // A folder or a pipe where a bundle file should be: refused with the reason, never read or waited on.
  std::filesystem::create_directories(dir.Path() / "folder");
  // Opening a pipe for reading normally blocks until someone writes to it, and nobody does here.
  // The loader has to look at the file's type first, or this test would hang.
  ASSERT_EQ(mkfifo((dir.Path() / "pipe").c_str(), 0600), 0);
  for (const char* name : {"folder", "pipe"}) {
    LogCapture refused;
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir.Path() / name)) << name;
    // Stops here when nothing was logged, since the checks below read the first entry.
    ASSERT_EQ(refused.Entries().size(), 1u) << name;
    EXPECT_NE(refused.Entries()[0].text.find((dir.Path() / name).string()), std::string::npos);
    EXPECT_NE(refused.Entries()[0].text.find("Not a regular file"), std::string::npos) << refused.Entries()[0].text;
  }
}

TEST(AssetBundleTest, CorruptOrTruncatedArchivesGiveNoBundleAndAnError) {
  const auto bytes = SampleBundle();
  // Every truncation, and single damaged bytes all over the archive: never a crash; either no bundle
  // with one error, or (damage inside an asset's data) a bundle whose damaged asset fails with an error.
  for (size_t size = 0; size < bytes.size(); size += 7) {
    // Each cut gets its own capture, so exactly one error has to come from each size: 0, 7, 14 and
    // so on, always short of the full length. A zip keeps its directory at the end, so even the
    // smallest cut damages it.
    LogCapture log;
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(AssetBundle::LoadFromMemory(truncated, "cut")) << size;
    EXPECT_EQ(log.Entries().size(), 1u) << size;
  }
  int refused = 0;
  for (size_t at = 0; at < bytes.size(); at += 3) {
    auto damaged = bytes;
    // XOR with a nonzero value changes the byte whatever it was: 0x50 becomes 0x0a. Working on a
    // copy keeps the damage to one byte per round.
    damaged[at] ^= 0x5a;
    LogCapture log;
    auto bundle = AssetBundle::LoadFromMemory(damaged, "damaged");
    if (!bundle) {
      ++refused;
      EXPECT_FALSE(log.Entries().empty()) << at;
      continue;
    }
    // The bundle opened, so the damage may lie in an asset's data. Reading each one raw checks its
    // bytes without decoding it. All of them may also read well, which is accepted: only a failure
    // without a message is wrong.
    for (const auto& entry : bundle->Entries()) {
      if (!bundle->LoadRaw(entry.name, entry.kind)) {
        EXPECT_FALSE(log.Entries().empty()) << at;
      }
    }
    // Every refusal says what was wrong ("damaged (No error)" said nothing).
    for (const auto& line : log.Entries()) EXPECT_EQ(line.text.find("No error"), std::string::npos) << line.text;
  }
  // Without this the loop would also pass if no damaged archive were ever refused.
  EXPECT_GT(refused, 0);
}

TEST(AssetBundleTest, TablesOfContentsThatLieAreRefused) {
  const std::string mesh = kMesh;
  // The true size as text, so that each case below is wrong in one respect and is not refused for
  // its size first.
  const std::string size = std::to_string(mesh.size());
  const auto toc = [&](const std::string& assets) { return R"({"format":1,"assets":[)" + assets + "]}"; };
  const auto entry = [&](const std::string& name, const std::string& type, const std::string& file,
                         const std::string& n) {
    // The size goes in without quotes, so a case can give a number the writer would not produce,
    // such as -1 or 99999999999.
    return R"({"name":")" + name + R"(","type":")" + type + R"(","file":")" + file + R"(","size":)" + n + "}";
  };
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string message;
  };
  // Each archive has one fault, and the message must name that one. "wrong size" claims 3 bytes
  // for a longer mesh, while "huge size" has to be refused as too big, not as a mismatch. In "path
  // as name" the file's path is in order and only the asset's name climbs out.
  const std::vector<Case> cases = {
      {"no table", {{"assets/mesh/quad", mesh}}, "no table of contents"},
      {"not JSON", {{"toc.json", "{\"format\":1,"}}, "the table of contents is not a JSON object"},
      {"another format", {{"toc.json", R"({"format":2,"assets":[]})"}}, "the table of contents has an unknown format"},
      {"missing file",
       {{"toc.json", toc(entry("quad", "mesh", "assets/mesh/quad", size))}},
       "asset quad names the file \"assets/mesh/quad\" that the archive lacks"},
      {"wrong size",
       {{"toc.json", toc(entry("quad", "mesh", "assets/mesh/quad", "3"))}, {"assets/mesh/quad", mesh}},
       "asset quad has another size in the archive than in the table of contents"},
      {"huge size",
       {{"toc.json", toc(entry("quad", "mesh", "assets/mesh/quad", "99999999999"))}, {"assets/mesh/quad", mesh}},
       "asset quad is too big"},
      {"listed twice",
       {{"toc.json",
         toc(entry("quad", "mesh", "assets/mesh/quad", size) + "," + entry("quad", "mesh", "assets/mesh/quad", size))},
        {"assets/mesh/quad", mesh}},
       "asset quad (mesh) is listed twice"},
      {"unknown type",
       {{"toc.json", toc(entry("quad", "hologram", "assets/mesh/quad", size))}, {"assets/mesh/quad", mesh}},
       "asset quad has the unknown type \"hologram\""},
      {"path as name",
       {{"toc.json", toc(entry("../quad", "mesh", "assets/mesh/quad", size))}, {"assets/mesh/quad", mesh}},
       "the asset name \"../quad\" is not a plain name"},
      {"negative size",
       {{"toc.json", toc(entry("quad", "mesh", "assets/mesh/quad", "-1"))}, {"assets/mesh/quad", mesh}},
       "a table of contents entry lacks its name, type, file or size"},
      {"table as asset",
       {{"toc.json", toc(entry("quad", "text", "toc.json", "10"))}},
       "asset quad names the table of contents as its file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    EXPECT_FALSE(AssetBundle::LoadFromMemory(RawArchive(c.files), "liar"));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Asset bundle liar is unreadable: " + c.message))
        << (log.Entries().empty() ? std::string("(no message)") : log.Entries().back().text);
  }
  LogCapture log;
  // Begins with the signature of a zip file entry, so the first bytes alone must not be enough for
  // the archive to be accepted.
  EXPECT_FALSE(AssetBundle::LoadFromMemory(Bytes("PK\x03\x04 not really"), "junk"));
  EXPECT_EQ(log.Entries().size(), 1u);
}

TEST(AssetBundleTest, AssetsThatDoNotDecodeGiveNoneAndAnError) {
  struct Case {
    AssetKind kind;
    const char* data;
    const char* message;
  };
  // The meshes are the smallest that break each rule: two vertices allow the indices 0 and 1, so 2
  // is out of range; two numbers do not make a triple; one vertex needs four colour numbers and
  // gets two.
  const std::vector<Case> cases = {
      {AssetKind::Mesh, R"({"vertices":[0,0,0, 1,0,0],"triangles":[0,1,2]})", "a triangle index is out of range"},
      {AssetKind::Mesh, R"({"vertices":[0,0]})", "the vertex array is not made of x, y, z triples"},
      {AssetKind::Mesh, R"({"vertices":[0,0,0],"colors":[1,1]})", "the colour array does not match the vertices"},
      {AssetKind::Mesh, R"([1,2,3])", "not a JSON object"},
      {AssetKind::Material, R"({"shader":"glow","colors":{"_Color":"no colour"}})",
       "colour _Color is not an HTML colour"},
      {AssetKind::Material, R"({"shader":"glow","textures":{"_MainTex":"nothing"}})",
       "texture _MainTex names a missing sprite"},
      {AssetKind::Shader, R"({"vertex":"void main() {}"})", "needs the texts \"vertex\" and \"fragment\""},
      {AssetKind::Sprite, "not a picture", "not a readable picture"},
      {AssetKind::Template, "not a document", "not a template document"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    engine::AssetBundleWriter writer;
    // The materials below name this shader. With a good one present they get as far as the colour
    // or texture that is wrong, instead of failing on a missing shader.
    writer.Add("glow", AssetKind::Shader, kShader);
    writer.Add("bad", c.kind, c.data);
    auto bundle = AssetBundle::LoadFromMemory(*writer.Finish(), "b");
    // The bundle itself opens: an asset's contents are looked at when it is first asked for, so
    // one bad asset does not cost the others.
    ASSERT_TRUE(bundle);
    LogCapture log;
    // Looks up by a kind known only at run time, so one loop can serve all the rows of the table.
    EXPECT_FALSE(bundle->FindAsset(c.kind, "bad"));
    EXPECT_TRUE(log.Contains(
        LogLevel::ERROR, "Asset bad (" + std::string(engine::AssetKindName(c.kind)) + ") in bundle b: " + c.message))
        << (log.Entries().empty() ? std::string("(no message)") : log.Entries().back().text);
    // The failure is remembered: later uses neither decode again nor log again.
    const size_t logged = log.Entries().size();
    EXPECT_FALSE(bundle->FindAsset(c.kind, "bad"));
    EXPECT_FALSE(bundle->FindAsset(c.kind, "bad"));
    // The two repeated look-ups above must add nothing to the log. A caller that asks again and
    // again would otherwise fill it with the same error.
    EXPECT_EQ(log.Entries().size(), logged);
  }
}

TEST(AssetBundleTest, WhatAnAssetDecodesToIsBoundedNotOnlyWhatItStores) {
  // A mesh stored larger than a mesh may be (it deflates to a few hundred KB) and a mesh of more
  // vertices than a mesh may have; a template of more objects than a template may hold: each is refused
  // with one error naming it, before it is decoded into memory.
  std::string hugeMesh = R"({"vertices":[)";
  while (hugeMesh.size() < AssetBundle::MaxAssetBytes(AssetKind::Mesh)) hugeMesh += "0,0,0,";
  // The loop above stops once the text has reached the limit, and this last vertex takes it over.
  // It also ends the list without a trailing comma, so the JSON is valid and only its size can be
  // the reason for the refusal.
  hugeMesh += "0,0,0]}";
  std::string manyVertices = R"({"vertices":[)";
  // Counts up to and including the limit, and the line below adds one more: 500,001 + 1 = 500,002
  // vertices for a limit of 500,000. At six characters each that is about 3 MB, which has to stay
  // under the byte limit so that the vertex count is what refuses it.
  for (uint64_t i = 0; i <= AssetBundle::kMaxMeshVertices; ++i) manyVertices += "0,0,0,";
  manyVertices += "0,0,0]}";
  std::string manyObjects = R"({"objects":[{"name":"Puzzle","children":[)";
  // The limit's number of pieces, then one more from the line below and the parent "Puzzle": two
  // objects over. The parent counts too, so nesting does not get round the limit.
  for (std::size_t i = 0; i < engine::TemplateDocument::kMaxObjects; ++i) manyObjects += R"({"name":"Piece"},)";
  manyObjects += R"({"name":"Piece"}]}]})";
  struct Case {
    AssetKind kind;
    // A reference to the long strings above, which must outlive the table. This saves a copy of
    // several megabytes per case.
    const std::string& data;
    const char* message;
  };
  const std::vector<Case> cases = {
      {AssetKind::Mesh, hugeMesh, "an asset of its kind may hold"},
      {AssetKind::Mesh, manyVertices, "more than 500000 vertices"},
      {AssetKind::Template, manyObjects, "objects, the most a template or scene may have"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    engine::AssetBundleWriter writer;
    // The writer takes assets of any of these sizes, so the limits have to hold on the reading
    // side, where the archive may come from elsewhere.
    writer.Add("big", c.kind, c.data);
    auto bundle = AssetBundle::LoadFromMemory(*writer.Finish(), "b");
    ASSERT_TRUE(bundle);
    LogCapture log;
    EXPECT_FALSE(bundle->FindAsset(c.kind, "big"));
    ASSERT_FALSE(log.Entries().empty());
    // The reason has to be in the first entry: a second one, if there is one, just says that the
    // asset did not decode.
    EXPECT_NE(log.Entries().front().text.find(c.message), std::string::npos) << log.Entries().front().text;
    EXPECT_LE(log.Entries().size(), 2u) << "one error for the asset (and one saying it did not decode)";
  }
}

}  // namespace
