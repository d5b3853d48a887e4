// AudioClip: a decoded sound (WAV or OGG Vorbis) ready for the mixer.
//
// Clips are shared assets (`std::shared_ptr<AudioClip>`); a source holds the clip it plays. Loading opens
// the audio device (engine/audio/audio_device.h) if needed. A file that cannot be read or decoded logs an
// error and gives null; without any audio device the clip loads empty (length 0) and plays nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  static std::shared_ptr<AudioClip> Load(const std::string& path);
  static std::shared_ptr<AudioClip> LoadFromMemory(const std::vector<uint8_t>& bytes, std::string name);

  // The file name without folder and extension.
  const std::string& GetName() const { return name_; }
  // Length in seconds at the device's rate (0 without a device).
  float Length() const { return length_; }
  Mix_Chunk* Chunk() const { return chunk_; }

 private:
  AudioClip(std::string name, Mix_Chunk* chunk);
  std::string name_;
  Mix_Chunk* chunk_ = nullptr;
  float length_ = 0.0f;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
