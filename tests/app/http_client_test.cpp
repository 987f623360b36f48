/*
 * Runs the HTTP client against a loopback server that gives one scripted answer, or none, and
 * checks result codes, the exact bytes sent and the buffers handed back. A test starts a
 * LoopbackHttpServer, passes its URL to HttpParseUrl through the fixture, and then makes a request
 * that carries only a path. That order matters, because the client keeps the parsed host and port
 * between calls. The timeout is shared state of the same kind, so the fixture sets it before a
 * test and puts both back afterwards. Several tests also count open descriptors to show that
 * failed requests close their socket.
 */
#include "app/HttpClient.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/PlatformActions.h"
#include "tests/app/http_test_server.h"

namespace {

using Behaviour = LoopbackHttpServer::Behaviour;

// RequestHeadsAreExact compares whole heads byte for byte, so this text must change together with
// what the client sends.
const std::string kUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/45.0.2454.101 "
    "Safari/537.36";

// Each line in extraHeaders must bring its own CRLF, since the last CRLF added here is the blank
// line that ends the head. Host is expected without a port, although the server listens on one the
// system picked.
std::string Head(const std::string& requestLine, const std::string& extraHeaders = "") {
  return requestLine + "\r\nHost: 127.0.0.1\r\nUser-Agent: " + kUserAgent + "\r\n" + extraHeaders + "\r\n";
}

// Open file descriptors of this process: every way out of a request closes its socket.
int OpenDescriptors() {
  // The count takes in "." and ".." and the descriptor opendir itself holds. That surplus is the
  // same in each call, so only the difference between two counts means something.
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

// The headers need their own CRLFs. Content-Length is not worked out from the body, which lets a
// row claim a length that does not match.
std::string Ok(const std::string& headers, const std::string& body) {
  return "HTTP/1.1 200 OK\r\n" + headers + "\r\n" + body;
}

class HttpClientTest : public ::testing::Test {
 protected:
  // The long guard keeps a slow machine from turning an answered request into a timeout.
  void SetUp() override { HttpSetTimeout(kHangGuardMs); }
  void TearDown() override {
    // The client hands out both buffers as malloc memory that the caller frees. The server and
    // timeout outlive the fixture, so they are reset for the next test.
    free(path_);
    free(body_);
    HttpFreeServer();
    HttpSetTimeout(kHttpDefaultTimeoutMs);
  }

  // Points the client at url (HttpParseUrl) and returns the path it gave.
  const char* Target(const std::string& url) {
    // HttpParseUrl wants writable text, hence the copy in a member. It also frees the old path_,
    // so a pointer returned here is good only until the next Target call or TearDown.
    url_ = url;
    EXPECT_EQ(HttpParseUrl(url_.data(), &path_), 0) << url;
    return path_;
  }

  // GET of path on a server answering response; the result, with the body in body_.
  int Get(const std::string& response, const std::string& path = "current_version",
          Behaviour behaviour = Behaviour::Answer) {
    // The server must live through the whole request. Its destructor joins the thread and closes
    // the listener on return, so a descriptor count taken after Get holds nothing of the server's.
    LoopbackHttpServer server(response, behaviour);
    free(body_);
    // Cleared so that a non-null body_ afterwards can only come from this request.
    body_ = nullptr;
    return HttpGet(Target(server.Url(path)), &body_, &length_, nullptr, 0);
  }
  std::string Body() const { return body_ ? std::string(static_cast<const char*>(body_), length_) : ""; }

  std::string url_;
  char* path_ = nullptr;
  void* body_ = nullptr;
  int length_ = 0;
};

TEST_F(HttpClientTest, UrlParseTable) {
  const struct {
    const char* url;
    int result;
    const char* server;  // null: the built-in default server
    int port;
    const char* path;  // null: no path handed back
  } cases[] = {
      {"http://h:8080/a/b", 0, "h", 8080, "a/b"},
      {"http://h", 0, "h", 80, ""},
      {"http://h/", 0, "h", 80, ""},
      {"HTTP://Example.COM/x/y?z", 0, "Example.COM", 80, "x/y?z"},
      {"http://h:65535", 0, "h", 65535, ""},
      {"http://h:1/v", 0, "h", 1, "v"},
      {"ftp://h/x", HttpError::NotHttpUrl, nullptr, 80, nullptr},
      {"http:/h/x", HttpError::NotHttpUrl, nullptr, 80, nullptr},
      {"", HttpError::NotHttpUrl, nullptr, 80, nullptr},
      {"http://h:abc/x", HttpError::BadPort, nullptr, 80, nullptr},
      {"http://h:/x", HttpError::BadPort, nullptr, 80, nullptr},
      {"http://h:-80/x", HttpError::BadPort, nullptr, 80, nullptr},
      {"http://h:0/x", HttpError::BadPort, nullptr, 80, nullptr},
      {"http://h:65536/x", HttpError::BadPort, nullptr, 80, nullptr},
      {"http://h:99999999999999999999/x", HttpError::BadPort, nullptr, 80, nullptr},
  };
  // One path pointer through every row: each call frees what the last one gave.
  for (const auto& c : cases) {
    std::string url = c.url;
    EXPECT_EQ(HttpParseUrl(url.data(), &path_), c.result) << c.url;
    EXPECT_STREQ(HttpServerName(), c.server ? c.server : kProductWebHost) << c.url;
    EXPECT_EQ(HttpServerPort(), c.port) << c.url;
    // EXPECT_STREQ treats two nulls as equal but null and "" as different, which separates a
    // refused URL from one with an empty path.
    EXPECT_STREQ(path_, c.path) << c.url;
  }
}

TEST_F(HttpClientTest, RequestHeadsAreExact) {
  const std::string answer = Ok("Content-Length: 4\r\n", "1101");
  // One character more than the longest path the client accepts, 256.
  const std::string longPath(257, 'p');
  const struct {
    const char* name;
    std::string path;
    std::function<int(const char*)> call;
    int result;
    std::string request;
  } cases[] = {
      {"GET", "current_version",
       [](const char* p) {
         void* body = nullptr;
         int length = 0;
         const int r = HttpGet(p, &body, &length, nullptr, 0);
         free(body);
         return r;
       },
       200, Head("GET /current_version HTTP/1.1")},
      {"HEAD", "a",
       [](const char* p) {
         int length = 0;
         char type[8];
         const int r = HttpHead(p, &length, type, sizeof type);
         EXPECT_EQ(length, 4);
         return r;
       },
       200, Head("HEAD /a HTTP/1.1")},
      {"PUT with type and overwrite", "a/b",
       [](const char* p) { return HttpPut(p, "hello", 5, true, "text/plain"); }, 200,
       Head("PUT /a/b HTTP/1.1", "Content-length: 5\r\nContent-type: text/plain\r\nControl: overwrite=1\r\n") +
           "hello"},
      {"PUT without type", "a", [](const char* p) { return HttpPut(p, "xy", 2, false, nullptr); }, 200,
       Head("PUT /a HTTP/1.1", "Content-length: 2\r\n") + "xy"},
      {"DELETE", "a", [](const char* p) { return HttpDelete(p); }, 200, Head("DELETE /a HTTP/1.1")},
      // A request that does not fit is not sent at all rather than cut.
      {"path over 256 characters", longPath, [](const char* p) { return HttpDelete(p); }, HttpError::HeadNotSent,
       ""},
  };
  for (const auto& c : cases) {
    LoopbackHttpServer server(answer);
    EXPECT_EQ(c.call(Target(server.Url(c.path))), c.result) << c.name;
    // Request() joins the server thread before reading, so it must come after the call. When no
    // client connects, it wakes the waiting server and returns an empty string.
    EXPECT_EQ(server.Request(), c.request) << c.name;
  }
}

TEST_F(HttpClientTest, GetResponses) {
  // The rows below spell the limit out as 4096 and 4097, so they must be edited if
  // kHttpMaxBodyLength changes.
  const std::string atLimit(kHttpMaxBodyLength, '7');
  // The stored part of this line ends just before a second Content-Length,
  // which must not be read as a header line of its own.
  const std::string longLine = "X-Pad: " + std::string(kHttpLineCapacity - 1 - 7, 'a') + "Content-Length: 2\r\n";
  // 200 lines of 8 bytes, each well formed; the row that uses them never sends the blank line that
  // would end the head.
  std::string manyLines;
  for (int i = 0; i < 200; ++i) manyLines += "X-A: b\r\n";
  const struct {
    const char* name;
    std::string response;
    int result;
    std::string body;
  } cases[] = {
      {"version body", Ok("Content-Type: text/plain\r\nContent-Length: 4\r\n", "1101"), 200, "1101"},
      {"header names in any case", Ok("CONTENT-LENGTH:7\r\n", "1200abc"), 200, "1200abc"},
      {"body at the limit", Ok("Content-Length: 4096\r\n", atLimit), 200, atLimit},
      {"no content-length", Ok("Content-Type: text/plain\r\n", "1101"), HttpError::NoContentLength, ""},
      {"content-length 0", Ok("Content-Length: 0\r\n", ""), HttpError::NoContentLength, ""},
      {"negative content-length", Ok("Content-Length: -4\r\n", "1101"), HttpError::NoContentLength, ""},
      {"content-length not a number", Ok("Content-Length: 4x\r\n", "1101"), HttpError::NoContentLength, ""},
      {"content-length in a line too long to read whole",
       Ok("Content-Length: " + std::string(600, '0') + "4\r\n", "1101"), HttpError::NoContentLength, ""},
      {"body above the limit", Ok("Content-Length: 4097\r\n", atLimit + "7"), HttpError::BodyRefused, ""},
      {"content-length beyond any int", Ok("Content-Length: 99999999999999999999\r\n", "1101"),
       HttpError::BodyRefused, ""},
      {"short body", Ok("Content-Length: 10\r\n", "1101"), HttpError::ShortBody, ""},
      {"404 over HTTP/1.0", "HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", 404, ""},
      {"not HTTP", "FTP/1.1 200 OK\r\n\r\n", HttpError::BadStatusLine, ""},
      {"negative status", "HTTP/1.1 -1 Odd\r\n\r\n", HttpError::BadStatusLine, ""},
      {"no answer", "", HttpError::LineNotRead, ""},
      {"headers cut off", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n", HttpError::LineNotRead, ""},
      {"header line longer than the buffer", Ok("Content-Length: 4\r\n" + longLine, "1101"), 200, "1101"},
      {"a line without end", "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(20000, 'a'), HttpError::LineNotRead, ""},
      {"headers without end", "HTTP/1.1 200 OK\r\n" + manyLines, HttpError::LineNotRead, ""},
  };
  // Taken before the first server starts, as the baseline that each row must return to.
  const int descriptors = OpenDescriptors();
  for (const auto& c : cases) {
    EXPECT_EQ(Get(c.response), c.result) << c.name;
    EXPECT_EQ(Body(), c.body) << c.name;
    if (c.result != 200) {
      // Body() gives "" for a null pointer as well as for zero length, so the pointer needs its
      // own check.
      EXPECT_EQ(body_, nullptr) << c.name;
    }
    EXPECT_EQ(OpenDescriptors(), descriptors) << c.name;
  }
}

TEST_F(HttpClientTest, ContentTypeIsCutToItsBuffer) {
  const struct {
    // The stored type ends at the first space or at capacity - 1 characters, whichever comes
    // first: 300 x's in 16 bytes leave 15 and the terminator, and a capacity of 1 leaves only the
    // terminator.
    std::string value;
    size_t capacity;
    std::string stored;
  } cases[] = {
      {"text/plain", 64, "text/plain"},
      {"text/plain; charset=utf-8", 64, "text/plain;"},
      {std::string(300, 'x'), 16, std::string(15, 'x')},
      {"text/plain", 1, ""},
  };
  for (const auto& c : cases) {
    LoopbackHttpServer server(Ok("Content-Type: " + c.value + "\r\nContent-Length: 4\r\n", "1101"));
    // Eight '#' bytes follow the capacity the client is told about; a write past its end would
    // change them.
    std::vector<char> buffer(c.capacity + 8, '#');
    void* body = nullptr;
    int length = 0;
    EXPECT_EQ(HttpGet(Target(server.Url("v")), &body, &length, buffer.data(), c.capacity), 200) << c.value;
    free(body);
    EXPECT_EQ(std::string(buffer.data()), c.stored) << c.value;
    EXPECT_EQ(std::string(buffer.data() + c.capacity, 8), std::string(8, '#')) << c.value;
  }
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOut) {
  // Far below the server's own wait of kHangGuardMs, so the client is the one to give up first.
  HttpSetTimeout(100);
  LoopbackHttpServer server("", Behaviour::Silent);
  void* body = nullptr;
  int length = 0;
  EXPECT_EQ(HttpGet(Target(server.Url("current_version")), &body, &length, nullptr, 0), HttpError::LineNotRead);
  EXPECT_EQ(body, nullptr);
  // The client gave up and closed; the server would have waited far longer.
  EXPECT_TRUE(server.ClientHungUpFirst());
}

TEST_F(HttpClientTest, PeerThatHangsUpDuringTheBodyIsAnErrorNotASignal) {
  // Without MSG_NOSIGNAL the write after the reset raises SIGPIPE and ends the process.
  const std::string body(8 << 20, 'b');
  // 8 MiB against a receive buffer requested at 4096 bytes: the client is still sending when the
  // server closes.
  LoopbackHttpServer server("", Behaviour::HangUpDuringBody);
  EXPECT_EQ(HttpPut(Target(server.Url("a")), body.data(), static_cast<int>(body.size()), false, nullptr),
            HttpError::BodyNotSent);
}

TEST_F(HttpClientTest, FailuresBeforeAnyAnswer) {
  const struct {
    const char* name;
    std::string url;  // empty: the built-in default server
    int result;
  } cases[] = {
      {"default server", "", HttpError::NoHost},
      {"host under .invalid", "http://update.brillora.invalid/current_version", HttpError::NoHost},
      {"host under .INVALID.", "http://x.INVALID./current_version", HttpError::NoHost},
      {"empty host", "http:///current_version", HttpError::NoHost},
      {"refused connection", "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/v",
       HttpError::ConnectFailed},
  };
  // Counted after the table is built, because ClosedPort opens and closes a listener of its own.
  const int descriptors = OpenDescriptors();
  for (const auto& c : cases) {
    const char* path = "current_version";
    if (c.url.empty())
      HttpFreeServer();
    else
      path = Target(c.url);
    void* body = nullptr;
    int length = 0;
    EXPECT_EQ(HttpGet(path, &body, &length, nullptr, 0), c.result) << c.name;
    EXPECT_EQ(body, nullptr) << c.name;
    EXPECT_EQ(OpenDescriptors(), descriptors) << c.name;
  }
  int length = 0;
  // The client still points at the closed port of the last row, so getting NoBodyPlace and not
  // ConnectFailed shows that the missing body pointer is reported ahead of the connection.
  EXPECT_EQ(HttpGet("v", nullptr, &length, nullptr, 0), HttpError::NoBodyPlace);
}

}  // namespace
