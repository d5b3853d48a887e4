// Constants shared across the game.
#pragma once

namespace game {

struct Constants {
  // The main scene, loaded by the start-up behind the loader.
  static constexpr const char* MAIN_SCENE = "Main";
  // The start-up scene, where the run begins.
  static constexpr const char* STARTUP_SCENE = "Startup";
  // Prefix of the locale tables' names ("Locale_en").
  static constexpr const char* LOCALE_FILE_PREFIX = "Locale_";

  // Language codes of the locale tables.
  struct Lang {
    static constexpr const char* RU = "ru";
    static constexpr const char* EN = "en";
  };
};

}  // namespace game
