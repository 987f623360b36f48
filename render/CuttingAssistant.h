#pragma once
// Tools > Cutting Assistant: the modal dialog that walks the faceter through
// the current design in cutting order, one tier and one facet at a time. It
// shows the stone after the chosen step on a dop stick, the step's tier name,
// angle and index, and the list of tiers in cutting order (the instructions
// view's rows), in which a tier can be dragged to another place within its
// side. Main thread only.

#include <cstdint>
#include <mutex>
#include <vector>

#include "editor/InstructionsView.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/UIMovableDialog.h"
#include "model/Vec3.h"

class GemDesign;
class UIImageSelector;
class UIVerticalScrollbar;

class UICuttingAssistant : public UIMovableDialog {
 public:
  enum Button : int { BeginButton, PrevTierButton, PrevFacetButton, NextFacetButton, NextTierButton, EndButton };

  explicit UICuttingAssistant(UIControl* parent);
  ~UICuttingAssistant() override;

  // Back to the rough block with fresh rows from the instructions view.
  void Show() override;
  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void OnScroll(int steps, float x, float y) override;
  // Undo or redo replaced the design: fresh rows, back to the rough block.
  void OnDesignChanged() override;
  void Draw() override;
  bool OwnStateMayChange() override { return false; }  // moves with the pointer and its buttons alone

  // Rebuilds the shown partial stone for the position (s, f).
  void RebuildPartialDesign();
  // Fresh rows from the instructions view; the position is kept (clamped).
  void RefreshSteps();
  // Takes the rows that name a tier of the current design, in their order.
  void SetRows(const std::vector<InstructionRow>& from);
  // Moves the position as the button does, then rebuilds.
  void PressButton(Button which);
  void MoveTier();
  void SetPosition(int s, int f);
  void Reset();
  // Window, title bar, view, information panel, step list, buttons; no GL.
  void LayoutWindow(bool clamp);
  // Row rectangles of the step list as it is drawn; no GL. Returns the total height.
  float PlaceRows();

  int StepCount() const { return static_cast<int>(rows.size()); }
  // Facets of the tier of row r (0 when r names no row).
  int FacetCount(int r) const;
  // True when the shown stone is upside down (the rough block or a pavilion row).
  bool Flipped() const;

  int32_t rotating = 0;
  float lastRotate[2] = {};
  float rotationX = -90.0f, rotationZ = 0.0f;
  float zoom = 1.5f;
  int32_t step = -1, facet = -1;
  float pressX = 0.0f, pressY = 0.0f;
  UIRect window = {0, 0, 0, 0}, viewArea = {0, 0, 0, 0}, infoPanel = {0, 0, 0, 0}, stepList = {0, 0, 0, 0};
  // The factor (at most 1) by which the information panel's texts and
  // buttons are drawn smaller to fit its height.
  float infoScale = 1.0f;
  // Where the last frame drew the step's texts (headings and values).
  std::vector<UIRect> infoTexts;
  // Tier move.
  uint8_t moving = 0;
  int32_t pressedRow = -1;
  float grabX = 0.0f, grabY = 0.0f;
  uint32_t pressedSide = 0;
  int32_t dropTarget = -1;
  uint8_t insertAfter = 0;
  float pointerY = 0.0f;
  UIImageSelector* buttons[6] = {};
  UIVerticalScrollbar* scrollbar = nullptr;
  float scrollOffset = 0.0f, scrollRange = 0.0f;
  std::vector<InstructionRow> rows;
  std::vector<Vec3f> dopStrip, dopStripNormals, dopCap, dopCapNormals;
  GemDesign* design = nullptr;  // the partial stone (its working copy)
  std::mutex designMutex;

 private:
  void CopyRowsFromView(bool rebuild);
  void UpdateDropTarget(float y);
  void DrawScene();
  void DrawDop();
  void DrawStepInfo();
  void DrawStepTable();
  float DrawStepRow(const InstructionRow& row, bool current, float indexColumnX, float instructionsX);
  void DrawButtonIcons();
};
