// GeneralSettings and the records nested in it: the single general settings record loaded by the
// configuration manager. Nested records are null until a file or the code sets them; the configuration
// manager's getters supply the defaults used when no settings are loaded.
#pragma once

#include "settings/records/base_settings.h"
#include "settings/records/float_triple.h"
#include "settings/records/record_types.h"
#include "settings/records/str_pair.h"

namespace game {

// On-pause ad settings.
struct AdSettings {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Settings.AdSettings";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  uint16_t secondsAfterPause = 0;  // a resume after a longer pause (seconds) may show the on-pause ad
  uint16_t onPauseAdType = 0;      // 2: a rewarded ad; any other value: none

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("secondsAfterPause", self.secondsAfterPause);
    v("onPauseAdType", self.onPauseAdType);
  }
};

// Drag rotation settings.
struct Drag {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Settings.Drag";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  float maxSpeed = 0;     // largest rotation step per frame, degrees
  float deltaCoef = 0;    // degrees of rotation per world unit of pointer movement
  uint16_t axisLock = 0;  // carried, not read

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("maxSpeed", self.maxSpeed);
    v("deltaCoef", self.deltaCoef);
    v("axisLock", self.axisLock);
  }
};

// The tutorial's puzzles.
struct TutorialSettings {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Settings.TutorialSettings";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  RecordList<StrPair> selfSolvables;  // puzzles that solve themselves on the first screens, in order
  RecordList<StrPair> tutorPuzzles;   // guided puzzles, in order

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("selfSolvables", self.selfSolvables);
    v("tutorPuzzles", self.tutorPuzzles);
  }
};

// Carried in the file, not read.
struct RandomGlareSettings {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Settings.RandomGlareSettings";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  float timeBetweenGlares = 0;
  float glareDuration = 0;
  float glareCoeff = 0;

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("timeBetweenGlares", self.timeBetweenGlares);
    v("glareDuration", self.glareDuration);
    v("glareCoeff", self.glareCoeff);
  }
};

// How long a new puzzle stays scrambled, as a function of the number of solved puzzles.
struct MessPuzzleCurve {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Settings.MessPuzzleCurve";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  float sinAmp = 5;          // amplitude of the sine term, seconds
  float sinFreq = 1;         // frequency of the sine term, radians per solved puzzle
  int32_t linearMOD = 15;    // period of the saw-tooth term, in solved puzzles
  float messDeltaAngle = 0;  // initial scramble angle in degrees; 0 means 30

  // Seconds of scramble for `LevelNum` solved puzzles:
  //   |float(double(sin(double(float(sinFreq * LevelNum)))) * sinAmp)| + float(LevelNum % linearMOD),
  // each step in exactly that precision, the remainder taking the sign of LevelNum. With linearMOD 0
  // (no defined result; settings must not carry it) the saw-tooth term is taken as 0.
  float GetMessTime(int levelNum) const;

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("sinAmp", self.sinAmp);
    v("sinFreq", self.sinFreq);
    v("linearMOD", self.linearMOD);
    v("messDeltaAngle", self.messDeltaAngle);
  }
};

struct GeneralSettings : BaseSettings {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.Settings.GeneralSettings";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  bool tapticOn = false;                        // vibration on until the player switches it
  float timeLoaderBetween = 0;                  // seconds of each loader fade
  float solutionCheckingFrequency = 0;          // seconds between two solution checks
  float fastSolutionSec = 0;                    // solved in fewer seconds counts as fast
  engine::SharedString topColor;                // HTML colour of the gradient's top
  engine::SharedString bottomColor;             // HTML colour of the gradient's bottom
  uint16_t numSolvedPzRateUsShowFirstTime = 0;  // solved puzzles before rate-us may show
  bool showPlayInMenu = false;                  // the menu shows its Play button
  uint16_t normalDifficultySolutionCount = 0;   // solution count at medium difficulty
  std::shared_ptr<Drag> drag;
  std::shared_ptr<AdSettings> ad;
  std::shared_ptr<MessPuzzleCurve> mpc;
  std::shared_ptr<TutorialSettings> tutorial;
  std::shared_ptr<RandomGlareSettings> glare;             // carried, not read
  std::shared_ptr<FloatTriple> defaultSolutionPrecision;  // tolerances for a difficulty without any

  PRISMORA_SETTINGS_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("tapticOn", self.tapticOn);
    v("timeLoaderBetween", self.timeLoaderBetween);
    v("solutionCheckingFrequency", self.solutionCheckingFrequency);
    v("fastSolutionSec", self.fastSolutionSec);
    v("topColor", self.topColor);
    v("bottomColor", self.bottomColor);
    v("numSolvedPzRateUsShowFirstTime", self.numSolvedPzRateUsShowFirstTime);
    v("showPlayInMenu", self.showPlayInMenu);
    v("normalDifficultySolutionCount", self.normalDifficultySolutionCount);
    v("drag", self.drag);
    v("ad", self.ad);
    v("mpc", self.mpc);
    v("tutorial", self.tutorial);
    v("glare", self.glare);
    v("defaultSolutionPrecision", self.defaultSolutionPrecision);
  }
};

}  // namespace game
