#include "engine/platform/sdl_platform.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// GCC says it builds with AddressSanitizer by __SANITIZE_ADDRESS__, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define PRISMORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PRISMORA_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(PRISMORA_ADDRESS_SANITIZER)
#include <dlfcn.h>
#endif

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/platform/browser_safe_area.h"
#include "engine/platform/safe_area.h"
#include "engine/platform/still_frame.h"
#include "engine/platform/stop_signals.h"
#include "engine/platform/window_identity.h"
#include "engine/platform/window_placement.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_world.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Works on scancodes, so a key counts by its place on the keyboard and not by the layout's letter.
// Escape and a phone's back button both give Back; PollEvents drops whatever ends up as Unknown.
Key MapKey(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return Key::Back;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
      return Key::Return;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_H:
      return Key::H;
    case SDL_SCANCODE_F11:
      return Key::F11;
    default:
      return Key::Unknown;
  }
}

// Sanitizer builds only: keeps the GL driver libraries mapped after SDL closes them at exit, so that
// LeakSanitizer can still name the driver's own allocations (tests/lsan.supp suppresses those by
// library). Without this they show as "<unknown module>" and cannot be told from ours.
void PinDriverLibraries() {
#if defined(PRISMORA_ADDRESS_SANITIZER)
  std::ifstream maps("/proc/self/maps");
  // A library is usually mapped in several segments and so appears on several lines; the set pins
  // each path once.
  std::set<std::string> pinned;
  for (std::string line; std::getline(maps, line);) {
    // The path of a file mapping starts at the line's first slash. Anonymous mappings have none
    // and are skipped.
    const size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    const bool driver = path.find("/dri/") != std::string::npos || path.find("_mesa") != std::string::npos ||
                        path.find("libLLVM") != std::string::npos || path.find("libgallium") != std::string::npos;
    // RTLD_NOLOAD loads nothing new: it finds the library already in the process, and
    // RTLD_NODELETE then marks that one to stay mapped. This works only once the driver is loaded,
    // hence the call after the context exists.
    if (driver && pinned.insert(path).second) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
#endif
}

}  // namespace

Result<std::unique_ptr<SdlPlatform>> SdlPlatform::Create(const WindowDesc& desc) {
  // One pointer: touches arrive as mouse events, and mouse events are not echoed back as touches.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SetWindowClassHints();  // the desktop entry's id (engine/platform/window_identity.h)
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return Failure(std::string("no video device: ") + SDL_GetError());
  }
  std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  if (desc.overdrawView) SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (desc.hidden) flags |= SDL_WINDOW_HIDDEN;
  WindowRect rect{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), desc.width,
                  desc.height};
  if (desc.fitToDisplay) {
    std::vector<WindowRect> displays;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
      SDL_Rect bounds;
      if (SDL_GetDisplayUsableBounds(i, &bounds) == 0) displays.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
    }
    const std::optional<WindowRect> saved =
        desc.placementFile.empty() ? std::nullopt : ReadWindowPlacement(desc.placementFile);
    rect = ChooseWindowRect(saved, displays, desc.width, desc.height);
  }
#ifdef __EMSCRIPTEN__
  // The page sizes the canvas (the whole window, web/index.html): the window is that size in CSS pixels,
  // its drawable that times the device's pixel ratio (SDL_WINDOW_ALLOW_HIGHDPI), and it follows the
  // page's size and orientation (resizable). No place to remember.
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS && cssWidth >= 1 &&
      cssHeight >= 1) {
    rect.width = static_cast<int>(cssWidth);
    rect.height = static_cast<int>(cssHeight);
  }
  flags |= SDL_WINDOW_RESIZABLE;
#endif
  platform->placementFile_ = desc.placementFile;
  platform->window_ = SDL_CreateWindow(desc.title.c_str(), rect.x, rect.y, rect.width, rect.height, flags);
  if (!platform->window_) {
    return Failure(std::string("the window could not be created: ") + SDL_GetError());
  }
  SetWindowIcon(platform->window_);
  platform->NoteWindowedPlace();
  platform->context_ = SDL_GL_CreateContext(platform->window_);
  if (!platform->context_) {
    return Failure(std::string("no OpenGL ES 3.0 context could be created: ") + SDL_GetError());
  }
  SDL_GL_MakeCurrent(platform->window_, platform->context_);
  PinDriverLibraries();
  gl::ContextCreated();
  // An idle game is no video player: the screen may blank (SDL inhibits the screensaver by default).
  SDL_EnableScreenSaver();
  bool vsync = desc.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync) SDL_GL_SetSwapInterval(0);
  SDL_DisplayMode mode;
  const int refresh = SDL_GetWindowDisplayMode(platform->window_, &mode) == 0 ? mode.refresh_rate : 0;
  platform->frameRate_ = desc.maxFps > 0 ? desc.maxFps : (refresh > 0 ? refresh : 60);
  platform->vsync_ = vsync;
  platform->paceFromStart_ = desc.paceFromStart;
  platform->drawEveryFrame_ = desc.drawEveryFrame;
  if (!desc.hidden) platform->pacer_ = std::make_unique<FramePacer>(platform->frameRate_, vsync && !desc.paceFromStart);
  if (desc.overdrawView) platform->overdraw_ = std::make_unique<OverdrawView>();
  Log::Infof("Window {}x{}, {} on {}, vsync {}, at most {} frames per second", rect.width, rect.height,
             reinterpret_cast<const char*>(glGetString(GL_VERSION)), platform->RendererName(), vsync ? "on" : "off",
             platform->frameRate_);
  return platform;
}

SdlPlatform::~SdlPlatform() {
#ifdef __EMSCRIPTEN__
  emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
#endif
  SavePlacement();
  if (context_) {
    if (previousFrameFence_) glDeleteSync(static_cast<GLsync>(previousFrameFence_));
    gl::ContextDestroyed();
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::NoteWindowedPlace() {
  if (!window_ || IsFullscreen()) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

void SdlPlatform::SavePlacement() {
  if (!window_ || placementFile_.empty()) return;
  NoteWindowedPlace();
  // In full screen this is where and how large the window was before it went full screen.
  const WindowRect rect = windowed_;
  if (rect.width <= 0 || rect.height <= 0 || rect == lastSaved_) return;
  if (const Status written = WriteWindowPlacement(placementFile_, rect); !written) {
    Log::Warning("The window's place was not stored: " + written.Error());
    return;
  }
  lastSaved_ = rect;
}

std::string SdlPlatform::RendererName() const {
  const GLubyte* name = context_ ? glGetString(GL_RENDERER) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

glm::ivec2 SdlPlatform::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

// SDL's desktop fullscreen flag contains the plain fullscreen bit, so the test holds for either
// kind.
bool SdlPlatform::IsFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void SdlPlatform::SetFullscreen(bool fullscreen) {
  if (fullscreen == IsFullscreen()) return;
  if (fullscreen) NoteWindowedPlace();
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!fullscreen && windowed_.width > 0 && windowed_.height > 0) {
    // Back to the windowed place and size, said again: without a window manager that restores it (or
    // before it has), SDL keeps the full-screen size as the window's, and the frame would be drawn for
    // a surface larger than the window (a zoomed corner of it on screen).
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  repaintWanted_ = true;
}

void SdlPlatform::UpdateScreenSize(Engine& engine) { engine.GetInput().SetScreenSize(DrawableSize()); }

// Converts window units to drawable pixels. With an 800x600 window and a 1600x1200 drawable both
// scales are 2, so (10, 599) becomes (21, 1): 10.5 * 2 across, and 1200 - 599.5 * 2 up.
glm::vec2 SdlPlatform::ToScreen(int windowX, int windowY) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const glm::ivec2 drawable = DrawableSize();
  // A window size of zero gives a scale of 1 instead of a division by zero.
  const float sx = ww > 0 ? static_cast<float>(drawable.x) / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(drawable.y) / static_cast<float>(wh) : 1.0f;
  // Pixel centres, y flipped to a bottom-left origin.
  return {(static_cast<float>(windowX) + 0.5f) * sx,
          static_cast<float>(drawable.y) - (static_cast<float>(windowY) + 0.5f) * sy};
}

void SdlPlatform::SetPaused(Engine& engine, bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  Log::Info(paused ? "In the background: the game pauses" : "In front again: the game goes on");
  if (!paused) repaintWanted_ = true;  // back in front: what it shows may be gone
  AudioDevice::SetPaused(paused);
  engine.RaiseApplicationPause(paused);
}

#ifdef __EMSCRIPTEN__
void SdlPlatform::FollowPageVisibility(Engine& engine) {
  if (visibilityEngine_ == &engine) return;
  visibilityEngine_ = &engine;
  // The page's own insets (CSS env(safe-area-inset-*)) unless a --safe-area preset simulates some.
  engine.Service<SafeArea>().SetBackend(MakeBrowserSafeAreaBackend());
  // Takes the place of SDL's own handler, which only queues an event for the next frame.
  emscripten_set_visibilitychange_callback(
      this, false, [](int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* data) -> EM_BOOL {
        auto* platform = static_cast<SdlPlatform*>(data);
        if (platform->visibilityEngine_ && !platform->visibilityEngine_->IsInFrame()) {
          platform->SetPaused(*platform->visibilityEngine_, event->hidden != 0);
        }
        return EM_FALSE;
      });
}
#endif

void SdlPlatform::PollEvents(Engine& engine) {
#ifdef __EMSCRIPTEN__
  FollowPageVisibility(engine);
#endif
  UpdateScreenSize(engine);
  Input& input = engine.GetInput();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        // Leaving is going to the background for good: what a pause saves or schedules (the return
        // reminders) must happen before the engine quits.
        SetPaused(engine, true);
        engine.RequestQuit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        SetPaused(engine, true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(engine, false);
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            SetPaused(engine, true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:  // a page made visible again (the browser's visibilitychange)
            SetPaused(engine, false);
            break;
          case SDL_WINDOWEVENT_MOVED:
            NoteWindowedPlace();
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            NoteWindowedPlace();
            UpdateScreenSize(engine);
            repaintWanted_ = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            repaintWanted_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_DROPBEGIN:
        dropOpen_ = true;
        dropTaken_ = false;
        break;
      case SDL_DROPCOMPLETE:
        dropOpen_ = false;
        dropTaken_ = false;
        break;
      case SDL_DROPFILE:
        if (event.drop.file != nullptr) {
          std::string file = event.drop.file;
          SDL_free(event.drop.file);
          if (dropTaken_) {
            Log::Infof("Dropped file {} left alone: one file of a drop is opened", file);
          } else {
            Log::Infof("Dropped file {}", file);
            QueueDroppedFile(std::filesystem::path(file));
            // A file outside SDL_DROPBEGIN and SDL_DROPCOMPLETE is a drop of its own.
            dropTaken_ = dropOpen_;
          }
        }
        break;
      case SDL_DROPTEXT:
        SDL_free(event.drop.file);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
          input.PushPointer({PointerEvent::Down, ToScreen(event.button.x, event.button.y)});
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
          input.PushPointer({PointerEvent::Up, ToScreen(event.button.x, event.button.y)});
        }
        break;
      case SDL_MOUSEMOTION:
        input.PushPointer({PointerEvent::Move, ToScreen(event.motion.x, event.motion.y)});
        break;
      case SDL_MOUSEWHEEL:
        input.AddScroll({event.wheel.preciseX,
                         event.wheel.preciseY * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f)});
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        const SDL_Scancode code = event.key.keysym.scancode;
        if (down && !event.key.repeat &&
            (code == SDL_SCANCODE_F11 || (code == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
          SetFullscreen(!IsFullscreen());
        }
        if (!(down && event.key.repeat)) {
          const Key key = MapKey(code);
          if (key != Key::Unknown) input.SetKey(key, down);
        }
        break;
      }
      default:
        break;
    }
  }
}

void SdlPlatform::SetPaced(bool paced) {
  if (paced == paced_ || !pacer_ || paceFromStart_) return;
  paced_ = paced;
  if (vsync_) SDL_GL_SetSwapInterval(paced ? 1 : 0);
  // The frames that came unpaced say nothing of vsync: the pacer watches it afresh.
  if (paced) pacer_ = std::make_unique<FramePacer>(frameRate_, vsync_);
}

bool SdlPlatform::ShouldDraw(Engine& engine) {
  const bool repaint = std::exchange(repaintWanted_, false);
  if (paused_ && !repaint) return false;
  if (drawEveryFrame_) return true;
  // A frame that would draw what is on screen already is not drawn (engine/platform/still_frame.h),
  // unless the window must be repainted or the frame is to be the screenshot.
  const std::optional<uint64_t> picture = StillFrame::Fingerprint(engine);
  const bool screenshotDue = !screenshotPath_.empty() && engine.GetClock().FrameCount() == screenshotFrame_;
  if (!repaint && !screenshotDue && picture && picture == shownPicture_) {
    ++stillFrames_;
    return false;
  }
  stillFrames_ = 0;
  shownPicture_ = picture;
  return true;
}

namespace {

// Whether a queued event may end a pause or needs a frame: quits, the window coming back, uncovered
// or resized, and any key or button. Pointer motion over a window in the background does not.
bool WakesFromPause(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_CLOSE:
          return true;
        default:
          return false;
      }
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERMOTION:
    case SDL_KEYMAPCHANGED:
    case SDL_AUDIODEVICEADDED:
    case SDL_AUDIODEVICEREMOVED:
      return false;
    default:
      return true;
  }
}

}  // namespace

bool SdlPlatform::WaitWhileInactive(Engine& engine) {
  if (!paused_ || repaintWanted_ || engine.IsQuitRequested()) return false;
#ifdef __EMSCRIPTEN__
  // A page must not block: the browser runs no animation frames while it is hidden, which is the wait.
  return false;
#endif
  bool waited = false;
  while (!StopSignalReceived()) {
    SDL_PumpEvents();
    SDL_Event queued[64];
    const int count = SDL_PeepEvents(queued, 64, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    bool wake = count >= 64;  // a full look: let the frame sort them out
    for (int i = 0; i < count && !wake; ++i) wake = WakesFromPause(queued[i]);
    if (wake) break;
    // Only events a paused game has no use for are queued: drop them, and sleep until the next one.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_WaitEventTimeout(nullptr, kPausedWaitMilliseconds);
    waited = true;
  }
  return waited;
}

void SdlPlatform::Render(Engine& engine) {
  UpdateScreenSize(engine);
  if (overdraw_) overdraw_->BeginFrame(DrawableSize());
  engine.Service<RenderWorld>().RenderFrame();
}

void SdlPlatform::DrawSimulatedCutOuts(Engine& engine) {
  SafeArea& safeArea = engine.Service<SafeArea>();
  if (safeArea.Preset() == SafeAreaPreset::None) return;
  // What a phone's notch, corners and home bar would hide is painted black over the frame.
  const glm::ivec2 size = engine.GetInput().ScreenSize();
  const SafeRect safe = safeArea.Get();
  // NOLINTBEGIN(bugprone-incorrect-roundings): the safe area's edges are never negative
  const int left = static_cast<int>(safe.x + 0.5f), bottom = static_cast<int>(safe.y + 0.5f);
  const int right = static_cast<int>(safe.x + safe.width + 0.5f), top = static_cast<int>(safe.y + safe.height + 0.5f);
  // NOLINTEND(bugprone-incorrect-roundings)
  const int bands[4][4] = {
      {0, 0, left, size.y}, {right, 0, size.x - right, size.y}, {0, 0, size.x, bottom}, {0, top, size.x, size.y - top}};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glEnable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  for (const auto& band : bands) {
    // Presets without a cut-out on some side give an empty band; glScissor rejects negative sizes.
    if (band[2] <= 0 || band[3] <= 0) continue;
    glScissor(band[0], band[1], band[2], band[3]);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Left on, the scissor would clip later drawing to the last band.
  glDisable(GL_SCISSOR_TEST);
}

// The frame is compared with framesPresented_ after Present has counted the current one, so a
// number already passed never matches. A new request replaces a pending one.
void SdlPlatform::RequestScreenshot(std::string path, int64_t frame) {
  screenshotPath_ = std::move(path);
  screenshotFrame_ = frame;
  screenshotWritten_ = false;
}

void SdlPlatform::WriteScreenshot() {
  const glm::ivec2 size = DrawableSize();
  std::vector<uint8_t> pixels(static_cast<size_t>(size.x) * size.y * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // The default alignment of 4 pads rows: a width of 5 takes 15 bytes, padded to 16, and the read
  // would run past the tightly sized buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  if (glGetError() != GL_NO_ERROR) {
    // Some drivers only read RGBA from the window; fall back to that.
    std::vector<uint8_t> rgba(static_cast<size_t>(size.x) * size.y * 4);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (size_t i = 0, n = static_cast<size_t>(size.x) * size.y; i < n; ++i) {
      pixels[i * 3] = rgba[i * 4];
      pixels[i * 3 + 1] = rgba[i * 4 + 1];
      pixels[i * 3 + 2] = rgba[i * 4 + 2];
    }
  }
  // glReadPixels delivers the bottom row first, hence the bottom-up encoder.
  screenshotWritten_ = WriteFileBytes(screenshotPath_, EncodePngBottomUp(size.x, size.y, 3, pixels.data()));
  if (screenshotWritten_) Log::Infof("Screenshot written to {}", screenshotPath_);
}

void SdlPlatform::LimitFramesInFlight() {
  // The previous frame's fence: once it has passed, the driver has at most this frame still to draw.
  if (previousFrameFence_) {
    const auto fence = static_cast<GLsync>(previousFrameFence_);
#ifdef __EMSCRIPTEN__
    // WebGL allows no wait here (its MAX_CLIENT_WAIT_TIMEOUT_WEBGL is 0), and the browser paces the frames.
    glClientWaitSync(fence, 0, 0);
#else
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameFenceTimeoutNs);
#endif
    glDeleteSync(fence);
  }
  previousFrameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void SdlPlatform::Present(Engine& engine) {
  if (engine.IsFrameDrawn()) {
    DrawSimulatedCutOuts(engine);  // over everything the frame drew, the interface included
    if (overdraw_) {
      const OverdrawStats stats = overdraw_->Resolve(DrawableSize());
      if (std::abs(stats.average - loggedOverdraw_) >= 0.005) {
        loggedOverdraw_ = stats.average;
        Log::Infof(
            "Overdraw: {:.2f} pixels written per screen pixel (at most {}, {:.1f} % of the pixels {} times or more)",
            stats.average, stats.maxCount, stats.saturated * 100.0, OverdrawView::kMaxCount);
      }
    }
    ++framesPresented_;
    if (engine.GetClock().FrameCount() == screenshotFrame_ && !screenshotPath_.empty()) WriteScreenshot();
    SDL_GL_SwapWindow(window_);
    LimitFramesInFlight();
  }
  if (pacer_ && !paced_ && !engine.IsFrameDrawn() && !engine.Routines().HasRoutineDueNextFrame()) {
    // Unpaced loading with nothing new to show, waiting for workers or requests: look again in a
    // millisecond rather than spin (spinning takes the core from the workers). A routine that goes on
    // next frame in any case (one step after another) gets that frame at once.
    SDL_WaitEventTimeout(nullptr, kUnpacedStillFrameMilliseconds);
  } else if (pacer_ && paced_) {
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const double wait = pacer_->AfterPresent(now);
    if (stillFrames_ >= kStillFramesBeforeIdling) {
      // A screen that has stayed still: the next frame comes later, or at once when an event comes
      // (input, the window), so that a still menu costs next to nothing and a touch is not delayed.
      SDL_WaitEventTimeout(nullptr, kIdleFrameMilliseconds);
    } else if (wait > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
  }
}

bool ShowMessageBox(const std::string& title, const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace engine
