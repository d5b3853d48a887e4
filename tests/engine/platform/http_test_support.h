// A small HTTP/1.1 server on 127.0.0.1 for the HTTP client's tests, with answers a real server gives
// only when things go wrong. One thread accepts, one thread per connection answers, all joined when the
// server goes. Paths:
//   /hello             200 "hello", header "X-Test: yes"
//   /echo-header       200, the body is the request's "SettingsVersion" header
//   /status/CODE       CODE (404, 500, ...) with the body "error page"
//   /redirect          302 to /hello
//   /slow              200 "late" after 3 s (ends at once when the server stops)
//   /drop              closes the connection without an answer
//   /short             "Content-Length: 100" and 20 bytes, then closes
//   /big               200, 1 MiB of pattern bytes in 64 KiB pieces, a short pause between them
//   /huge              200 declaring a 1 GiB body, then sends it as fast as the client reads
//   /huge-chunked      200 with a chunked body of 64 KiB chunks that never ends
//   /drip              200 declaring 1000 bytes, then one byte every 100 ms
//   /silent            reads the request and never answers
// The endless answers end when the client goes or the server stops.
// HEAD answers the same head without the body.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httptest {

constexpr size_t kBigSize = 1 << 20;
// The byte at `index` of /big.
inline uint8_t BigByte(size_t index) { return static_cast<uint8_t>((index * 31 + 7) & 0xff); }

class TestServer {
 public:
  TestServer();
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Requests answered or dropped so far.
  int Requests() const { return requests_; }
  // Body bytes the server has handed to the network for /huge and /huge-chunked.
  int64_t EndlessBytesSent() const { return endlessBytesSent_; }

 private:
  void AcceptLoop();
  void Answer(int fd);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<int64_t> endlessBytesSent_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

// An HTTPS server on 127.0.0.1 whose certificate (made at start, for 127.0.0.1) nobody signed: a
// client that checks certificates must refuse it. Answers any request with 200 "secret".
class SelfSignedTlsServer {
 public:
  SelfSignedTlsServer();
  ~SelfSignedTlsServer();
  SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
  SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;

  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
  // TLS handshakes the server saw begin.
  int Handshakes() const { return handshakes_; }

 private:
  void AcceptLoop();

  void* context_ = nullptr;  // SSL_CTX
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> handshakes_{0};
  std::thread acceptor_;
};

// A TCP port on 127.0.0.1 that nothing listens on (bound once, then closed).
int UnusedPort();

}  // namespace httptest
