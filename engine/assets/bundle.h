// Asset bundles: zip archives (libzip) of typed, named assets with a table of contents.
//
// Layout of an archive:
//   "toc.json"        {"format":1,"assets":[{"name":N,"type":T,"file":F,"size":S}, ...]}
//   "assets/<T>/<N>"  the bytes of asset N of kind T (F names the file; S is its uncompressed size)
// T is the asset kind's name (engine/assets/asset_resolver.h, `AssetKindName`). Asset names are plain
// names (engine/assets/manifest.h, `IsPlainName`); a name may be used once per kind. Stored forms:
//   template    a template document (engine/assets/template_document.h)  -> TemplateDocument (its resolver
//               is the bundle, held weakly), or TemplateSource (the text as stored)
//   mesh        {"vertices":[x,y,z,...],"colors":[r,g,b,a,...],"uvs":[u,v,...],"triangles":[i,...]}
//               (colours 0..1 and UVs optional)                                 -> Mesh
//   sprite      a PNG (or any picture stb_image reads)                            -> Sprite (whole texture)
//   texture     a picture, as above                                               -> Texture2D
//   material    {"shader":S,"renderQueue":-1,"floats":{},"colors":{"_Color":"#RRGGBB"},
//                "vectors":{"_V":[x,y,z,w]},"textures":{"_MainTex":"<sprite asset>"}}  -> Material
//               (S is a shader asset of the same bundle, else one of the shader folders)
//   shader      {"vertex":"<GLSL ES source>","fragment":"<GLSL ES source>"}       -> Shader
//   audio clip  a WAV or OGG clip                                                 -> AudioClip
//   font        a TTF file, kept in memory and opened from there                  -> Font (in memory)
//   text        UTF-8 text                                                        -> TextAsset
// A bundle set's manifest is a text asset (engine/assets/manifest.h) -> BundleManifest.
//
// Opening a bundle reads the whole archive into memory and checks the table of contents against the
// archive: every listed file must exist with the listed size, names must be plain and unique per type,
// types known. A corrupt or truncated archive, or a table of contents that lies, gives no bundle and one
// error in the log naming the source; nothing in an archive can crash the reader. Assets are decoded on
// first request and shared afterwards (`LoadAsset` twice gives the same object). `Unload` drops the
// archive; assets already taken stay valid because callers hold them.
//
// What decoding may cost is bounded too, not only what the archive stores: each kind has its own limit of
// stored bytes (`MaxAssetBytes`: a template of 24 MB, a mesh of 32 MB, ...), a mesh is read straight
// into its arrays without an intermediate JSON tree and may have at most `kMaxMeshVertices` vertices,
// and pictures are checked by their declared size before they are decoded
// (engine/render/picture_limits.h). An asset beyond a limit is refused with one error naming it.
//
// A bundle is an AssetResolver: documents loaded from it find the assets they name in it.
//
// Archives are written by AssetBundleWriter (engine/assets/bundle_writer.h).
//
// Threads: a bundle is used on one thread at a time. `LoadFromFileAsync` opens it on a worker thread and
// hands it over through `AssetBundleLoad`, which the main thread polls once per frame. Once open, a mesh
// may be decoded ahead of use on a worker thread (`DecodeMeshInBackground`): the worker reads the
// archive's bytes through a handle of its own, never the bundle's, and hands each mesh over under a lock;
// `LoadAsset<Mesh>` takes it from there, so a mesh is still one object shared by every caller.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/asset_resolver.h"
#include "engine/assets/manifest.h"
#include "engine/assets/text_asset.h"
#include "engine/core/result.h"
#include "engine/core/routine.h"

typedef struct zip zip_t;

namespace engine {

// A template document as stored; the template loader (engine/assets) turns it into objects.
struct TemplateSource {
  std::string name;
  std::string json;
};

class AssetBundle;

// How a C++ type is read from a bundle: `kKind`, the kind it is stored as, and `Decode`, which turns the
// stored bytes into the object or returns null after logging why (the bytes are handed over: a decoder
// may keep them, as a font does). The primary template serves the types of the asset-kind table
// (engine/assets/asset_kind.h), each with its Decode in bundle_decoders.cpp; other types stored as one of
// the kinds (a template's source text, a bundle set's manifest) specialise it.
template <class T>
struct AssetTraits {
  static constexpr AssetKind kKind = AssetKindOf<T>::value;
  static std::shared_ptr<T> Decode(AssetBundle& bundle, const std::string& name, std::vector<uint8_t>&& bytes);
};
#define PRISMORA_ASSET_KIND_DECODER(kind, text, type)                                           \
  template <>                                                                                   \
  std::shared_ptr<type> AssetTraits<type>::Decode(AssetBundle& bundle, const std::string& name, \
                                                  std::vector<uint8_t>&& bytes);
PRISMORA_ASSET_KINDS(PRISMORA_ASSET_KIND_DECODER)
#undef PRISMORA_ASSET_KIND_DECODER

// One entry of a bundle's table of contents.
struct AssetEntry {
  std::string name;
  AssetKind kind = AssetKind::Text;
  std::string file;   // file inside the archive
  uint64_t size = 0;  // uncompressed bytes
};

class AssetBundle : public AssetResolver, public std::enable_shared_from_this<AssetBundle> {
 public:
  // Largest asset and largest table of contents a bundle may hold (uncompressed); bigger is refused.
  static constexpr uint64_t kMaxAssetBytes = 256ull << 20;
  static constexpr uint64_t kMaxTocBytes = 4ull << 20;
  // Most vertices (and triangle corners: 3 × this) one mesh may have.
  static constexpr uint64_t kMaxMeshVertices = 500000;
  // Largest stored asset of `kind` that is decoded (at most kMaxAssetBytes).
  static uint64_t MaxAssetBytes(AssetKind kind);
  static constexpr std::string_view kTocFile = "toc.json";

  ~AssetBundle() override;
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  // Opens the bundle file at `path`, blocking. Null (and an error logged) when the file is missing or
  // is not a valid bundle.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);
  // Opens a bundle held in memory; `source` names it in log messages (a path or an address).
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes, std::string source);
  // Starts opening the file on a worker thread. Never null; poll `IsDone`.
  static std::shared_ptr<class AssetBundleLoad> LoadFromFileAsync(std::filesystem::path path);

  // The asset `name` of T's asset type, decoded on first request and shared afterwards; null when the
  // bundle has no such asset, was unloaded, or the asset does not decode (each logged as an error).
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view name);

  // AssetResolver: the asset of `kind` named `name` (as LoadAsset of the kind's type), or null.
  std::shared_ptr<void> FindAsset(AssetKind kind, std::string_view name) const override;

  // The stored bytes of an asset; none (logged) when it is missing, unreadable or the bundle unloaded.
  std::optional<std::vector<uint8_t>> LoadRaw(std::string_view name, AssetKind kind);
  bool Contains(std::string_view name, AssetKind kind) const;
  // The table of contents, in archive order.
  const std::vector<AssetEntry>& Entries() const { return entries_; }
  // Names of the assets of one type, in archive order.
  std::vector<std::string> AssetNames(AssetKind kind) const;

  // Has the mesh `name` decoded on a worker thread, for a caller that would rather wait than decode it
  // on its own thread: it asks once a frame until this is false, then loads it with LoadAsset<Mesh>.
  // True while the mesh is still to come (the first ask queues it; asking again while it waits puts it
  // next in line); false once LoadAsset<Mesh> gives it without decoding, and for a name that is no
  // mesh of the bundle (LoadAsset then says so). A worker runs while meshes are queued and then ends.
  // While one runs, `LoadAsset<Mesh>` takes a mesh it has finished, waits for the one it is decoding if
  // that is the one asked for, and otherwise decodes the mesh at once itself (the worker then skips it).
  bool DecodeMeshInBackground(std::string_view name);
  // True while a worker has meshes to decode.
  bool IsDecodingInBackground() const;
  // Runs a job on some other thread.
  using BackgroundRunner = std::function<void(std::function<void()> job)>;
  // Where the workers run (by default each on a new thread of lowered priority); for tests.
  void SetBackgroundRunner(BackgroundRunner runner) { runner_ = std::move(runner); }

  // Drops the archive and the shared decoded assets, and stops a background decode after its current
  // mesh (without waiting for it). Assets already taken stay valid; later lookups give null. Calling it
  // again does nothing.
  void Unload();
  bool IsUnloaded() const { return archive_ == nullptr; }

  const std::string& Source() const { return source_; }

 private:
  AssetBundle() = default;
  const AssetEntry* Find(std::string_view name, AssetKind kind) const;
  bool Open(std::vector<uint8_t> bytes, std::string source);
  // The background decode's mesh `name`: `taken` when it came from there (null when it did not decode);
  // not taken when this thread is to decode it.
  std::shared_ptr<Mesh> TakeBackgroundMesh(std::string_view name, bool& taken);
  // Starts a worker on the queue of `background_`.
  void StartBackgroundWorker();
  // Tells a running worker to stop after its current mesh and lets go of the shared state.
  void StopBackgroundDecode();

  struct BackgroundMeshes;  // the state shared with the worker (bundle.cpp)

  std::string source_;
  // The archive's bytes; shared with a background decode, which may outlive the archive.
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  zip_t* archive_ = nullptr;
  std::vector<AssetEntry> entries_;
  std::map<std::type_index, std::map<std::string, std::shared_ptr<void>, std::less<>>> decoded_;
  std::shared_ptr<BackgroundMeshes> background_;  // made on the first mesh asked for in the background
  BackgroundRunner runner_;
};

// A bundle being opened without blocking.
class AssetBundleLoad {
 public:
  explicit AssetBundleLoad(std::future<std::shared_ptr<AssetBundle>> future) : future_(std::move(future)) {}
  // Waits for the worker (a load is never left running behind its handle).
  ~AssetBundleLoad();
  AssetBundleLoad(const AssetBundleLoad&) = delete;
  AssetBundleLoad& operator=(const AssetBundleLoad&) = delete;
  // True once the worker has finished (with or without a bundle).
  bool IsDone();
  // The bundle once done (null when it did not open); null while not done.
  std::shared_ptr<AssetBundle> Bundle();
  // Blocks until the worker has finished.
  void Wait();
  // `co_await load` inside a routine: waits for the worker (engine::WaitForWorker: frames on a real
  // clock, none on a fixed one). The load must outlive the wait.
  WaitForWorker operator co_await() {
    return WaitForWorker{.isDone = [this] { return IsDone(); }, .block = [this] { Wait(); }};
  }

 private:
  std::future<std::shared_ptr<AssetBundle>> future_;
  std::shared_ptr<AssetBundle> result_;
  bool done_ = false;
};

// ---- traits ----

template <>
struct AssetTraits<TemplateSource> {
  static constexpr AssetKind kKind = AssetKind::Template;
  static std::shared_ptr<TemplateSource> Decode(AssetBundle& bundle, const std::string& name,
                                                std::vector<uint8_t>&& bytes);
};
template <>
struct AssetTraits<BundleManifest> {
  static constexpr AssetKind kKind = AssetKind::Text;
  static std::shared_ptr<BundleManifest> Decode(AssetBundle& bundle, const std::string& name,
                                                std::vector<uint8_t>&& bytes);
};

template <class T>
std::shared_ptr<T> AssetBundle::LoadAsset(std::string_view name) {
  constexpr AssetKind kind = AssetTraits<T>::kKind;
  // Decoded objects are kept per C++ type: one stored asset may be read as more than one type.
  auto& decoded = decoded_[std::type_index(typeid(T))];
  if (const auto it = decoded.find(name); it != decoded.end()) return std::static_pointer_cast<T>(it->second);
  if constexpr (std::is_same_v<T, Mesh>) {
    if (background_) {
      bool taken = false;
      std::shared_ptr<Mesh> mesh = TakeBackgroundMesh(name, taken);
      if (taken) {
        decoded.emplace(std::string(name), mesh);
        return mesh;
      }
    }
  }
  auto bytes = LoadRaw(name, kind);
  if (!bytes) return nullptr;
  std::string key(name);
  std::shared_ptr<T> asset = AssetTraits<T>::Decode(*this, key, std::move(*bytes));
  // A failure is remembered as none too: an asset that does not decode (a picture that inflates past
  // its limits, say) costs its decode and its error once per run, not at every use.
  decoded_[std::type_index(typeid(T))].emplace(std::move(key), asset);
  return asset;
}

}  // namespace engine
