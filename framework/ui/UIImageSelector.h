#pragma once
// The program's button: a UISelector drawn as a sprite of the controls atlas
// (one sprite frame per state, stacked vertically in the atlas), as a plain
// sprite or a nine-patch frame, tinted, with an optional caption, icon sprite
// and a texture of its own. Owners usually place, colour and caption it anew
// in their own Draw each frame. Deleted by its owner as this type.

#include <cstdint>

#include "framework/ui/UISelector.h"

class UIImageSelector : public UISelector {
 public:
  static constexpr int kCaptionSize = 64;  // 63 characters + NUL

  // Centre (x, y), size w x h; borderW / borderH are the nine-patch corner
  // size in atlas texels, -1 / -1 for a plain sprite.
  UIImageSelector(UIControl* parent, float x, float y, float w, float h, float borderW,
                  float borderH);

  // count states stacked from topV to bottomV between leftU and rightU.
  void SetFrames(int count, float leftU, float topV, float rightU, float bottomV);
  void SetColour(const float rgba[4]);
  void SetColour(float r, float g, float b, float a);
  // Draws from this GL texture instead of the controls atlas.
  void SetTexture(uint32_t texture);
  // The icon is placed at the button's centre now plus (dx, dy); w or h of
  // exactly -1 take the button's size. It does not follow later moves.
  void SetIcon(float leftU, float topV, float rightU, float bottomV, float w, float h, float dx,
               float dy);
  // Copies the text into the caption, cut to 63 characters; null clears it.
  void SetCaption(const char* text);

  bool OnPointerDown(int pointerId, float x, float y) override;
  void Draw() override;
  // The press pop shrinking back (also the frame after it drew its last
  // pop), and the selector's long press.
  bool OwnStateMayChange() override {
    return scale > 1.0f || drawnScale != scale || UISelector::OwnStateMayChange();
  }

  virtual void SetEnabled(int enabledFlag);

  char caption[kCaptionSize] = {};
  int32_t captionAlignment = 1;  // 0 left, 1 centred, 2 right
  uint32_t texture = 0;
  float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float captionColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float captionSize = 0.0f;  // 0: no caption is drawn
  float captionOffsetX = 0.0f, captionOffsetY = 0.0f;
  float pressScale = 1.0f;  // scale the button jumps to when pressed
  float scale = 1.0f;       // current drawing scale, shrinking back to 1 per frame
  float drawnScale = 1.0f;  // the scale the last frame drew with
  float borderWidth = -1.0f, borderHeight = -1.0f;
  float disabledAlpha = 1.0f;
  float alpha = 1.0f;
  // Sprite window of state 0 and the height of one state's sprite, in atlas
  // fractions; the default is the atlas's white patch, a flat rectangle.
  float frameLeftU = 0.0234375f, frameTopV = 0.046875f, frameRightU = 0.03515625f;
  float frameStep = 0.0234375f;
  float iconWindow[4] = {};  // left u, top v, right u, bottom v
  float iconCentreX = 0.0f, iconCentreY = 0.0f;
  float iconHalfWidth = 0.0f, iconHalfHeight = 0.0f;
  float iconColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  uint8_t hasIcon = 0;
  uint8_t ownTexture = 0;
};
