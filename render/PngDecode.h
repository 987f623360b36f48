#pragma once
// PNG decoding for the lighting models. The header and the chunk list are
// read here (so every failure has its own code); lodepng inflates and
// unfilters the image data; the conversion to RGBA (palette, transparency,
// index checks) is done here again.

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes a PNG held in memory. With headerOnly only the signature and the
// IHDR chunk are read and width and height set; no pixels. Else pixels gets
// 8-bit RGBA rows (top row first) when toRgba is set, or the image's own
// unfiltered, deinterlaced scanline bytes when not (rows packed without
// padding bits, as lodepng gives them). Returns 0 on success, else:
//   48 no data, 27 fewer than 29 bytes, 28 no signature, 29 first chunk not
//   IHDR or not 13 bytes long, 31 colour type, 37 bit depth, 32 compression, 33 filter, 34
//   interlace method; 30 input ends before a chunk header, 63 chunk length
//   2^31 or more, 35 chunk past the end, 38 palette above 256 entries, 39 to
//   42 bad tRNS, 69 unknown critical chunk; 53 zlib data under 2 bytes, 24
//   to 26 bad zlib header; 36 bad filter type; 46 / 47 palette index beyond
//   the palette (8-bit / fewer bits); 92 an image above 256 MB; other codes
//   from lodepng for corrupt deflate data.
// On failure the pixels are not to be used; width and height are 0 when the
// header could not be read. Chunk CRCs and the zlib checksum are not checked
// and ancillary chunks are skipped unread.
int32_t DecodePng(std::vector<uint8_t>& pixels, uint64_t& width, uint64_t& height,
                  const uint8_t* data, size_t size, bool headerOnly, bool toRgba);
