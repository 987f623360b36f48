#pragma once
// Fixed-size text fields: text that does not fit is cut, never grown, and
// the field always ends in NUL.

#include <cstddef>
#include <cstring>

template <size_t N>
void CopyTextField(char (&field)[N], const char* text) {
  size_t n = 0;
  if (text != nullptr) {
    while (n < N - 1 && text[n] != '\0') ++n;
    std::memmove(field, text, n);
  }
  field[n] = '\0';
}
