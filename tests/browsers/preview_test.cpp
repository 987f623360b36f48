// The preview of a browser row: outline segments of the up-facing facets
// and the figures of its caption.

#include <gtest/gtest.h>

#include <cstring>

#include "browsers/DesignPreview.h"
#include "tests/browsers/BrowsersTestSupport.h"

namespace {

TEST(DesignPreview, OctagonalTableAloneGivesEightSegments) {
  GemDesign d;
  browsertest::MakeOctagon(d);
  DesignPreview p;
  char title[kPreviewTitleSize];
  BuildDesignPreview(d, p, title);
  EXPECT_EQ(p.segmentCount, 8);
  ASSERT_EQ(p.outline.size(), 32u);
  EXPECT_STREQ(title, "Octagon");
  EXPECT_EQ(p.gearTeeth, 96);
  EXPECT_EQ(p.facetCount, 10);  // table, eight girdle facets, culet
  // Each segment starts where the one before it ended, and the loop closes.
  for (int s = 0; s < 8; ++s) {
    const int next = (s + 1) % 8;
    EXPECT_FLOAT_EQ(p.outline[4 * s + 2], p.outline[4 * next]);
    EXPECT_FLOAT_EQ(p.outline[4 * s + 3], p.outline[4 * next + 1]);
  }
}

TEST(DesignPreview, HiddenTiersCountAndNothingFacingUpGivesNoPreview) {
  GemDesign d;
  browsertest::MakeRound(d, 8, "Round");
  DesignPreview all;
  BuildDesignPreview(d, all, nullptr);
  ASSERT_GT(all.segmentCount, 8);
  for (Tier& t : d.tiers) t.visible = 0;  // hidden tiers still draw and count
  DesignPreview hidden;
  BuildDesignPreview(d, hidden, nullptr);
  EXPECT_EQ(hidden.segmentCount, all.segmentCount);
  EXPECT_EQ(hidden.facetCount, all.facetCount);

  for (Tier& t : d.tiers)
    for (Facet& f : t.facets)
      if (f.normal.z > 0) f.normal.z = -f.normal.z;
  DesignPreview none;
  BuildDesignPreview(d, none, nullptr);
  EXPECT_EQ(none.segmentCount, 0);
  EXPECT_TRUE(none.outline.empty());
}

TEST(DesignPreview, Caption) {
  DesignPreview p;
  p.lengthRatio = 1.25f;
  p.facetCount = 57;
  p.gearTeeth = 96;
  p.refractiveIndex = 1.54f;  // stored as 1.5399999...
  char caption[96];
  FormatPreviewCaption(p, caption, sizeof caption);
  EXPECT_STREQ(caption, "L/W = 1.250  |  57 facets  |  96 index  |  R.I. = 1.54");
}

TEST(DesignPreview, TitleIsCutTo127Characters) {
  GemDesign d;
  browsertest::MakeOctagon(d);
  std::memset(d.info.title, 'T', 200);
  d.info.title[200] = '\0';
  DesignPreview p;
  char title[kPreviewTitleSize];
  BuildDesignPreview(d, p, title);
  EXPECT_EQ(std::strlen(title), 127u);
}

}  // namespace
