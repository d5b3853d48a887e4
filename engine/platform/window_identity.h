// The window's identity on the desktop: its class (X11 WM_CLASS, Wayland app_id) is the application id
// (engine/platform/url_opener.h: ApplicationIdentifier(), "com.prismora.game"), the name of the desktop
// entry (<id>.desktop, whose StartupWMClass says the same), and its icon is the game's own icon, so docks
// and task switchers match the window to the entry and show the game's picture.
//
// The icon is the shipped PNG: <exe>/icons/<id>.png in the build tree (copied there by the build), else the
// installed hicolor theme's 128x128/apps/<id>.png beside the executable (engine/io/install_layout.h).
// A window without one found keeps the system's default icon; nothing is logged as an error.
//
// Dialogs of other processes that belong to the window (the desktop portal's file chooser) name it as
// its parent: "x11:<window id in hex>" on X11, "" elsewhere (Wayland would need an exported handle;
// the offscreen driver has no window the desktop knows).
#pragma once

#include <filesystem>
#include <string>

struct SDL_Window;

namespace engine {

// Names the window class after the application id (unless SDL_VIDEO_X11_WMCLASS or
// SDL_VIDEO_WAYLAND_WMCLASS is set already); call before SDL's video starts.
void SetWindowClassHints();

// The icon file the window shows, or empty when none is found.
std::filesystem::path WindowIconFile();

// Sets `window`'s icon from WindowIconFile(); false when there is none or it cannot be read.
bool SetWindowIcon(SDL_Window* window);

// `window` as an xdg-desktop-portal parent window, or "" (also for a null window).
std::string PortalParentWindow(SDL_Window* window);

}  // namespace engine
