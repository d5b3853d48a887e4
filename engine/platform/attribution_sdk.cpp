/*
 * Appends one JSON record for each Start call. The record takes its application id from SetAppId,
 * so that has to be called first.
 */
#include "engine/platform/attribution_sdk.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "engine/platform/data_folders.h"

namespace engine {

std::filesystem::path AttributionSdk::File() const {
  return engine_.Service<DataFolders>().PersistentDataPath() / kFileName;
}

void AttributionSdk::Start(const std::string& devKey, const std::string& callbackObjectName) {
  // The key passed here and the one given to SetDevKey are tested separately; if either is missing
  // there is a warning, and the start goes on.
  if (devKey.empty() || !hasDevKey_) Log::Warning("Attribution: started without a developer key");
  started_ = true;
  Log::Info("Attribution started for " + appId_);
  nlohmann::ordered_json line;
  line["app_id"] = appId_;
  line["callback_object"] = callbackObjectName;
  // Seconds since the Unix epoch as a number with a fraction, not a date text.
  line["time"] = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const Status written =
      AppendToFile(File(), line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n');
  if (!written) Log::Error("[ERROR] Attribution: cannot write " + File().string() + ": " + written.Error());
}

}  // namespace engine
