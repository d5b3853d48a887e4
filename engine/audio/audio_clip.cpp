#include "engine/audio/audio_clip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_device.h"
#include "engine/log/log.h"
#include "engine/platform/file_io.h"

namespace engine {

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk) : name_(std::move(name)), chunk_(chunk) {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (chunk_ && Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0 && channels > 0) {
    const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    length_ = static_cast<float>(chunk_->alen) / static_cast<float>(frequency * channels * bytesPerSample);
  }
}

AudioClip::~AudioClip() {
  // Freeing a chunk halts the channels playing it; after the device closed there is nothing to halt.
  if (chunk_) Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(const std::vector<uint8_t>& bytes, std::string name) {
  if (!AudioDevice::Open()) return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), nullptr));
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
  if (!chunk) {
    Log::Errorf("Audio clip '{}' could not be decoded: {}", name, Mix_GetError());
    return nullptr;
  }
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), chunk));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  const FileReadResult read = ReadWholeFile(path);
  if (!read.Ok()) {
    Log::Errorf("Audio clip file '{}' could not be read ({})", path, read.error);
    return nullptr;
  }
  return LoadFromMemory(read.bytes, std::filesystem::path(path).stem().string());
}

}  // namespace engine
