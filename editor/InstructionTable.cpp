// InstructionsView: the rows of the instruction table, rebuilt from the
// listed design on every frame.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Panels.h"
#include "editor/InstructionsView.h"
#include "editor/MastView.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIVerticalScrollbar.h"
#include "model/Angles.h"
#include "model/GemDesign.h"

namespace {

constexpr char kDegreeSign = '\xB0';   // the UI font's degree glyph (Latin-1)

float TextWidth(const char* text) { return UIFont->GetTextWidth(text, UIMetrics[MetricSmallText]); }

float TextWidth(const std::string& text) { return TextWidth(text.c_str()); }

// The mast angle of a tier: the pavilion measured from the culet, snapped at
// the girdle; the crown as it is.
double MastAngle(double angle) { return angle >= kCrownSideLimit ? SnapToNinety(180.0 - angle) : angle; }

// An equal tier in the design: the same angle, facet count and index angles
// (each within 0.01).
bool HasMatchingTier(const GemDesign& design, const Tier& tier) {
  for (const Tier& other : design.tiers) {
    if (other.angle != tier.angle || other.facets.size() != tier.facets.size()) continue;
    bool same = true;
    for (size_t i = 0; i < tier.facets.size() && same; ++i) {
      same = std::fabs(other.facets[i].index_angle - tier.facets[i].index_angle) < 0.01;
    }
    if (same) return true;
  }
  return false;
}

// The one word of a culet or table row, or null for an ordinary tier.
const char* SingleFacetWord(const Tier& tier) {
  if (tier.facets.size() != 1) return nullptr;
  if (tier.angle >= kCrownSideLimit) {
    return tier.angle > 179.99999999 && tier.angle < 180.00000001 ? "Culet" : nullptr;
  }
  return tier.angle > -0.001 && tier.angle < 0.001 ? "Table" : nullptr;
}

// The tier the selection names, as far as the rows can tell: the same angle,
// depth and facet index angles. A restored undo snapshot or a rebuilt stone
// (which is centred and scaled) holds other tiers even where the list looks
// alike.
bool IsSameTier(const Tier& tier, const Tier& selected) {
  if (tier.angle != selected.angle || std::fabs(tier.depth - selected.depth) > 1e-6 ||
      tier.facets.size() != selected.facets.size()) {
    return false;
  }
  for (size_t i = 0; i < tier.facets.size(); ++i) {
    if (tier.facets[i].index_angle != selected.facets[i].index_angle) return false;
  }
  return true;
}

}  // namespace

double SnapToNinety(double angle) { return angle > 89.95 && angle < 90.05 ? 90.0 : angle; }

double IndexDisplayValue(double position, double& fraction, int gearTeeth) {
  const double r = std::floor(position + 0.5);
  fraction = position - r;
  double value = std::fabs(fraction) < 0.05 ? r : position;
  if (r == 0.0) value += gearTeeth;
  return value;
}

void InstructionsView::SetAnglePrecision(int value) {
  precision = std::clamp(value, 0, 3);
  std::snprintf(angleFormat, sizeof angleFormat, "%%.0%df%%c", precision);
  std::snprintf(rangeFormat, sizeof rangeFormat, "%%.0%df%%c -> %%.0%df%%c", precision, precision);
}

int InstructionsView::MastMode() { return MastViewInstance ? MastViewInstance->mode : MastView::ModeCut; }

GemDesign* InstructionsView::ListedDesign() {
  GemDesign* current = CurrentDesign;
  if (!current) return nullptr;
  switch (MastMode()) {
    case MastView::ModeCut:
      return designCopy.get();
    case MastView::ModeRotateIndex:
    case MastView::ModeScaleXY:
    case MastView::ModeElongate:
      return current->workingCopy ? current->workingCopy.get() : current;
    default:
      return current;
  }
}

float InstructionsView::IndexLineWidth() const {
  // x0: where the index column starts (the angle column is twice as wide in
  // the tangent-ratio mode, which shows old and new angles).
  const float m = UIMetrics[MetricMargin];
  const bool range = MastMode() == MastView::ModeTangentRatio;
  const float x0 = left + m + TextWidth("000001") + TextWidth(range ? "00.01 -> 00.01" : "00.01") +
                   TextWidth("0") * static_cast<float>(precision) * (range ? 2.0f : 1.0f);
  float w = (right - 2.0f * m) - x0;
  if (scrollbar && scrollbar->visible) w -= UIMetrics[MetricPanelButton];
  if (maximized) w *= 0.5f;
  return w;
}

void InstructionsView::RebuildRows() {
  if (!UIFont) return;
  GemDesign* current = CurrentDesign;
  if (!current) {
    rows.clear();
    contentWidth = 0.0f;
    DropSelection();
    return;
  }
  const int mode = MastMode();

  // The panel's copy: the design as the pending cut would leave it.
  designCopy->ClearCutPlanes();
  *designCopy = *current;
  if (!current->cutPlanes.empty()) {
    for (const CutPlane& plane : current->cutPlanes) designCopy->AddCutPlane(plane);
    designCopy->Recut(false, false);
    designCopy->CommitCut(false, false);
  }
  const GemDesign* listed = ListedDesign();
  const GemDesign* working = current->workingCopy.get();

  const float m = UIMetrics[MetricMargin];
  const bool range = mode == MastView::ModeTangentRatio;
  const float x0 = left + m + TextWidth("000001") + TextWidth(range ? "00.01 -> 00.01" : "00.01") +
                   TextWidth("0") * static_cast<float>(precision) * (range ? 2.0f : 1.0f);
  const float lineWidth = IndexLineWidth();
  const float dashWidth = TextWidth("-");
  const bool wideGear = listed->gearTeeth > 99;
  const int gearTeeth = current->gearTeeth;

  std::vector<InstructionRow> built;
  built.reserve(listed->tiers.size());
  float widest = 0.0f;
  std::string line;  // the index line being assembled
  char text[64];
  char angle[96];

  for (uint32_t side : {InstructionRow::Pavilion, InstructionRow::Crown}) {
    for (size_t t = 0; t < listed->tiers.size(); ++t) {
      const Tier& tier = listed->tiers[t];
      const bool pavilion = tier.angle >= kCrownSideLimit;
      if (pavilion != (side == InstructionRow::Pavilion)) continue;

      InstructionRow row;
      row.side = side;
      row.tierIndex = static_cast<uint32_t>(t);
      row.name = tier.name;
      row.instructions = tier.instructions;

      const double a = MastAngle(tier.angle);
      if (range) {
        // The working copy's angle of the same tier; the old one when the
        // working copy has no such tier.
        const double b =
            working && t < working->tiers.size() ? MastAngle(working->tiers[t].angle) : a;
        std::snprintf(angle, sizeof angle, rangeFormat, a, kDegreeSign, b, kDegreeSign);
      } else {
        std::snprintf(angle, sizeof angle, angleFormat, a, kDegreeSign);
      }
      row.angleText = angle;

      if (mode == MastView::ModeCut) row.isNew = HasMatchingTier(*current, tier) ? 0 : 1;

      if (const char* word = SingleFacetWord(tier)) {
        InstructionIndexLine only;
        only.text = word;
        if (tier.facets[0].frosting > 0.0f) only.frostMarks.push_back({0.0f, TextWidth(word)});
        row.indexLines.push_back(std::move(only));
        built.push_back(std::move(row));
        continue;
      }

      line.assign(tier.guide ? "{" : "");
      float x = 0.0f;
      InstructionIndexLine open;
      const size_t facetCount = tier.facets.size();
      row.indexValues.reserve(facetCount);
      for (size_t f = 0; f < facetCount; ++f) {
        const Facet& facet = tier.facets[f];
        const double p = listed->GearPositionOfAngle(facet.index_angle);
        double fraction = 0.0;
        const double v = IndexDisplayValue(p, fraction, gearTeeth);
        const bool whole = std::fabs(fraction) <= 0.05;
        const char* format = wideGear ? (whole ? "%03.0f%s" : "%03.01f%s") : (whole ? "%02.0f%s" : "%02.01f%s");
        const bool last = f + 1 == facetCount;
        std::snprintf(text, sizeof text, format, v, last ? "" : "-");
        row.indexValues.push_back(static_cast<float>(v));

        const float wt = TextWidth(text);
        if (TextWidth(line) + wt > lineWidth) {
          open.text = line;
          row.indexLines.push_back(std::move(open));
          open = InstructionIndexLine();
          widest = std::max(widest, lineWidth);
          line.clear();
          x = 0.0f;
        }
        if (facet.frosting > 0.0f) open.frostMarks.push_back({x, last ? wt : wt - dashWidth});
        line += text;
        x += wt;
      }
      if (tier.guide) line += "}";
      open.text = line;
      widest = std::max(widest, TextWidth(line));
      row.indexLines.push_back(std::move(open));
      built.push_back(std::move(row));
    }
  }

  rows = std::move(built);
  contentWidth = x0 + 3.0f * m + widest;

  // The selection follows its tier when the rows moved under it (a cut, an
  // undo step or a rebuild changed the list), and goes with its tier.
  if (selectedRow >= 0) {
    auto isSelectedTier = [&](const InstructionRow& row) {
      return !row.isNew && IsSameTier(listed->tiers[row.tierIndex], selectedTier_);
    };
    int found = -1;
    for (size_t i = 0; i < rows.size() && found < 0; ++i) {
      if (static_cast<int32_t>(rows[i].tierIndex) == selectedTierIndex_ && isSelectedTier(rows[i])) {
        found = static_cast<int>(i);
      }
    }
    for (size_t i = 0; i < rows.size() && found < 0; ++i) {
      if (isSelectedTier(rows[i])) found = static_cast<int>(i);
    }
    if (found < 0 || TierOfRow(found) < 0) {
      DropSelection();
    } else {
      selectedRow = found;
      selectedTierIndex_ = static_cast<int32_t>(rows[found].tierIndex);
    }
  }
}
