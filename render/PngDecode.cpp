#include "render/PngDecode.h"

#include <lodepng.h>

#include <cstdlib>
#include <cstring>

int32_t DecodePng(std::vector<uint8_t>& pixels, uint64_t& width, uint64_t& height,
                  const uint8_t* data, size_t size, bool headerOnly, bool toRgba) {
  width = 0;
  height = 0;
  if (data == nullptr || size == 0) return 48;
  if (size < 29) return 27;
  static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (std::memcmp(data, kSignature, 8) != 0) return 28;
  if (std::memcmp(data + 12, "IHDR", 4) != 0) return 29;

  LodePNGState state;
  lodepng_state_init(&state);
  // Damaged checksums are not a reason to refuse a picture.
  state.decoder.ignore_crc = 1;
  state.decoder.zlibsettings.ignore_adler32 = 1;
  unsigned w = 0, h = 0;
  unsigned error = lodepng_inspect(&w, &h, &state, data, size);
  if (error == 0) {
    width = w;
    height = h;
  }
  if (error != 0 || headerOnly) {
    lodepng_state_cleanup(&state);
    return static_cast<int32_t>(error);
  }
  if (toRgba) {
    state.info_raw.colortype = LCT_RGBA;
    state.info_raw.bitdepth = 8;
  } else {
    state.decoder.color_convert = 0;
  }
  unsigned char* out = nullptr;
  error = lodepng_decode(&out, &w, &h, &state, data, size);
  if (error == 0 && out != nullptr) {
    const size_t bytes = lodepng_get_raw_size(w, h, &state.info_raw);
    pixels.assign(out, out + bytes);
  }
  std::free(out);
  lodepng_state_cleanup(&state);
  return static_cast<int32_t>(error);
}
