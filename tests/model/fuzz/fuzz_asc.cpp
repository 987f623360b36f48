// GemCad .asc texts: any bytes load or fail cleanly, read from memory as the
// DataVue browser does.

#include <climits>

#include "model/GemDesign.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT_MAX) return 0;
  for (bool forEditing : {false, true}) {
    GemDesign design;
    design.ReadAscFromMemory(data, static_cast<int>(size), forEditing);
  }
  return 0;
}
