#pragma once
// ASCII case rules for the names the program compares or rewrites: file
// extensions, setting values, HTTP header names and schemes. Only A-Z and
// a-z change case; every other byte stays as it is, whatever the process
// locale (tolower and strcasecmp follow it, and a Turkish or Latin-1 locale
// changes more than the 26 letters). Header-only, so that every layer, the
// Qt shell's helpers included, uses the same rules without linking the model.

#include <cstddef>
#include <string_view>

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// a and b hold the same bytes once ASCII letters are lower-cased.
constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

constexpr bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The extension test: EndsWithIgnoringCase("Round.GEM", ".gem") is true.
constexpr bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}
