#pragma once
// The clipboard's text as the core takes it.

#include <cstddef>
#include <string>

// The core's paste buffer holds 1023 bytes.
inline constexpr size_t kMaxPasteBytes = 1023;

// At most maxBytes of UTF-8 text, cut at a character boundary so that no
// character is split (the cut never lands inside a multi-byte sequence).
std::string CutUtf8(const std::string& text, size_t maxBytes);
