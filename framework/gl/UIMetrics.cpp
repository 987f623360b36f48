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
  m[MetricMargin] = k(4.0f);
  m[MetricSpare1] = m[MetricMargin];
  m[MetricTopStripTop] = m[MetricMargin];
  m[MetricTopStripHeight] = k(48.0f);
  m[MetricPanelsTop] = m[MetricTopStripHeight] + 2.0f * m[MetricMargin];
  m[MetricPanelsBottom] = virtualScreenHeight - m[MetricMargin];
  m[MetricLeftColumnRight] = 380.0f;
  m[MetricRightColumnLeft] = 800.0f - k(115.0f);
  m[MetricViewSplit] = m[MetricPanelsTop] + 0.63f * (m[MetricPanelsBottom] - m[MetricPanelsTop]);
  m[MetricPanelButton] = k(28.0f);
  m[MetricScrollBar] = 0.8f * m[MetricPanelButton];
  m[MetricButton] = 1.5f * m[MetricPanelButton] - 2.0f * m[MetricMargin];
  m[MetricSmallButton] = 0.8f * m[MetricButton];
  m[MetricUnit] = k(20.0f);
  m[MetricLargeText] = k(26.0f);
  m[MetricDialogText] = k(20.0f);
  m[MetricLabelText] = 0.75f * m[MetricDialogText];
  m[MetricSmallText] = 0.65f * m[MetricDialogText];
  m[MetricSmallestText] = 0.6f * m[MetricDialogText];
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
