// The lighting-model decoder: any bytes decode or fail with a code, in every
// mode; a decoded image holds exactly the bytes its size calls for.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "render/PngDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> pixels;
  uint64_t width = 0, height = 0;
  DecodePng(pixels, width, height, data, size, true, true);
  if (DecodePng(pixels, width, height, data, size, false, true) == 0 && pixels.size() != width * height * 4) std::abort();
  DecodePng(pixels, width, height, data, size, false, false);
  return 0;
}
