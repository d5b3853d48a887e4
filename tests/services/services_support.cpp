/*
 * Reads the analytics log back as events and prepares what the analytics tests need around it.
 * ReadEvents parses the file afresh on each call, so a test sees what has been written so far, and
 * a missing file gives an empty list. EventsNamed filters that result.
 */
#include "services_support.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "engine/platform/analytics_sdk.h"
#include "engine/platform/data_folders.h"
#include "services/analytics_manager.h"
#include "services/metrics_comp.h"

namespace services_test {

std::vector<LoggedEvent> ReadEvents(engine::HeadlessHarness& harness) {
  std::vector<LoggedEvent> events;
  const std::filesystem::path file =
      harness.GetEngine().Service<engine::DataFolders>().PersistentDataPath() / engine::AnalyticsSdk::kFileName;
  std::ifstream in(file);
  for (std::string text; std::getline(in, text);) {
    nlohmann::ordered_json line = nlohmann::ordered_json::parse(text);
    events.push_back({line.at("name").get<std::string>(), line.at("parameters"), line});
  }
  return events;
}

std::vector<LoggedEvent> EventsNamed(engine::HeadlessHarness& harness, const std::string& name) {
  std::vector<LoggedEvent> named;
  for (LoggedEvent& event : ReadEvents(harness)) {
    if (event.name == name) named.push_back(std::move(event));
  }
  return named;
}

int FreeLoopbackPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which asks the system to choose a free one; getsockname then reports its
  // choice. If either call fails, 0 is returned.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(probe);  // free again
  return port;
}

// MetricsComp goes on first, so it is already on the object when the manager is added.
void CreateAnalyticsManager(engine::Engine& engine) {
  engine::GameObject& object = engine.CreateObject("AnalyticsManager");
  object.AddComponent<game::MetricsComp>();
  object.AddComponent<game::AnalyticsManager>();
}

}  // namespace services_test
