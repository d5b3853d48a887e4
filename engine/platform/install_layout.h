// InstallLayout: where the game's read-only files lie relative to the running executable.
//
// Nothing of the build machine is compiled in: the shipped content, the shaders, the font and the
// content tool's source folder are looked up beside the executable, in the two layouts it runs from:
//
//   build tree   build/app/prismora, build/tools/prismora-content   build/content, <source>/assets
//   installed    PREFIX/bin/prismora, PREFIX/bin/prismora-content PREFIX/share/prismora/{content,shaders,fonts,assets}
//
// so a copy installed under any prefix (a package in /usr, `cmake --install --prefix DIR`) finds its own
// files. A phone port ships them in the app's package instead and does not use this.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace engine {

// The installed layout's data folder, relative to the executable's folder.
inline constexpr std::string_view kInstalledDataFolder = "../share/prismora";

// The folder of the running executable (/proc/self/exe); empty when it cannot be read.
std::filesystem::path ExecutableFolder();

// The first of `candidates` (paths relative to ExecutableFolder()) that is a folder, made absolute and
// normal; empty when none is, or when the executable's folder is unknown.
std::filesystem::path FindFolderBesideExecutable(std::initializer_list<std::string_view> candidates);

}  // namespace engine
