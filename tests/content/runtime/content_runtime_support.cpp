/*
 * Gives content tests real servers and a clean set of game-wide settings. The published tree is
 * built once and becomes the default root of both servers: one answers in-process through httplib
 * handlers, the other runs the real tool as a child process. For the in-process server a request
 * is logged, matched against the configured faults and bodies under one mutex, then answered from
 * the tree if no body was set. A test creates its server and its run object first, points the
 * managers at the server, then steps routines to their end through the harness.
 */
#include "content_runtime_support.h"

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "content/asset_bundles_download_handler.h"
#include "content/config_manager.h"
#include "content/server_manager.h"
#include "content/startup_server_budget.h"
#include "engine/platform/data_folders.h"
#include "fx/vibration.h"
#include "settings/shipped_content.h"

namespace runtime_test {

namespace fs = std::filesystem;

// Both statics are initialised on the first call, and the folder stays until the program exits, so
// later callers share one tree and should treat it as read-only. If publishing throws, the tree
// stays uninitialised and the next call runs the tool again.
const fs::path& PublishedTree() {
  static engine::testing::TempDir dir("prismora-published");
  static const fs::path tree = [] {
    const std::string command = kTool.string() + " publish " + dir.Path().string() + " --assets " +
                                PRISMORA_SOURCE_DIR "/assets > " + (dir.Path() / "publish.log").string() + " 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("prismora-content publish failed");
    return dir.Path();
  }();
  return tree;
}

// A file that cannot be opened reads as an empty string, so callers cannot tell it from an empty
// file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // caller goes on. Existing content is replaced.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The copy options do not allow overwriting, so this throws if the target already holds one of the
// copied files.
void CopyShippedContent(const fs::path& dir) {
  fs::create_directories(dir);
  fs::copy(kShippedContent / "resources", dir / "resources", fs::copy_options::recursive);
  fs::copy(kShippedContent / "bundles", dir / "bundles", fs::copy_options::recursive);
}

namespace {

// The published file for a request path, or none.
std::optional<std::string> PublishedBody(const fs::path& root, const std::string& path) {
  if (path.find("..") != std::string::npos) return std::nullopt;
  fs::path file = root / path;
  std::error_code ec;
  // A folder is answered by its index: "api/Settings/" reads api/Settings/index.json under the
  // root. The error code overload makes a missing path count as no folder instead of throwing.
  if (path.empty() || path.back() == '/' || fs::is_directory(file, ec)) file /= "index.json";
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  return ReadFile(file);
}

}  // namespace

// ---- FaultServer ----

FaultServer::FaultServer(fs::path root) : server_(std::make_unique<httplib::Server>()), root_(std::move(root)) {
  // The pattern catches every path, and httplib sends HEAD requests here too. The handler runs on
  // httplib's worker threads while the test thread changes faults and bodies, hence the mutex.
  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    const std::string path = request.path.substr(1);
    Fault fault = Fault::NONE;
    std::optional<std::string> body;
    {
      // The lock covers just the lookups. The delayed faults sleep after it is released, so a test
      // can still read requests or change faults meanwhile.
      std::lock_guard lock(mutex_);
      requests_.push_back(request.method + " " + path);
      if (const auto it = faults_.find(path); it != faults_.end()) fault = it->second;
      if (const auto it = bodies_.find(path); it != bodies_.end()) body = it->second;
    }
    if (!body) body = PublishedBody(root_, path);
    // An explicit fault wins over a missing body: SERVER_ERROR on an unpublished path still gives
    // 500, while an unpublished path without a fault gives 404. A body set to an empty string
    // counts as present.
    if (!body) fault = fault == Fault::NONE ? Fault::NOT_FOUND : fault;
    const std::string text = body.value_or("");
    switch (fault) {
      case Fault::NONE:
        response.set_content(text, "application/octet-stream");
        return;
      case Fault::NOT_FOUND:
        response.status = 404;
        response.set_content("<html><body>Not found</body></html>", "text/html");
        return;
      case Fault::SERVER_ERROR:
        response.status = 500;
        response.set_content("Internal error", "text/plain");
        return;
      case Fault::NO_CONTENT:
        response.status = 204;
        return;
      case Fault::EMPTY_BODY:
        response.set_content("", "text/plain");
        return;
      case Fault::GARBAGE:
        response.set_content(std::string("\x01\x02 garbage {[ \xff", 14), "text/plain");
        return;
      case Fault::TRUNCATED_BASE64: {
        size_t cut = text.size() / 2;
        // Base64 groups are four characters long, so a cut on a multiple of four would leave a
        // decodable prefix. A 16-byte body gives 8, moved back to 7; a 10-byte body gives 5 and
        // stays.
        if (cut % 4 == 0 && cut > 0) --cut;
        response.set_content(text.substr(0, cut), "text/plain");
        return;
      }
      case Fault::LATE:
        std::this_thread::sleep_for(std::chrono::seconds(1));
        response.set_content(text, "application/octet-stream");
        return;
      case Fault::SILENT:
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        return;
      case Fault::SLOW:
        std::this_thread::sleep_for(std::chrono::seconds(4));
        response.set_content(text, "application/octet-stream");
        return;
      case Fault::HUGE_LENGTH:
        response.set_content_provider(size_t{1} << 30, "application/octet-stream",
                                      [](size_t, size_t length, httplib::DataSink& sink) {
                                        static const std::string piece(65536, 'h');
                                        return sink.write(piece.data(), std::min(length, piece.size()));
                                      });
        return;
      case Fault::ENDLESS_CHUNKED:
        // The provider never calls the sink's done(), so the response ends when a write fails, for
        // example because the client hung up.
        response.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
          static const std::string piece(65536, 'h');
          return sink.write(piece.data(), piece.size());
        });
        return;
      case Fault::DROP:
      case Fault::LYING_LENGTH: {
        // For a 200-byte body, DROP declares 200 and sends 100, while LYING_LENGTH declares 300
        // and sends 200.
        const size_t declared = fault == Fault::DROP ? text.size() : text.size() + 100;
        const size_t sent = fault == Fault::DROP ? text.size() / 2 : text.size();
        response.set_content_provider(declared, "application/octet-stream",
                                      [text, sent](size_t offset, size_t, httplib::DataSink& sink) {
                                        if (offset < sent) sink.write(text.data() + offset, sent - offset);
                                        return offset < sent;  // false once the bytes are out: close
                                      });
        return;
      }
    }
  });
  // One request per connection, so that stopping the server never waits for an idle keep-alive.
  server_->set_keep_alive_max_count(1);
  server_->set_read_timeout(1, 0);
  // Binding before the thread starts means the port is known, and the URL valid, once the
  // constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Stopping a server whose accept loop has not started yet would leave the loop running for good.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FaultServer::~FaultServer() {
  // Stopping makes the blocking listen call return, so the join can finish. The join must come
  // before the members go, as the handler uses the mutex, maps and request log.
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string FaultServer::ApiUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/"; }

// Takes effect from the next request for this path; NONE restores the normal answer.
void FaultServer::SetFault(const std::string& path, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[path] = fault;
}

void FaultServer::SetBody(const std::string& path, std::string body) {
  std::lock_guard lock(mutex_);
  bodies_[path] = std::move(body);
}

std::vector<std::string> FaultServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// The match is exact, trailing slash included: "api/Settings" does not match "api/Settings/".
bool FaultServer::WasRequested(const std::string& path) const {
  std::lock_guard lock(mutex_);
  for (const std::string& request : requests_) {
    if (request == "GET " + path || request == "HEAD " + path) return true;
  }
  return false;
}

// ---- DevServer ----

DevServer::DevServer(const fs::path& root) : port_(engine::testing::FreeLoopbackPort()) {
  const std::string logFile = (log_.Path() / "serve.log").string();
  const std::string port = std::to_string(port_);
  pid_ = fork();
  if (pid_ == 0) {
    const std::string rootText = root.string();
    // The first open truncates the log and the second appends, so both streams share one file.
    if (!freopen(logFile.c_str(), "w", stdout) || !freopen(logFile.c_str(), "a", stderr)) _exit(127);
    execl(kTool.c_str(), kTool.c_str(), "serve", rootText.c_str(), "--port", port.c_str(), nullptr);
    // Reached when execl failed. _exit ends the child without running the exit handlers and static
    // destructors it inherited from the test program.
    _exit(127);
  }
  if (!engine::testing::WaitForLoopbackPort(port_, 10))
    ADD_FAILURE() << "prismora-content serve did not start: " << ReadFile(logFile);
}

DevServer::~DevServer() {
  // The guard matters because kill with -1, the value after a failed fork, would signal every
  // process the user may signal. waitpid then reaps the child.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string DevServer::ApiUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/"; }

// ---- ContentRun ----

ContentRun::ContentRun(const fs::path& dataRoot, const fs::path& content) {
  // The harness member is already constructed here, so the engine exists. The settings below are
  // static and outlive a test, so they are reset before the managers start.
  GetEngine().Service<engine::DataFolders>().SetRoot(dataRoot);
  game::ShippedContent::SetFolder(content);
  game::ServerManager::SetServerUrlOverride("");
  game::ServerManager::SetOffline(false);
  game::AssetBundlesDownloadHandler::Manifest = nullptr;
  game::AssetBundlesDownloadHandler::AssetBundlesPath.clear();
  game::ConfigManager::CurrentSettingsMd5Info = nullptr;
  game::Vibration::IsOn = true;
  // The tests of what the managers do with the server's answers are not about the start-up's budget:
  // theirs outlasts every fault; the budget's own tests set a short one.
  game::StartupServerBudget::SetSeconds(60);
}

ContentRun::~ContentRun() {
  game::ShippedContent::SetFolder({});
  game::ServerManager::SetServerUrlOverride("");
  game::ServerManager::SetOffline(false);
  game::AssetBundlesDownloadHandler::Manifest = nullptr;
}

fs::path ContentRun::DataFolder() { return GetEngine().Service<engine::DataFolders>().PersistentDataPath(); }

// The limit is real time, not frame time. On a time-out the routine is not stopped and remains on
// its owner.
bool ContentRun::Run(engine::Component& owner, engine::Routine routine, double seconds) {
  const engine::RoutineHandle handle = owner.StartRoutine(std::move(routine));
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (owner.IsRoutineRunning(handle)) {
    if (std::chrono::steady_clock::now() > end) return false;
    harness_.StepFrame();
    // Gives the server threads and sockets real time to progress between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace runtime_test
