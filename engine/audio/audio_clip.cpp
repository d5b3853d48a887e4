#include "engine/audio/audio_clip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <filesystem>

#include "engine/audio/audio_device.h"
#include "engine/log/log.h"
#include "engine/platform/file_io.h"

namespace engine {

namespace {

bool IsOgg(const std::vector<uint8_t>& bytes) { return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0; }

}  // namespace

AudioClip::~AudioClip() {
  // Freeing a chunk halts the channels playing it, freeing a music stream halts it if it is playing;
  // after the device closed there is nothing to halt.
  if (chunk_) Mix_FreeChunk(chunk_);
  if (music_) Mix_FreeMusic(music_);
  if (stream_) SDL_RWclose(stream_);
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::vector<uint8_t>& bytes, std::string name) {
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
  if (!chunk) return nullptr;
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name)));
  clip->chunk_ = chunk;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0 && channels > 0) {
    const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    clip->length_ = static_cast<float>(chunk->alen) / static_cast<float>(frequency * channels * bytesPerSample);
  }
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Stream(const std::vector<uint8_t>& bytes, std::string name,
                                             double onlyLongerThan) {
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name)));
  clip->encoded_ = bytes;
  // The reader stays open for the music stream's life; the clip closes it after freeing the stream.
  clip->stream_ = SDL_RWFromConstMem(clip->encoded_.data(), static_cast<int>(clip->encoded_.size()));
  if (!clip->stream_) return nullptr;
  clip->music_ = Mix_LoadMUSType_RW(clip->stream_, MUS_NONE, 0);
  if (!clip->music_) return nullptr;
  const double seconds = Mix_MusicDuration(clip->music_);
  if (seconds <= onlyLongerThan) return nullptr;
  clip->length_ = static_cast<float>(seconds);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(const std::vector<uint8_t>& bytes, std::string name, Hold hold) {
  if (!AudioDevice::Open()) return std::shared_ptr<AudioClip>(new AudioClip(std::move(name)));
  std::shared_ptr<AudioClip> clip;
  if (hold == Hold::Streamed) {
    clip = Stream(bytes, name, 0.0);
  } else if (hold == Hold::Auto && IsOgg(bytes)) {
    // Opening the stream reads only the headers; a short clip is then decoded whole after all.
    clip = Stream(bytes, name, kStreamLongerThan);
    if (!clip) clip = Decode(bytes, name);
  } else {
    clip = Decode(bytes, name);
  }
  if (!clip) Log::Errorf("Audio clip '{}' could not be decoded: {}", name, Mix_GetError());
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, Hold hold) {
  const FileReadResult read = ReadWholeFile(path);
  if (!read.Ok()) {
    Log::Errorf("Audio clip file '{}' could not be read ({})", path, read.error);
    return nullptr;
  }
  return LoadFromMemory(read.bytes, std::filesystem::path(path).stem().string(), hold);
}

}  // namespace engine
