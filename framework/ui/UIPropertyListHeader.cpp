/*
 * Paints a section title on a full-width band whose height follows the label text size, so the row
 * grows with the font.
 */
#include "framework/ui/UIPropertyListHeader.h"

#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UITextEditing.h"

UIPropertyListHeader::UIPropertyListHeader(const char* titleText) : UIStackableControl(nullptr) {
  CopyCut(title, kTitleSize, titleText);
}

float UIPropertyListHeader::GetRowHeight() { return 2.5f * UIMetrics[MetricLabelText]; }

void UIPropertyListHeader::DrawRow(float x, float y, float width) {
  const float h = GetRowHeight();
  const float L = UIMetrics[MetricLabelText];
  DrawPlainFill(x, y, x + width, y + h, ThemeColours[ColourBand]);
  if (!UIFont) return;
  UIFont->SetColour(ThemeColours[ColourLabelText]);
  // Half the band height less half the text size centres the title vertically; the extra 1 moves
  // it slightly down.
  UIFont->DrawText(title, 0, x + 5.0f, y + 0.5f * h - 0.5f * L + 1.0f, L);
  UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
}
