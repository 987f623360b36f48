#include "render/PngDecode.h"

#include <lodepng.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

struct PngHeader {
  uint32_t width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
};

// Samples per pixel of a colour type.
int Channels(int colourType) {
  switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

bool DepthAllowed(int colourType, int depth) {
  switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    default: return depth == 8 || depth == 16;  // 2, 4, 6
  }
}

// Bytes of the filtered scanlines of a w x h pass (a filter byte per row).
uint64_t FilteredPassBytes(uint64_t w, uint64_t h, uint64_t bitsPerPixel) {
  if (w == 0 || h == 0) return 0;
  return h * (1 + (w * bitsPerPixel + 7) / 8);
}

// What the inflated image data must hold: the rows of every pass.
uint64_t FilteredBytes(const PngHeader& header) {
  const uint64_t bpp = uint64_t(Channels(header.colourType)) * header.depth;
  const uint64_t w = header.width, h = header.height;
  if (header.interlace == 0) return FilteredPassBytes(w, h, bpp);
  // Adam7: start and step of each of the seven passes in x and y.
  static const uint64_t kStartX[7] = {0, 4, 0, 2, 0, 1, 0}, kStartY[7] = {0, 0, 4, 0, 2, 0, 1};
  static const uint64_t kStepX[7] = {8, 8, 4, 4, 2, 2, 1}, kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
  uint64_t total = 0;
  for (int p = 0; p < 7; ++p) {
    const uint64_t pw = (w + kStepX[p] - 1 - kStartX[p]) / kStepX[p];
    const uint64_t ph = (h + kStepY[p] - 1 - kStartY[p]) / kStepY[p];
    total += FilteredPassBytes(pw, ph, bpp);
  }
  return total;
}

// Images whose data would pass this are refused rather than allocated: far
// above any picture the program reads, far below what a damaged header can ask.
constexpr uint64_t kMaxImageBytes = uint64_t(1) << 28;

// Appends one chunk (its CRC computed) to a lodepng buffer.
bool AppendChunk(unsigned char*& out, size_t& outSize, const char* type, const uint8_t* data, size_t length) {
  return lodepng_chunk_create(&out, &outSize, static_cast<unsigned>(length), type, data) == 0;
}

// Sample k (0-based, counted across the whole raw image) of the given bit depth.
uint32_t Sample(const uint8_t* raw, uint64_t k, int depth) {
  switch (depth) {
    case 16: return (uint32_t(raw[k * 2]) << 8) | raw[k * 2 + 1];
    case 8: return raw[k];
    default: {
      const uint64_t bit = k * depth;
      const int shift = 8 - depth - int(bit % 8);
      return (raw[bit / 8] >> shift) & ((1u << depth) - 1);
    }
  }
}

}  // namespace

int32_t DecodePng(std::vector<uint8_t>& pixels, uint64_t& width, uint64_t& height,
                  const uint8_t* data, size_t size, bool headerOnly, bool toRgba) {
  width = 0;
  height = 0;
  if (data == nullptr || size == 0) return 48;
  if (size < 29) return 27;
  if (std::memcmp(data, kSignature, 8) != 0) return 28;
  // The header chunk is IHDR and exactly 13 bytes long; the chunk list is
  // read from the end of those 13 bytes on.
  if (std::memcmp(data + 12, "IHDR", 4) != 0 || ReadBe32(data + 8) != 13) return 29;

  PngHeader header;
  header.width = ReadBe32(data + 16);
  header.height = ReadBe32(data + 20);
  header.depth = data[24];
  header.colourType = data[25];
  header.interlace = data[28];
  width = header.width;
  height = header.height;
  const int ct = header.colourType;
  if (ct != 0 && ct != 2 && ct != 3 && ct != 4 && ct != 6) return 31;
  if (!DepthAllowed(ct, header.depth)) return 37;
  if (data[26] != 0) return 32;
  if (data[27] != 0) return 33;
  if (header.interlace > 1) return 34;
  if (headerOnly) return 0;

  // The chunk walk, from the end of IHDR on.
  if (size < 42) return 30;
  std::vector<uint8_t> idat;
  uint8_t palette[256][4];
  int paletteCount = 0;
  bool hasKey = false;
  uint32_t key[3] = {0, 0, 0};
  size_t pos = 33;
  for (;;) {
    if (size - pos < 8) return 30;
    const uint32_t length = ReadBe32(data + pos);
    if (length >= 0x80000000u) return 63;
    if (size - pos - 8 < uint64_t(length) + 4) return 35;
    const uint8_t* type = data + pos + 4;
    const uint8_t* body = data + pos + 8;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      idat.insert(idat.end(), body, body + length);
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      if (length / 3 > 256) return 38;
      paletteCount = int(length / 3);
      for (int i = 0; i < paletteCount; ++i) {
        palette[i][0] = body[i * 3];
        palette[i][1] = body[i * 3 + 1];
        palette[i][2] = body[i * 3 + 2];
        palette[i][3] = 255;
      }
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      if (ct == 3) {
        if (length > uint32_t(paletteCount)) return 39;
        for (uint32_t i = 0; i < length; ++i) palette[i][3] = body[i];
      } else if (ct == 0) {
        if (length != 2) return 40;
        hasKey = true;
        key[0] = (uint32_t(body[0]) << 8) | body[1];
      } else if (ct == 2) {
        if (length != 6) return 41;
        hasKey = true;
        for (int c = 0; c < 3; ++c) key[c] = (uint32_t(body[c * 2]) << 8) | body[c * 2 + 1];
      } else {
        return 42;
      }
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    } else if ((type[0] & 0x20) == 0) {
      return 69;  // a critical chunk this decoder does not know
    }
    pos += 12 + size_t(length);
  }

  if (idat.size() < 2) return 53;
  const unsigned cmf = idat[0], flg = idat[1];
  if ((cmf * 256 + flg) % 31 != 0) return 24;
  if ((cmf & 15) != 8 || (cmf >> 4) > 7) return 25;
  if ((flg & 32) != 0) return 26;

  const uint64_t filtered = FilteredBytes(header);
  const uint64_t rgbaBytes = uint64_t(header.width) * header.height * 4;
  if (filtered > kMaxImageBytes || rgbaBytes > kMaxImageBytes) return 92;

  // lodepng inflates and unfilters a copy that holds only what it needs:
  // the header, a one-entry stand-in palette for a palette image (the real
  // one is applied below, with its checks), the joined image data and the end.
  size_t copySize = 8;
  auto* copy = static_cast<unsigned char*>(std::malloc(copySize));
  bool built = copy != nullptr;
  if (built) std::memcpy(copy, kSignature, 8);
  const uint8_t standIn[3] = {0, 0, 0};
  built = built && AppendChunk(copy, copySize, "IHDR", data + 16, 13);
  if (ct == 3) built = built && AppendChunk(copy, copySize, "PLTE", standIn, 3);
  built = built && AppendChunk(copy, copySize, "IDAT", idat.data(), idat.size());
  built = built && AppendChunk(copy, copySize, "IEND", nullptr, 0);
  idat.clear();
  idat.shrink_to_fit();
  if (!built) {
    std::free(copy);
    return 83;  // out of memory, as lodepng says it
  }

  LodePNGState state;
  lodepng_state_init(&state);
  state.decoder.color_convert = 0;
  state.decoder.ignore_crc = 1;
  state.decoder.zlibsettings.ignore_adler32 = 1;
  state.decoder.zlibsettings.max_output_size = static_cast<size_t>(filtered);
  unsigned char* raw = nullptr;
  unsigned w = 0, h = 0;
  unsigned error = lodepng_decode(&raw, &w, &h, &state, copy, copySize);
  std::free(copy);
  const size_t rawBytes = error == 0 ? lodepng_get_raw_size(w, h, &state.info_raw) : 0;
  lodepng_state_cleanup(&state);
  if (error != 0 || raw == nullptr) {
    std::free(raw);
    return static_cast<int32_t>(error != 0 ? error : 83);
  }

  if (!toRgba || (ct == 6 && header.depth == 8)) {
    pixels.assign(raw, raw + rawBytes);
    std::free(raw);
    return 0;
  }

  const uint64_t count = uint64_t(w) * h;
  const int depth = header.depth;
  pixels.assign(static_cast<size_t>(count) * 4, 0);
  uint8_t* out = pixels.data();
  // 16-bit samples keep their high byte; fewer than 8 bits are stretched to 0..255.
  auto to8 = [depth](uint32_t s) -> uint8_t {
    if (depth == 16) return uint8_t(s >> 8);
    if (depth == 8) return uint8_t(s);
    return uint8_t(s * 255 / ((1u << depth) - 1));
  };
  int32_t result = 0;
  for (uint64_t i = 0; i < count; ++i, out += 4) {
    switch (ct) {
      case 0: {
        const uint32_t g = Sample(raw, i, depth);
        out[0] = out[1] = out[2] = to8(g);
        out[3] = hasKey && g == key[0] ? 0 : 255;
        break;
      }
      case 2: {
        const uint32_t r = Sample(raw, i * 3, depth), g = Sample(raw, i * 3 + 1, depth),
                       b = Sample(raw, i * 3 + 2, depth);
        out[0] = to8(r);
        out[1] = to8(g);
        out[2] = to8(b);
        out[3] = hasKey && r == key[0] && g == key[1] && b == key[2] ? 0 : 255;
        break;
      }
      case 3: {
        const uint32_t index = Sample(raw, i, depth);
        if (index >= uint32_t(paletteCount)) {
          result = depth == 8 ? 46 : 47;
          break;
        }
        std::memcpy(out, palette[index], 4);
        break;
      }
      case 4:
        out[0] = out[1] = out[2] = to8(Sample(raw, i * 2, depth));
        out[3] = to8(Sample(raw, i * 2 + 1, depth));
        break;
      default:  // 6, 16-bit
        for (int c = 0; c < 4; ++c) out[c] = to8(Sample(raw, i * 4 + c, depth));
        break;
    }
    if (result != 0) break;
  }
  std::free(raw);
  return result;
}
