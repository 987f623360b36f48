#pragma once
// Key codes of the core. Printable characters 32..126 are their own character
// code as typed (so 'a' and 'A' differ); every other key is a multiple of
// 0x100. A valid code fits a signed 16-bit value (0..32767); -1 is "no key"
// and is dropped by the shell before it reaches the keyboard manager.
// Shift, Command and Option arrive as ordinary key down/up events, so
// KeyboardManager::IsKeyDown answers whether a modifier is held.

// Handed to controls as a plain int; the managers ignore codes outside 0..32767.
using KeyCode = int;

namespace KeyCodes {
inline constexpr int None = -1;
inline constexpr int Shift = 0x100;
inline constexpr int Command = 0x200;
inline constexpr int Enter = 0x300;      // Return and keypad Enter
inline constexpr int Escape = 0x400;
inline constexpr int Tab = 0x500;
inline constexpr int Option = 0x600;
inline constexpr int Backspace = 0x700;
inline constexpr int Insert = 0x800;
inline constexpr int Home = 0x900;
inline constexpr int Delete = 0xA00;     // forward delete
inline constexpr int End = 0xB00;
inline constexpr int PageUp = 0xC00;
inline constexpr int PageDown = 0xD00;
inline constexpr int Left = 0xE00;
inline constexpr int Right = 0xF00;
inline constexpr int Up = 0x1000;
inline constexpr int Down = 0x1100;

// Number of key states the keyboard manager keeps: codes 0..32767.
inline constexpr int Count = 32768;

inline constexpr bool IsValid(int code) { return code >= 0 && code < Count; }
}  // namespace KeyCodes
