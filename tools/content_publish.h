// Publishing: a static content tree that any web server can serve as the content and bundle server.
//
// Under `out`/api/ (the client's base address ends in "api/"):
//   admin/SettingsFile/Version     the settings version, decimal text
//   Settings/index.json            the body of "Settings/": a bare JSON array of SettingsMeta
//   Settings/GeneralSettings       the general settings stream as Base64 text
//   PuzzlePack/index.json          the body of "PuzzlePack/": a bare JSON array of PuzzlePackMeta
//   PuzzlePack/<packUID>           a JSON array of one StrPair: the file name (the packUID) and the
//                                  pack's stream as Base64 text
//   Locale/hash/<code>             the md5 string of the table's stream
//   Locale/<code>                  the table's stream as Base64 text
//   Daily/schedule.json            the daily puzzle of each of kDailyScheduleDays days from `dailyFrom`
//                                  (core/daily_puzzle.h): the authored days, the rule on the others;
//                                  written only when the sources have daily candidates
// A request for a folder ("Settings/", "PuzzlePack/") is answered with its index.json.
// Under `out`/AssetBundles/<platform folder>/, for both platform folders ("Android" and "iOS"; the
// bundles themselves do not depend on the platform):
//   <platform folder>              the manifest bundle (every bundle's version hash)
//   <bundle name>                  each bundle
//   <name>.manifest                the text manifest of each bundle and of the manifest bundle
// Every md5 is the md5 string of a fresh serialization of the record. Publishing replaces the api/ and
// AssetBundles/ folders of `out` as a whole, so nothing stale stays behind; a folder that cannot be
// removed stops publishing with an error naming it. Names follow tools/published_names.h.
#pragma once

#include <filesystem>
#include <optional>

#include "engine/core/result.h"
#include "tools/content_pipeline.h"
#include "tools/published_names.h"

namespace game {

// Writes the published tree; stops at the first name that cannot be published or file that cannot be
// written.
// The daily schedule's window starts at `dailyFrom`, by default yesterday in UTC (a player at UTC-12 is
// still there).
engine::Status PublishContent(const ContentSet& content, const std::filesystem::path& out, int settingsVersion,
                              std::optional<DailyDate> dailyFrom = std::nullopt);

inline constexpr int kDailyScheduleDays = 60;

}  // namespace game
