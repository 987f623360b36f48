#pragma once
// Where a frame's texts land: while a DrawnText lives, every line of text is
// drawn as the font draws it and its ink box (in virtual units, cut to the
// scissor box in force) is recorded, so that a test can tell whether texts
// overlap each other, run under a control or off the window. A GL context
// must be current.
#include <GL/gl.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GlTestContext.h"
#include "base/AppState.h"
#include "framework/Clock.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/UIDialog.h"

namespace wiredframe {

inline bool Overlap(const UIRect& a, const UIRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
inline bool Inside(const UIRect& inner, const UIRect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}
inline UIRect RectOf(const UIControl& c) { return {c.left, c.top, c.right, c.bottom}; }

inline std::string ToString(const UIRect& r) {
  std::ostringstream o;
  o << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
  return o.str();
}

// One line of text as drawn.
struct TextBox {
  UIRect box;
};
inline void PrintTo(const TextBox& t, std::ostream* o) { *o << "text at " << ToString(t.box); }

class DrawnText {
 public:
  DrawnText() {
    Lines().clear();
    BitmapFont::SetLineDrawer(Record);
  }
  ~DrawnText() { BitmapFont::SetLineDrawer(nullptr); }
  DrawnText(const DrawnText&) = delete;
  DrawnText& operator=(const DrawnText&) = delete;

  // The lines recorded so far, in the order drawn; lines wholly clipped away
  // are left out.
  const std::vector<TextBox>& Boxes() const { return Lines(); }

 private:
  static std::vector<TextBox>& Lines() {
    static std::vector<TextBox> lines;
    return lines;
  }

  static void Record(const BitmapFont& font, const float* xy, const float* st, int vertexCount) {
    // Drawn as the font draws it, so that the picture stays the user's.
    BitmapFont::DrawLineWithGL(font, xy, st, vertexCount);
    if (vertexCount <= 0) return;

    UIRect box{xy[0], xy[1], xy[0], xy[1]};
    for (int i = 1; i < vertexCount; ++i) {
      box.left = std::min(box.left, xy[2 * i]);
      box.right = std::max(box.right, xy[2 * i]);
      box.top = std::min(box.top, xy[2 * i + 1]);
      box.bottom = std::max(box.bottom, xy[2 * i + 1]);
    }
    if (glIsEnabled(GL_SCISSOR_TEST)) {
      GLint s[4];
      glGetIntegerv(GL_SCISSOR_BOX, s);
      // Pixels from the bottom left to virtual units from the top left.
      const float kx = 800.0f / float(WindowPixelWidth), ky = VirtualScreenHeight / float(WindowPixelHeight);
      const float h = float(WindowPixelHeight);
      box = {std::max(box.left, float(s[0]) * kx), std::max(box.top, (h - float(s[1] + s[3])) * ky),
             std::min(box.right, float(s[0] + s[2]) * kx), std::min(box.bottom, (h - float(s[1])) * ky)};
      if (box.left >= box.right || box.top >= box.bottom) return;
    }
    Lines().push_back({box});
  }
};

// The texts a control draws itself, as in the frame just drawn: the control
// drawn once more at a frame delta of 0, a dialog without the view beneath.
inline std::vector<TextBox> TextsOf(GlTestContext& context, UIControl& control) {
  FrameDelta = 0.0f;
  context.SetupUIState();
  auto* dialog = dynamic_cast<UIDialog*>(&control);
  UIControl* beneath = dialog ? dialog->previousRoot : nullptr;
  if (dialog) dialog->previousRoot = nullptr;
  std::vector<TextBox> boxes;
  {
    DrawnText texts;
    control.Draw();
    boxes = texts.Boxes();
  }
  if (dialog) dialog->previousRoot = beneath;
  return boxes;
}

// The texts whose boxes meet the rectangle.
inline std::vector<TextBox> TextsMeeting(const std::vector<TextBox>& texts, const UIRect& r) {
  std::vector<TextBox> out;
  for (const TextBox& t : texts)
    if (Overlap(t.box, r)) out.push_back(t);
  return out;
}

// Pairs of texts whose boxes come closer than gap units in both directions
// (a negative gap lets them overlap by that much).
inline std::vector<std::pair<TextBox, TextBox>> TextsCloserThan(const std::vector<TextBox>& texts, float gap) {
  std::vector<std::pair<TextBox, TextBox>> out;
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const UIRect& a = texts[i].box;
      const UIRect& b = texts[j].box;
      const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
      const float h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
      if (w > -gap && h > -gap) out.push_back({texts[i], texts[j]});
    }
  return out;
}

}  // namespace wiredframe
