/*
 * Runs the update check against a loopback HTTP server and looks at the two things it leaves
 * behind: the UpdateAvailable flag and a layout request that TakeUpdateLayoutRequest hands out
 * once. Calls to UpdateCheckThread run the check on the test's own thread, so its results can be
 * read as soon as it returns. After StartUpdateCheck a test has to wait with WaitForCheck first.
 * Flag, request and HTTP timeout outlive a test, so the fixture resets them.
 */
#include "app/UpdateCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/HttpClient.h"
#include "base/AppState.h"
#include "tests/app/http_test_server.h"

namespace {

using Behaviour = LoopbackHttpServer::Behaviour;

// Content-Length is taken from the body, so these answers are complete; cases that need a wrong or
// absent length spell out the response by hand.
std::string Answer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Waits for a check started by StartUpdateCheck to end.
bool WaitForCheck() {
  return testwait::Until("the update check's end", [] { return !UpdateCheckRunning(); });
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpSetTimeout(kHangGuardMs);
    // Called only for its side effect: a request still pending from before would be counted as
    // this test's.
    TakeUpdateLayoutRequest();
  }
  void TearDown() override {
    HttpFreeServer();
    HttpSetTimeout(kHttpDefaultTimeoutMs);
    UpdateAvailable = false;
    TakeUpdateLayoutRequest();
  }
};

TEST_F(UpdateCheckTest, AnswersOfTheServer) {
  const struct {
    const char* name;
    std::string response;
    bool available;
    bool relayout;  // the check got an answer, whatever the number
  } cases[] = {
      {"newer", Answer("1101"), true, true},
      {"ours", Answer("1100"), false, true},
      {"older", Answer("1099"), false, true},
      {"number and letters", Answer("1200abc"), true, true},
      {"blanks first", Answer(" \n1200\n"), true, true},
      {"not a number", Answer("abc"), false, true},
      {"beyond any int", Answer("99999999999999999999"), false, true},
      {"no content-length", "HTTP/1.1 200 OK\r\n\r\n1101", false, false},
      {"short body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n1101", false, false},
      {"larger than 4 KiB", Answer("9999" + std::string(5000, ' ')), false, false},
      {"404", "HTTP/1.0 404 Not Found\r\nContent-Length: 4\r\n\r\n1101", false, false},
  };
  for (const auto& c : cases) {
    UpdateAvailable = true;  // the check starts by clearing it
    LoopbackHttpServer server(c.response);
    UpdateCheckThread(server.Url("current_version").c_str());
    // Only a number above 1100 counts as newer: 1101 does, 1100 and 1099 do not. "1200abc" is read
    // as 1200, while 9999 followed by 5000 blanks is 5004 bytes, over the 4096 limit, and is
    // dropped unread.
    EXPECT_EQ(UpdateAvailable.load(), c.available) << c.name;
    EXPECT_EQ(TakeUpdateLayoutRequest(), c.relayout) << c.name;
    EXPECT_FALSE(TakeUpdateLayoutRequest()) << c.name;
    // With position 0, rfind can match only at the start, so this is a prefix test and further
    // headers may follow.
    EXPECT_EQ(server.Request().rfind("GET /current_version HTTP/1.1\r\nHost: 127.0.0.1\r\n", 0), 0u) << c.name;
  }
}

TEST_F(UpdateCheckTest, ServerThatNeverAnswersEndsTheCheckQuietly) {
  // Replaces the timeout from SetUp, so the wait for the silent server is short; TearDown puts the
  // default back.
  HttpSetTimeout(100);
  LoopbackHttpServer server("", Behaviour::Silent);
  UpdateAvailable = true;
  UpdateCheckThread(server.Url("current_version").c_str());
  EXPECT_FALSE(UpdateAvailable);
  EXPECT_FALSE(TakeUpdateLayoutRequest());
  EXPECT_TRUE(server.ClientHungUpFirst());
}

TEST_F(UpdateCheckTest, DetachedCheckHandsItsResultOver) {
  LoopbackHttpServer server(Answer("1101"));
  StartUpdateCheck(server.Url("current_version").c_str());
  ASSERT_TRUE(WaitForCheck());
  EXPECT_TRUE(UpdateAvailable);
  EXPECT_TRUE(TakeUpdateLayoutRequest());
  EXPECT_FALSE(TakeUpdateLayoutRequest());
}

TEST_F(UpdateCheckTest, BuiltInHostIsReservedAndFailsQuietly) {
  const std::string host = kUpdateHost;
  // A host shorter than 8 characters would make size() - 8 wrap around and substr throw. The
  // .invalid domain is reserved and never resolves.
  ASSERT_GT(host.size(), 8u);
  EXPECT_EQ(host.substr(host.size() - 8), ".invalid");
  UpdateAvailable = true;
  StartUpdateCheck();
  ASSERT_TRUE(WaitForCheck());
  EXPECT_FALSE(UpdateAvailable);
  EXPECT_FALSE(TakeUpdateLayoutRequest());
  EXPECT_STREQ(HttpServerName(), kUpdateHost);
  EXPECT_EQ(HttpServerPort(), 80);
}

}  // namespace
