#pragma once
// The modal box shown while a long job runs on another thread: a title, a
// progress bar and a "Cancel" button. Once per frame it polls its job's
// ProgressMonitorable::GetProgress; Cancel calls the job's Cancel and hides
// the dialog at once. The dialog never closes on completion: the job's owner
// creates it with itself as parent and job, sets the title, shows it when the
// job starts and hides it when the job has ended. The close button is hidden,
// so Cancel is the user's only way out. Dragged by its title bar.
// Main thread only.

#include <cstdint>

#include "framework/ui/UIMovableDialog.h"

class ProgressMonitorable;
class UIImageSelector;

class UIProgressDialog : public UIMovableDialog {
 public:
  UIProgressDialog(UIControl* parent, ProgressMonitorable* job);
  ~UIProgressDialog() override;

  // The job's progress limited to 0..1 (0 without a job or for NaN).
  float PolledProgress() const;
  // Panel, title bar, bar and Cancel button for this frame, the centre kept
  // on screen unless dragging. Draw runs it first; it needs no GL.
  void Layout();

  bool OnNotify(UIControl* sender, int event) override;
  void Draw() override;
  // The bar follows the job while it runs.
  bool OwnStateMayChange() override;

  // The panel is the base rectangle; the base centre is the dialog's position.
  UIRect bar = {0.0f, 0.0f, 0.0f, 0.0f};  // the progress bar's track
  UIImageSelector* cancelButton = nullptr;  // owned
  const char* title = nullptr;              // not owned; null draws no title
  ProgressMonitorable* job = nullptr;       // not owned
};
