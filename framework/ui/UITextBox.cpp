/*
 * Keeps a rectangle, a bounded copy of the text and two colours, and turns them into one fill and
 * one line of text when drawn.
 */
#include "framework/ui/UITextBox.h"

#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/UITextEditing.h"

void UITextBox::SetRect(float cx, float cy, float width, float height) {
  SetBounds(cx - width * 0.5f, cy - height * 0.5f, cx + width * 0.5f, cy + height * 0.5f);
  centreX = cx;
  centreY = cy;
}

void UITextBox::SetText(const char* newText, int align) {
  alignment = align;
  CopyCut(text, kTextSize, newText);
}

void UITextBox::SetBackgroundColour(float r, float g, float b, float a) {
  backgroundColour[0] = r;
  backgroundColour[1] = g;
  backgroundColour[2] = b;
  backgroundColour[3] = a;
}

void UITextBox::SetTextColour(float r, float g, float b, float a) {
  textColour[0] = r;
  textColour[1] = g;
  textColour[2] = b;
  textColour[3] = a;
}

void UITextBox::Draw() {
  DrawPlainFill(left, top, right, bottom, backgroundColour);
  if (!UIFont) return;
  UIFont->SetColour(textColour);
  // Left-aligned text is inset by half its size, so size 12 starts 6 units in.
  const float x = alignment == 1 ? (left + right) * 0.5f : left + textSize * 0.5f;
  const float y = (top + bottom) * 0.5f - textSize * 0.5f;
  UIFont->DrawText(text, alignment, x, y, textSize);
  // The font object is shared and keeps its colour, so black is put back for the next user.
  UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
}
