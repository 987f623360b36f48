#pragma once
// A one-connection HTTP server on 127.0.0.1 for the client's tests. It takes
// one connection, records what the client sent and then behaves as asked.
// Every wait is bounded, so it stops by itself even when no client comes;
// the bounds only guard against a hang (minutes: a loaded machine may be slow
// to run the client), and each wait ends as soon as the client acts.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>

#include "tests/base/Wait.h"

// The guard against a hang in milliseconds: the server's waits, and the
// client's timeout in the tests whose server answers.
inline constexpr int kHangGuardMs =
    static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(testwait::kHangGuard).count());

class LoopbackHttpServer {
 public:
  enum class Behaviour {
    Answer,            // send the response, then close
    Silent,            // send nothing; wait for the client to hang up
    HangUpDuringBody,  // close while the client is still sending its body
  };

  explicit LoopbackHttpServer(std::string response, Behaviour behaviour = Behaviour::Answer)
      : response_(std::move(response)), behaviour_(behaviour) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (behaviour_ == Behaviour::HangUpDuringBody) {
      // A small window keeps most of a large body on the client's side.
      int size = 4096;
      setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ >= 0 && bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(listener_, 1) == 0 && getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpServer() { Finish(); }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }
  // What the client sent: the request head and the body its Content-length names.
  const std::string& Request() {
    Finish();
    return request_;
  }
  // Silent: whether the client closed the connection before the server gave up.
  bool ClientHungUpFirst() {
    Finish();
    return clientHungUp_;
  }

  // A port on which nothing listens: connecting to it is refused.
  static int ClosedPort() {
    LoopbackHttpServer probe("");
    const int port = probe.port();
    probe.Finish();
    return port;
  }

 private:
  static constexpr int kAcceptWaitMs = kHangGuardMs;
  static constexpr int kSilentWaitMs = kHangGuardMs;
  static constexpr size_t kMaxRequest = 1 << 20;

  void Finish() {
    if (thread_.joinable()) {
      if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);  // wakes a pending accept
      thread_.join();
    }
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
  }

  static bool WaitReadable(int fd, int milliseconds) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, milliseconds) == 1 && (p.revents & (POLLIN | POLLHUP)) != 0;
  }

  void Serve() {
    if (port_ == 0 || !WaitReadable(listener_, kAcceptWaitMs)) return;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    timeval tv{kHangGuardMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    ReadRequest(fd);
    switch (behaviour_) {
      case Behaviour::Answer:
        for (size_t sent = 0; sent < response_.size();) {
          const ssize_t n = send(fd, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<size_t>(n);
        }
        break;
      case Behaviour::Silent: {
        char c;
        clientHungUp_ = WaitReadable(fd, kSilentWaitMs) && recv(fd, &c, 1, 0) == 0;
        break;
      }
      case Behaviour::HangUpDuringBody:
        // Our end closes first (the client sees the end of the stream), then
        // the unread body makes the close a reset: a write after it fails.
        shutdown(fd, SHUT_WR);
        break;
    }
    close(fd);
  }

  // The head up to its blank line, then as much body as Content-length names
  // (not for HangUpDuringBody, which leaves the body unread).
  void ReadRequest(int fd) {
    char buffer[4096];
    size_t headEnd = std::string::npos;
    while ((headEnd = request_.find("\r\n\r\n")) == std::string::npos && request_.size() < kMaxRequest) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request_.append(buffer, static_cast<size_t>(n));
    }
    if (headEnd == std::string::npos || behaviour_ == Behaviour::HangUpDuringBody) return;
    size_t wanted = headEnd + 4;
    for (size_t at = 0; (at = request_.find("\r\n", at)) != std::string::npos && at < headEnd;) {
      at += 2;
      if (strncasecmp(request_.c_str() + at, "content-length:", 15) == 0)
        wanted += strtoul(request_.c_str() + at + 15, nullptr, 10);
    }
    while (request_.size() < wanted && request_.size() < kMaxRequest) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request_.append(buffer, static_cast<size_t>(n));
    }
  }

  std::string response_;
  Behaviour behaviour_;
  int listener_ = -1;
  int port_ = 0;
  std::string request_;
  bool clientHungUp_ = false;
  std::thread thread_;
};
