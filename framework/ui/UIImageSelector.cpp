/*
 * Draws a selector as one frame of a vertical sprite strip, chosen by the state index, with an
 * optional icon and caption on top. The setters only store what Draw later reads. A press enlarges
 * the scale, and each Draw shrinks it again, so the pop runs only while the control is being
 * drawn.
 */
#include "framework/ui/UIImageSelector.h"

#include <cstring>

#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"

UIImageSelector::UIImageSelector(UIControl* parentControl, float x, float y, float w, float h,
                                 float borderW, float borderH)
    : UISelector(parentControl, x, y, w, h), borderWidth(borderW), borderHeight(borderH) {
  stateCount = 1;
}

void UIImageSelector::SetFrames(int count, float leftU, float topV, float rightU, float bottomV) {
  stateCount = count;
  frameLeftU = leftU;
  frameTopV = topV;
  frameRightU = rightU;
  // Height of one frame: 4 frames from 0 to 1 give 0.25, so state 2 shows 0.5 to 0.75. A count of
  // 0 gives step 0 instead of a division by zero.
  frameStep = count != 0 ? (bottomV - topV) / static_cast<float>(count) : 0.0f;
}

void UIImageSelector::SetColour(const float rgba[4]) { SetColour(rgba[0], rgba[1], rgba[2], rgba[3]); }

void UIImageSelector::SetColour(float r, float g, float b, float a) {
  tint[0] = r;
  tint[1] = g;
  tint[2] = b;
  tint[3] = a;
}

void UIImageSelector::SetTexture(uint32_t textureId) {
  texture = textureId;
  ownTexture = 1;
}

void UIImageSelector::SetIcon(float leftU, float topV, float rightU, float bottomV, float w,
                              float h, float dx, float dy) {
  hasIcon = 1;
  iconWindow[0] = leftU;
  iconWindow[1] = topV;
  iconWindow[2] = rightU;
  iconWindow[3] = bottomV;
  // A size of -1 takes the control's own. Size and centre are fixed here, so an icon does not
  // follow a control moved afterwards.
  iconHalfWidth = w == -1.0f ? halfWidth : w * 0.5f;
  iconHalfHeight = h == -1.0f ? halfHeight : h * 0.5f;
  iconCentreX = centreX + dx;
  iconCentreY = centreY + dy;
}

void UIImageSelector::SetCaption(const char* text) {
  if (!text) {
    caption[0] = '\0';
    return;
  }
  // Longer text is cut to leave room for the terminator.
  const size_t n = strnlen(text, kCaptionSize - 1);
  std::memcpy(caption, text, n);
  caption[n] = '\0';
}

void UIImageSelector::SetEnabled(int enabledFlag) {
  enabled = enabledFlag != 0 ? 1 : 0;
  // disabledAlpha is read only here; changing it later needs another call to show.
  alpha = enabled ? 1.0f : disabledAlpha;
}

bool UIImageSelector::OnPointerDown(int id, float x, float y) {
  if (!visible) return true;
  scale = pressScale;
  return UISelector::OnPointerDown(id, x, y);
}

void UIImageSelector::Draw() {
  if (!visible) return;
  UISelector::Draw();  // children and the long-press timer

  // Without its own texture the control draws from whatever is bound already.
  if (ownTexture) BindTexture(texture);

  const float hw = halfWidth * scale;
  const float hh = halfHeight * scale;
  const float t0 = frameTopV + static_cast<float>(stateIndex) * frameStep;
  const float t1 = t0 + frameStep;
  // Only -1 for both borders selects the plain stretched quad.
  if (borderWidth == -1.0f && borderHeight == -1.0f) {
    DrawTexturedQuad(centreX - hw, centreY - hh, centreX + hw, centreY + hh, frameLeftU, t0,
                     frameRightU, t1, tint[0], tint[1], tint[2], tint[3] * alpha);
  } else {
    DrawNinePatch(centreX - hw, centreY - hh, centreX + hw, centreY + hh, frameLeftU, t0,
                  frameRightU, t1, tint[0], tint[1], tint[2], tint[3] * alpha, borderWidth,
                  borderHeight);
  }

  if (hasIcon) {
    DrawTexturedQuad(iconCentreX - iconHalfWidth, iconCentreY - iconHalfHeight,
                     iconCentreX + iconHalfWidth, iconCentreY + iconHalfHeight, iconWindow[0],
                     iconWindow[1], iconWindow[2], iconWindow[3], iconColour[0], iconColour[1],
                     iconColour[2], iconColour[3] * alpha);
  }

  // Later drawing expects the shared atlas to be bound again.
  if (ownTexture) BindControlsAtlas();

  if (captionSize != 0.0f && UIFont) {
    UIFont->SetColourRGBA(captionColour[0], captionColour[1], captionColour[2],
                          captionColour[3] * alpha);
    // Size and half height scale together, so the caption grows about its middle; the offset stays
    // unscaled.
    const float y = centreY - 0.5f * captionSize * scale + captionOffsetY;
    const float size = captionSize * scale;
    if (captionAlignment == 1) {
      UIFont->DrawText(caption, 1, centreX + 0.05f * captionSize + captionOffsetX, y, size);
    } else {
      UIFont->DrawText(caption, captionAlignment, centreX - halfWidth, y, size);
    }
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }

  // The press pop shrinks by 0.9 per frame back to rest.
  drawnScale = scale;
  // From 1.2 the scale goes to 1.08, then 0.972, which is raised to 1.
  scale *= 0.9f;
  if (scale < 1.0f) scale = 1.0f;
}
