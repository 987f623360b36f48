#include "app/ReturnCodes.h"

uint32_t PendingReturnCodes = 0;

void RaiseReturnCode(uint32_t bit) { PendingReturnCodes |= bit & ReturnCodes::All; }

uint32_t NextReturnCode() {
  const uint32_t pending = PendingReturnCodes & ReturnCodes::All;
  if (pending == 0) return 0;
  // The fixed order of the codes is the order of their bit values, lowest first.
  const uint32_t bit = pending & (~pending + 1u);
  PendingReturnCodes &= ~bit;
  return bit;
}
