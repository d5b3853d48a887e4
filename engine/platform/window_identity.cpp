/*
 * Ties the SDL window to the application id and to the desktop around it. The class hints go into
 * the environment before the window exists, while the icon and the portal name need a created
 * window. The icon's file name is built from the same id as the class.
 */
#include "engine/platform/window_identity.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <fmt/format.h>
#include <stb_image.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/io/install_layout.h"
#include "engine/log/log.h"
#include "engine/platform/url_opener.h"

namespace engine {

namespace fs = std::filesystem;

void SetWindowClassHints() {
  // SDL 2.26 reads the class from these environment variables when it creates a window (X11, Wayland);
  // one the user has set is kept.
  const std::string id(ApplicationIdentifier());
  setenv("SDL_VIDEO_X11_WMCLASS", id.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), 0);
}

fs::path WindowIconFile() {
  const fs::path exe = ExecutableFolder();
  if (exe.empty()) return {};
  const std::string file = std::string(ApplicationIdentifier()) + ".png";
  // The first existing candidate wins. The error code overload makes a path that cannot be
  // examined count as absent instead of throwing.
  for (const fs::path& candidate :
       {exe / "icons" / file, exe / std::string(InstalledIconFolder()) / "128x128" / "apps" / file}) {
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal();
  }
  return {};
}

bool SetWindowIcon(SDL_Window* window) {
  const fs::path file = WindowIconFile();
  if (!window || file.empty()) return false;
  int width = 0, height = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds, which the 32 bits and the width * 4 row
  // size below rely on.
  stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    Log::Warningf("The window icon {} could not be read: {}", file.string(), stbi_failure_reason());
    return false;
  }
  // The surface borrows the pixels instead of copying them, so they are freed only after it is.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon) {
    SDL_SetWindowIcon(window, icon);  // SDL copies the pixels
    SDL_FreeSurface(icon);
  }
  stbi_image_free(pixels);
  return icon != nullptr;
}

std::string PortalParentWindow(SDL_Window* window) {
  if (window == nullptr) return "";
  SDL_SysWMinfo info;
  // SDL requires the caller to fill in the version before the query, which fails otherwise.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return "";
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return fmt::format("x11:{:x}", static_cast<unsigned long>(info.info.x11.window));
#endif
  return "";
}

}  // namespace engine
