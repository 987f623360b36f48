#pragma once
// The two passive rows of property panels: a section title band
// (UIPropertyListHeader) and an empty gap (UIPropertyListSpacer). Both are
// built by their panel with no parent, take no pointer and notify nobody.
// Main thread only.

#include "framework/ui/UIStackableControl.h"

class UIPropertyListHeader : public UIStackableControl {
 public:
  static constexpr int kTitleSize = 32;  // 31 characters + NUL

  // The title is cut to 31 characters; null gives an empty title.
  explicit UIPropertyListHeader(const char* title);

  UIControl* HitTest(int, float, float) override { return nullptr; }
  float GetRowHeight() override;  // 2.5 label sizes
  // A band in theme colour 17 with the title in theme colour 18. Binds no
  // texture: the panel has bound the controls atlas.
  void DrawRow(float x, float y, float width) override;
  bool OwnStateMayChange() override { return false; }

  char title[kTitleSize] = {};
};

class UIPropertyListSpacer : public UIStackableControl {
 public:
  explicit UIPropertyListSpacer(float rowHeight) : UIStackableControl(nullptr), height(rowHeight) {}

  UIControl* HitTest(int, float, float) override { return nullptr; }
  float GetRowHeight() override { return height; }
  void DrawRow(float, float, float) override {}
  bool OwnStateMayChange() override { return false; }

  float height = 0.0f;
};
