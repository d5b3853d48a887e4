// InstallLayout: where the game's read-only files lie relative to the running executable.
//
// Nothing of the build machine is compiled in: the shipped content, the shaders and the window icon are
// looked up beside the executable, in the two layouts it runs from:
//
//   build tree   build/app/prismora, build/tools/prismora-content   build/content, <source>/assets
//   installed    PREFIX/games/prismora, PREFIX/games/prismora-content
//                PREFIX/share/games/prismora/{content,shaders}, PREFIX/share/icons/hicolor/<N>x<N>/apps
//
// (Debian's layout for games; cmake/Install.cmake sets the folders and compiles in only the path from the
// executables' folder to the data folder and to the icons), so a copy installed under any prefix (a
// package in /usr, `cmake --install --prefix DIR`) finds its own files. The font is the system's DejaVu
// Sans (engine/ui/glyph_atlas.h). A phone port ships these in the app's package and does not use this.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace engine {

// The installed layout's data folder and hicolor icon theme folder, relative to the executable's folder
// ("../share/games/prismora", "../share/icons/hicolor" in the default layout).
std::string_view InstalledDataFolder();
std::string_view InstalledIconFolder();

// True when the executable runs from an installed layout (its data folder lies beside it), false in
// the build tree.
bool RunsInstalled();

// The folder of the running executable (/proc/self/exe); empty when it cannot be read.
std::filesystem::path ExecutableFolder();

// The first of `candidates` (paths relative to ExecutableFolder()) that is a folder, made absolute and
// normal; empty when none is, or when the executable's folder is unknown.
std::filesystem::path FindFolderBesideExecutable(std::initializer_list<std::string_view> candidates);

}  // namespace engine
