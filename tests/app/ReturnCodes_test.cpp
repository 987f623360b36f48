/*
 * Tests the pending return codes, a global bit mask: raising sets a bit, and taking returns the
 * lowest one set and clears it. Both tests zero the mask first, because it outlives a test.
 */
#include "app/ReturnCodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> Drain() {
  std::vector<uint32_t> taken;
  while (uint32_t bit = NextReturnCode()) taken.push_back(bit);
  return taken;
}

TEST(ReturnCodes, OneBitPerFrameLowestFirstDuplicatesMerged) {
  using namespace ReturnCodes;
  PendingReturnCodes = 0;
  const struct {
    std::vector<uint32_t> raised;
    std::vector<uint32_t> taken;
  } cases[] = {
      {{}, {}},
      {{UpdateWindowTitle, OpenUserManual}, {OpenUserManual, UpdateWindowTitle}},
      {{ShowOpenPanel, ShowOpenPanel}, {ShowOpenPanel}},
      {{OpenUpdatePage, ShowExportPanel, ShowOpenPanel, Quit, UpdateWindowTitle, OpenPrintedPdf, OpenUserManual,
        OpenTutorials},
       {OpenTutorials, OpenUserManual, OpenPrintedPdf, UpdateWindowTitle, Quit, ShowOpenPanel, ShowExportPanel,
        OpenUpdatePage}},
      {{0x1, 0x40000000, Quit}, {Quit}},  // bits that are no return codes are never taken
  };
  for (const auto& c : cases) {
    for (uint32_t bit : c.raised) RaiseReturnCode(bit);
    EXPECT_EQ(Drain(), c.taken);
    // Checked apart from the taken codes: in the last case 0x1 and 0x40000000 are not handed out,
    // and they must not stay behind in the mask either.
    EXPECT_EQ(PendingReturnCodes, 0u);
    EXPECT_EQ(NextReturnCode(), 0u);
  }
}

// Order goes by bit value, not by age: UpdateWindowTitle is raised last yet overtakes
// ShowExportPanel, which was already waiting.
TEST(ReturnCodes, ARequestRaisedMeanwhileWaitsItsTurn) {
  using namespace ReturnCodes;
  PendingReturnCodes = 0;
  RaiseReturnCode(ShowExportPanel);
  RaiseReturnCode(OpenPrintedPdf);
  EXPECT_EQ(NextReturnCode(), OpenPrintedPdf);
  RaiseReturnCode(UpdateWindowTitle);  // raised by the next frame's draw
  EXPECT_EQ(NextReturnCode(), UpdateWindowTitle);
  EXPECT_EQ(NextReturnCode(), ShowExportPanel);
  EXPECT_EQ(NextReturnCode(), 0u);
}

}  // namespace
