/*
 * Writes an animated GIF frame by frame, giving each frame a palette of its own. AnimGifOpen
 * starts the file, AnimGifAddFrame appends to it, and AnimGifClose ends it and reports earlier
 * write failures. For a frame, BuildFramePalette sorts the pixels into a tree of colours,
 * MapToPalette or DitherToPalette turns them into palette entries, and WriteLzwFrame compresses
 * those entries. writer.previous keeps the last output, colour in three bytes and entry in the
 * fourth; a pixel unchanged from it takes entry 0, which is transparent, so the earlier picture
 * shows through.
 */
#include "render/AnimGifWriter.h"

#include <cstring>
#include <new>
#include <utility>

namespace anim_gif {
namespace {

int32_t MaxInt(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t MinInt(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t AbsInt(int32_t a) { return a < 0 ? -a : a; }

// Swaps whole 4-byte pixels: the scratch copy's fourth byte is never read.
void SwapPixelColours(uint8_t* pixels, uint64_t a, uint64_t b) {
  uint32_t x, y;
  std::memcpy(&x, pixels + a * 4, 4);
  std::memcpy(&y, pixels + b * 4, 4);
  std::memcpy(pixels + a * 4, &y, 4);
  std::memcpy(pixels + b * 4, &x, 4);
}

// Pixels below the pivot's value go left; equal values alternate sides so that
// long runs of one value do not all fall on one side.
uint64_t PartitionPixelsAround(uint8_t* pixels, uint64_t left, uint64_t right, int component, uint64_t pivot) {
  // Works on the half-open range left to right and parks the pivot at its end so that the loop
  // cannot move it. The returned index is the pivot's final place: nothing before it is greater,
  // nothing after it smaller.
  const uint8_t v = pixels[pivot * 4 + component];
  SwapPixelColours(pixels, pivot, right - 1);
  uint64_t store = left;
  bool toggle = false;
  for (uint64_t i = left; i + 1 < right; ++i) {
    const uint8_t x = pixels[i * 4 + component];
    if (x < v) {
      SwapPixelColours(pixels, i, store++);
    } else if (x == v) {
      if (toggle) SwapPixelColours(pixels, i, store++);
      toggle = !toggle;
    }
  }
  SwapPixelColours(pixels, store, right - 1);
  return store;
}

// Narrows the range to the side that holds needed until that pixel has the value it would have in
// sorted order. The rest stays only partly ordered, which is enough to cut the pixels in two.
void SelectMedianPixel(uint8_t* pixels, uint64_t left, uint64_t right, int component, uint64_t needed) {
  while (left + 1 < right) {
    const uint64_t p = PartitionPixelsAround(pixels, left, right, component, left + (right - left) / 2);
    if (p > needed) right = p;
    else if (p < needed) left = p + 1;
    else break;
  }
}

// Fills entries first to last - 1 from n pixels. Nodes are numbered as a heap with children 2 *
// node and 2 * node + 1, so FindNearest can read entry e from node 2^bitDepth + e. With bitDepth 2
// the root covers entries 1 to 3 and splits at 2: node 2 gets entry 1, node 3 gets 2 and 3 as its
// leaves 6 and 7.
void SplitPaletteRange(uint8_t* pixels, uint64_t n, int32_t first, int32_t last, int32_t split, int32_t distance,
                       int32_t node, bool forDither, GifPaletteTree& palette) {
  if (n == 0 || last <= first) return;
  if (last == first + 1) {
    const int32_t top = (1 << palette.bitDepth) - 1;
    // Averages lie inside the range of the pixels, and dithering can only mix colours that the
    // palette holds. The first entry therefore takes the lowest value of each channel and the last
    // the highest.
    if (forDither && (first == 1 || first == top)) {
      int32_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
      for (uint64_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) {
          lo[c] = MinInt(lo[c], pixels[i * 4 + c]);
          hi[c] = MaxInt(hi[c], pixels[i * 4 + c]);
        }
      const int32_t* pick = first == 1 ? lo : hi;
      palette.red[first] = uint8_t(pick[0]);
      palette.green[first] = uint8_t(pick[1]);
      palette.blue[first] = uint8_t(pick[2]);
      return;
    }
    uint64_t sum[3] = {0, 0, 0};
    for (uint64_t i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c) sum[c] += pixels[i * 4 + c];
    palette.red[first] = uint8_t((sum[0] + n / 2) / n);
    palette.green[first] = uint8_t((sum[1] + n / 2) / n);
    palette.blue[first] = uint8_t((sum[2] + n / 2) / n);
    return;
  }
  int32_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (uint64_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) {
      lo[c] = MinInt(lo[c], pixels[i * 4 + c]);
      hi[c] = MaxInt(hi[c], pixels[i * 4 + c]);
    }
  const int32_t rRange = hi[0] - lo[0], gRange = hi[1] - lo[1], bRange = hi[2] - lo[2];
  int component = 1;
  if (rRange > gRange && rRange > bRange) component = 0;
  else if (bRange > gRange) component = 2;

  // Pixels are shared out in proportion to the entries on each side. At bitDepth 8 the root has
  // 127 of 255 entries on the left, so of 1000 pixels 498 go there. split is below last, so a is a
  // valid index.
  const uint64_t a = n * uint64_t(split - first) / uint64_t(last - first);
  SelectMedianPixel(pixels, 0, n, component, a);
  palette.splitComponent[node] = uint8_t(component);
  palette.splitValue[node] = pixels[a * 4 + component];

  SplitPaletteRange(pixels, a, first, split, split - distance, distance / 2, 2 * node, forDither, palette);
  SplitPaletteRange(pixels + a * 4, n - a, split, last, split + distance, distance / 2, 2 * node + 1, forDither,
                    palette);
}

// Searches the tree by the sum of the channel differences and improves bestEntry and bestDiff in
// place, so the caller must set bestDiff above any real difference.
void FindNearest(const GifPaletteTree& palette, int32_t r, int32_t g, int32_t b, int32_t& bestEntry,
                 int32_t& bestDiff, int32_t node) {
  const int32_t leaves = 1 << palette.bitDepth;
  if (node >= leaves) {
    const int32_t entry = node - leaves;
    if (entry == 0) return;
    const int32_t diff =
        AbsInt(r - palette.red[entry]) + AbsInt(g - palette.green[entry]) + AbsInt(b - palette.blue[entry]);
    if (diff < bestDiff) {
      bestEntry = entry;
      bestDiff = diff;
    }
    return;
  }
  const int32_t channel[3] = {r, g, b};
  const int32_t c = channel[palette.splitComponent[node]];
  const int32_t s = palette.splitValue[node];
  if (s > c) {
    FindNearest(palette, r, g, b, bestEntry, bestDiff, 2 * node);
    // Colours on the far side differ by at least s - c in this channel alone. With s = 100, c = 90
    // and a best difference of 8 that side cannot win and is skipped.
    if (bestDiff > s - c) FindNearest(palette, r, g, b, bestEntry, bestDiff, 2 * node + 1);
  } else {
    FindNearest(palette, r, g, b, bestEntry, bestDiff, 2 * node + 1);
    if (bestDiff > c - s) FindNearest(palette, r, g, b, bestEntry, bestDiff, 2 * node);
  }
}

bool SameColour(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// LZW codes packed least significant bit first into sub-blocks of 255 bytes.
struct CodeStream {
  std::FILE* file = nullptr;
  uint64_t bits = 0;   // pending bits, low first
  int32_t count = 0;   // how many pending
  uint8_t block[255] = {};
  int32_t blockSize = 0;
  bool failed = false;

  void FlushCodeBlock() {
    // A length of 0 would end the image data, so an empty block is not written here.
    if (blockSize == 0) return;
    const uint8_t length = uint8_t(blockSize);
    if (std::fwrite(&length, 1, 1, file) != 1 || std::fwrite(block, 1, size_t(blockSize), file) != size_t(blockSize))
      failed = true;
    blockSize = 0;
  }
  void AppendByte(uint8_t byte) {
    block[blockSize++] = byte;
    if (blockSize == 255) FlushCodeBlock();
  }
  void AppendLzwCode(uint32_t code, int32_t size) {
    bits |= uint64_t(code) << count;
    count += size;
    while (count >= 8) {
      AppendByte(uint8_t(bits));
      bits >>= 8;
      count -= 8;
    }
  }
  // Fills the last byte up with 0 bits, writes what remains and the 0 byte.
  void Finish() {
    if (count > 0) AppendByte(uint8_t(bits));
    bits = 0;
    count = 0;
    FlushCodeBlock();
    const uint8_t zero = 0;
    if (std::fwrite(&zero, 1, 1, file) != 1) failed = true;
  }
};

bool WriteBytes(std::FILE* file, const uint8_t* bytes, size_t size) {
  return std::fwrite(bytes, 1, size, file) == size;
}

bool WriteFramePalette(std::FILE* file, const GifPaletteTree& palette) {
  const int32_t entries = 1 << palette.bitDepth;
  std::vector<uint8_t> table(size_t(entries) * 3, 0);
  for (int32_t e = 1; e < entries; ++e) {
    table[size_t(e) * 3] = palette.red[e];
    table[size_t(e) * 3 + 1] = palette.green[e];
    table[size_t(e) * 3 + 2] = palette.blue[e];
  }
  return WriteBytes(file, table.data(), table.size());
}

}  // namespace

void BuildFramePalette(const uint8_t* previous, const uint8_t* image, uint32_t width, uint32_t height,
                       int32_t bitDepth, bool forDither, GifPaletteTree& palette) {
  palette = GifPaletteTree{};
  palette.bitDepth = bitDepth;
  uint64_t n = uint64_t(width) * height;
  std::vector<uint8_t> scratch(image, image + n * 4);
  // Unchanged pixels will be transparent, so they take no share of the palette. If none changed, n
  // is 0 and the split returns at once.
  if (previous) {
    uint64_t kept = 0;
    for (uint64_t i = 0; i < n; ++i) {
      if (SameColour(&previous[i * 4], &image[i * 4])) continue;
      std::memcpy(&scratch[kept * 4], &image[i * 4], 4);
      ++kept;
    }
    n = kept;
  }
  const int32_t leaves = 1 << bitDepth;
  SplitPaletteRange(scratch.data(), n, 1, leaves, leaves / 2, leaves / 4, 1, forDither, palette);
  // The leftmost pair of leaves separates the transparent entry 0 from entry 1.
  palette.splitComponent[leaves / 2] = 0;
  palette.splitValue[leaves / 2] = 0;
  palette.red[0] = palette.green[0] = palette.blue[0] = 0;
}

int32_t FindNearestPaletteEntry(const GifPaletteTree& palette, int32_t r, int32_t g, int32_t b) {
  int32_t best = 1, diff = 1000000;
  FindNearest(palette, r, g, b, best, diff, 1);
  return best;
}

void MapToPalette(const uint8_t* previous, const uint8_t* image, uint8_t* out, uint32_t width, uint32_t height,
                  const GifPaletteTree& palette) {
  const uint64_t n = uint64_t(width) * height;
  uint8_t last[3] = {};
  bool haveLast = false;
  int32_t lastEntry = 1;
  for (uint64_t i = 0; i < n; ++i) {
    const uint8_t* px = &image[i * 4];
    uint8_t* o = &out[i * 4];
    if (previous && SameColour(&previous[i * 4], px)) {
      // AnimGifAddFrame passes the same buffer as previous and out, so each pixel must be read
      // before it is written.
      o[0] = previous[i * 4];
      o[1] = previous[i * 4 + 1];
      o[2] = previous[i * 4 + 2];
      o[3] = 0;
      continue;
    }
    // Runs of one colour (a plain background) search once.
    if (!haveLast || !SameColour(last, px)) {
      lastEntry = FindNearestPaletteEntry(palette, px[0], px[1], px[2]);
      std::memcpy(last, px, 3);
      haveLast = true;
    }
    const int32_t e = lastEntry;
    o[0] = palette.red[e];
    o[1] = palette.green[e];
    o[2] = palette.blue[e];
    o[3] = uint8_t(e);
  }
}

void DitherToPalette(const uint8_t* previous, const uint8_t* image, uint8_t* out, uint32_t width, uint32_t height,
                     const GifPaletteTree& palette) {
  const uint64_t n = uint64_t(width) * height;
  std::vector<int32_t> work(n * 4);
  for (uint64_t i = 0; i < n * 4; ++i) work[i] = int32_t(image[i]) * 256;
  const uint64_t w = width;
  for (uint64_t i = 0; i < n; ++i) {
    int32_t* v = &work[i * 4];
    // work holds channels times 256, so adding 127 rounds: 10 * 256 + 129 gives 11, 10 * 256 + 128
    // still gives 10.
    const int32_t wanted[3] = {(v[0] + 127) / 256, (v[1] + 127) / 256, (v[2] + 127) / 256};
    if (previous && previous[i * 4] == wanted[0] && previous[i * 4 + 1] == wanted[1] &&
        previous[i * 4 + 2] == wanted[2]) {
      v[0] = wanted[0];
      v[1] = wanted[1];
      v[2] = wanted[2];
      v[3] = 0;
      continue;
    }
    int32_t best = 0, diff = 1000000;
    FindNearest(palette, wanted[0], wanted[1], wanted[2], best, diff, 1);
    const int32_t e[3] = {v[0] - 256 * palette.red[best], v[1] - 256 * palette.green[best],
                          v[2] - 256 * palette.blue[best]};
    v[0] = palette.red[best];
    v[1] = palette.green[best];
    v[2] = palette.blue[best];
    v[3] = best;
    const struct {
      uint64_t offset;
      int32_t share;
    } spread[4] = {{1, 7}, {w - 1, 3}, {w, 5}, {w + 1, 1}};
    for (const auto& s : spread) {
      const uint64_t j = i + s.offset;
      if (j >= n) continue;
      for (int c = 0; c < 3; ++c) {
        int32_t& t = work[j * 4 + c];
        // The share is limited so that t never drops below 0: with t = 100 and a share of -300 it
        // adds -100.
        t += MaxInt(-t, e[c] * s.share / 16);
      }
    }
  }
  for (uint64_t i = 0; i < n * 4; ++i) out[i] = uint8_t(work[i]);
}

bool WriteLzwFrame(std::FILE* file, const uint8_t* indexed, uint32_t left, uint32_t top, uint32_t width,
                   uint32_t height, uint32_t delay, const GifPaletteTree& palette) {
  const int32_t d = palette.bitDepth;
  // 0x05 leaves the frame in place when the next is drawn and turns on transparency, with the last
  // byte but one naming entry 0. Without both, unchanged pixels would not show the earlier
  // picture.
  const uint8_t control[8] = {0x21, 0xF9, 4, 0x05, uint8_t(delay), uint8_t(delay >> 8), 0, 0};
  const uint8_t descriptor[10] = {0x2C,          uint8_t(left),        uint8_t(left >> 8),  uint8_t(top),
                                  uint8_t(top >> 8), uint8_t(width),   uint8_t(width >> 8), uint8_t(height),
                                  uint8_t(height >> 8), uint8_t(0x80 + d - 1)};
  bool ok = WriteBytes(file, control, 8) && WriteBytes(file, descriptor, 10) && WriteFramePalette(file, palette);
  const uint8_t minCodeSize = uint8_t(d);
  ok = ok && WriteBytes(file, &minCodeSize, 1);

  const uint32_t clear = 1u << d;
  // One row of 256 next entries per code, with 0 for no such string yet. That is unambiguous
  // because new strings are numbered from clear + 2.
  std::vector<uint16_t> dictionary(4096 * 256, 0);
  int32_t codeSize = d + 1;
  uint32_t lastCode = clear + 1;
  CodeStream out;
  out.file = file;
  out.AppendLzwCode(clear, codeSize);
  int32_t current = -1;
  const uint64_t n = uint64_t(width) * height;
  for (uint64_t i = 0; i < n; ++i) {
    const uint8_t k = indexed[i * 4 + 3];
    if (current < 0) {
      current = k;
      continue;
    }
    const uint16_t next = dictionary[size_t(current) * 256 + k];
    if (next != 0) {
      current = next;
      continue;
    }
    out.AppendLzwCode(uint32_t(current), codeSize);
    ++lastCode;
    dictionary[size_t(current) * 256 + k] = uint16_t(lastCode);
    // At bitDepth 8 codes start with 9 bits. Once 512 is assigned it may be the next code sent,
    // and it needs 10.
    if (lastCode >= (1u << codeSize)) ++codeSize;
    // 4095 is the largest 12-bit code, so the table starts afresh, and the clear code tells the
    // decoder to do the same. It must go out at the old size, before codeSize is reset.
    if (lastCode == 4095) {
      out.AppendLzwCode(clear, codeSize);
      std::fill(dictionary.begin(), dictionary.end(), uint16_t(0));
      codeSize = d + 1;
      lastCode = clear + 1;
    }
    current = k;
  }
  if (current >= 0) out.AppendLzwCode(uint32_t(current), codeSize);
  out.AppendLzwCode(clear, codeSize);
  // After a clear the decoder reads at the starting size again, hence d + 1 bits for the end code.
  out.AppendLzwCode(clear + 1, d + 1);
  out.Finish();
  return ok && !out.failed;
}

}  // namespace anim_gif

bool AnimGifOpen(AnimGifWriter& writer, const char* path, uint32_t width, uint32_t height, uint32_t delay) {
  if (writer.file) return false;
  if (width == 0 || height == 0 || width > 65535 || height > 65535 || !path) return false;
  // Allocating before fopen means that running out of memory creates or empties no file.
  try {
    writer.previous.assign(uint64_t(width) * height * 4, 0);
  } catch (const std::bad_alloc&) {
    writer.previous = {};
    return false;
  }
  writer.file = std::fopen(path, "wb");
  if (!writer.file) {
    writer.previous = {};
    return false;
  }
  writer.width = width;
  writer.height = height;
  writer.firstFrame = 1;
  writer.writeFailed = false;
  // Sizes go low byte first. 0xF0 announces a global table of two entries, the six zeros at the
  // end; frames bring their own palettes.
  const uint8_t head[19] = {'G', 'I', 'F', '8', '9', 'a', uint8_t(width), uint8_t(width >> 8), uint8_t(height),
                            uint8_t(height >> 8), 0xF0, 0, 0, 0, 0, 0, 0, 0, 0};
  bool ok = std::fwrite(head, 1, 19, writer.file) == 19;
  // delay serves here only as a switch: any value but 0 adds the block that repeats the animation
  // without end.
  if (delay != 0) {
    const uint8_t loop[19] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    ok = ok && std::fwrite(loop, 1, 19, writer.file) == 19;
  }
  // A failed header write still returns true; the flag makes AnimGifClose return false.
  writer.writeFailed = !ok;
  return true;
}

bool AnimGifAddFrame(AnimGifWriter& writer, const uint8_t* image, uint32_t width, uint32_t height, uint32_t delay,
                     int32_t bitDepth, bool dither) {
  if (!writer.file || !image || width != writer.width || height != writer.height) return false;
  if (bitDepth < 1 || bitDepth > 8) return false;
  // Before the first frame the buffer is all zeros and was never shown. Comparing with it would
  // turn black pixels transparent.
  const uint8_t* previous = writer.firstFrame ? nullptr : writer.previous.data();
  writer.firstFrame = 0;
  GifPaletteTree palette;
  try {
    // Dithering gets no previous here, as diffused error can change the colour of a pixel that
    // equals the earlier one, and it then needs a palette entry.
    anim_gif::BuildFramePalette(dither ? nullptr : previous, image, width, height, bitDepth, dither, palette);
    if (dither) anim_gif::DitherToPalette(previous, image, writer.previous.data(), width, height, palette);
    else anim_gif::MapToPalette(previous, image, writer.previous.data(), width, height, palette);
    if (!anim_gif::WriteLzwFrame(writer.file, writer.previous.data(), 0, 0, width, height, delay, palette))
      writer.writeFailed = true;
  } catch (const std::bad_alloc&) {
    writer.writeFailed = true;
    return false;
  }
  return true;
}

bool AnimGifClose(AnimGifWriter& writer) {
  if (!writer.file) return false;
  const uint8_t trailer = 0x3B;
  bool ok = std::fwrite(&trailer, 1, 1, writer.file) == 1 && !writer.writeFailed;
  // Each step puts its call before ok, so an earlier failure cannot skip the flush or the close.
  ok = std::fflush(writer.file) == 0 && ok;
  ok = std::ferror(writer.file) == 0 && ok;
  ok = std::fclose(writer.file) == 0 && ok;
  writer.file = nullptr;
  writer.previous = {};
  writer.width = writer.height = 0;
  writer.firstFrame = 0;
  writer.writeFailed = false;
  return ok;
}
