/*
 * Draws a job's progress as a bar and lets the user cancel the job. Draw lays the panel out and
 * then polls the job, so no progress is stored here; the Cancel button comes back through
 * OnNotify, which tells the job and hides the dialog. A dialog without a job shows an empty bar.
 */
#include "framework/ui/UIProgressDialog.h"

#include <algorithm>

#include "base/AppState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/ProgressMonitorable.h"
#include "framework/ui/UIImageSelector.h"

UIProgressDialog::UIProgressDialog(UIControl* parentControl, ProgressMonitorable* monitored)
    : UIMovableDialog(parentControl), job(monitored) {
  cancelButton = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  cancelButton->SetCaption("Cancel");
  cancelButton->captionSize = 18.0f;
  for (int i = 0; i < 4; ++i) cancelButton->captionColour[i] = ThemeColours[ColourButtonText][i];
  AddChild(cancelButton);
  closeButton->visible = 0;
}

UIProgressDialog::~UIProgressDialog() { delete cancelButton; }

float UIProgressDialog::PolledProgress() const {
  if (!job) return 0.0f;
  // Read once, so the tests and the result use the same sample; 0.4 passes through and 1.7 becomes
  // 1.
  const float p = job->GetProgress();
  if (!(p > 0.0f)) return 0.0f;  // -1 (ended), 0 and NaN
  return p < 1.0f ? p : 1.0f;
}

bool UIProgressDialog::OnNotify(UIControl* sender, int) {
  if (sender && sender == cancelButton) {
    if (job) job->Cancel();
    Hide();
  }
  return true;
}

void UIProgressDialog::Layout() {
  const float m0 = UIMetrics[MetricMargin], m11 = UIMetrics[MetricButton], m12 = UIMetrics[MetricSmallButton];
  const float m15 = UIMetrics[MetricDialogText], m16 = UIMetrics[MetricLabelText];
  // With m0 = 8 and m11 = 48, H is 40 + 72 = 112 and W is 784, just under the cap of 800.
  const float H = std::min(5.0f * m0 + 1.5f * m11, VirtualScreenHeight);
  const float W = std::min(7.0f * H, 800.0f);
  PlacePanel(W, H);
  titleBar = {left, top, right, top + m15 + 3.0f * m0};
  // The right end leaves room for the Cancel button, 2 x m12 wide, with a margin of m0 on each
  // side of it.
  bar = {left + m0, titleBar.bottom + m0, right - 2.0f * m0 - 2.0f * m12, bottom - m0};

  cancelButton->SetPosition(bar.right + m0 + m12, bar.top + m12 * 0.5f, 2.0f * m12, m12);
  cancelButton->SetColour(ThemeColours[ColourButton]);
  cancelButton->captionSize = m16;
  for (int i = 0; i < 4; ++i) cancelButton->captionColour[i] = ThemeColours[ColourButtonText][i];
}

// Progress 0 still counts as running; a negative answer means the job has ended, so the bar has
// nothing more to show.
bool UIProgressDialog::OwnStateMayChange() { return job && job->GetProgress() >= 0.0f; }

void UIProgressDialog::Draw() {
  Layout();
  const float m0 = UIMetrics[MetricMargin], m15 = UIMetrics[MetricDialogText];
  const float p = PolledProgress();

  DrawViewBeneath(true);
  DrawPlainFill(left, top, right, bottom, ThemeColours[ColourDialogPanel]);
  DrawPlainFill(titleBar, ThemeColours[ColourDialogTitleBar]);
  DrawRectOutlineV({left, top, right, bottom}, ThemeColours[ColourOutline]);
  if (UIFont && title) {
    UIFont->SetColour(ThemeColours[ColourDialogText]);
    UIFont->DrawText(title, 0, left + 2.0f * m0, top + m15 * 0.5f - m0, m15);
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }
  DrawPlainFill(bar, ThemeColours[ColourPanelBackground]);
  DrawPlainFill(bar.left, bar.top, bar.left + (bar.right - bar.left) * p, bar.bottom,
                ThemeColours[ColourAccent]);
  UIDialog::Draw();  // the Cancel button; the hidden close button draws nothing
}
