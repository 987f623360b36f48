#pragma once
// The controls atlas "controls": a 512 x 256 RGBA texture holding every button
// sprite, icon, frame, colour strip and the white patch that plain fills sample.
//
// This file is the one table of its windows. The resource generator
// (tools/resgen) paints each sprite into its box, the toolkit and the panels
// take their texture windows from here, and the tests check that the table
// holds together (windows inside their sprite, sprites apart).
//
// Texel coordinates run x across from the left and y down from the top of the
// image, which is also texture t = y / 256 (the TGA file stores rows bottom-up
// and the decoder turns them top-first). Sprites are white shapes with alpha
// coverage, tinted by the quad colour.

#include <cstddef>

namespace ControlsAtlas {

inline constexpr int kWidth = 512;
inline constexpr int kHeight = 256;

// A texture window in fractions of the atlas, as DrawTexturedQuad takes it.
struct Window {
  float s0, t0, s1, t1;
};

// A box of texels; x1 and y1 are exclusive edges (a 64-texel sprite at 448 spans 448 to 512).
struct TexelBox {
  float x0, y0, x1, y1;
};

constexpr Window ToWindow(TexelBox b) {
  return {b.x0 / kWidth, b.y0 / kHeight, b.x1 / kWidth, b.y1 / kHeight};
}

// ---------------------------------------------------------------------------
// Sprites: the boxes the generator paints. No two overlap.
// ---------------------------------------------------------------------------
enum Sprite : int {
  WhitePatch,       // opaque white square; plain fills and the mesh's fixed texel
  CheckMark,        // check mark; the same window is also taken as a 9 x 9 nine-patch
  SaveIcon,         // save-material button (floppy disk)
  HomeIcon,         // browsers' "[home]" (house)
  MaximiseIcon,     // panels' maximise button (four corner brackets)
  Glow,             // render glare: soft round glow with a four-ray sparkle
  ParentIcon,       // browsers' "[parent]" (arrow up out of a corner)
  DropDownArrow,    // drop-down arrow; the index wheel's mode image is this inset by one texel
  CloseCross,       // dialog close button, spare close buttons, browser close
  GearIcon,         // index wheel's gear box
  BrowserFolder,    // folder icon of the design and DataVue browsers
  PauseIcon,        // animation pause
  FileIcon,         // folder browser: file row
  FolderIcon,       // folder browser: folder row
  PlayArrow,        // play, slide-latch arrows, cutting assistant step arrows
  TierEditIcon,     // tier list actions, one icon per button, in button order
  TierMoveUpIcon,
  TierMoveDownIcon,
  TierShowHideIcon,
  TierDeleteIcon,
  TierPreformIcon,
  TierFrostedIcon,
  HueStrip,         // hues 0 to 360 at full saturation and value, left to right
  SaturationStrip,  // opaque white fading to transparent
  RampStrip,        // black to white
  ClarityStrip,     // clarity bar: cloudy (opaque, speckled) on the left to clear on the right
  kSpriteCount
};

struct SpriteBox {
  const char* name;
  TexelBox box;
};

// Strips run the full width; their rows are exactly the windows the colour
// controls and the clarity row sample, and the generator paints one more row
// above and below so linear filtering never picks up a neighbour.
inline constexpr SpriteBox kSprites[kSpriteCount] = {
    {"white patch", {0, 0, 32, 32}},
    {"check mark", {32, 0, 64, 32}},
    {"save icon", {0, 32, 32, 64}},
    {"home icon", {32, 32, 64, 64}},
    {"maximise icon", {64, 0, 128, 64}},
    {"glow", {128, 0, 256, 128}},
    {"parent icon", {256, 0, 320, 64}},
    {"drop-down arrow", {320, 0, 384, 64}},
    {"close cross", {448, 0, 512, 64}},
    {"gear", {0, 64, 128, 192}},
    {"browser folder", {320, 64, 384, 128}},
    {"pause", {384, 64, 448, 128}},
    {"file", {256, 128, 320, 192}},
    {"folder", {320, 128, 384, 192}},
    {"play arrow", {448, 128, 512, 192}},
    {"tier edit", {128, 128, 160, 160}},
    {"tier move up", {160, 128, 192, 160}},
    {"tier move down", {192, 128, 224, 160}},
    {"tier show/hide", {224, 128, 256, 160}},
    {"tier delete", {128, 160, 160, 192}},
    {"tier preform", {160, 160, 192, 192}},
    {"tier frosted", {192, 160, 224, 192}},
    {"hue strip", {0, 194, 512, 205}},
    {"saturation strip", {0, 210, 512, 221}},
    {"ramp strip", {0, 226, 512, 237}},
    {"clarity strip", {0, 242, 512, 253}},
};

// ---------------------------------------------------------------------------
// Every window that the program samples, with the sprite it falls in.
// Equal or nested windows share one sprite.
//
// Two windows clash with a sprite they are not part of; the classes that use
// them (the list control and list dialog, and the tabbed view) are constructed
// by nothing in the program, so the sprites keep their pictures:
//  - the list control's scroll track (78..82 x 48..52) lies inside the
//    maximise icon; the icon's lower-left bracket is painted solid there, so a
//    track drawn from it comes out as a flat fill of its tint;
//  - the tabbed view's strip texel (32..33 on row 48) lies on the home icon's
//    left edge, which is transparent margin, and its current-tab texel
//    (32..33 on row 2) on the check mark's transparent margin: both draw
//    nothing visible.
// The list dialog's line icon window (1.625, 1.75)..(1.75, 2.0) lies outside
// the atlas; clamping to the edge samples the bottom-right texel, which is
// transparent, so the icon draws nothing.
// ---------------------------------------------------------------------------
struct NamedWindow {
  const char* use;
  TexelBox box;
  Sprite sprite;
  bool clash;  // lies in a sprite that is not its own (see above)
};

inline constexpr NamedWindow kWindows[] = {
    {"plain fill (white patch)", {12, 12, 18, 18}, WhitePatch, false},
    {"design mesh fixed texel", {15, 15, 15, 15}, WhitePatch, false},
    {"check mark", {32.5f, 0, 64, 32}, CheckMark, false},
    {"nine-patch frame (list dialog button, list thumb)", {32, 0, 64, 32}, CheckMark, false},
    {"current tab texel", {32, 2, 33, 2}, CheckMark, false},
    {"save-material button", {0, 32, 32, 64}, SaveIcon, false},
    {"home icon", {32, 32, 64, 64}, HomeIcon, false},
    {"tab strip texel", {32, 48, 33, 48}, HomeIcon, true},
    {"maximise button", {64, 0, 128, 64}, MaximiseIcon, false},
    {"list scroll track", {78, 48, 82, 52}, MaximiseIcon, true},
    {"render glare", {129, 1, 255, 127}, Glow, false},
    {"parent icon", {256, 0, 320, 64}, ParentIcon, false},
    {"drop-down arrow", {320, 0, 384, 64}, DropDownArrow, false},
    {"index wheel mode image", {321, 1, 383, 63}, DropDownArrow, false},
    {"close cross", {448, 0, 512, 64}, CloseCross, false},
    {"index wheel gear", {1, 65, 127, 191}, GearIcon, false},
    {"browser folder icon", {320, 64, 384, 128}, BrowserFolder, false},
    {"pause icon", {384, 64, 448, 128}, PauseIcon, false},
    {"folder browser file icon", {256, 128, 320, 192}, FileIcon, false},
    {"folder browser folder icon", {320, 128, 384, 192}, FolderIcon, false},
    {"play icon, slide latch arrows", {448, 128, 512, 192}, PlayArrow, false},
    {"cutting assistant arrow", {448, 129, 512, 191}, PlayArrow, false},
    {"tier action: edit", {128, 128, 160, 160}, TierEditIcon, false},
    {"tier action: move up", {160, 128, 192, 160}, TierMoveUpIcon, false},
    {"tier action: move down", {192, 128, 224, 160}, TierMoveDownIcon, false},
    {"tier action: show/hide", {224, 128, 256, 160}, TierShowHideIcon, false},
    {"tier action: delete", {128, 160, 160, 192}, TierDeleteIcon, false},
    {"tier action: preform", {160, 160, 192, 192}, TierPreformIcon, false},
    {"tier action: frosted", {192, 160, 224, 192}, TierFrostedIcon, false},
    {"hue strip", {0, 194, 512, 205}, HueStrip, false},
    {"saturation strip", {0, 210, 512, 221}, SaturationStrip, false},
    {"ramp strip", {0, 226, 512, 237}, RampStrip, false},
    {"clarity bar strip", {0, 242, 512, 253}, ClarityStrip, false},
};
inline constexpr size_t kWindowCount = sizeof(kWindows) / sizeof(kWindows[0]);

// The window of a whole sprite.
constexpr Window SpriteWindow(Sprite s) { return ToWindow(kSprites[s].box); }

// The white patch window that plain fills use.
inline constexpr Window kWhitePatch = ToWindow(TexelBox{12, 12, 18, 18});

// The seven tier-action icons in button order (Edit Tier .. Frosted).
inline constexpr Sprite kTierActionIcons[7] = {TierEditIcon,     TierMoveUpIcon, TierMoveDownIcon,
                                               TierShowHideIcon, TierDeleteIcon, TierPreformIcon,
                                               TierFrostedIcon};

}  // namespace ControlsAtlas
