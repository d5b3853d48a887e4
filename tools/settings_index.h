// The settings index builder: lists the settings streams of a resource folder with their md5 strings and
// writes the index as "ResourcesSettingsInfo.json" into the same folder.
//
// Inputs: "GeneralSettings.bytes", the pack streams "pack_*.bytes" and the locale tables
// "Locale_*.bytes". Packs and tables are listed in sorted file-name order, digits compared as numbers
// ("pack_2" before "pack_10"), so the gallery order is the same on every machine. Each entry comes from
// the record inside the file, not its name: a pack is listed under its own packUID, a table as "Locale_"
// + its own LanguageCode, and every md5 is the md5 string of a fresh serialization of the record read.
//
// Any of these stops the builder with an error and writes nothing: a file that does not read as its
// class (malformed, or a root of another class), a missing "GeneralSettings.bytes", no pack file, a pack
// without a packUID or a table without a language code that is a plain name, two packs with one packUID,
// two tables of one language.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/result.h"
#include "settings/resources_settings_md5_info.h"

namespace game {

inline constexpr std::string_view kResultFile = "ResourcesSettingsInfo";

// Builds the index of the streams in `folder` (does not write it).
engine::Result<ResourcesSettingsMd5Info> BuildSettingsIndex(const std::filesystem::path& folder);

// Builds the index and writes it as JSON to `folder`/ResourcesSettingsInfo.json (replacing any earlier
// file); on failure nothing is written.
engine::Status WriteSettingsIndex(const std::filesystem::path& folder);

// Natural order of file names: runs of digits compare by value, everything else byte by byte.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace game
