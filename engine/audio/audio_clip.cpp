#include "engine/audio/audio_clip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/audio/audio_device.h"
#include "engine/core/worker_jobs.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"

namespace engine {

// A clip's decode: queued, then run by the worker, then taken by the clip. `mutex` guards the rest.
struct AudioClipDecode {
  std::string name;
  std::vector<uint8_t> bytes;
  std::mutex mutex;
  std::condition_variable finished;
  bool running = false;
  bool done = false;
  bool cancelled = false;  // the clip went before the worker reached it
  Mix_Chunk* chunk = nullptr;
  float seconds = 0.0f;
};

namespace {

// The mixer's loaders open its decoders on first use and keep them in globals: every load (a decode on the
// worker, a music stream opened on the main thread) holds this.
std::mutex g_mixerLoad;

bool IsOgg(const std::vector<uint8_t>& bytes) { return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0; }
bool IsWav(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

uint64_t ReadLE(const uint8_t* at, int size) {
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

// The length of an OGG Vorbis stream from its pages, without decoding: the granule position (samples) of
// the last page over the rate of the identification header on the first. None when either is not found.
std::optional<double> OggVorbisSeconds(const std::vector<uint8_t>& bytes) {
  // The first page holds the identification packet: "\x01vorbis", version (4 bytes), channels (1), rate (4).
  static constexpr uint8_t kIdentification[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  const auto id =
      std::search(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), 256)),
                  std::begin(kIdentification), std::end(kIdentification));
  const auto idAt = static_cast<size_t>(id - bytes.begin());
  if (idAt + 16 > bytes.size()) return std::nullopt;
  const uint64_t rate = ReadLE(&bytes[idAt + 12], 4);
  // The last page: the last "OggS" capture pattern with a whole header (27 bytes) behind it.
  for (size_t at = bytes.size() >= 27 ? bytes.size() - 27 : 0; at > 0; --at) {
    if (std::memcmp(&bytes[at], "OggS", 4) != 0) continue;
    const uint64_t granule = ReadLE(&bytes[at + 6], 8);
    if (rate == 0 || granule == ~uint64_t{0}) return std::nullopt;
    return static_cast<double>(granule) / static_cast<double>(rate);
  }
  return std::nullopt;
}

// The audio's one worker: runs the queued decodes in order. It is started on the first decode and
// stopped at the program's end; a decode still queued then is dropped (its clip is gone by then).
class ClipDecoder {
 public:
  static ClipDecoder& Get() {
    static ClipDecoder decoder;
    return decoder;
  }
  void Push(std::shared_ptr<AudioClipDecode> job);
  ~ClipDecoder();

 private:
  ClipDecoder() = default;
  void Run();
  static void Decode(AudioClipDecode& job);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<AudioClipDecode>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

void ClipDecoder::Push(std::shared_ptr<AudioClipDecode> job) {
  if constexpr (!kWorkerThreads) {
    // No worker thread: the decode is a job of the main thread's queue (run in a frame's slice, or by
    // the clip's Await).
    WorkerJobs::Start([job = std::move(job)] {
      {
        std::lock_guard lock(job->mutex);
        if (job->cancelled) return false;
      }
      Decode(*job);
      std::lock_guard lock(job->mutex);
      job->done = true;
      return false;
    });
    return;
  }
  std::lock_guard lock(mutex_);
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  queue_.push_back(std::move(job));
  wake_.notify_one();
}

ClipDecoder::~ClipDecoder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
}

void ClipDecoder::Run() {
  // SDL keeps this thread's error text in thread-local data that only SDL's own threads free at their end.
  struct FreeSdlThreadData {
    ~FreeSdlThreadData() { SDL_TLSCleanup(); }
  } freeAtEnd;
  for (;;) {
    std::shared_ptr<AudioClipDecode> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) {
        // Nothing decodes any more: a clip that waited for its decode gets none (it plays nothing).
        for (const std::shared_ptr<AudioClipDecode>& left : queue_) {
          std::lock_guard leftLock(left->mutex);
          left->done = true;
          left->finished.notify_all();
        }
        return;
      }
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    {
      std::lock_guard lock(job->mutex);
      if (job->cancelled) continue;
      job->running = true;
    }
    Decode(*job);
    std::lock_guard lock(job->mutex);
    job->running = false;
    job->done = true;
    job->finished.notify_all();
  }
}

void ClipDecoder::Decode(AudioClipDecode& job) {
  std::lock_guard load(g_mixerLoad);
  SDL_RWops* stream = SDL_RWFromConstMem(job.bytes.data(), static_cast<int>(job.bytes.size()));
  job.chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
  if (!job.chunk) {
    // The error is this thread's (SDL keeps one per thread).
    Log::Errorf("Audio clip '{}' could not be decoded: {}", job.name, Mix_GetError());
    return;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0 && channels > 0) {
    const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    job.seconds = static_cast<float>(job.chunk->alen) / static_cast<float>(frequency * channels * bytesPerSample);
  }
  std::vector<uint8_t>().swap(job.bytes);
}

}  // namespace

AudioClip::~AudioClip() {
  if (decode_) {
    std::unique_lock lock(decode_->mutex);
    decode_->cancelled = true;
    decode_->finished.wait(lock, [this] { return !decode_->running; });
    chunk_ = decode_->chunk;
  }
  // Freeing a chunk halts the channels playing it, freeing a music stream halts it if it is playing;
  // after the device closed there is nothing to halt.
  if (chunk_) Mix_FreeChunk(chunk_);
  if (music_) Mix_FreeMusic(music_);
  if (stream_) SDL_RWclose(stream_);
}

bool AudioClip::IsReady() const {
  if (!decode_) return true;
  std::lock_guard lock(decode_->mutex);
  return decode_->done;
}

void AudioClip::Await() const {
  if (!decode_) return;
  {
    std::unique_lock lock(decode_->mutex);
    WorkerJobs::Wait(lock, decode_->finished, [this] { return decode_->done; });
    chunk_ = decode_->chunk;
    length_ = decode_->seconds;
  }
  decode_.reset();
}

Result<std::shared_ptr<AudioClip>> AudioClip::Decode(const std::vector<uint8_t>& bytes, std::string name) {
  if (!IsWav(bytes) && !IsOgg(bytes)) return Failure("neither WAV nor OGG");
  std::shared_ptr<AudioClip> clip(new AudioClip(name));
  clip->decode_ = std::make_shared<AudioClipDecode>();
  clip->decode_->name = std::move(name);
  clip->decode_->bytes = bytes;
  ClipDecoder::Get().Push(clip->decode_);
  return clip;
}

Result<std::shared_ptr<AudioClip>> AudioClip::Stream(const std::vector<uint8_t>& bytes, std::string name) {
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name)));
  clip->encoded_ = bytes;
  // The reader stays open for the music stream's life; the clip closes it after freeing the stream.
  clip->stream_ = SDL_RWFromConstMem(clip->encoded_.data(), static_cast<int>(clip->encoded_.size()));
  if (clip->stream_) {
    std::lock_guard load(g_mixerLoad);
    clip->music_ = Mix_LoadMUSType_RW(clip->stream_, MUS_NONE, 0);
  }
  if (!clip->music_) return Failure(Mix_GetError());
  clip->length_ = static_cast<float>(Mix_MusicDuration(clip->music_));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(const std::vector<uint8_t>& bytes, std::string name, Hold hold) {
  if (!AudioDevice::Open()) return std::shared_ptr<AudioClip>(new AudioClip(std::move(name)));
  bool stream = hold == Hold::Streamed;
  if (hold == Hold::Auto && IsOgg(bytes)) {
    const std::optional<double> seconds = OggVorbisSeconds(bytes);
    stream = seconds && *seconds > kStreamLongerThan;
  }
  Result<std::shared_ptr<AudioClip>> clip = stream ? Stream(bytes, name) : Decode(bytes, name);
  if (!clip) {
    Log::Errorf("Audio clip '{}' could not be decoded: {}", name, clip.Error());
    return nullptr;
  }
  return std::move(*clip);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, Hold hold) {
  const Result<std::vector<uint8_t>> read = ReadWholeFile(path);
  if (!read.Ok()) {
    Log::Errorf("Audio clip file '{}' could not be read ({})", path, read.Error());
    return nullptr;
  }
  return LoadFromMemory(*read, std::filesystem::path(path).stem().string(), hold);
}

}  // namespace engine
