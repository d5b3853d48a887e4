// The game's sounds as shipped: the asset bundle "sounds" of the shipped content ("bundles/sounds",
// docs/content.md) holds every clip and the template "SoundManager", a SoundManager with its two audio
// sources and its clip lists filled.
//
// A scene that plays sounds makes one copy of the template. The clips are decoded when the copy is
// made and stay with the manager; the bundle is not needed afterwards.
#pragma once

#include <filesystem>

#include "engine/core/engine.h"

namespace game {

class SoundManager;

inline constexpr const char* kSoundsBundle = "sounds";
inline constexpr const char* kSoundManagerTemplate = "SoundManager";

// A copy of the "SoundManager" template of `contentDir`'s sounds bundle in the current scene. Null, with
// a warning in the log (the game then goes on without sound), when the bundle cannot be opened, has no
// such template or the copy holds no SoundManager.
SoundManager* InstantiateShippedSoundManager(engine::Engine& engine, const std::filesystem::path& contentDir);

}  // namespace game
