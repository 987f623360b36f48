#pragma once
// Tools > Size / Yield Calculator: the modal dialog that turns the current
// design's ratios into millimetres and carats. Any one of length, width,
// crown, pavilion, height or weight gives all the others for the chosen
// material's specific gravity. For a design with a continuous girdle the
// girdle can be resized: the dialog then works on a copy of the design
// whose girdle follows, so ratios, volume and weight follow too. Nothing
// goes back into the current design. Main thread only.

#include <cstdint>

#include "framework/ui/UIMovableDialog.h"
#include "model/DesignMeasurements.h"

class GemDesign;
class UINumericEdit;
class UIPropertyList;

struct YieldMaterial {
  const char* name;
  float sg;  // specific gravity
  float ri;  // refractive index
};

inline constexpr int kYieldMaterialCount = 23;
extern const YieldMaterial YieldMaterials[kYieldMaterialCount];

// Dragged by its title bar (UIMovableDialog).
class UIYieldCalculatorDialog : public UIMovableDialog {
 public:
  enum GirdleUnit : int32_t { GirdleMillimetres = 0, GirdlePercentOfWidth = 1 };

  explicit UIYieldCalculatorDialog(UIControl* parent);
  ~UIYieldCalculatorDialog() override;

  // A fresh copy of the current design, the girdle in "%W", the last length
  // entered again and the material of the render view's refractive index.
  void Show() override;
  void Hide() override;
  bool OnNotify(UIControl* sender, int event) override;
  void Draw() override;
  bool OwnStateMayChange() override { return false; }  // its fields and lists are children

  // Every field from the width w in millimetres; with girdleFromField a
  // "mm" girdle keeps its millimetres (the girdle ratio follows w).
  void Recalculate(double w, bool updateHeight, bool girdleFromField);
  // The width that gives the Weight field's carats; the fields follow.
  void SolveWeight();
  // The first material within 0.005 of the index n, else within 0.015;
  // selects it (and its SG) and answers true, or keeps everything and
  // answers false.
  bool SelectMaterialForIndex(float n);
  // Window, title bar and every control's place; kept on screen unless a
  // drag is under way. Needs no GL.
  void LayoutWindow();

  UINumericEdit* lengthEdit = nullptr;
  UINumericEdit* widthEdit = nullptr;
  UINumericEdit* crownEdit = nullptr;
  UINumericEdit* pavilionEdit = nullptr;
  UINumericEdit* girdleEdit = nullptr;
  UIPropertyList* girdleUnitList = nullptr;  // "mm", "%W"
  UINumericEdit* heightEdit = nullptr;
  UIPropertyList* materialList = nullptr;    // the names of YieldMaterials
  UINumericEdit* sgEdit = nullptr;
  UINumericEdit* weightEdit = nullptr;

  UIRect window = {0.0f, 0.0f, 0.0f, 0.0f};
  uint8_t updating = 0;  // OnNotify ignores the dialog's own field updates
  int32_t previousUnit = GirdlePercentOfWidth;
  GemDesign* work = nullptr;  // owned
  DesignMeasurements ratios{};

 private:
  // The width that a size field's value gives through its ratio: 0 for a
  // negative value and for a ratio of 0 (a stone without that part).
  static double WidthFrom(double value, double ratio);
  double RowTop(int row) const;
  void ShowGirdle();
};
