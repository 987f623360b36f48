// GemCad .gem files: any bytes load or fail cleanly, for editing and for
// previews alike.

#include "model/GemDesign.h"
#include "tests/model/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzInputFile file;
  const char* path = file.Fill(data, size);
  if (path == nullptr) return 0;
  for (bool forEditing : {false, true}) {
    GemDesign design;
    design.ReadGem(path, forEditing);
  }
  return 0;
}
