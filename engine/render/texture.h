// Textures: pictures the GPU samples (Texture2D) and off-screen render targets (RenderTexture).
//
// Texture2D keeps its pixels on the CPU, rows from the BOTTOM up (row 0 is the lowest, as GL reads
// pixels), and uploads them to the GPU when first sampled after `Apply()`. `ReadPixels` copies a rectangle
// of the active render target (`RenderTexture::Active()`, or the window when none) into it; without a GL
// context it leaves the pixels as they are. `EncodeToPNG` writes the usual top-down PNG.
//
// RenderTexture is a colour target with an optional depth buffer and multisampling (the samples are
// resolved after each camera render); its GPU objects are made on first use, so a headless program can
// create and destroy them freely.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/color.h"

namespace engine {

class Texture {
 public:
  virtual ~Texture() = default;
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The GL texture to sample, made or refreshed on demand; 0 when there is none (renderer only).
  virtual uint32_t GpuTexture() = 0;

 protected:
  int width_ = 0;
  int height_ = 0;
  std::string name_;
};

enum class TextureFormat { RGBA32, RGB24 };

class Texture2D : public Texture {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);
  ~Texture2D() override;
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  // Decodes a PNG/JPEG/... file into a new RGBA32 texture; null and an error logged when unreadable.
  static std::shared_ptr<Texture2D> LoadFromFile(const std::string& path);
  static std::shared_ptr<Texture2D> LoadFromMemory(const std::vector<uint8_t>& bytes, std::string name);

  TextureFormat Format() const { return format_; }
  int Channels() const { return format_ == TextureFormat::RGBA32 ? 4 : 3; }
  // Raw pixels, bottom row first, Channels() bytes per pixel.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  std::vector<uint8_t>& MutablePixels() { return pixels_; }

  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 color);
  // Marks the pixels changed; the GPU copy is refreshed before the next draw that samples it.
  void Apply() { ++version_; }
  // Grows with every Apply (what is drawn from it changed).
  uint64_t Version() const { return version_; }

  // Copies the rectangle (x, y, width, height) of the active render target to (destX, destY) here. The
  // rectangle is clipped to both. Needs a GL context; does nothing without one.
  void ReadPixels(int x, int y, int width, int height, int destX, int destY);

  // The PNG file contents (top row first, as image files are laid out).
  std::vector<uint8_t> EncodeToPNG() const;

  uint32_t GpuTexture() override;

 private:
  TextureFormat format_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  uint64_t uploaded_ = 0;
  uint32_t gpuName_ = 0;
  uint64_t context_ = 0;
};

struct RenderTextureDesc {
  int width = 0;
  int height = 0;
  int depthBits = 24;  // 0, 16 or 24
  int samples = 1;     // multisampling; clamped to what the GPU offers
};

class RenderTexture : public Texture {
 public:
  explicit RenderTexture(const RenderTextureDesc& desc);
  ~RenderTexture() override;
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int DepthBits() const { return depthBits_; }
  int Samples() const { return samples_; }

  // The target that ReadPixels reads from; null means the window.
  static RenderTexture* Active();
  static void SetActive(RenderTexture* target);

  // ---- renderer side (need a current GL context) ----
  // Makes the GPU objects if needed and binds the framebuffer to draw into. False when unavailable.
  bool BindForDrawing();
  // Resolves the multisampled colour into the sampled texture (after a camera has rendered).
  void Resolve();
  // Binds the resolved framebuffer for reading (ReadPixels).
  bool BindForReading();
  uint32_t GpuTexture() override;
  // Deletes the GPU objects (they are made again on the next use).
  void Release();

 private:
  bool Create();

  int depthBits_;
  int samples_;
  uint32_t drawFramebuffer_ = 0;    // multisampled when samples_ > 1, else the resolve one
  uint32_t colorRenderbuffer_ = 0;  // multisampled colour (samples_ > 1 only)
  uint32_t depthRenderbuffer_ = 0;
  uint32_t resolveFramebuffer_ = 0;
  uint32_t colorTexture_ = 0;
  uint64_t context_ = 0;
  int gpuSamples_ = 1;
};

// PNG encoding of raw 8-bit pixels given bottom row first (as GL reads them); `channels` is 3 or 4.
std::vector<uint8_t> EncodePngBottomUp(int width, int height, int channels, const uint8_t* pixels);
// Writes bytes to a file; false (and an error logged) on failure.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace engine
