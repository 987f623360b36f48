// The index wheel in a started core: its reset, typed values and thumb
// wheels, the typed index list, a tier read back for editing, the two modes
// and their calculators, a new gear adopted, a loaded design's values
// brought into range, and what the writers store.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/MainView.h"
#include "base/DocumentState.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "editor/DesignView.h"
#include "editor/InstructionsView.h"
#include "framework/gl/BitmapFont.h"
#include "model/WriterSettings.h"
#include "tests/editor/IndexWheelTestSupport.h"
#include "tests/model/GemBytes.h"

namespace {

using wheeltest::WiredWheel;

TEST_F(WiredWheel, StartsOnTheDesignsGearInSymmetricalMode) {
  IndexWheelView& w = Wheel();
  EXPECT_EQ(app->View().GetChild(0), &w);  // the first child
  EXPECT_EQ(w.gearTeeth, 96);
  EXPECT_EQ(w.symmetryChoices, (std::vector<int32_t>{1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48}));
  EXPECT_EQ(w.mirrorMaximum, 5);
  EXPECT_EQ(w.startEdit->GetValue(), 96.0f);  // start 0 shown as the tooth count
  EXPECT_EQ(w.mode, IndexWheelView::Symmetrical);
  EXPECT_EQ(CurrentCutCalculator, BasicCalculator);
  EXPECT_EQ(BasicCalculator->symmetry, 8);
  EXPECT_EQ(BasicCalculator->mirrorTeeth, 0);
  EXPECT_EQ(BasicCalculator->positionAngle, 0.0);
  EXPECT_GT(w.startWheel.right, w.startWheel.left);
  EXPECT_LT(w.panelRect.right, MastViewInstance->left);
  // The wheel shows in every layout.
  for (uint32_t layout : {1u, 2u, 3u, 0u}) {
    app->View().SetLayout(layout);
    EXPECT_TRUE(w.visible);
  }
}

TEST_F(WiredWheel, TypedValuesAreBroughtIntoRange) {
  IndexWheelView& w = Wheel();
  Type(w.startEdit, 0.0f);
  EXPECT_EQ(w.startEdit->GetValue(), 96.0f);
  EXPECT_EQ(BasicCalculator->positionAngle, 360.0);
  DesignViewInstance->previewTimer = 0.0f;
  Type(w.startEdit, 6.0f);
  EXPECT_EQ(BasicCalculator->positionAngle, 22.5);
  EXPECT_EQ(DesignViewInstance->previewTimer, 2.0f);  // the new cut shows for a while
  Type(w.startEdit, 1e30f);  // reduced in f64 before it is converted
  EXPECT_GE(w.startIndex, 1);
  EXPECT_LE(w.startIndex, 96);

  Type(w.symmetryEdit, 5.0f);  // not a divisor of 96, accepted
  EXPECT_EQ(w.symmetry, 5);
  EXPECT_EQ(BasicCalculator->symmetry, 5);
  Type(w.symmetryEdit, 1e20f);
  EXPECT_EQ(w.symmetry, 48);
  Type(w.symmetryEdit, -3.0f);
  EXPECT_EQ(w.symmetry, 1);

  Type(w.symmetryEdit, 8.0f);
  Type(w.mirrorEdit, 9.0f);
  EXPECT_EQ(w.mirror, 5);
  EXPECT_EQ(BasicCalculator->mirrorTeeth, 5);
  Type(w.mirrorEdit, -1e20f);
  EXPECT_EQ(w.mirror, 0);
}

TEST_F(WiredWheel, ThumbWheelsTurnByDragging) {
  IndexWheelView& w = Wheel();
  const float y = (w.symmetryWheel.top + w.symmetryWheel.bottom) / 2;
  const float x = (w.symmetryWheel.left + w.symmetryWheel.right) / 2;
  w.OnPointerDown(0, x, y);
  w.OnPointerMove(0, x - 42.0f, y);  // 42 units to the left: one step up
  EXPECT_EQ(w.symmetry, 9);
  EXPECT_EQ(BasicCalculator->symmetry, 9);
  w.OnPointerUp(0, x - 42.0f, y);

  const float sx = (w.startWheel.left + w.startWheel.right) / 2;
  w.OnPointerDown(1, sx, y);
  w.OnPointerMove(1, sx + 20.0f, y);  // right turns down: 0 comes round to 95
  EXPECT_EQ(w.startIndex, 95);
  EXPECT_EQ(w.startEdit->GetValue(), 95.0f);
  w.OnPointerUp(1, sx, y);
  EXPECT_FALSE(w.AnyDrag(IndexWheelView::DragStart));
  // Pointer ids beyond the table are ignored.
  EXPECT_TRUE(w.OnPointerDown(99, sx, y));

  // The mouse wheel steps the value under it as if typed.
  w.OnScroll(-1, x, y);
  EXPECT_EQ(w.symmetry, 10);
  w.OnScroll(1, (w.mirrorWheel.left + w.mirrorWheel.right) / 2, y);
  EXPECT_EQ(w.mirror, 0);  // not below 0
}

TEST_F(WiredWheel, TheGearAndModeBoxesOpenTheDialogAndTheMenu) {
  IndexWheelView& w = Wheel();
  coretest::CoreApp::Click((w.gearBox.left + w.gearBox.right) / 2, (w.gearBox.top + w.gearBox.bottom) / 2);
  EXPECT_TRUE(Dialog().IsShown());
  Dialog().OnNotify(Dialog().cancelButton, UIEvents::Pressed);
  coretest::CoreApp::Click((w.modeBox.left + w.modeBox.right) / 2, (w.modeBox.top + w.modeBox.bottom) / 2);
  EXPECT_TRUE(w.modeMenu->IsShown());
  EXPECT_EQ(w.modeMenu->anchorX, w.modeBox.left);
  EXPECT_EQ(w.modeMenu->anchorY, w.modeBox.bottom);
  // Closed with no choice: the mode stays.
  w.modeMenu->Hide();
  EXPECT_EQ(w.mode, IndexWheelView::Symmetrical);
}

TEST_F(WiredWheel, ATypedListGoesToTheArbitraryCalculator) {
  IndexWheelView& w = Wheel();
  w.ParseIndexList("3-99-3--10");
  EXPECT_EQ(w.mode, IndexWheelView::Arbitrary);
  EXPECT_EQ(CurrentCutCalculator, ArbitraryOutlineCalculator);
  EXPECT_EQ(ArbitraryOutlineCalculator->indexes, (std::vector<int32_t>{3, 10}));
  EXPECT_STREQ(w.listBox->text, "3-10");
  EXPECT_TRUE(w.listBox->visible && !w.startEdit->visible);
}

TEST_F(WiredWheel, ATiersFacetsAreReadBack) {
  IndexWheelView& w = Wheel();
  struct Row {
    std::vector<int> teeth;
    int start, symmetry, mirror;
  };
  std::vector<int> every6, pairs1, pairs4, every12, rotated;
  for (int i = 0; i < 16; ++i) every6.push_back(1 + 6 * i);
  for (int i = 0; i < 8; ++i) {
    pairs1.insert(pairs1.end(), {5 + 12 * i, 7 + 12 * i});
    pairs4.insert(pairs4.end(), {(2 + 12 * i), 10 + 12 * i});
    every12.push_back(6 + 12 * i);
  }
  rotated = every12;
  rotated.insert(rotated.begin(), 90);
  rotated.pop_back();
  const Row rows[] = {{every6, 1, 16, 0}, {pairs1, 6, 8, 1}, {pairs4, 0, 8, 2}, {every12, 6, 8, 0}, {rotated, 0, 4, 6}};
  for (const Row& r : rows) {
    w.LoadFromTier(TierAt(r.teeth));
    EXPECT_EQ(w.mode, IndexWheelView::Symmetrical);
    EXPECT_EQ(w.startIndex, r.start);
    EXPECT_EQ(w.symmetry, r.symmetry);
    EXPECT_EQ(w.mirror, r.mirror);
    EXPECT_EQ(BasicCalculator->symmetry, r.symmetry);
    EXPECT_EQ(BasicCalculator->mirrorTeeth, r.mirror);
    EXPECT_DOUBLE_EQ(BasicCalculator->positionAngle, r.start * 3.75);
  }
  // The calculator previews the tier's own teeth.
  w.LoadFromTier(TierAt(every6));
  std::vector<int> previewed = PlaneTeeth();
  std::sort(previewed.begin(), previewed.end());
  EXPECT_EQ(previewed, every6);

  // No pattern: the list, 0 written as the gear.
  BasicCalculator->side = CutCalculator::Crown;
  w.LoadFromTier(TierAt({0, 10, 40}));
  EXPECT_EQ(w.mode, IndexWheelView::Arbitrary);
  EXPECT_STREQ(w.listBox->text, "96-10-40");
  EXPECT_EQ(ArbitraryOutlineCalculator->indexes, (std::vector<int32_t>{0, 10, 40}));
  EXPECT_EQ(CurrentCutCalculator->side, CutCalculator::Crown);  // the side given back

  // A tier without facets leaves the wheel as it is.
  w.LoadFromTier(Tier{});
  EXPECT_EQ(w.mode, IndexWheelView::Arbitrary);
  EXPECT_EQ(ArbitraryOutlineCalculator->indexes, (std::vector<int32_t>{0, 10, 40}));
}

TEST_F(WiredWheel, EditTierReadsTheTierBackAndPreviewsItsTeeth) {
  // A 16-facet crown tier from tooth 1, cut with the wheel.
  IndexWheelView& w = Wheel();
  ASSERT_TRUE(wheeltest::CutCrownTier(16, 1));
  int tier = -1;
  for (size_t i = 0; i < CurrentDesign->tiers.size(); ++i)
    if (CurrentDesign->tiers[i].facets.size() == 16) tier = static_cast<int>(i);
  ASSERT_GE(tier, 0);
  // The wheel elsewhere and no cut pending, then Edit Tier on the tier's row.
  Type(w.symmetryEdit, 8.0f);
  Type(w.startEdit, 0.0f);
  BasicCalculator->SetDepth(2.0);
  // The rows are laid out with text widths: a font of plain advances.
  BitmapFont font;
  for (int c = 32; c < 256; ++c) font.AddGlyph(c, 0, 0, 10, 10, 0, 0, 10, 0, 15);
  struct RestoreFont {
    BitmapFont* saved = UIFont;
    ~RestoreFont() { UIFont = saved; }
  } restore;
  UIFont = &font;
  InstructionsViewInstance->RebuildRows();
  InstructionsViewInstance->SelectTier(tier);
  ASSERT_EQ(InstructionsViewInstance->SelectedTier(), tier);
  InstructionsViewInstance->EditSelectedTier();
  EXPECT_EQ(app->View().editedTier, tier);
  EXPECT_EQ(w.symmetry, 16);
  EXPECT_EQ(w.startIndex, 1);
  EXPECT_EQ(CurrentCutCalculator, BasicCalculator);
  EXPECT_EQ(BasicCalculator->side, CutCalculator::Crown);
  std::vector<int> previewed = PlaneTeeth(), expected;
  std::sort(previewed.begin(), previewed.end());
  for (int i = 0; i < 16; ++i) expected.push_back(1 + 6 * i);
  EXPECT_EQ(previewed, expected);
}

TEST_F(WiredWheel, ALongListIsParsedWholeThoughTheBoxHoldsItCut) {
  IndexWheelView& w = Wheel();
  CurrentDesign->gearTeeth = 10000;
  std::vector<int> teeth;
  for (int i = 0; i < 901; ++i) teeth.push_back(3 + 11 * i);  // odd count, no pattern
  w.LoadFromTier(TierAt(teeth, 10000));
  EXPECT_EQ(ArbitraryOutlineCalculator->indexes.size(), teeth.size());
  EXPECT_LE(std::strlen(w.listBox->text), 1023u);
  EXPECT_GT(w.IndexListText().size(), 1023u);
  // Leaving the untouched box keeps every index.
  w.OnNotify(w.listBox, 0);
  EXPECT_EQ(ArbitraryOutlineCalculator->indexes.size(), teeth.size());
}

TEST_F(WiredWheel, SwitchingModesCarriesTheCutOnlyWithATierEdit) {
  IndexWheelView& w = Wheel();
  ArbitraryOutlineCalculator->angle = 30.0;
  ArbitraryOutlineCalculator->side = CutCalculator::Crown;
  BasicCalculator->SetAngle(50.0);
  w.SetMode(IndexWheelView::Arbitrary, false);
  // No tier edit: the new calculator keeps its angle and side; the mast's
  // reset puts the depth at 2.0.
  EXPECT_EQ(ArbitraryOutlineCalculator->angle, 30.0);
  EXPECT_EQ(ArbitraryOutlineCalculator->side, CutCalculator::Crown);
  EXPECT_EQ(ArbitraryOutlineCalculator->ownDepth, 2.0);

  // Through the mode menu the angle follows.
  w.modeMenu->chosen = 0;
  w.OnNotify(w.modeMenu, UIEvents::DialogClosed);
  EXPECT_EQ(CurrentCutCalculator, BasicCalculator);
  EXPECT_EQ(BasicCalculator->cutAngle, 30.0);

  // With a tier edit open, depth, angle and side carry over, and the edited
  // tier's indexes go to the list.
  app->View().SetEditedTier(0);
  BasicCalculator->side = CutCalculator::Pavilion;
  BasicCalculator->SetAngle(43.0);
  BasicCalculator->SetDepth(0.8);
  w.SetMode(IndexWheelView::Arbitrary, false);
  EXPECT_EQ(ArbitraryOutlineCalculator->angle, 43.0);
  EXPECT_EQ(ArbitraryOutlineCalculator->ownDepth, 0.8);
  EXPECT_EQ(ArbitraryOutlineCalculator->side, CutCalculator::Pavilion);
  EXPECT_EQ(ArbitraryOutlineCalculator->indexes.size(), app->View().backup.tiers[0].facets.size());
  app->View().SetEditedTier(-1);
}

TEST_F(WiredWheel, ANewGearIsAdoptedWithTheEditsAndTheCalculator) {
  IndexWheelView& w = Wheel();
  Type(w.symmetryEdit, 12.0f);
  Type(w.mirrorEdit, 2.0f);
  Type(w.startEdit, 5.0f);
  CurrentDesign->gearTeeth = 64;  // as after the gear dialog or an Undo
  w.FollowDesignGear();
  EXPECT_EQ(w.gearTeeth, 64);
  EXPECT_EQ(w.symmetryEdit->GetValue(), 8.0f);
  EXPECT_EQ(w.mirrorEdit->GetValue(), 0.0f);
  EXPECT_EQ(BasicCalculator->symmetry, 8);
  EXPECT_EQ(BasicCalculator->mirrorTeeth, 0);
  EXPECT_EQ(BasicCalculator->positionAngle, 0.0);
}

TEST_F(WiredWheel, ALoadedDesignsValuesAreBroughtIntoRange) {
  IndexWheelView& w = Wheel();
  RenderProperties& r = CurrentDesign->render;
  struct Row {
    int base, symmetry, mirror;
    int start, shown, wantSymmetry, wantMirror;
  };
  const Row rows[] = {
      {0, 8, 1, 0, 96, 8, 1},       // a file's 0 stays 0
      {96, 8, 0, 96, 96, 8, 0},     // G stays G
      {200, 0, 50, 8, 8, 0, 0},     // symmetry 0: no mirror, nothing divides by it
      {-5, 500, 3, 91, 91, 96, 0},  // symmetry clamped to the gear
      {3, 6, 99, 3, 3, 6, 7},       // mirror clamped to its maximum
  };
  for (const Row& row : rows) {
    r.base = row.base;
    r.symmetry = row.symmetry;
    r.mirror = row.mirror;
    w.RefreshFromDesign();
    EXPECT_EQ(w.startIndex, row.start) << row.base;
    EXPECT_EQ(w.startEdit->GetValue(), static_cast<float>(row.shown));
    EXPECT_EQ(w.symmetry, row.wantSymmetry);
    EXPECT_EQ(w.mirror, row.wantMirror);
    EXPECT_EQ(BasicCalculator->symmetry, row.wantSymmetry);
    EXPECT_EQ(BasicCalculator->mirrorTeeth, row.wantMirror);
  }
}

TEST_F(WiredWheel, ABrlSavedAfterAGemStoresTheWheelsValues) {
  // A .gem keeps the symmetry (and a mirror flag) but no start.
  WriterSettings gem = WriterSettingsFromDesign(*CurrentDesign);
  gem.wheel = {6, 0};
  const std::string gemPath = app->Temp("six.gem");
  ASSERT_EQ(CurrentDesign->WriteGem(gemPath.c_str(), gem), 0);
  app->View().OpenDesign(gemPath.c_str());
  IndexWheelView& w = Wheel();
  EXPECT_EQ(w.symmetry, 6);
  Type(w.startEdit, 3.0f);
  Type(w.mirrorEdit, 2.0f);

  const std::string brl = app->Temp("six.brl");
  std::snprintf(CurrentDesignPath, sizeof CurrentDesignPath, "%s", brl.c_str());
  app->View().SaveDesign();
  std::ifstream in(brl);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("base=\"3\" symmetry=\"6\" mirror=\"2\""), std::string::npos) << text.str();

  // The GemCad writers take the wheel's symmetry too, and its mirror of 2
  // as the mirror flag.
  const std::string asc = app->Temp("again.asc");
  app->View().ExportDesign(asc.c_str(), false);
  std::ifstream ascIn(asc);
  std::stringstream ascText;
  ascText << ascIn.rdbuf();
  EXPECT_NE(ascText.str().find("y 6 y"), std::string::npos);
}

// The symmetry lines of GemCad designs (a round brilliant, a trillion, a
// pear, an oval), each with a stone of octagonal tiers to carry it.
std::string AscWithSymmetryLine(const std::string& line) {
  return "GemCad 5.0\n"
         "g 96 0.0\n" +
         line +
         "\n"
         "I 1.54\n"
         "a -90.000000 1.00000000 3 15 27 39 51 63 75 87\n"
         "a -41.000000 0.69400000 3 15 27 39 51 63 75 87\n"
         "a 35.000000 0.61500000 3 15 27 39 51 63 75 87\n"
         "a 0.000000 0.35000000 96\n";
}

// A .gem of a cube (one tier per pair of faces) whose trailer says the
// symmetry and the mirror flag.
std::string GemCubeWithTrailer(uint32_t symmetry, uint32_t mirror) {
  testutil::GemBytes gem;
  const double s = 0.5;
  // Design coordinates; the file reverses y.
  auto face = [&](Vec3d n, uint32_t tier, std::vector<Vec3d> corners) {
    for (Vec3d& p : corners) p.y = -p.y;
    gem.Facet({n.x, -n.y, n.z}, tier, tier == 1 ? "TOP\t" : "\t", corners);
  };
  face({0, 0, 1}, 1, {{-s, -s, s}, {s, -s, s}, {s, s, s}, {-s, s, s}});
  face({1, 0, 0}, 2, {{s, -s, -s}, {s, s, -s}, {s, s, s}, {s, -s, s}});
  face({0, 1, 0}, 2, {{s, s, -s}, {-s, s, -s}, {-s, s, s}, {s, s, s}});
  face({-1, 0, 0}, 2, {{-s, s, -s}, {-s, -s, -s}, {-s, -s, s}, {-s, s, s}});
  face({0, -1, 0}, 2, {{-s, -s, -s}, {s, -s, -s}, {s, -s, s}, {-s, -s, s}});
  face({0, 0, -1}, 3, {{-s, s, -s}, {s, s, -s}, {s, -s, -s}, {-s, -s, -s}});
  gem.End();
  gem.U32(symmetry).U32(mirror).U32(96).F64(1.54).U32(32767).U32(0).U32(0);
  for (int i = 0; i < 8; ++i) gem.Text("");
  return gem.b;
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The "y" line of a written .asc.
std::string SymmetryLineOf(const std::string& asc) {
  std::istringstream lines(asc);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("y ", 0) == 0) return line;
  return "(none)";
}

// Symmetry and mirror flag of a written .gem: the two words after the end of
// its facet list.
std::pair<uint32_t, uint32_t> TrailerOf(const std::string& gem) {
  const double endMarker = -99999.0;
  std::string marker(8, '\0');
  std::memcpy(marker.data(), &endMarker, 8);
  const size_t at = gem.find(marker);
  if (at == std::string::npos || at + 16 > gem.size()) return {0xFFFFFFFFu, 0xFFFFFFFFu};
  uint32_t words[2];
  std::memcpy(words, gem.data() + at + 8, 8);
  return {words[0], words[1]};
}

TEST_F(WiredWheel, AGemCadDesignExportedUneditedWritesItsOwnSymmetryLine) {
  const struct {
    const char* line;
    uint32_t symmetry;
    uint32_t mirrored;
  } rows[] = {{"y 8 y", 8, 1}, {"y 3 n", 3, 0}, {"y 1 y", 1, 1}, {"y 2 n", 2, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const std::string ascFixture = app->Temp("fixture.asc");
    const std::string gemFixture = app->Temp("fixture.gem");
    {
      std::ofstream(ascFixture, std::ios::binary) << AscWithSymmetryLine(row.line);
      std::ofstream(gemFixture, std::ios::binary) << GemCubeWithTrailer(row.symmetry, row.mirrored);
    }
    for (const std::string& fixture : {ascFixture, gemFixture}) {
      SCOPED_TRACE(fixture);
      app->View().OpenDesign(fixture.c_str());
      ASSERT_STREQ(CurrentDesignPath, fixture.c_str()) << "not opened";
      EXPECT_EQ(Wheel().mirror, 0);  // GemCad keeps no offset
      const std::string asc = app->Temp("export.asc");
      const std::string gem = app->Temp("export.gem");
      app->View().ExportDesign(asc.c_str(), false);
      app->View().ExportDesign(gem.c_str(), false);
      EXPECT_EQ(SymmetryLineOf(ReadFileText(asc)), row.line);
      EXPECT_EQ(TrailerOf(ReadFileText(gem)), std::make_pair(row.symmetry, row.mirrored));
    }
  }

  // The user's mirror takes over from the file's flag, even a mirror of 0.
  const std::string ascFixture = app->Temp("mirrored.asc");
  std::ofstream(ascFixture, std::ios::binary) << AscWithSymmetryLine("y 8 y");
  const std::string asc = app->Temp("again.asc");
  app->View().OpenDesign(ascFixture.c_str());
  Type(Wheel().mirrorEdit, 0.0f);
  app->View().ExportDesign(asc.c_str(), false);
  EXPECT_EQ(SymmetryLineOf(ReadFileText(asc)), "y 8 n");
  Type(Wheel().mirrorEdit, 2.0f);
  app->View().ExportDesign(asc.c_str(), false);
  EXPECT_EQ(SymmetryLineOf(ReadFileText(asc)), "y 8 y");
  // A new design forgets the flag.
  app->View().OpenDesign(ascFixture.c_str());
  app->View().ResetDesign();
  app->View().ExportDesign(asc.c_str(), false);
  EXPECT_EQ(SymmetryLineOf(ReadFileText(asc)), "y 8 n");
}

// INDEXGEAR from the settings file: 1 .. 10,000 teeth, else 96.
class DefaultGear : public WiredWheel, public ::testing::WithParamInterface<std::pair<const char*, int>> {
  std::string Config() const override { return std::string("I INDEXGEAR ") + GetParam().first + "\n"; }
};

TEST_P(DefaultGear, NewDesignsTakeAUsableGear) {
  EXPECT_EQ(CurrentDesign->gearTeeth, GetParam().second);
  EXPECT_EQ(Wheel().gearTeeth, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(IndexWheel, DefaultGear,
                         ::testing::Values(std::pair<const char*, int>{"2147483647", 96}, std::pair<const char*, int>{"0", 96},
                                           std::pair<const char*, int>{"10001", 96}, std::pair<const char*, int>{"120", 120},
                                           std::pair<const char*, int>{"10000", 10000}));

TEST_F(WiredWheel, AListOnA400ToothGearMarksNothingBeyondTheGrid) {
  // A .gem on a 400-tooth gear (more than the 360 marks of the grid).
  CurrentDesign->gearTeeth = 400;
  const std::string gemPath = app->Temp("gear400.gem");
  ASSERT_EQ(CurrentDesign->WriteGem(gemPath.c_str(), WriterSettingsFromDesign(*CurrentDesign)), 0);
  CurrentDesign->gearTeeth = 96;
  app->View().OpenDesign(gemPath.c_str());
  ASSERT_EQ(CurrentDesign->gearTeeth, 400);
  EXPECT_EQ(Wheel().gearTeeth, 400);
  Wheel().ParseIndexList("399-12-99999999999");
  EXPECT_EQ(ArbitraryOutlineCalculator->indexes, (std::vector<int32_t>{399, 12}));
  EXPECT_STREQ(Wheel().listBox->text, "399-12");
  int marked = 0;
  for (uint8_t m : Grid().marks) marked += m;
  EXPECT_EQ(marked, 1);  // 12; 399 lies beyond the 360 marks
  EXPECT_EQ(PlaneTeeth().size(), 2u);
}

}  // namespace
