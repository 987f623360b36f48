#pragma once
// The flag word through which the core asks the platform shell for platform
// actions. The core raises bits; the shell takes one bit per frame, lowest
// bit first, and performs it. Main thread only.

#include <cstdint>

namespace ReturnCodes {
inline constexpr uint32_t OpenTutorials = 0x10;           // open the tutorials page (OpenUrl)
inline constexpr uint32_t OpenUserManual = 0x80;          // OpenUserManual
inline constexpr uint32_t OpenPrintedPdf = 0x100;         // OpenPrintedPdf
inline constexpr uint32_t UpdateWindowTitle = 0x200;      // retitle the window (GetWindowTitle)
inline constexpr uint32_t Quit = 0x2000000;               // clear unsaved changes, terminate
inline constexpr uint32_t ShowOpenPanel = 0x8000000;      // the native open panel
inline constexpr uint32_t ShowExportPanel = 0x10000000;   // the native export panel
inline constexpr uint32_t OpenUpdatePage = 0x20000000;    // open the update page (OpenUrl)
inline constexpr uint32_t All = OpenTutorials | OpenUserManual | OpenPrintedPdf | UpdateWindowTitle |
                                Quit | ShowOpenPanel | ShowExportPanel | OpenUpdatePage;
}  // namespace ReturnCodes

// The pending requests: a set bit was raised and not yet taken. 0 at start.
extern uint32_t PendingReturnCodes;

// ORs the bit into the word; raising a pending bit again has no further
// effect. Bits that are not return codes are ignored.
void RaiseReturnCode(uint32_t bit);
// Takes the lowest pending bit and clears it; 0 when none is pending.
uint32_t NextReturnCode();
