/*
 * Places rows in one pass: each row is drawn first, then its height moves y for the next.
 */
#include "framework/ui/UIStackableControl.h"

float DrawStackedRows(UIStackableControl* const* rows, int count, float x, float y, float width) {
  if (!rows) return y;
  for (int i = 0; i < count; ++i) {
    UIStackableControl* row = rows[i];
    if (!row || !row->visible) continue;
    row->DrawRow(x, y, width);
    y += row->GetRowHeight();
  }
  return y;
}
