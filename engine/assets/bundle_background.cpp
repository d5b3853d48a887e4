// AssetBundle's background decode of meshes (engine/assets/bundle.h, DecodeMeshInBackground).
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <system_error>

#include "engine/assets/bundle.h"
#include "engine/assets/bundle_archive.h"
#include "engine/assets/bundle_decoders.h"
#include "engine/core/worker_jobs.h"
#include "engine/log/log.h"
#include "engine/render/mesh.h"

namespace engine {

using bundle_archive::LogBundleError;
using bundle_archive::OpenArchive;
using bundle_archive::ReadAsset;
using bundle_decoders::DecodeMesh;

namespace {

// A background decode yields to the main thread: where the two share a core (a phone's few cores, a
// busy machine) the frame is not held up by it.
[[maybe_unused]] void LowerThisThreadsPriority() {
#if defined(__linux__)
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);  // nice is per thread on Linux
#endif
}

}  // namespace

// What the bundle and its background decode share. A worker holds it (and the archive's bytes) until it
// ends, so the bundle may be unloaded or destroyed meanwhile.
struct AssetBundle::BackgroundMeshes {
  std::mutex mutex;
  std::condition_variable finished;                                // told whenever a mesh is done
  std::deque<std::string> queue;                                   // meshes to decode, next first
  std::string current;                                             // the mesh being decoded now (empty: none)
  std::map<std::string, std::shared_ptr<Mesh>, std::less<>> done;  // decoded, not yet taken (null: failed)
  bool running = false;                                            // a worker is on the queue
  bool broken = false;  // no worker can run (no thread, or the archive does not open): decode at once
  bool stop = false;    // the bundle was unloaded
};

bool AssetBundle::DecodeMeshInBackground(std::string_view name) {
  if (archive_ == nullptr || Find(name, AssetKind::Mesh) == nullptr) return false;
  const auto& decoded = decoded_[std::type_index(typeid(Mesh))];
  if (decoded.find(name) != decoded.end()) return false;
  if (!background_) background_ = std::make_shared<BackgroundMeshes>();
  BackgroundMeshes& state = *background_;
  std::unique_lock lock(state.mutex);
  if (state.broken || state.done.find(name) != state.done.end()) return false;
  if (state.current == name) return true;
  if (const auto it = std::find(state.queue.begin(), state.queue.end(), name); it != state.queue.end()) {
    std::rotate(state.queue.begin(), it, std::next(it));  // waited for: next in line
    return true;
  }
  state.queue.emplace_back(name);
  if (state.running) return true;
  state.running = true;
  lock.unlock();
  StartBackgroundWorker();
  lock.lock();  // a runner may have finished the job already
  return !state.broken && state.done.find(name) == state.done.end();
}

void AssetBundle::StartBackgroundWorker() {
  std::map<std::string, AssetEntry, std::less<>> meshes;
  for (const AssetEntry& entry : entries_) {
    if (entry.kind == AssetKind::Mesh) meshes.emplace(entry.name, entry);
  }
  const std::shared_ptr<BackgroundMeshes> state = background_;
  const auto giveUp = [state] {
    std::lock_guard lock(state->mutex);
    state->broken = true;
    state->running = false;
    state->queue.clear();
    state->finished.notify_all();
  };
  // The worker's own copies: nothing of the bundle itself is touched off its thread. Each step decodes
  // one mesh (the first opens the archive); the last one, with the queue empty, closes it.
  struct Worker {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    std::string source;
    std::map<std::string, AssetEntry, std::less<>> meshes;
    zip_t* archive = nullptr;
    bool started = false;
  };
  auto worker = std::make_shared<Worker>(Worker{.bytes = bytes_, .source = source_, .meshes = std::move(meshes)});
  auto job = [state, giveUp, worker] {
    if (!worker->started) {
      worker->started = true;
      if constexpr (kWorkerThreads) LowerThisThreadsPriority();
      const Result<zip_t*> opened = OpenArchive(*worker->bytes, ZIP_RDONLY);
      if (!opened) {
        LogBundleError(worker->source, opened.Error());
        giveUp();
        return false;
      }
      worker->archive = *opened;
    }
    std::unique_lock lock(state->mutex);
    if (state->stop || state->queue.empty()) {
      state->running = false;
      lock.unlock();
      zip_discard(worker->archive);
      worker->archive = nullptr;
      return false;
    }
    state->current = std::move(state->queue.front());
    state->queue.pop_front();
    const AssetEntry& entry = worker->meshes.find(state->current)->second;
    lock.unlock();
    std::shared_ptr<Mesh> mesh;
    if (auto stored = ReadAsset(worker->archive, worker->source, entry)) {
      mesh = DecodeMesh(worker->source, entry.name, *stored);
    }
    lock.lock();
    if (!state->stop) state->done.emplace(std::move(state->current), std::move(mesh));
    state->current.clear();
    state->finished.notify_all();
    return true;
  };
  if (runner_) {
    runner_([job = std::move(job)] {
      while (job()) {
      }
    });
    return;
  }
  try {
    WorkerJobs::Start(std::move(job));
  } catch (const std::system_error& error) {
    // No thread to be had: meshes are decoded where they are asked for, as without a worker.
    Log::Warning("Asset bundle " + source_ + ": no thread to decode its meshes on (" + error.what() + ")");
    giveUp();
  }
}

std::shared_ptr<Mesh> AssetBundle::TakeBackgroundMesh(std::string_view name, bool& taken) {
  BackgroundMeshes& state = *background_;
  std::unique_lock lock(state.mutex);
  // The mesh under way is waited for: decoding it here as well would only give a second copy.
  WorkerJobs::Wait(lock, state.finished, [&] { return state.current != name; });
  taken = false;
  if (const auto it = state.done.find(name); it != state.done.end()) {
    taken = true;
    std::shared_ptr<Mesh> mesh = std::move(it->second);
    state.done.erase(it);
    return mesh;
  }
  // Not reached yet (or not a mesh of this bundle): this thread decodes it, the worker leaves it out.
  if (const auto it = std::find(state.queue.begin(), state.queue.end(), name); it != state.queue.end()) {
    state.queue.erase(it);
  }
  return nullptr;
}

bool AssetBundle::IsDecodingInBackground() const {
  if (!background_) return false;
  std::lock_guard lock(background_->mutex);
  return background_->running;
}

void AssetBundle::StopBackgroundDecode() {
  if (background_) {
    std::lock_guard lock(background_->mutex);
    background_->stop = true;
    background_->queue.clear();
  }
  background_.reset();
}

}  // namespace engine
