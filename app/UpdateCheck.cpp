#include "app/UpdateCheck.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/HttpClient.h"
#include "base/AppState.h"
#include "base/FrameRequests.h"

namespace {

std::atomic<bool> gLayoutRequested{false};
std::atomic<bool> gRunning{false};

// The first token of text as a decimal integer; 0 when there is none or it
// does not fit in an int.
int ParseVersionNumber(const char* text) {
  errno = 0;
  char* end = nullptr;
  const long value = strtol(text, &end, 10);
  if (end == text || errno == ERANGE || value > INT_MAX || value < INT_MIN) return 0;
  return static_cast<int>(value);
}

}  // namespace

void UpdateCheckThread(const char* url) {
  UpdateAvailable = false;
  if (url == nullptr) return;
  char* writableUrl = strdup(url);  // HttpParseUrl cuts it after the host
  char* path = nullptr;
  void* body = nullptr;
  int length = 0;
  if (writableUrl != nullptr && HttpParseUrl(writableUrl, &path) == 0 &&
      HttpGet(path, &body, &length, nullptr, 0, kHttpMaxBodyLength) == 200) {
    char* text = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (text != nullptr) {
      memcpy(text, body, static_cast<size_t>(length));
      text[length] = '\0';
      UpdateAvailable = ParseVersionNumber(text) > AppVersionNumber;
      free(text);
    }
    gLayoutRequested = true;
  }
  free(body);
  free(path);
  free(writableUrl);
}

void StartUpdateCheck() {
  char url[kPathCapacity];
  snprintf(url, sizeof url, "http://%s%s", kUpdateHost, kCurrentVersionPath);
  StartUpdateCheck(url);
}

void StartUpdateCheck(const char* url) {
  // The client's module state is for one thread at a time.
  bool idle = false;
  if (!gRunning.compare_exchange_strong(idle, true)) return;
  char* copy = url != nullptr ? strdup(url) : nullptr;
  try {
    // Its end, after everything below, asks for the frame that shows the
    // answer (the relayout for the notice).
    StartWorkerThread([copy] {
      UpdateCheckThread(copy);
      free(copy);
      gRunning = false;
    }).detach();
  } catch (...) {  // no thread: the check does not run
    free(copy);
    UpdateAvailable = false;
    gRunning = false;
  }
}

bool UpdateCheckRunning() { return gRunning; }

bool TakeUpdateLayoutRequest() { return gLayoutRequested.exchange(false); }
