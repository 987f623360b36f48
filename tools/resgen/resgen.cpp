// Writes the UI resources of the program into one folder:
//   uitext.fnt, uitext_0.tga   the UI font (from a TrueType font through FreeType)
//   controls.tga               the controls atlas
//   frosted.tga                the frosted-facet texture
// Usage: resgen OUTPUT_FOLDER TRUETYPE_FONT
#include <cstdio>
#include <string>

#include "Generators.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER TRUETYPE_FONT\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::string error;
  if (!resgen::WriteUIFont(argv[2], dir + "/uitext.fnt", dir + "/uitext_0.tga", &error)) {
    std::fprintf(stderr, "resgen: %s\n", error.c_str());
    return 1;
  }
  if (!resgen::WriteControlsAtlas(dir + "/controls.tga")) {
    std::fprintf(stderr, "resgen: cannot write %s/controls.tga\n", dir.c_str());
    return 1;
  }
  if (!resgen::WriteFrostedTexture(dir + "/frosted.tga")) {
    std::fprintf(stderr, "resgen: cannot write %s/frosted.tga\n", dir.c_str());
    return 1;
  }
  return 0;
}
