// AudioClip: a sound (WAV or OGG Vorbis) ready for the mixer.
//
// Clips are shared assets (`std::shared_ptr<AudioClip>`); a source holds the clip it plays. Loading opens
// the audio device (engine/audio/audio_device.h) if needed. A file that cannot be read, is no WAV or OGG,
// or (streamed) does not open logs an error and gives null; without any audio device the clip loads empty
// (length 0) and plays nothing.
//
// Most clips are decoded whole into a `Mix_Chunk` of PCM in the device's format, on the audio's one
// worker thread, in the order they were loaded: loading only checks the format and queues the decode.
// Asking for the PCM (`Chunk()`, `Length()`, or a source playing the clip) before the decode has finished
// waits for it (a short clip decodes in a millisecond or two), so a sound played at once is neither lost
// nor late. A clip whose decode fails logs the error from the worker and then plays nothing (no chunk).
//
// A long compressed clip (OGG Vorbis over `kStreamLongerThan` seconds: the music) is streamed instead:
// the clip keeps its encoded bytes and the mixer's music stream decodes them as they play, which costs a
// few hundred KB instead of megabytes of PCM, and nothing at load time but reading its headers (its length
// is read from the granule position of its last page; a clip whose length cannot be read there is decoded
// whole). The mixer has one music stream, so one streamed clip sounds at a time: starting another
// streamed clip, from any source, cuts the first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"

struct Mix_Chunk;
struct SDL_RWops;
typedef struct _Mix_Music Mix_Music;  // NOLINT(bugprone-reserved-identifier): SDL_mixer's own name

namespace engine {

struct AudioClipDecode;  // a queued decode (engine/audio/audio_clip.cpp)

class AudioClip {
 public:
  // How a clip is held: `Auto` streams a long OGG clip and decodes everything else whole.
  enum class Hold { Auto, Decoded, Streamed };
  // Seconds above which `Auto` streams an OGG clip.
  static constexpr double kStreamLongerThan = 10.0;

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  static std::shared_ptr<AudioClip> Load(const std::string& path, Hold hold = Hold::Auto);
  static std::shared_ptr<AudioClip> LoadFromMemory(const std::vector<uint8_t>& bytes, std::string name,
                                                   Hold hold = Hold::Auto);

  // The file name without folder and extension.
  const std::string& GetName() const { return name_; }
  // Length in seconds (0 without a device, or when the decode failed); waits for the decode.
  float Length() const {
    Await();
    return length_;
  }
  // The decoded PCM, waiting for the decode; null for a streamed clip, without a device, or when the
  // decode failed.
  Mix_Chunk* Chunk() const {
    Await();
    return chunk_;
  }
  // False while the worker has yet to finish decoding the clip; never waits.
  bool IsReady() const;
  // The music stream over the encoded bytes; null unless the clip is streamed.
  Mix_Music* Music() const { return music_; }
  bool IsStreamed() const { return music_ != nullptr; }

 private:
  explicit AudioClip(std::string name) : name_(std::move(name)) {}
  // Queues the decode on the worker; fails when the bytes are no WAV or OGG.
  static Result<std::shared_ptr<AudioClip>> Decode(const std::vector<uint8_t>& bytes, std::string name);
  // Takes the finished decode's result, waiting for it first.
  void Await() const;
  // Opens the mixer's music stream over a copy of the bytes; fails with the mixer's error when it cannot.
  static Result<std::shared_ptr<AudioClip>> Stream(const std::vector<uint8_t>& bytes, std::string name);

  std::string name_;
  mutable std::shared_ptr<AudioClipDecode> decode_;  // the queued or running decode; null once taken
  mutable Mix_Chunk* chunk_ = nullptr;
  Mix_Music* music_ = nullptr;
  std::vector<uint8_t> encoded_;  // a streamed clip's bytes, read by the music stream as it plays
  SDL_RWops* stream_ = nullptr;   // the music stream's reader over `encoded_`
  mutable float length_ = 0.0f;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
