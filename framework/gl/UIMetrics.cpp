// Layout metrics from the window width, the device pixel ratio and the UI scale.
#include "base/AppState.h"
#include "framework/gl/UIResources.h"

#include <algorithm>
#include <cmath>

float UIScale = 1.0f;
UIMetricsTable UIMetrics;

void UIMetricsTable::Update(int windowPixelWidth, int windowPixelHeight, float virtualScreenHeight,
                            float uiScale) {
  if (windowPixelWidth == 0 || windowPixelHeight == 0) return;
  // k(b): b virtual units at 1024 pixels, so a metric keeps its size in
  // pixels (b * 1.28 * scale) whatever the window's width.
  const float perPixel = uiScale / static_cast<float>(windowPixelWidth) * 1024.0f;
  auto k = [perPixel](float b) { return b * perPixel; };
  float* m = values;
  m[0] = k(4.0f);
  m[1] = m[0];
  m[2] = m[0];
  m[3] = k(48.0f);
  m[4] = m[3] + 2.0f * m[0];
  m[5] = virtualScreenHeight - m[0];
  m[6] = 380.0f;
  m[7] = 800.0f - k(115.0f);
  m[8] = m[4] + 0.63f * (m[5] - m[4]);
  m[9] = k(28.0f);
  m[10] = 0.8f * m[9];
  m[11] = 1.5f * m[9] - 2.0f * m[0];
  m[12] = 0.8f * m[11];
  m[13] = k(20.0f);
  m[14] = k(26.0f);
  m[15] = k(20.0f);
  m[16] = 0.75f * m[15];
  m[17] = 0.65f * m[15];
  m[18] = 0.6f * m[15];
}

void UIMetricsTable::Update() {
  // On a dense screen the window is WindowPixelWidth device pixels wide but
  // only width / ratio logical pixels: sizing from the logical width keeps
  // controls at their size on screen.
  int width = WindowPixelWidth;
  if (DevicePixelRatio > 0.0f && DevicePixelRatio != 1.0f && width > 0) {
    width = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) / DevicePixelRatio)));
  }
  Update(width, WindowPixelHeight, VirtualScreenHeight, UIScale);
}
