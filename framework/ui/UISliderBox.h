#pragma once
// The box of the sliders that keep their own geometry (UISlider,
// UIPrecisionSlider) instead of the UIControl rectangle: a centre and a size,
// with the halves kept alongside, and the grab area that their hit tests use.

struct UISliderBox {
  // Stores the box (centre, width w, height h) and its halves.
  void SetBox(float cx, float cy, float w, float h) {
    boxCentreX = cx;
    boxCentreY = cy;
    width = w;
    height = h;
    halfWidth = w * 0.5f;
    halfHeight = h * 0.5f;
  }
  // Strictly inside the box across, and along it reaching half a half-width
  // beyond each end (edges excluded).
  bool InGrabArea(float x, float y) const {
    const float reach = halfWidth * 0.5f;
    return x > boxCentreX - halfWidth && x < boxCentreX + halfWidth &&
           y > boxCentreY - halfHeight - reach && y < boxCentreY + halfHeight + reach;
  }

  float boxCentreX = 0.0f, boxCentreY = 0.0f, width = 0.0f, height = 0.0f;
  float halfWidth = 0.0f, halfHeight = 0.0f;
};
