// Uploading decoded TGA images as GL textures.
#include "framework/gl/TgaTexture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/GLProcs.h"

// Turns TGA bytes into a GL texture in two stages: LoadTgaTexture decodes them into a temporary
// TgaImage, then CreateTextureFromImage uploads the pixels. The id goes out through textureOut,
// zeroed first so that every early return leaves 0. The returned description carries the image's
// sizes even when no texture was made.
TextureDescription CreateTextureFromImage(const TgaImage& image, uint32_t* textureOut, bool mipmapped) {
  TextureDescription d;
  d.width = image.width;
  d.height = image.height;
  d.bitsPerPixel = image.bytesPerPixel * 8;
  d.runLength = image.runLength;
  if (textureOut) *textureOut = 0;

  GLenum format = 0;
  switch (image.bytesPerPixel) {
    case 1: format = GL_LUMINANCE; break;
    case 3: format = GL_RGB; break;
    case 4: format = GL_RGBA; break;
    default: break;
  }
  if (format == 0 || !image.pixels || image.width == 0 || image.height == 0) return d;

  // Decoded rows have no padding. With GL's default alignment of 4, an RGB row 5 pixels wide (15
  // bytes) would be read as 16, and each row would slip by a byte.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLuint id = 0;
  glGenTextures(1, &id);
  if (id == 0) return d;
  GLActiveTexture(GL_TEXTURE0);
  BindTexture(id);
  // A mipmap filter on a texture that has only level 0 makes it incomplete, so it is chosen only
  // when levels are built below.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  if (mipmapped) {
    gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), static_cast<GLsizei>(image.width),
                      static_cast<GLsizei>(image.height), format, GL_UNSIGNED_BYTE, image.pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(image.width),
                 static_cast<GLsizei>(image.height), 0, format, GL_UNSIGNED_BYTE, image.pixels);
  }
  if (textureOut) *textureOut = id;
  return d;
}

TextureDescription LoadTgaTexture(const uint8_t* data, size_t size, uint32_t* textureOut, bool mipmapped) {
  if (textureOut) *textureOut = 0;
  TgaImage image;
  if (!image.Decode(data, size)) return TextureDescription{};
  return CreateTextureFromImage(image, textureOut, mipmapped);
}
