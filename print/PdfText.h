#pragma once
// Text for the printed sheet. Design texts arrive as UTF-8 (the native file,
// the editor) or as Windows-1252 (GemCad files); the sheet's fonts take
// UTF-8 (the embedded TrueType faces) or WinAnsi (the standard Type 1 faces,
// used when the TrueType files cannot be loaded).

#include <cstdint>
#include <string>

// The text as UTF-8. Valid UTF-8 is kept as it is, except that a sequence cut
// short at the very end (a fixed-size field cut inside a character) is
// dropped; any other text is read as Windows-1252 and converted.
std::string SheetTextUtf8(const char* text);

// The text in WinAnsi (Windows-1252) bytes: read as SheetTextUtf8 does, each
// character that WinAnsi lacks becomes '?'.
std::string SheetTextWinAnsi(const char* text);

// Appends one code point (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, uint32_t cp);
