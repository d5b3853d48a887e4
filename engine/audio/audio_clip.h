// AudioClip: a sound (WAV or OGG Vorbis) ready for the mixer.
//
// Clips are shared assets (`std::shared_ptr<AudioClip>`); a source holds the clip it plays. Loading opens
// the audio device (engine/audio/audio_device.h) if needed. A file that cannot be read or decoded logs an
// error and gives null; without any audio device the clip loads empty (length 0) and plays nothing.
//
// Most clips are decoded whole when they load (a `Mix_Chunk` of PCM in the device's format). A long
// compressed clip (OGG Vorbis over `kStreamLongerThan` seconds: the music) is streamed instead: the clip
// keeps its encoded bytes and the mixer's music stream decodes them as they play, which costs a few
// hundred KB instead of megabytes of PCM and no decoding at load time. The mixer has one music stream, so
// one streamed clip sounds at a time: starting another streamed clip, from any source, cuts the first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
struct SDL_RWops;
typedef struct _Mix_Music Mix_Music;

namespace engine {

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
  // Length in seconds (0 without a device).
  float Length() const { return length_; }
  // The decoded PCM; null for a streamed clip and without a device.
  Mix_Chunk* Chunk() const { return chunk_; }
  // The music stream over the encoded bytes; null unless the clip is streamed.
  Mix_Music* Music() const { return music_; }
  bool IsStreamed() const { return music_ != nullptr; }

 private:
  explicit AudioClip(std::string name) : name_(std::move(name)) {}
  static std::shared_ptr<AudioClip> Decode(const std::vector<uint8_t>& bytes, std::string name);
  // Null when the mixer's music stream cannot open the bytes (its error is left for the caller), or when
  // the clip is not longer than `onlyLongerThan` seconds.
  static std::shared_ptr<AudioClip> Stream(const std::vector<uint8_t>& bytes, std::string name, double onlyLongerThan);

  std::string name_;
  Mix_Chunk* chunk_ = nullptr;
  Mix_Music* music_ = nullptr;
  std::vector<uint8_t> encoded_;  // a streamed clip's bytes, read by the music stream as it plays
  SDL_RWops* stream_ = nullptr;   // the music stream's reader over `encoded_`
  float length_ = 0.0f;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
