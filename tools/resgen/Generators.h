#pragma once
// The UI resources this tool writes.

#include <string>

namespace resgen {

// "controls": the 512 x 256 atlas, its sprites painted into the boxes of
// framework/gl/ControlsAtlas.h.
bool WriteControlsAtlas(const std::string& path);
// "frosted": grey ground-glass noise that tiles.
bool WriteFrostedTexture(const std::string& path);
// "uitext": BMFont binary description and its page, rendered from a TrueType font.
bool WriteUIFont(const std::string& fontFile, const std::string& descriptionPath,
                 const std::string& pagePath, std::string* error);

}  // namespace resgen
