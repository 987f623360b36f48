#pragma once
// A writer of animated GIF89a files from RGBA frames of one fixed size.
// Each frame gets its own colour table built by a median cut over the pixels
// that changed since the previous frame; entry 0 is transparent, and a pixel
// whose colour equals the one written there before is written as entry 0 so
// that the previous frame shows through. The LZW coder is our own: it writes
// a clear code before the end code, which giflib's encoder cannot.
// No global state: each writer belongs to the thread that uses it.

#include <cstdint>
#include <cstdio>
#include <vector>

struct AnimGifWriter {
  std::FILE* file = nullptr;       // null when not open
  std::vector<uint8_t> previous;   // w x h x 4: colour written and, in byte 3, its index
  uint32_t width = 0, height = 0;  // the size every frame must have
  uint8_t firstFrame = 0;
  bool writeFailed = false;        // a short write or a stream error since open
};

// A frame's colour table with its search tree. Inner nodes are 1 .. 2^d - 1,
// numbered as a binary heap; node 2^d + e is the leaf of entry e.
struct GifPaletteTree {
  int32_t bitDepth = 0;
  uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
  // By node 1 .. 2^d - 1 (index 0 unused), so 256 entries hold node 255.
  uint8_t splitComponent[256] = {};  // 0 red, 1 green, 2 blue
  uint8_t splitValue[256] = {};
};

// Opens path for binary writing and writes the file header, the logical
// screen, a two-entry global table and, for a delay other than 0, the loop
// extension (loop forever). False (writer closed) for a side of 0 or above
// 65535, a buffer that cannot be allocated, or a path that cannot be opened.
bool AnimGifOpen(AnimGifWriter& writer, const char* path, uint32_t width, uint32_t height, uint32_t delay);

// Adds one frame of width x height RGBA pixels (alpha is not read) shown for
// delay hundredths of a second, with a table of 2^bitDepth entries (1..8).
// False when the writer is not open or the size is not the one opened with.
bool AnimGifAddFrame(AnimGifWriter& writer, const uint8_t* image, uint32_t width, uint32_t height,
                     uint32_t delay, int32_t bitDepth = 8, bool dither = false);

// Writes the trailer and closes the file. False when not open or when any
// write since the open failed (the file is then not a valid GIF).
bool AnimGifClose(AnimGifWriter& writer);

// The steps of a frame, reachable for tests.
namespace anim_gif {
// Builds the table from the pixels of image that differ from previous (all
// of them when previous is null). The record is cleared first.
void BuildFramePalette(const uint8_t* previous, const uint8_t* image, uint32_t width, uint32_t height,
                       int32_t bitDepth, bool forDither, GifPaletteTree& palette);
// The nearest entry (1 .. 2^d - 1) by the sum of channel differences.
int32_t FindNearestPaletteEntry(const GifPaletteTree& palette, int32_t r, int32_t g, int32_t b);
// Writes into out (RGBA) each pixel's colour and, in byte 3, its index.
void MapToPalette(const uint8_t* previous, const uint8_t* image, uint8_t* out, uint32_t width,
                  uint32_t height, const GifPaletteTree& palette);
void DitherToPalette(const uint8_t* previous, const uint8_t* image, uint8_t* out, uint32_t width,
                     uint32_t height, const GifPaletteTree& palette);
// Writes the control extension, descriptor, local table and LZW data of an
// indexed frame (index in byte 3 of each pixel). False after a failed write.
bool WriteLzwFrame(std::FILE* file, const uint8_t* indexed, uint32_t left, uint32_t top, uint32_t width,
                   uint32_t height, uint32_t delay, const GifPaletteTree& palette);
}  // namespace anim_gif
