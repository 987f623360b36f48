#pragma once
// PNG decoding for the lighting models, over lodepng.

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes a PNG held in memory. With headerOnly only the signature and the
// IHDR chunk are read and width and height set; no pixels. Else pixels gets
// 8-bit RGBA rows (top row first) when toRgba is set, or the image's own
// unfiltered scanline bytes when not. Returns 0 on success, else an error
// code (48 no data, 27 too short, 28 no signature, 29 first chunk not IHDR,
// others from the decoder); on failure the pixels are not to be used, and
// width and height are 0 when the header could not be read. Chunk CRCs and
// the zlib checksum are not checked.
int32_t DecodePng(std::vector<uint8_t>& pixels, uint64_t& width, uint64_t& height,
                  const uint8_t* data, size_t size, bool headerOnly, bool toRgba);
