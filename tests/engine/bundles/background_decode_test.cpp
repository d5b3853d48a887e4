// Decoding a bundle's meshes on a worker thread: the worker's mesh is the one every look-up shares, a
// look-up that gets there first decodes the mesh itself, unloading or dropping the bundle under a
// worker is safe, and look-ups racing the worker still give one mesh per name (the race is for the
// sanitizer builds to see).
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/bundle.h"
#include "engine/assets/bundle_writer.h"
#include "engine/core/worker_jobs.h"
#include "engine/log/log_capture.h"
#include "engine/render/mesh.h"

namespace {

using engine::AssetBundle;
using engine::AssetKind;
using engine::Mesh;

// A strip of `quads` quads: 2 * (quads + 1) vertices, so each mesh can be told by its vertex count.
std::string Strip(int quads) {
  std::string vertices, triangles;
  for (int i = 0; i <= quads; ++i) {
    vertices += fmt::format("{}{},0,0,{},1,0", i ? "," : "", i, i);
    if (i < quads) {
      const int a = 2 * i;
      triangles += fmt::format("{}{},{},{},{},{},{}", i ? "," : "", a, a + 1, a + 2, a + 2, a + 1, a + 3);
    }
  }
  return R"({"vertices":[)" + vertices + R"(],"triangles":[)" + triangles + "]}";
}

// Meshes "m0".."m<count-1>" (mesh i a strip of i + 1 quads), a text and, when asked, a mesh that does not decode.
std::shared_ptr<AssetBundle> MeshBundle(int count, bool withBroken = false) {
  engine::AssetBundleWriter writer;
  for (int i = 0; i < count; ++i) EXPECT_TRUE(writer.Add(fmt::format("m{}", i), AssetKind::Mesh, Strip(i + 1)));
  EXPECT_TRUE(writer.Add("notes", AssetKind::Text, "not a mesh"));
  if (withBroken) {
    EXPECT_TRUE(writer.Add("broken", AssetKind::Mesh, R"({"vertices":[0,0]})"));
  }
  auto bytes = writer.Finish();
  EXPECT_TRUE(bytes);
  return bytes ? AssetBundle::LoadFromMemory(std::move(*bytes), "meshes") : nullptr;
}

// Holds the worker's job until the test runs it.
struct HeldJob {
  std::function<void()> job;
  AssetBundle::BackgroundRunner Runner() {
    return [this](std::function<void()> j) { job = std::move(j); };
  }
  void RunOnAnotherThread() {
    ASSERT_TRUE(job);
    std::function<void()> run = std::move(job);
    job = nullptr;
    std::thread(std::move(run)).join();
  }
};

size_t Vertices(const std::shared_ptr<Mesh>& mesh) { return mesh ? mesh->VertexCount() : 0; }

TEST(BackgroundDecodeTest, TheWorkersMeshIsTheOneEveryLookUpShares) {
  auto bundle = MeshBundle(3, true);
  ASSERT_TRUE(bundle);
  HeldJob held;
  bundle->SetBackgroundRunner(held.Runner());
  EXPECT_FALSE(bundle->IsDecodingInBackground());
  EXPECT_TRUE(bundle->DecodeMeshInBackground("m2"));
  EXPECT_TRUE(bundle->DecodeMeshInBackground("m2")) << "still to come";
  EXPECT_TRUE(bundle->DecodeMeshInBackground("broken"));
  EXPECT_FALSE(bundle->DecodeMeshInBackground("notes")) << "only meshes are decoded there";
  EXPECT_FALSE(bundle->DecodeMeshInBackground("missing"));
  EXPECT_TRUE(bundle->IsDecodingInBackground());

  engine::LogCapture log;
  held.RunOnAnotherThread();
  EXPECT_FALSE(bundle->IsDecodingInBackground());
  EXPECT_FALSE(bundle->DecodeMeshInBackground("m2")) << "ready to take";
  EXPECT_EQ(log.Count(engine::LogLevel::ERROR,
                      "Asset broken (mesh) in bundle meshes: the vertex array is not made of x, y, z triples"),
            1u)
      << "the worker names the mesh that does not decode";

  const auto mesh = bundle->LoadAsset<Mesh>("m2");
  EXPECT_EQ(Vertices(mesh), 8u);
  EXPECT_EQ(mesh->Triangles().size(), 18u);
  EXPECT_EQ(mesh->GetName(), "m2");
  EXPECT_EQ(bundle->LoadAsset<Mesh>("m2"), mesh);
  EXPECT_EQ(bundle->FindAsset(AssetKind::Mesh, "m2"), mesh) << "templates resolve to the same mesh";
  EXPECT_FALSE(bundle->LoadAsset<Mesh>("broken"));
  EXPECT_FALSE(bundle->DecodeMeshInBackground("m2")) << "taken: decoded";

  // A worker ends with its queue; the next mesh asked for starts another.
  EXPECT_TRUE(bundle->DecodeMeshInBackground("m0"));
  held.RunOnAnotherThread();
  EXPECT_EQ(Vertices(bundle->LoadAsset<Mesh>("m0")), 4u);

  // A runner that is done before it returns: the mesh is ready at once.
  auto quick = MeshBundle(1);
  ASSERT_TRUE(quick);
  quick->SetBackgroundRunner([](const std::function<void()>& job) { job(); });
  EXPECT_FALSE(quick->DecodeMeshInBackground("m0"));
  EXPECT_EQ(Vertices(quick->LoadAsset<Mesh>("m0")), 4u);
}

TEST(BackgroundDecodeTest, ALookUpAheadOfTheWorkerDecodesHereAndTheWorkerLeavesItAlone) {
  auto bundle = MeshBundle(3);
  ASSERT_TRUE(bundle);
  HeldJob held;
  bundle->SetBackgroundRunner(held.Runner());
  const auto early = bundle->LoadAsset<Mesh>("m0");
  EXPECT_FALSE(bundle->DecodeMeshInBackground("m0")) << "decoded already: nothing to queue";
  EXPECT_FALSE(held.job);
  EXPECT_TRUE(bundle->DecodeMeshInBackground("m1"));
  EXPECT_TRUE(bundle->DecodeMeshInBackground("m2"));
  const auto mine = bundle->LoadAsset<Mesh>("m1");
  EXPECT_EQ(Vertices(mine), 6u);
  EXPECT_FALSE(bundle->DecodeMeshInBackground("m1")) << "taken off the worker's queue";
  held.RunOnAnotherThread();
  EXPECT_EQ(bundle->LoadAsset<Mesh>("m0"), early);
  EXPECT_EQ(bundle->LoadAsset<Mesh>("m1"), mine) << "no second copy replaces the mesh handed out";
  EXPECT_EQ(Vertices(bundle->LoadAsset<Mesh>("m2")), 8u);
}

TEST(BackgroundDecodeTest, AWorkerOutlivingItsBundleStopsWithoutTouchingIt) {
  for (const bool destroy : {false, true}) {
    auto bundle = MeshBundle(3);
    ASSERT_TRUE(bundle);
    HeldJob held;
    bundle->SetBackgroundRunner(held.Runner());
    EXPECT_TRUE(bundle->DecodeMeshInBackground("m0"));
    EXPECT_TRUE(bundle->DecodeMeshInBackground("m1"));
    if (destroy) {
      bundle.reset();
    } else {
      bundle->Unload();
      EXPECT_FALSE(bundle->IsDecodingInBackground());
      EXPECT_FALSE(bundle->DecodeMeshInBackground("m1"));
    }
    engine::LogCapture log;
    held.RunOnAnotherThread();  // the sanitizer build catches a read of freed archive bytes
    EXPECT_TRUE(log.Entries().empty()) << (destroy ? "destroyed" : "unloaded");
  }
}

TEST(BackgroundDecodeTest, LookUpsRacingTheWorkerGiveOneMeshPerName) {
  constexpr int kMeshes = 120;
  auto bundle = MeshBundle(kMeshes);
  ASSERT_TRUE(bundle);
  // A worker is handed every mesh (without threads, its steps run at the waits); the main thread takes them from the
  // far end, so the two meet in the middle, and every few it asks again for one it would rather wait for.
  for (int i = 0; i < kMeshes; ++i) bundle->DecodeMeshInBackground(fmt::format("m{}", i));
  std::vector<std::shared_ptr<Mesh>> first(kMeshes);
  for (int i = kMeshes - 1; i >= 0; --i) {
    const std::string name = fmt::format("m{}", i);
    if (i % 7 == 0) bundle->DecodeMeshInBackground(name);
    first[i] = bundle->LoadAsset<Mesh>(name);
    ASSERT_EQ(Vertices(first[i]), 2u * (i + 2)) << name;
  }
  while (!engine::WorkerJobs::RunUntil([&] { return !bundle->IsDecodingInBackground(); })) std::this_thread::yield();
  for (int i = 0; i < kMeshes; ++i) EXPECT_EQ(bundle->LoadAsset<Mesh>(fmt::format("m{}", i)), first[i]) << i;
}

}  // namespace
