#include "app/HttpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/PlatformActions.h"
#include "model/AsciiText.h"

namespace {

// ---- Module state ----------------------------------------------------------

char* gServerName = nullptr;  // heap copy; null: the built-in default server
int gServerPort = 5757;
int gTimeoutMs = kHttpDefaultTimeoutMs;

constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/45.0.2454.101 "
    "Safari/537.36";
constexpr size_t kRequestHeadCapacity = 512;
constexpr size_t kMaxPathLength = 256;
// A line still running after this many bytes is no header of any use; the
// bound keeps a server that sends without end from holding the thread.
constexpr int kMaxLineBytes = 8192;
// Header lines read per response before the response is given up.
constexpr int kMaxHeaderLines = 100;

const char* CurrentServer() { return gServerName != nullptr ? gServerName : kProductWebHost; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return IsBlank(c) || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// ---- Sockets ---------------------------------------------------------------

// Names under the reserved "invalid" domain never resolve: answer at once
// rather than send the question to a name server.
bool IsReservedInvalidName(const char* host) {
  size_t n = strlen(host);
  if (n > 0 && host[n - 1] == '.') --n;
  const std::string_view name(host, n);
  const std::string_view reserved = "invalid";
  if (!EndsWithIgnoringCase(name, reserved)) return false;
  return n == reserved.size() || host[n - reserved.size() - 1] == '.';
}

// The first IPv4 address of the host, with the module's port.
bool Resolve(const char* host, sockaddr_in* address) {
  if (host[0] == '\0' || IsReservedInvalidName(host)) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  const bool ok = found->ai_addr != nullptr && found->ai_addrlen >= sizeof(sockaddr_in);
  if (ok) memcpy(address, found->ai_addr, sizeof(sockaddr_in));
  freeaddrinfo(found);
  if (ok) address->sin_port = htons(static_cast<uint16_t>(gServerPort));
  return ok;
}

timeval TimeoutValue() {
  timeval tv{};
  tv.tv_sec = gTimeoutMs / 1000;
  tv.tv_usec = (gTimeoutMs % 1000) * 1000;
  return tv;
}

// Connects within the time-out (non-blocking connect, then poll), then puts
// the socket back to blocking with send and receive time-outs.
bool Connect(int fd, const sockaddr_in& address) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS) return false;
    pollfd p{fd, POLLOUT, 0};
    int ready;
    do {
      ready = poll(&p, 1, gTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready != 1) return false;
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
  }
  if (fcntl(fd, F_SETFL, flags) < 0) return false;
  const timeval tv = TimeoutValue();
  return setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0 &&
         setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

// Sends everything; a peer that has gone away gives false, never SIGPIPE.
bool SendAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = send(fd, at, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

ssize_t Receive(int fd, void* buffer, size_t size) {
  ssize_t n;
  do {
    n = recv(fd, buffer, size, 0);
  } while (n < 0 && errno == EINTR);
  return n;
}

// ---- Response parsing ------------------------------------------------------

// "HTTP/1." and a minor version, blanks, then a status of up to three digits;
// -1 when the line is not of that form.
int ParseStatusLine(const char* line) {
  if (strncmp(line, "HTTP/1.", 7) != 0) return -1;
  const char* c = line + 7;
  if (!IsDigit(*c)) return -1;
  while (IsDigit(*c)) ++c;
  while (IsSpace(*c)) ++c;
  if (!IsDigit(*c)) return -1;
  int status = 0;
  for (int i = 0; i < 3 && IsDigit(*c); ++i, ++c) status = status * 10 + (*c - '0');
  return status;
}

// Digits between optional blanks; -1 for anything else. Values past INT_MAX
// come back as INT_MAX + 1, so the caller's range check refuses them.
long long ParseContentLength(const char* value) {
  while (IsBlank(*value)) ++value;
  if (!IsDigit(*value)) return -1;
  long long n = 0;
  for (; IsDigit(*value); ++value)
    if (n <= INT_MAX) n = n * 10 + (*value - '0');
  while (IsSpace(*value)) ++value;
  if (*value != '\0') return -1;
  return n > INT_MAX ? static_cast<long long>(INT_MAX) + 1 : n;
}

// The first word of value, cut to fit capacity with its NUL.
void CopyFirstWord(const char* value, char* out, size_t capacity) {
  while (IsSpace(*value)) ++value;
  size_t n = 0;
  while (value[n] != '\0' && !IsSpace(value[n]) && n + 1 < capacity) {
    out[n] = value[n];
    ++n;
  }
  out[n] = '\0';
}

// Reads header lines up to the empty line, taking content-length (-1 when
// absent or not a number) and, when a buffer is given, the content type.
// A line too long for the line buffer is not used: its value was cut.
int ReadHeaders(int fd, long long* contentLength, char* contentType, size_t capacity) {
  *contentLength = -1;
  char line[kHttpLineCapacity];
  for (int i = 0; i < kMaxHeaderLines; ++i) {
    bool cut = false;
    if (HttpReadLine(fd, line, &cut) < 1) return HttpError::LineNotRead;
    if (line[0] == '\0') return 0;
    char* colon = strchr(line, ':');
    if (cut || colon == nullptr) continue;
    for (char* c = line; c < colon; ++c) *c = AsciiLower(*c);
    *colon = '\0';
    const char* value = colon + 1;
    if (strcmp(line, "content-length") == 0)
      *contentLength = ParseContentLength(value);
    else if (contentType != nullptr && capacity > 0 && strcmp(line, "content-type") == 0)
      CopyFirstWord(value, contentType, capacity);
  }
  return HttpError::LineNotRead;
}

// Sends a request whose status was 200 to its headers: everything but the
// status line has still to be read from fd.
int QueryForHeaders(const char* method, const char* path, int* fd) {
  const int status = HttpQuery(method, path, "", true, nullptr, 0, fd);
  if (status >= 0 && status != 200) {
    close(*fd);
    *fd = -1;
  }
  return status;
}

}  // namespace

// ---- URL and request -------------------------------------------------------

int HttpParseUrl(char* url, char** path) {
  gServerPort = 80;
  free(gServerName);
  gServerName = nullptr;
  if (path != nullptr) {
    free(*path);
    *path = nullptr;
  }
  if (url == nullptr || !StartsWithIgnoringCase(url, "http://")) return HttpError::NotHttpUrl;

  char* host = url + 7;
  char* hostEnd = host + strcspn(host, ":/");
  const char delimiter = *hostEnd;
  *hostEnd = '\0';
  const char* rest = nullptr;  // the path, after its '/'
  if (delimiter == ':') {
    const char* c = hostEnd + 1;
    if (!IsDigit(*c)) return HttpError::BadPort;
    long port = 0;
    for (; IsDigit(*c); ++c)
      if (port <= 65535) port = port * 10 + (*c - '0');
    if (port < 1 || port > 65535) return HttpError::BadPort;
    gServerPort = static_cast<int>(port);
    rest = strchr(c, '/');
    if (rest != nullptr) ++rest;
  } else if (delimiter == '/') {
    rest = hostEnd + 1;
  }

  gServerName = strdup(host);
  char* pathCopy = strdup(rest != nullptr ? rest : "");
  if (gServerName == nullptr || pathCopy == nullptr) {  // no memory
    free(gServerName);
    gServerName = nullptr;
    free(pathCopy);
    return HttpError::BodyRefused;
  }
  if (path != nullptr)
    *path = pathCopy;
  else
    free(pathCopy);
  return 0;
}

int HttpQuery(const char* method, const char* path, const char* extraHeaders, bool keepOpen, const void* body,
              int bodyLength, int* socketOut) {
  if (socketOut != nullptr) *socketOut = -1;
  if (path == nullptr) path = "";
  if (extraHeaders == nullptr) extraHeaders = "";

  sockaddr_in address{};
  if (!Resolve(CurrentServer(), &address)) return HttpError::NoHost;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return HttpError::NoSocket;
  if (!Connect(fd, address)) {
    close(fd);
    return HttpError::ConnectFailed;
  }

  // A request that does not fit is not sent at all: a cut path names another
  // resource, and a cut head lacks the blank line that ends it.
  char head[kRequestHeadCapacity];
  const int headLength = snprintf(head, sizeof head, "%s /%s HTTP/1.1\r\nHost: %s\r\nUser-Agent: %s\r\n%s\r\n",
                                  method, path, CurrentServer(), kUserAgent, extraHeaders);
  int result;
  if (strlen(path) > kMaxPathLength || headLength < 0 || static_cast<size_t>(headLength) >= sizeof head ||
      !SendAll(fd, head, static_cast<size_t>(headLength))) {
    result = HttpError::HeadNotSent;
  } else if (body != nullptr && bodyLength > 0 && !SendAll(fd, body, static_cast<size_t>(bodyLength))) {
    result = HttpError::BodyNotSent;
  } else {
    char line[kHttpLineCapacity];
    if (HttpReadLine(fd, line) < 1) {
      result = HttpError::LineNotRead;
    } else {
      const int status = ParseStatusLine(line);
      result = status < 0 ? HttpError::BadStatusLine : status;
      if (keepOpen && socketOut != nullptr && result >= 0) {
        *socketOut = fd;
        return result;
      }
    }
  }
  close(fd);
  return result;
}

int HttpReadLine(int socket, char* line, bool* cut) {
  size_t stored = 0;
  int count = 0;
  bool overflow = false;
  for (;;) {
    char c;
    if (Receive(socket, &c, 1) != 1) {
      count = -count;
      break;
    }
    ++count;
    if (c == '\n') break;
    if (c != '\r') {
      if (stored < kHttpLineCapacity - 1)
        line[stored++] = c;
      else
        overflow = true;  // the rest of the line is read and dropped
    }
    if (count >= kMaxLineBytes) {
      count = -count;
      break;
    }
  }
  line[stored] = '\0';
  if (cut != nullptr) *cut = overflow;
  return count;
}

// ---- Requests --------------------------------------------------------------

int HttpGet(const char* path, void** body, int* length, char* contentType, size_t contentTypeCapacity,
            int maxLength) {
  if (body == nullptr) return HttpError::NoBodyPlace;
  *body = nullptr;
  if (length != nullptr) *length = 0;
  if (contentType != nullptr && contentTypeCapacity > 0) contentType[0] = '\0';

  int fd = -1;
  const int status = QueryForHeaders("GET", path, &fd);
  if (status != 200) return status;

  long long contentLength = -1;
  int result = ReadHeaders(fd, &contentLength, contentType, contentTypeCapacity);
  char* data = nullptr;
  if (result == 0 && contentLength < 1) result = HttpError::NoContentLength;
  // The server names the size: refuse it before taking memory for it.
  if (result == 0 && contentLength > maxLength) result = HttpError::BodyRefused;
  if (result == 0) {
    data = static_cast<char*>(malloc(static_cast<size_t>(contentLength)));
    if (data == nullptr) result = HttpError::BodyRefused;
  }
  if (result == 0) {
    if (length != nullptr) *length = static_cast<int>(contentLength);
    long long received = 0;
    while (received < contentLength) {
      const ssize_t n = Receive(fd, data + received, static_cast<size_t>(contentLength - received));
      if (n <= 0) break;
      received += n;
    }
    result = received == contentLength ? 200 : HttpError::ShortBody;
  }
  close(fd);
  if (result == 200)
    *body = data;
  else
    free(data);
  return result;
}

int HttpHead(const char* path, int* length, char* contentType, size_t contentTypeCapacity) {
  if (length != nullptr) *length = -1;
  if (contentType != nullptr && contentTypeCapacity > 0) contentType[0] = '\0';
  int fd = -1;
  const int status = QueryForHeaders("HEAD", path, &fd);
  if (status != 200) return status;
  long long contentLength = -1;
  const int result = ReadHeaders(fd, &contentLength, contentType, contentTypeCapacity);
  close(fd);
  if (result < 0) return result;
  if (length != nullptr) *length = contentLength <= INT_MAX ? static_cast<int>(contentLength) : -1;
  return 200;
}

int HttpPut(const char* path, const void* body, int length, bool overwrite, const char* contentType) {
  if (body == nullptr || length < 0) length = 0;
  const char* overwriteLine = overwrite ? "Control: overwrite=1\r\n" : "";
  char headers[256];
  if (contentType != nullptr)
    snprintf(headers, sizeof headers, "Content-length: %d\r\nContent-type: %.64s\r\n%s", length, contentType,
             overwriteLine);
  else
    snprintf(headers, sizeof headers, "Content-length: %d\r\n%s", length, overwriteLine);
  return HttpQuery("PUT", path, headers, false, body, length, nullptr);
}

int HttpDelete(const char* path) { return HttpQuery("DELETE", path, "", false, nullptr, 0, nullptr); }

int HttpFreeServer() {
  free(gServerName);
  gServerName = nullptr;
  return 0;
}

const char* HttpServerName() { return CurrentServer(); }
int HttpServerPort() { return gServerPort; }

void HttpSetTimeout(int milliseconds) { gTimeoutMs = milliseconds < 1 ? 1 : milliseconds; }
int HttpTimeout() { return gTimeoutMs; }
