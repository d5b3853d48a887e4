#include "http_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace httptest {

namespace {

// Port 0 lets the system choose a free port, which getsockname then reads back. The caller owns
// the descriptor and still has to call listen.
int BindLoopback(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("no socket");
  int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("no bind");
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  return fd;
}

// One send may take only part of the bytes, so it repeats from where the last one ended. False
// means that the connection is gone and the caller should stop.
bool SendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE and
    // end the test process.
    ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    done += static_cast<size_t>(sent);
  }
  return true;
}

// `length` is separate from any body, so an answer can announce more than it sends. Each line in
// `extra` must bring its own line break, since the blank line that ends the head follows directly.
std::string Head(int status, const std::string& reason, size_t length, const std::string& extra = {}) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " + std::to_string(length) +
         "\r\nConnection: close\r\n" + extra + "\r\n";
}

}  // namespace

int UnusedPort() {
  int port = 0;
  int fd = BindLoopback(&port);
  close(fd);
  return port;
}

TestServer::TestServer() {
  listener_ = BindLoopback(&port_);
  listen(listener_, 16);
  // Started last, because the loop uses the listening socket.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

TestServer::~TestServer() {
  stop_ = true;
  // Only the acceptor adds to `connections_`, so once it has ended the list can be walked without
  // the lock.
  acceptor_.join();
  for (std::thread& connection : connections_) connection.join();
  close(listener_);
}

void TestServer::AcceptLoop() {
  while (!stop_) {
    pollfd wait{listener_, POLLIN, 0};
    // The 20 ms limit brings the loop back to `stop_` even when nobody connects.
    if (poll(&wait, 1, 20) <= 0) continue;
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] {
      Answer(fd);
      close(fd);
    });
  }
}

void TestServer::Answer(int fd) {
  std::string request;
  char buffer[4096];
  // Reads up to the blank line that ends the head. The head may come in several parts.
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd wait{fd, POLLIN, 0};
    if (stop_ || poll(&wait, 1, 20) < 0) return;
    if (!(wait.revents & POLLIN)) continue;
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<size_t>(got));
  }
  ++requests_;
  bool head = request.starts_with("HEAD ");
  // For "GET /hello HTTP/1.1" the path starts at 4 and the next space is at 10, which gives the 6
  // characters of "/hello".
  size_t pathStart = request.find(' ') + 1;
  std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
  auto reply = [&](int status, const std::string& reason, const std::string& body, const std::string& extra = {}) {
    SendAll(fd, Head(status, reason, body.size(), extra) + (head ? "" : body));
  };

  if (path == "/hello") {
    reply(200, "OK", "hello", "X-Test: yes\r\n");
  } else if (path == "/echo-header") {
    std::string value;
    size_t at = request.find("\r\nSettingsVersion: ");
    if (at != std::string::npos) {
      // 19 is the length of the text searched for: 2 for the line break, 15 for the name, 2 for
      // the colon and space.
      at += 19;
      value = request.substr(at, request.find("\r\n", at) - at);
    }
    reply(200, "OK", value);
  } else if (path.starts_with("/status/")) {
    int status = std::stoi(path.substr(8));
    reply(status, status == 404 ? "Not Found" : "Internal Server Error", "error page");
  } else if (path == "/redirect") {
    reply(302, "Found", "", "Location: /hello\r\n");
  } else if (path == "/slow") {
    // Waits in steps of 10 ms, so the destructor need not sit out the 3 s.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!stop_ && std::chrono::steady_clock::now() < until) usleep(10000);
    if (!stop_) reply(200, "OK", "late");
  } else if (path == "/drop") {
    // nothing: the connection closes
  } else if (path == "/short") {
    // Announces 100 bytes and sends 20 before the connection closes.
    SendAll(fd, Head(200, "OK", 100) + (head ? "" : std::string(20, 's')));
  } else if (path == "/big") {
    if (!SendAll(fd, Head(200, "OK", kBigSize)) || head) return;
    std::string piece;
    for (size_t offset = 0; offset < kBigSize && !stop_; offset += piece.size()) {
      piece.clear();
      // Each byte depends only on its offset, so a test can check any position without a copy of
      // the body.
      for (size_t i = offset; i < offset + 65536 && i < kBigSize; ++i) piece.push_back(static_cast<char>(BigByte(i)));
      if (!SendAll(fd, piece)) return;
      usleep(2000);
    }
  } else if (path == "/huge" || path == "/huge-chunked") {
    const bool chunked = path == "/huge-chunked";
    const std::string responseHead = chunked
                                         ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                         : Head(200, "OK", size_t{1} << 30);
    if (!SendAll(fd, responseHead)) return;
    const std::string piece(65536, 'h');
    // A chunk starts with its size in hexadecimal: 10000 is 65536.
    const std::string chunk = chunked ? "10000\r\n" + piece + "\r\n" : piece;
    for (int64_t sent = 0; !stop_ && sent < (int64_t{1} << 30); sent += static_cast<int64_t>(piece.size())) {
      if (!SendAll(fd, chunk)) return;
      // Counts body bytes only, without the chunk framing.
      endlessBytesSent_ += static_cast<int64_t>(piece.size());
    }
  } else if (path == "/drip") {
    if (!SendAll(fd, Head(200, "OK", 1000))) return;
    for (int i = 0; i < 1000 && !stop_; ++i) {
      if (!SendAll(fd, "d")) return;
      // Ten sleeps of 10 ms make one byte every 100 ms, so the 1000 bytes take at least 100 s.
      for (int wait = 0; wait < 10 && !stop_; ++wait) usleep(10000);
    }
  } else if (path == "/silent") {
    while (!stop_) {
      pollfd wait{fd, POLLIN, 0};
      if (poll(&wait, 1, 20) > 0 && (wait.revents & (POLLIN | POLLHUP))) {
        char byte;
        // Peeking leaves the data unread. A result of 0 means that the client has closed.
        if (recv(fd, &byte, 1, MSG_PEEK) <= 0) return;  // the client went
      }
    }
  } else {
    reply(404, "Not Found", "no such path");
  }
}

SelfSignedTlsServer::SelfSignedTlsServer() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same name, and the certificate is signed with its own key, so no
  // known authority stands behind it.
  X509_set_issuer_name(certificate, name);
  X509_EXTENSION* altName = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
  X509_add_ext(certificate, altName, -1);
  X509_EXTENSION_free(altName);
  // Signed after the other fields are set, because the signature covers them.
  X509_sign(certificate, key, EVP_sha256());
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  SSL_CTX_use_certificate(context, certificate);
  SSL_CTX_use_PrivateKey(context, key);
  // The context holds its own references to the certificate and key, so these can be released.
  X509_free(certificate);
  EVP_PKEY_free(key);
  context_ = context;
  listener_ = BindLoopback(&port_);
  listen(listener_, 4);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

SelfSignedTlsServer::~SelfSignedTlsServer() {
  stop_ = true;
  acceptor_.join();
  close(listener_);
  // Freed only after the join, as the loop makes its connections from this context.
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

void SelfSignedTlsServer::AcceptLoop() {
  while (!stop_) {
    pollfd wait{listener_, POLLIN, 0};
    if (poll(&wait, 1, 20) <= 0) continue;
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // The handshake runs on the accepting thread, so a client that sends nothing could hold up the
    // destructor. Each read gives up after 2 s.
    timeval limit{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
    SSL_set_fd(ssl, fd);
    ++handshakes_;
    if (SSL_accept(ssl) == 1) {
      char buffer[4096];
      SSL_read(ssl, buffer, sizeof buffer);
      std::string answer = Head(200, "OK", 6) + "secret";
      SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    close(fd);
  }
}

}  // namespace httptest
