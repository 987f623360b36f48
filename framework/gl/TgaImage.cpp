// TGA decoding (no GL): header checks, uncompressed and run-length pixel data.
#include <cstring>
#include <new>

#include "framework/gl/TgaTexture.h"

namespace {

constexpr size_t kHeaderSize = 18;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// File B, G, R(, A) to R, G, B(, A), in place.
void SwapRedBlue(uint8_t* pixels, size_t pixelCount, uint32_t bpp) {
  for (size_t i = 0; i < pixelCount; ++i) {
    uint8_t* p = pixels + i * bpp;
    const uint8_t t = p[0];
    p[0] = p[2];
    p[2] = t;
  }
}

}  // namespace

TgaImage::~TgaImage() { delete[] pixels; }

void TgaImage::Clear() {
  delete[] pixels;
  pixels = nullptr;
  width = height = bytesPerPixel = 0;
  runLength = 0;
}

bool TgaImage::Create(uint32_t w, uint32_t h, uint32_t bpp) {
  Clear();
  if (w == 0 || h == 0 || (bpp != 1 && bpp != 3 && bpp != 4)) return false;
  if (static_cast<uint64_t>(w) * h > kMaxPixels) return false;
  const size_t bytes = static_cast<size_t>(w) * h * bpp;
  pixels = new (std::nothrow) uint8_t[bytes]();
  if (!pixels) return false;
  width = w;
  height = h;
  bytesPerPixel = bpp;
  return true;
}

bool TgaImage::Decode(const uint8_t* data, size_t size) {
  Clear();
  if (!data || size < kHeaderSize) return false;

  const uint8_t idLength = data[0];
  const uint8_t imageType = data[2];
  const uint32_t w = ReadU16(data + 12);
  const uint32_t h = ReadU16(data + 14);
  const uint32_t bits = data[16];
  const size_t start = kHeaderSize + idLength;
  if (start > size) return false;

  // Types 2 (true colour) and 3 (grey) uncompressed, 10 run-length true colour.
  const bool rle = imageType == 10;
  if (imageType != 2 && imageType != 3 && !rle) return false;
  if (bits != 8 && bits != 24 && bits != 32) return false;
  if (rle && bits == 8) return false;  // run-length grey is not a variant the UI uses
  const uint32_t bpp = bits / 8;
  if (w == 0 || h == 0) return false;

  const size_t rowBytes = static_cast<size_t>(w) * bpp;
  const size_t imageBytes = rowBytes * h;
  const size_t available = size - start;
  const uint8_t* src = data + start;
  // Refuse before allocating when the data cannot possibly fill the image: a
  // run-length packet of 1 + bpp bytes yields at most 128 pixels.
  if (!rle && available < imageBytes) return false;
  if (rle && static_cast<uint64_t>(w) * h > 128u * (available / (1 + bpp))) return false;

  if (!Create(w, h, bpp)) return false;
  runLength = rle ? 1 : 0;

  if (!rle) {
    // The file is bottom-up: file row r becomes buffer row height - 1 - r.
    for (uint32_t r = 0; r < h; ++r) {
      std::memcpy(pixels + static_cast<size_t>(h - 1 - r) * rowBytes, src + r * rowBytes, rowBytes);
    }
    if (bpp >= 3) SwapRedBlue(pixels, static_cast<size_t>(w) * h, bpp);
    return true;
  }

  // Run-length packets until every pixel is produced. A packet that would run
  // past the image is cut at its end; data that ends early fails the decode.
  const size_t pixelCount = static_cast<size_t>(w) * h;
  size_t produced = 0;
  size_t pos = 0;
  while (produced < pixelCount) {
    if (pos >= available) {
      Clear();
      return false;
    }
    const uint8_t header = src[pos++];
    size_t count = (header & 0x7F) + 1u;
    if (count > pixelCount - produced) count = pixelCount - produced;
    uint8_t* dst = pixels + produced * bpp;
    if (header & 0x80) {
      if (available - pos < bpp) {
        Clear();
        return false;
      }
      for (size_t i = 0; i < count; ++i) std::memcpy(dst + i * bpp, src + pos, bpp);
      pos += bpp;
    } else {
      // A raw packet's pixels follow it; the part of one that runs past the
      // image's end is skipped as far as the data goes.
      if (available - pos < count * bpp) {
        Clear();
        return false;
      }
      std::memcpy(dst, src + pos, count * bpp);
      const size_t rawBytes = ((header & 0x7Fu) + 1u) * bpp;
      pos = available - pos < rawBytes ? available : pos + rawBytes;
    }
    produced += count;
  }
  SwapRedBlue(pixels, pixelCount, bpp);

  // Run-length rows are bottom-up too: flip to top first.
  uint8_t* tmp = new (std::nothrow) uint8_t[rowBytes];
  if (!tmp) {
    Clear();
    return false;
  }
  for (uint32_t i = 0; i < h / 2; ++i) {
    uint8_t* a = pixels + static_cast<size_t>(i) * rowBytes;
    uint8_t* b = pixels + static_cast<size_t>(h - 1 - i) * rowBytes;
    std::memcpy(tmp, a, rowBytes);
    std::memcpy(a, b, rowBytes);
    std::memcpy(b, tmp, rowBytes);
  }
  delete[] tmp;
  return true;
}
