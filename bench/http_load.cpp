// http_load: the load client of scripts/load_test, for a content server on this machine.
//
// Two kinds of run, both against 127.0.0.1 only and both bounded (a fixed amount of work and a guard time
// after which what is left counts as errors):
//
//   http_load --port P --path /p --size S --requests N --clients C
//       C threads, each with one keep-alive connection, make N GET requests between them. Every answer is
//       read whole and checked: status 200 and a body of exactly S bytes (Content-Length and the bytes
//       received). A broken connection is counted and opened again.
//   http_load --port P --path /p --size S --slow K [--probes 50]
//       K connections trickle a request line byte by byte (one byte each every half second) while one
//       normal request at a time, on a new connection, is timed (--probes of them, 20 ms apart).
//   http_load --port P --path /p --size S --idle K [--probes 50]
//       K keep-alive connections each make one request, read its answer (when it comes) and then stay
//       open saying nothing, as idle clients of a browser's or a phone's pool do; once they have had their
//       answers (3 s at most), one normal request at a time, on a new connection, is timed as above.
//
// It prints one line of key=value pairs (requests, errors by kind, seconds, per_second, p50_ms, p99_ms,
// max_ms) for the script to read, and the first error's description on stderr.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Limit on the bytes held while no end of header has been found. It is tested before each further
// receive, so `pending_` can pass it by up to one read chunk.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kReadChunk = 256 * 1024;
// Bounds one blocking socket call, not a whole request: an answer that keeps arriving in small
// pieces may take longer.
constexpr int kSocketTimeoutSeconds = 10;

struct Options {
  int port = 0;
  std::string path;
  std::size_t size = 0;
  bool sizeGiven = false;
  std::size_t requests = 20000;
  std::size_t clients = 50;
  std::size_t slow = 0;
  std::size_t idle = 0;
  std::size_t probes = 50;
  int guardSeconds = 120;
  std::string header = "SettingsVersion: 1";
};

// What went wrong with one request, counted by kind.
enum class Failure { kNone, kStatus, kLength, kConnection, kGuard };

// Results of one thread, or of the whole run after merging. A failed request still leaves a
// latency; one given up at the guard time leaves only an error, so errors can outnumber latencies.
struct Tally {
  std::vector<double> latenciesMs;
  std::size_t status = 0, length = 0, connection = 0, guard = 0;
  std::string firstError;

  // A success returns before `why` is looked at, so callers may pass the leftover text of an
  // earlier failure.
  void Count(Failure failure, const std::string& why) {
    switch (failure) {
      case Failure::kNone:
        return;
      case Failure::kStatus:
        ++status;
        break;
      case Failure::kLength:
        ++length;
        break;
      case Failure::kConnection:
        ++connection;
        break;
      case Failure::kGuard:
        ++guard;
        break;
    }
    if (firstError.empty()) firstError = why;
  }
  void Add(Tally&& other) {
    latenciesMs.insert(latenciesMs.end(), other.latenciesMs.begin(), other.latenciesMs.end());
    status += other.status;
    length += other.length;
    connection += other.connection;
    guard += other.guard;
    if (firstError.empty()) firstError = std::move(other.firstError);
  }
  std::size_t Errors() const { return status + length + connection + guard; }
};

// send may take only part of the data, so the loop goes on with the rest. MSG_NOSIGNAL turns a
// write to a closed connection into an error return instead of a SIGPIPE, which would end the
// process.
bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int yes = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
  // Set before connect, since on Linux the send timeout bounds connect too. A recv or send that
  // times out returns -1 and ends up counted as a connection error.
  timeval timeout{kSocketTimeoutSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The size test comes first because std::equal reads as many characters of `b` as `a` has. The
// casts keep tolower's argument non-negative, as it requires.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// One client connection: sends GET requests and reads each answer whole.
class Connection {
 public:
  Connection(int port, std::string request) : port_(port), request_(std::move(request)), chunk_(kReadChunk) {}
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // One request and its whole answer; `why` says what failed.
  Failure Get(std::size_t expectedSize, std::string& why) {
    // Opens a socket on the first call and after a Close; otherwise the last one is reused.
    if (fd_ < 0 && (fd_ = Connect(port_)) < 0) {
      why = std::string("connect: ") + std::strerror(errno);
      return Failure::kConnection;
    }
    const Failure failure = Exchange(expectedSize, why);
    // A wrong status or length leaves the connection open, because Exchange has read that body to
    // its end; after a connection failure the position in the stream is unknown.
    if (failure == Failure::kConnection || closeAfter_) Close();
    return failure;
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Leftover bytes belong to the old stream and would be read as the start of the next answer.
    pending_.clear();
  }

 private:
  // Receives more bytes into `pending_`; false when the connection ended or failed.
  bool Receive(std::string& why) {
    const ssize_t n = ::recv(fd_, chunk_.data(), chunk_.size(), 0);
    if (n > 0) {
      pending_.append(chunk_.data(), static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) return Receive(why);
    why = n == 0 ? "the server closed the connection mid-answer" : std::string("recv: ") + std::strerror(errno);
    return false;
  }

  // Sends the request, collects bytes until the blank line, reads the header lines, then drains
  // the body. Only after that are status and size judged, so a 404 with a full body still leaves
  // the connection ready for the next request.
  Failure Exchange(std::size_t expectedSize, std::string& why) {
    closeAfter_ = false;
    if (!SendAll(fd_, request_)) {
      why = std::string("send: ") + std::strerror(errno);
      return Failure::kConnection;
    }
    std::size_t headerEnd;
    while ((headerEnd = pending_.find("\r\n\r\n")) == std::string::npos) {
      if (pending_.size() > kMaxHeaderBytes) {
        why = "answer header too long";
        return Failure::kConnection;
      }
      if (!Receive(why)) return Failure::kConnection;
    }
    // `head`, and the line, name and value views cut from it, point into `pending_`; they must not
    // be used after the erase below.
    const std::string_view head(pending_.data(), headerEnd);
    int status = 0;
    std::optional<std::size_t> contentLength;
    bool chunked = false;
    std::size_t lineStart = 0;
    // The last line of `head` has no CRLF of its own; taking head.size() as its end puts lineStart
    // two past the end, which stops the loop.
    for (bool first = true; lineStart <= head.size(); first = false) {
      std::size_t lineEnd = head.find("\r\n", lineStart);
      if (lineEnd == std::string_view::npos) lineEnd = head.size();
      const std::string_view line = head.substr(lineStart, lineEnd - lineStart);
      lineStart = lineEnd + 2;
      if (first) {
        // For "HTTP/1.1 200 OK" the space is at 8, so parsing starts at 9 and stops at the next
        // space, giving 200.
        const std::size_t space = line.find(' ');
        if (line.substr(0, 5) != "HTTP/" || space == std::string_view::npos ||
            std::from_chars(line.data() + space + 1, line.data() + line.size(), status).ec != std::errc()) {
          why = "malformed status line";
          return Failure::kConnection;
        }
        continue;
      }
      const std::size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string_view name = Trim(line.substr(0, colon));
      const std::string_view value = Trim(line.substr(colon + 1));
      if (EqualsIgnoringCase(name, "Content-Length")) {
        std::size_t length = 0;
        if (std::from_chars(value.data(), value.data() + value.size(), length).ec == std::errc())
          contentLength = length;
      } else if (EqualsIgnoringCase(name, "Connection")) {
        closeAfter_ = EqualsIgnoringCase(value, "close");
      } else if (EqualsIgnoringCase(name, "Transfer-Encoding")) {
        chunked = true;
      }
    }
    if (chunked || !contentLength) {
      why = "an answer without Content-Length";
      return Failure::kConnection;  // its end cannot be found: the connection cannot be reused
    }
    // The body: what came with the header, then the rest read in chunks and dropped.
    std::size_t have = pending_.size() - (headerEnd + 4);
    // With a header of 200 bytes including its blank line, 1000 bytes pending and a length of
    // 3000, `have` is 800 and `left` 2200. Should `have` exceed the length, `left` is 0 instead of
    // wrapping round.
    std::size_t left = *contentLength > have ? *contentLength - have : 0;
    // Bytes past this body stay in `pending_` as the start of the next answer.
    pending_.erase(0, headerEnd + 4 + std::min(have, *contentLength));
    while (left > 0) {
      // Asking for at most `left` bytes keeps this read from swallowing part of a later answer.
      const ssize_t n = ::recv(fd_, chunk_.data(), std::min(left, chunk_.size()), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        why = "body cut after " + std::to_string(*contentLength - left) + " of " + std::to_string(*contentLength) +
              " bytes" + (n < 0 ? std::string(": ") + std::strerror(errno) : std::string());
        return Failure::kConnection;
      }
      left -= static_cast<std::size_t>(n);
    }
    if (status != 200) {
      why = "status " + std::to_string(status);
      return Failure::kStatus;
    }
    if (*contentLength != expectedSize) {
      why = "body of " + std::to_string(*contentLength) + " bytes, expected " + std::to_string(expectedSize);
      return Failure::kLength;
    }
    return Failure::kNone;
  }

  const int port_;
  const std::string request_;
  std::vector<char> chunk_;
  std::string pending_;  // bytes received and not yet consumed
  int fd_ = -1;
  bool closeAfter_ = false;
};

std::string Request(const Options& options, bool keepAlive) {
  std::string request = "GET " + options.path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(options.port) + "\r\n";
  if (!options.header.empty()) request += options.header + "\r\n";
  request += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  return request;
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Tally KeepAliveRun(const Options& options) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.guardSeconds);
  // Sized before the threads start, so references into it stay valid, and each thread writes only
  // its own element without a lock.
  std::vector<Tally> tallies(options.clients);
  std::vector<std::thread> threads;
  // Every client connects first, then all start together, so the run measures the requests only.
  std::mutex mutex;
  std::condition_variable go;
  bool started = false;
  for (std::size_t i = 0; i < options.clients; ++i) {
    // The remainder goes to the first clients: 10 requests over 3 clients make 4, 3 and 3.
    // ParseOptions keeps `clients` above zero, which the division needs.
    const std::size_t count = options.requests / options.clients + (i < options.requests % options.clients ? 1 : 0);
    threads.emplace_back([&, i, count] {
      Tally& tally = tallies[i];
      tally.latenciesMs.reserve(count);
      Connection connection(options.port, Request(options, true));
      {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate lets a thread that gets here after notify_all go straight on instead of
        // waiting for ever.
        go.wait(lock, [&] { return started; });
      }
      std::string why;
      for (std::size_t n = 0; n < count; ++n) {
        // Past the deadline the loop runs on without sending, so each request left over is
        // counted. A request already under way is not cut short.
        if (Clock::now() > deadline) {
          tally.Count(Failure::kGuard, "the guard time passed");
          continue;
        }
        const Clock::time_point start = Clock::now();
        tally.Count(connection.Get(options.size, why), why);
        tally.latenciesMs.push_back(MillisecondsSince(start));
      }
    });
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    started = true;
  }
  go.notify_all();
  for (auto& thread : threads) thread.join();
  Tally all;
  for (auto& tally : tallies) all.Add(std::move(tally));
  return all;
}

// Times options.probes normal requests, one at a time on fresh connections, 20 ms apart, within the guard time.
void ProbeNormalRequests(const Options& options, Tally& tally) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.guardSeconds);
  std::string why;
  for (std::size_t n = 0; n < options.probes; ++n) {
    if (Clock::now() > deadline) {
      tally.Count(Failure::kGuard, "the guard time passed");
      continue;
    }
    Connection connection(options.port, Request(options, false));
    const Clock::time_point start = Clock::now();
    tally.Count(connection.Get(options.size, why), why);
    tally.latenciesMs.push_back(MillisecondsSince(start));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

Tally SlowRun(const Options& options) {
  Tally tally;
  std::vector<int> slow;
  const std::string partial = "GET " + options.path + " HTTP/1.1\r\n";
  for (std::size_t i = 0; i < options.slow; ++i) {
    const int fd = Connect(options.port);
    if (fd < 0 || !SendAll(fd, partial)) {
      tally.Count(Failure::kConnection, "a slow client could not connect");
      if (fd >= 0) ::close(fd);
      continue;
    }
    slow.push_back(fd);
  }
  std::atomic<bool> stop{false};
  std::thread trickler([&] {
    while (!stop) {
      for (const int fd : slow) (void)::send(fd, "X", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      for (int i = 0; i < 10 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  ProbeNormalRequests(options, tally);
  stop = true;
  trickler.join();
  for (const int fd : slow) ::close(fd);
  return tally;
}

Tally IdleRun(const Options& options) {
  Tally tally;
  std::vector<int> idle;
  const std::string request = Request(options, true);
  for (std::size_t i = 0; i < options.idle; ++i) {
    const int fd = Connect(options.port);
    if (fd < 0 || !SendAll(fd, request)) {
      tally.Count(Failure::kConnection, "an idle client could not connect");
      if (fd >= 0) ::close(fd);
      continue;
    }
    idle.push_back(fd);
  }
  // Their answers are read (and dropped) as they come, so the server is never held by a full socket.
  // The probes start once every idle client has had its answer or been closed (3 s at most): then
  // they are idle connections, not requests in the queue.
  std::atomic<bool> stop{false};
  std::atomic<std::size_t> settled{0};
  std::thread reader([&] {
    std::vector<char> sink(kReadChunk);
    std::vector<bool> done(idle.size(), false);
    while (!stop) {
      for (std::size_t i = 0; i < idle.size(); ++i) {
        ssize_t got = 0;
        while ((got = ::recv(idle[i], sink.data(), sink.size(), MSG_DONTWAIT)) > 0) {
          if (!done[i]) done[i] = true, ++settled;
        }
        if (got == 0 && !done[i]) done[i] = true, ++settled;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const Clock::time_point settleBy = Clock::now() + std::chrono::seconds(3);
  while (settled < idle.size() && Clock::now() < settleBy) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ProbeNormalRequests(options, tally);
  stop = true;
  reader.join();
  for (const int fd : idle) ::close(fd);
  return tally;
}

template <typename T>
bool ParseNumber(const char* text, T& out) {
  const char* end = text + std::strlen(text);
  return std::from_chars(text, end, out).ec == std::errc() && *text != '\0';
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    bool ok = true;
    if (name == "--port")
      ok = ParseNumber(value, options.port) && options.port > 0 && options.port < 65536;
    else if (name == "--path")
      ok = (options.path = value).starts_with('/');
    else if (name == "--size")
      ok = options.sizeGiven = ParseNumber(value, options.size);
    else if (name == "--requests")
      ok = ParseNumber(value, options.requests);
    else if (name == "--clients")
      ok = ParseNumber(value, options.clients) && options.clients > 0;
    else if (name == "--slow")
      ok = ParseNumber(value, options.slow);
    else if (name == "--idle")
      ok = ParseNumber(value, options.idle);
    else if (name == "--probes")
      ok = ParseNumber(value, options.probes);
    else if (name == "--guard")
      ok = ParseNumber(value, options.guardSeconds) && options.guardSeconds > 0;
    else if (name == "--header")
      options.header = value;
    else
      ok = false;
    if (!ok) return false;
  }
  return options.port > 0 && !options.path.empty() && options.sizeGiven &&
         options.path.find_first_of("\r\n ") == std::string::npos &&
         options.header.find_first_of("\r\n") == std::string::npos;
}

double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  // With 50 sorted values, 0.5 picks index 25, and 0.99 gives 49.5, cut to 49, the last one. The
  // min keeps a fraction of 1 inside the vector.
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(static_cast<double>(sorted.size()) * fraction))];
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: http_load --port P --path /p --size BYTES [--requests N --clients C | --slow K "
                 "[--probes N] | --idle K [--probes N]] [--guard SECONDS] [--header 'Name: value']\n");
    return 2;
  }
  const Clock::time_point start = Clock::now();
  Tally tally = options.slow > 0 ? SlowRun(options) : options.idle > 0 ? IdleRun(options) : KeepAliveRun(options);
  const double seconds = MillisecondsSince(start) / 1000;
  std::sort(tally.latenciesMs.begin(), tally.latenciesMs.end());
  const std::size_t done = tally.latenciesMs.size();
  std::printf(
      "requests=%zu errors=%zu status_errors=%zu length_errors=%zu connection_errors=%zu guard_errors=%zu "
      "seconds=%.3f per_second=%.0f p50_ms=%.3f p99_ms=%.3f max_ms=%.3f\n",
      done, tally.Errors(), tally.status, tally.length, tally.connection, tally.guard, seconds,
      static_cast<double>(done) / seconds, Percentile(tally.latenciesMs, 0.5), Percentile(tally.latenciesMs, 0.99),
      done ? tally.latenciesMs.back() : 0.0);
  if (!tally.firstError.empty()) std::fprintf(stderr, "first error: %s\n", tally.firstError.c_str());
  return tally.Errors() == 0 ? 0 : 1;
}
