#pragma once
// TGA images and their GL textures. The reader takes the variants the UI's
// resources use: uncompressed true-colour (type 2) and grey (type 3) images of
// 8, 24 or 32 bits, and run-length true-colour images (type 10) of 24 or 32
// bits. Every image is taken to have its origin at the bottom left (the
// descriptor byte is ignored); the decoded buffer holds rows top first, R, G,
// B(, A) order.

#include <cstddef>
#include <cstdint>

class TgaImage {
 public:
  // The largest image the reader accepts, in pixels. The UI's textures are at
  // most 512 texels a side; the bound keeps a damaged header from asking for
  // gigabytes.
  static constexpr uint64_t kMaxPixels = 4096u * 4096u;

  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytesPerPixel = 0;
  uint8_t runLength = 0;     // 1 when the file was run-length encoded
  uint8_t* pixels = nullptr;  // width * height * bytesPerPixel bytes, owned

  TgaImage() = default;
  ~TgaImage();
  TgaImage(const TgaImage&) = delete;
  TgaImage& operator=(const TgaImage&) = delete;

  // Sets the fields and allocates a zeroed buffer; false (image empty) for a
  // zero or oversized image or a depth other than 1, 3 or 4 bytes.
  bool Create(uint32_t w, uint32_t h, uint32_t bpp);
  // Decodes a whole file of size bytes. False, with the image left empty, for
  // a short or damaged file, an unsupported type or depth, a zero or oversized
  // image; never reads past size bytes nor writes past the buffer.
  bool Decode(const uint8_t* data, size_t size);
  // Frees the pixels and zeroes every field.
  void Clear();
};

// What an upload reports; callers use only the texture id written beside it.
struct TextureDescription {
  uint32_t reserved = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitsPerPixel = 0;
  uint8_t runLength = 0;
};

// Creates a GL texture from the image (linear filters, clamp to edge,
// modulate) and binds it through BindTexture. *textureOut is 0 and no
// texture is made when the image is empty or of a depth GL is not given
// (1 -> luminance, 3 -> RGB, 4 -> RGBA). Needs a current context.
// With mipmapped, the texture also gets mipmaps and trilinear minification:
// the font page, drawn at a third of its size and less, would otherwise lose
// strokes thinner than the sampling step (the top bar of a small "7").
TextureDescription CreateTextureFromImage(const TgaImage& image, uint32_t* textureOut, bool mipmapped = false);
// Decodes a TGA file and uploads it; *textureOut stays 0 when decoding fails.
TextureDescription LoadTgaTexture(const uint8_t* data, size_t size, uint32_t* textureOut, bool mipmapped = false);
