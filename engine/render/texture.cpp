/*
 * Moves pictures between image files, CPU memory and the GPU, and manages off-screen targets that
 * can be drawn into, sampled and read back. GPU objects are made lazily: each use compares the
 * stored context with the current one and builds the objects when they are missing or belong to
 * another context. CPU pixels reach the GPU through a version counter, so an edit shows only after
 * the version has moved on. Read-back takes its source from one shared active-target pointer, or
 * the window when that is null. Pixel rows stay bottom-up in memory and are flipped only where
 * image files are decoded or encoded.
 */
#include "engine/render/texture.h"

#include <GLES3/gl3.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/picture_limits.h"

namespace engine {

namespace {
// Not an owner: whoever sets a target keeps it alive, and the RenderTexture destructor clears this
// pointer if it still refers to the dying object.
RenderTexture* g_active = nullptr;

// stb hands over the encoded file in one or more chunks, so each call appends to the vector passed
// as `context` instead of replacing it.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

// ---- Texture2D ----

Texture2D::Texture2D(int width, int height, TextureFormat format) : format_(format) {
  // Negative sizes become 0, which gives an empty pixel buffer that GetPixel and SetPixel treat as
  // wholly out of range.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_ * Channels(), 0);
  // A new RGBA32 texture starts opaque black: a 2x1 one has 8 bytes, and those at 3 and 7 become
  // 255.
  if (format_ == TextureFormat::RGBA32) {
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
  }
}

Texture2D::~Texture2D() { gl::ReleaseTexture(gpuName_, context_); }

std::shared_ptr<Texture2D> Texture2D::LoadFromMemory(const std::vector<uint8_t>& bytes, std::string name) {
  if (const Status checked = CheckPictureBeforeDecode(bytes); !checked) {
    Log::Errorf("Texture '{}' could not be decoded: {}", name, checked.Error());
    return nullptr;
  }
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb expand every picture to four channels, whatever the file holds (`n` gets
  // that count), which is why the texture is RGBA32 and a row is w * 4 bytes.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!data) {
    Log::Errorf("Texture '{}' could not be decoded: {}", name, stbi_failure_reason());
    return nullptr;
  }
  auto texture = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32);
  texture->SetName(std::move(name));
  const size_t row = static_cast<size_t>(w) * 4;
  // With h = 3, file row 0 lands in texture row 2, row 1 stays in place and row 2 lands in row 0.
  for (int y = 0; y < h; ++y) {  // image files are top-down; keep rows bottom-up
    std::memcpy(texture->pixels_.data() + static_cast<size_t>(h - 1 - y) * row, data + static_cast<size_t>(y) * row,
                row);
  }
  stbi_image_free(data);
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& path) {
  const Result<std::vector<uint8_t>> read = ReadWholeFile(path);
  if (!read.Ok()) {
    Log::Errorf("Texture file '{}' could not be read: {}", path, read.Error());
    return nullptr;
  }
  // The texture is named after the file without folder or extension: "art/sky.png" gives "sky".
  return LoadFromMemory(*read, std::filesystem::path(path).stem().string());
}

// Outside the picture the result is transparent black; inside an RGB24 texture alpha reads as 255.
Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * Channels();
  return {p[0], p[1], p[2], Channels() == 4 ? p[3] : uint8_t{255}};
}

// Changes the CPU copy only and leaves the version alone, so call Apply() after a batch of edits.
// Writes outside the picture are ignored.
void Texture2D::SetPixel(int x, int y, Color32 color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * Channels();
  p[0] = color.r;
  p[1] = color.g;
  p[2] = color.b;
  if (Channels() == 4) p[3] = color.a;
}

// Fills the CPU pixels only; as with SetPixel, Apply() is needed before the GPU copy follows.
void Texture2D::ReadPixels(int x, int y, int width, int height, int destX, int destY) {
  if (!gl::HasContext()) return;
  // Clip the source rectangle to the destination.
  if (destX < 0) {
    // The source start and size must be adjusted before destX is reset. With x = 0, width = 10 and
    // destX = -3, reading starts at x = 3, 7 pixels wide, and lands at column 0.
    x -= destX;
    width += destX;
    destX = 0;
  }
  if (destY < 0) {
    y -= destY;
    height += destY;
    destY = 0;
  }
  width = std::min(width, width_ - destX);
  height = std::min(height, height_ - destY);
  if (width <= 0 || height <= 0) return;
  // GL cannot read pixels straight from a multisampled framebuffer, so the target binds its
  // resolved one.
  if (RenderTexture* target = RenderTexture::Active()) {
    if (!target->BindForReading()) return;
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  }
  // Read as RGBA even for RGB24, then copied pixel by pixel; taking just the first `channels`
  // bytes drops alpha.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  const int channels = Channels();
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const uint8_t* src = rgba.data() + (static_cast<size_t>(row) * width + col) * 4;
      uint8_t* dst = pixels_.data() + (static_cast<size_t>(destY + row) * width_ + destX + col) * channels;
      std::memcpy(dst, src, static_cast<size_t>(channels));
    }
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  return EncodePngBottomUp(width_, height_, Channels(), pixels_.data());
}

uint32_t Texture2D::GpuTexture() {
  if (!gl::HasContext() || width_ == 0 || height_ == 0) return 0;
  // A new GL name has no storage yet, so uploaded_ goes back to 0. As version_ starts at 1, the
  // first use uploads even without an Apply().
  if (gpuName_ == 0 || context_ != gl::CurrentContext()) {
    glGenTextures(1, &gpuName_);
    context_ = gl::CurrentContext();
    uploaded_ = 0;
    glBindTexture(GL_TEXTURE_2D, gpuName_);
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, without which
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  if (uploaded_ != version_) {
    glBindTexture(GL_TEXTURE_2D, gpuName_);
    // RGB rows need not be multiples of 4 bytes: at width 5 a row is 15 bytes, and GL's default
    // alignment would step 16 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = Channels() == 4 ? GL_RGBA : GL_RGB;
    const GLint internal = Channels() == 4 ? GL_RGBA8 : GL_RGB8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width_, height_, 0, format, GL_UNSIGNED_BYTE, pixels_.data());
    uploaded_ = version_;
  }
  return gpuName_;
}

// ---- RenderTexture ----

RenderTexture::RenderTexture(const RenderTextureDesc& desc)
    : depthBits_(desc.depthBits), samples_(std::max(1, desc.samples)) {
  width_ = std::max(1, desc.width);
  height_ = std::max(1, desc.height);
}

RenderTexture::~RenderTexture() {
  if (g_active == this) g_active = nullptr;
  Release();
}

RenderTexture* RenderTexture::Active() { return g_active; }
void RenderTexture::SetActive(RenderTexture* target) { g_active = target; }

void RenderTexture::Release() {
  // Without multisampling both names are the same framebuffer, so it is released once, through the
  // resolve name, and the draw name is just zeroed.
  if (drawFramebuffer_ != resolveFramebuffer_) gl::ReleaseFramebuffer(drawFramebuffer_, context_);
  drawFramebuffer_ = 0;
  gl::ReleaseFramebuffer(resolveFramebuffer_, context_);
  gl::ReleaseRenderbuffer(colorRenderbuffer_, context_);
  gl::ReleaseRenderbuffer(depthRenderbuffer_, context_);
  gl::ReleaseTexture(colorTexture_, context_);
  context_ = 0;
}

// Needs a current context, which the callers check first. Starts from Release(), so earlier
// contents are lost, and ends with framebuffer 0 bound.
bool RenderTexture::Create() {
  Release();
  context_ = gl::CurrentContext();
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Asking for 8 samples where the GPU offers 4 gives 4; samples_ keeps the requested number.
  gpuSamples_ = std::clamp(samples_, 1, std::max(1, static_cast<int>(maxSamples)));

  glGenTextures(1, &colorTexture_);
  glBindTexture(GL_TEXTURE_2D, colorTexture_);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width_, height_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &resolveFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);

  // 24 and above selects the 24-bit format, 1 to 23 the 16-bit one; at 0 no depth buffer is
  // attached below.
  const GLenum depthFormat = depthBits_ >= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
  if (gpuSamples_ > 1) {
    glGenFramebuffers(1, &drawFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glGenRenderbuffers(1, &colorRenderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, gpuSamples_, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRenderbuffer_);
  } else {
    drawFramebuffer_ = resolveFramebuffer_;
  }
  // The draw framebuffer is the one bound here in both cases. Its depth buffer must have the same
  // sample count as its colour, or the framebuffer is incomplete.
  if (depthBits_ > 0) {
    glGenRenderbuffers(1, &depthRenderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer_);
    if (gpuSamples_ > 1) {
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, gpuSamples_, depthFormat, width_, height_);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width_, height_);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer_);
  }
  // The check applies to the bound framebuffer, so it has to come before unbinding.
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Errorf("Render texture {}x{} could not be created (framebuffer status 0x{:x})", width_, height_, status);
    // Zeroing the draw framebuffer here means the next BindForDrawing tries Create() again.
    Release();
    return false;
  }
  return true;
}

// Changes only the framebuffer binding; viewport and clearing are left to the caller.
bool RenderTexture::BindForDrawing() {
  if (!gl::HasContext()) return false;
  if (drawFramebuffer_ == 0 || context_ != gl::CurrentContext()) {
    if (!Create()) return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
  return true;
}

// Run this after drawing and before sampling or reading, since those use the resolved texture and
// do not resolve by themselves. Single-sampled targets return early because they draw straight
// into it. Only colour is copied, not depth.
void RenderTexture::Resolve() {
  if (!gl::HasContext() || context_ != gl::CurrentContext() || drawFramebuffer_ == resolveFramebuffer_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool RenderTexture::BindForReading() {
  if (!gl::HasContext()) return false;
  if (resolveFramebuffer_ == 0 || context_ != gl::CurrentContext()) {
    if (!Create()) return false;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_);
  return true;
}

uint32_t RenderTexture::GpuTexture() {
  if (!gl::HasContext()) return 0;
  if (colorTexture_ == 0 || context_ != gl::CurrentContext()) {
    if (!Create()) return 0;
  }
  return colorTexture_;
}

// ---- PNG ----

std::vector<uint8_t> EncodePngBottomUp(int width, int height, int channels, const uint8_t* pixels) {
  // Non-positive sizes or null pixels give an empty result. Otherwise the rows are copied in
  // reverse order, because stb takes the first row as the top one.
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0 || !pixels) return out;
  const size_t row = static_cast<size_t>(width) * channels;
  std::vector<uint8_t> topDown(row * height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(topDown.data() + static_cast<size_t>(y) * row, pixels + static_cast<size_t>(height - 1 - y) * row, row);
  }
  stbi_write_png_to_func(AppendBytes, &out, width, height, channels, topDown.data(), static_cast<int>(row));
  return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (const Status written = WriteWholeFile(path, bytes); !written) {
    Log::Errorf("File '{}' could not be written: {}", path, written.Error());
    return false;
  }
  return true;
}

}  // namespace engine
