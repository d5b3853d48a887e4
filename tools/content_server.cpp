#include "tools/content_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/log/log.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderIndex = "index.json";

bool IsInside(const fs::path& root, const fs::path& path) {
  auto r = root.begin();
  auto p = path.begin();
  for (; r != root.end(); ++r, ++p) {
    if (p == path.end() || *r != *p) return false;
  }
  return true;
}

std::string ContentType(const fs::path& file, const fs::path& relative) {
  const std::string ext = file.extension().string();
  if (ext == ".json") return "application/json; charset=utf-8";
  if (ext == ".manifest") return "text/plain; charset=utf-8";
  if (!relative.empty() && *relative.begin() == "AssetBundles") return "application/octet-stream";
  return "text/plain; charset=utf-8";
}

}  // namespace

namespace {

// ---- request deadlines ----
// A connection's current request must arrive whole within its deadline: httplib's own time-outs are per
// read, so a client sending a byte every few seconds would hold a worker for ever. The library hands no
// connection to its caller before a request is read, so a watchdog thread finds the server's connections
// itself (the process's sockets whose local port is the server's, other than the listening one), gives
// each a deadline when it first sees it, moves the deadline on when a request on it has arrived (the
// handler reports the client's port), and shuts down a connection whose deadline passed. Before shutting
// one down it checks again that the descriptor still belongs to that client.
//
// The same watchdog keeps idle connections from holding the workers: every worker serves one connection
// for its whole life, so idle keep-alive clients (or clients that connect and say nothing) beyond the
// worker count would make a new connection wait in the queue until an idle one times out. While every
// worker is taken and connections wait (`WorkerPool` counts both), the watchdog closes the connections
// that have been idle longest, one for each waiting connection, every few milliseconds until none waits.
// A connection is idle from the moment its last answer was written (the logger) until its next request
// has arrived (the handler), or from its accept when it has said nothing for half a second; one whose
// request is being answered is never closed, nor one that may be waiting in the queue with its request.
class Deadlines {
 public:
  Deadlines(int port, const ContentServerLimits& limits) : port_(port), limits_(limits), thread_([this] { Watch(); }) {}
  ~Deadlines() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  // A request from the client at `peerPort` has arrived whole: its connection's next request may take
  // until its answer is written, the connection has idled and a new request has arrived.
  void RequestArrived(int peerPort) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.emplace_back(peerPort, true);
  }
  // The answer to the client at `peerPort` has been written: its connection is idle again.
  void AnswerWritten(int peerPort) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.emplace_back(peerPort, false);
  }

  // Wakes the watchdog now (a connection waits for a worker).
  void Nudge() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      nudged_ = true;
    }
    wake_.notify_all();
  }

  // Connections waiting for a worker while every worker is taken (kept up to date by WorkerPool).
  std::atomic<int> waiting{0};
  std::atomic<int> running{0};

 private:
  using Clock = std::chrono::steady_clock;
  struct Connection {
    int fd;
    Clock::time_point deadline;
    bool seen;
    bool busy = false;              // a request has arrived and its answer is not written yet
    Clock::time_point idleSince{};  // when it last became idle (accepted, or its answer written)
    bool closed = false;            // shut down by the watchdog
    bool answered = false;          // an answer has been written on it
  };

  static constexpr auto kSilentGrace = std::chrono::milliseconds(500);

  bool Crowded() const { return waiting.load() > 0 && running.load() >= static_cast<int>(limits_.workers); }

  // Shuts down the connections idle longest, one for each waiting connection that the ones shut down
  // already (and not gone yet) will not free a worker for.
  void CloseIdlest(int waitingCount) {
    std::vector<std::pair<Clock::time_point, int>> idle;  // (idle since, client port)
    int count = waitingCount;
    for (const auto& [peerPort, c] : connections_) {
      if (c.closed) --count;
      // A connection that has had no answer yet may be one waiting in the queue with its request,
      // which a worker will answer in a moment: it counts as idle only once it has said nothing for long.
      const bool idleLong = c.answered || Clock::now() - c.idleSince > kSilentGrace;
      if (!c.busy && !c.closed && idleLong) idle.emplace_back(c.idleSince, peerPort);
    }
    std::sort(idle.begin(), idle.end());
    for (int i = 0; i < count && i < static_cast<int>(idle.size()); ++i) {
      Connection& c = connections_.at(idle[static_cast<size_t>(i)].second);
      if (ClientPort(c.fd) != idle[static_cast<size_t>(i)].second) continue;
      ::shutdown(c.fd, SHUT_RDWR);
      c.closed = true;
    }
  }

  // The client port of `fd` when it is a connection accepted by this server, else -1.
  int ClientPort(int fd) const {
    sockaddr_in local{}, peer{};
    socklen_t size = sizeof(local);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET ||
        ntohs(local.sin_port) != port_) {
      return -1;
    }
    int listening = 0;
    socklen_t flagSize = sizeof(listening);
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flagSize) != 0 || listening != 0) return -1;
    size = sizeof(peer);
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return -1;
    return ntohs(peer.sin_port);
  }

  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      wake_.wait_for(lock, Crowded() ? std::chrono::milliseconds(5) : std::chrono::milliseconds(100),
                     [this] { return stop_ || nudged_; });
      nudged_ = false;
      if (stop_) break;
      const auto now = Clock::now();
      for (auto& [peerPort, c] : connections_) c.seen = false;
      std::error_code ec;
      for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        // The name must outlive `rest`, which points into it.
        const std::string name = it->path().filename().string();
        char* rest = nullptr;
        const long fd = std::strtol(name.c_str(), &rest, 10);
        if (rest == nullptr || *rest != '\0') continue;
        const int peerPort = ClientPort(static_cast<int>(fd));
        if (peerPort < 0) continue;
        const Connection fresh{
            .fd = static_cast<int>(fd), .deadline = now + limits_.requestTimeout, .seen = true, .idleSince = now};
        const auto [entry, isNew] = connections_.try_emplace(peerPort, fresh);
        entry->second.seen = true;
        if (!isNew && entry->second.fd != fd) entry->second = fresh;
      }
      for (const auto& [peerPort, arrived] : events_) {
        const auto it = connections_.find(peerPort);
        if (it == connections_.end()) continue;
        it->second.busy = arrived;
        it->second.answered = it->second.answered || !arrived;
        if (arrived) {
          it->second.deadline = now + limits_.writeTimeout * 2 + limits_.keepAliveIdle + limits_.requestTimeout;
        } else {
          it->second.idleSince = now;
        }
      }
      events_.clear();
      if (Crowded()) CloseIdlest(waiting.load());
      for (auto it = connections_.begin(); it != connections_.end();) {
        if (!it->second.seen) {
          it = connections_.erase(it);
          continue;
        }
        if (it->second.deadline <= now && ClientPort(it->second.fd) == it->first) {
          ::shutdown(it->second.fd, SHUT_RDWR);
          it->second.deadline = Clock::time_point::max();
        }
        ++it;
      }
    }
  }

  const int port_;
  const ContentServerLimits& limits_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<int, Connection> connections_;     // by client port
  std::vector<std::pair<int, bool>> events_;  // (client port, request arrived / answer written) since the last look
  bool stop_ = false;
  bool nudged_ = false;
  std::thread thread_;
};

// httplib's thread pool, counting the connections that wait for a worker and the workers taken, for
// the watchdog.
class WorkerPool : public httplib::TaskQueue {
 public:
  WorkerPool(std::size_t workers, Deadlines& deadlines) : pool_(workers), deadlines_(deadlines) {}
  void enqueue(std::function<void()> fn) override {
    ++deadlines_.waiting;
    pool_.enqueue([this, fn = std::move(fn)] {
      --deadlines_.waiting;
      ++deadlines_.running;
      fn();
      --deadlines_.running;
    });
    if (deadlines_.running.load() >= static_cast<int>(kContentServerLimits.workers)) deadlines_.Nudge();
  }
  void shutdown() override { pool_.shutdown(); }

 private:
  httplib::ThreadPool pool_;
  Deadlines& deadlines_;
};

}  // namespace

std::string EscapeForLog(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\') {
      out += '\\';
      out += 'x';
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<fs::path> ResolveRequestPath(const fs::path& root, std::string_view requestPath) {
  if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
  if (requestPath.find('\0') != std::string_view::npos || requestPath.find('\\') != std::string_view::npos) {
    return std::nullopt;
  }
  std::error_code ec;
  const fs::path realRoot = fs::canonical(root, ec);
  if (ec) return std::nullopt;

  fs::path path = realRoot;
  std::string_view rest = requestPath.substr(1);
  bool wantsFolder = rest.empty();
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    if (!IsServedName(segment)) return std::nullopt;  // "//", ".", "..", hidden files, control characters
    path /= std::string(segment);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
    if (rest.empty()) wantsFolder = true;
  }
  if (wantsFolder || fs::is_directory(path, ec)) path /= kFolderIndex;

  const fs::path real = fs::canonical(path, ec);
  if (ec || !IsInside(realRoot, real) || !fs::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

bool RunContentServer(const fs::path& root, int port) {
  std::error_code ec;
  const fs::path realRoot = fs::canonical(root, ec);
  if (ec || !fs::is_directory(realRoot, ec)) {
    engine::Log::Error("Cannot serve " + root.string() + ": not a folder");
    return false;
  }
  const ContentServerLimits& limits = kContentServerLimits;
  Deadlines deadlines(port, limits);
  httplib::Server server;
  server.new_task_queue = [&deadlines] { return new WorkerPool(kContentServerLimits.workers, deadlines); };
  server.set_keep_alive_max_count(limits.keepAliveRequests);
  server.set_keep_alive_timeout(limits.keepAliveIdle.count());
  server.set_read_timeout(limits.readTimeout.count());
  server.set_write_timeout(limits.writeTimeout.count());
  server.set_tcp_nodelay(true);
  server.set_payload_max_length(0);  // GET and HEAD only: a request with a body is answered 413, unread
  int listening = -1;
  server.set_socket_options([&listening](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    // Accepted connections inherit it: small answers go out at once instead of waiting for the
    // client's delayed acknowledgement (40 ms a request on keep-alive connections).
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    listening = sock;
  });

  ServedFileCache files;
  const auto handler = [realRoot, &deadlines, &files](const httplib::Request& request, httplib::Response& response) {
    deadlines.RequestArrived(request.remote_port);
    const auto file = ResolveRequestPath(realRoot, request.path);
    const engine::Result<ServedFileCache::Bytes> read = file ? files.Read(*file) : ServedFileCache::Bytes{};
    if (!read) {
      engine::Log::Error("Cannot serve " + EscapeForLog(file->string()) + ": " + read.Error());
      response.status = 500;
      response.set_content("Internal server error", "text/plain; charset=utf-8");
      return;
    }
    const ServedFileCache::Bytes& bytes = *read;
    if (!bytes) {
      response.status = 404;
      response.set_content("Not found", "text/plain; charset=utf-8");
      return;
    }
    response.status = 200;
    const std::string type = ContentType(*file, file->lexically_relative(realRoot));
    if (bytes->empty()) {
      response.set_content("", type);
      return;
    }
    // The answer is written from the kept bytes themselves, not from a copy of them.
    response.set_content_provider(bytes->size(), type,
                                  [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                    return sink.write(bytes->data() + offset, length);
                                  });
  };
  server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
    // GET and HEAD carry no body: one announced is refused before it is read.
    const std::string length = request.get_header_value("Content-Length");
    if ((!length.empty() && length != "0") || request.has_header("Transfer-Encoding")) {
      response.status = 413;
      response.set_content("Request bodies are not accepted", "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (request.headers.size() > kContentServerLimits.maxHeaders) {
      response.status = 431;
      response.set_content("Too many header fields", "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.Get(".*", handler);
  server.set_logger([&deadlines](const httplib::Request& request, const httplib::Response& response) {
    deadlines.AnswerWritten(request.remote_port);
    const std::string version =
        request.has_header("SettingsVersion") ? request.get_header_value("SettingsVersion") : std::string("(none)");
    engine::Log::Info(EscapeForLog(request.method) + " " + EscapeForLog(request.path) +
                      " SettingsVersion=" + EscapeForLog(version) + " -> " + std::to_string(response.status));
  });
  if (!server.bind_to_port("127.0.0.1", port)) {
    engine::Log::Error("Cannot listen on 127.0.0.1:" + std::to_string(port));
    return false;
  }
  // The library listens with a backlog of 5; listening again on the same socket raises it, so a burst
  // of new connections waits in the queue instead of retrying after a second.
  if (listening >= 0) ::listen(listening, limits.backlog);
  engine::Log::Info("Serving " + realRoot.string() + " on http://127.0.0.1:" + std::to_string(port) + "/");
  return server.listen_after_bind();
}

}  // namespace game
