#pragma once
// The instructions view without the application: the editor fixture (the
// rough block, the basic calculator), the panel published as
// InstructionsViewInstance and laid out with the default metrics, a
// fixed-pitch UI font (every character 10 units wide at the row text size
// 17, the degree sign included, so widths are easy to reckon) and a press
// clock the test sets.

#include <string>
#include <vector>

#include "editor/InstructionsView.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClock.h"
#include "model/Angles.h"
#include "tests/editor/EditorTestSupport.h"

namespace editortest {

inline float gPressClock = 100.0f;
inline float PressClock() { return gPressClock; }

class InstructionsFixture : public EditorFixture {
 protected:
  static constexpr float kCharWidth = 10.0f;

  void SetUp() override {
    EditorFixture::SetUp();
    // The sizes before the first resize, whatever a core test run before
    // this one in the same process left.
    UIMetrics = UIMetricsTable{};
    savedFont = UIFont;
    if (!UIFont) {
      font = std::make_unique<BitmapFont>();
      for (int c = 32; c < 256; ++c) font->AddGlyph(c, 0, 0, 10, 10, 0, 0, 10, 0, 15);
      font->SizeFactor = 1.0f / 17.0f;
      UIFont = font.get();
    }
    gPressClock = 100.0f;
    UIPressClock = PressClock;
    panel = std::make_unique<InstructionsView>(nullptr);
    InstructionsViewInstance = panel.get();
  }
  void TearDown() override {
    if (InstructionsViewInstance == panel.get()) InstructionsViewInstance = nullptr;
    panel.reset();
    UIPressClock = nullptr;
    UIFont = savedFont;
    font.reset();
    EditorFixture::TearDown();
  }

  // A tier of facets at these gear positions (96 teeth unless the design
  // says otherwise); no polygons, which the table does not read.
  static Tier MakeTier(double angle, const std::vector<double>& teeth, int gear = 96) {
    Tier tier;
    tier.angle = angle;
    tier.depth = 0.8;
    for (double tooth : teeth) {
      Facet facet;
      facet.index_angle = tooth * 360.0 / gear;
      AnglesToNormal(facet.normal, angle, facet.index_angle);
      tier.facets.push_back(facet);
    }
    return tier;
  }
  // CurrentDesign holds just these tiers (no cut pending).
  void UseTiers(std::vector<Tier> tiers, int gear = 96) {
    design->ClearCutPlanes();
    if (design->workingCopy) design->workingCopy->cutFacets.clear();
    design->gearTeeth = gear;
    design->tiers = std::move(tiers);
  }

  // The rows' index lines of one row joined, and each on its own.
  std::string IndexText(int row) const {
    std::string all;
    for (const InstructionIndexLine& line : panel->rows.at(row).indexLines) all += line.text;
    return all;
  }
  // A row as drawn: bounds where a test can press it.
  void PlaceRow(int row, float top, float height = 20.0f) {
    InstructionRow& r = panel->rows.at(row);
    r.left = panel->left + 5.0f;
    r.right = panel->right - 5.0f;
    r.top = top;
    r.bottom = top + height;
    r.centreX = (r.left + r.right) / 2.0f;
    r.centreY = (r.top + r.bottom) / 2.0f;
  }
  // Every row placed one below the other, 20 units each, from y = 100.
  void PlaceRows() {
    for (size_t i = 0; i < panel->rows.size(); ++i) PlaceRow(static_cast<int>(i), 100.0f + 20.0f * i);
  }
  void PressRow(int row, float dt = 1.0f) {
    gPressClock += dt;
    const InstructionRow& r = panel->rows.at(row);
    panel->OnPointerDown(0, r.centreX, r.centreY);
    panel->OnPointerUp(0, r.centreX, r.centreY);
  }

  std::unique_ptr<BitmapFont> font;
  BitmapFont* savedFont = nullptr;
  std::unique_ptr<InstructionsView> panel;
};

}  // namespace editortest
