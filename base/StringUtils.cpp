/*
 * Case changes overwrite the caller's buffer byte by byte up to its NUL; a null pointer comes back
 * as null.
 */
#include "base/StringUtils.h"

#include "model/AsciiText.h"

char* StrToLower(char* text) {
  if (text == nullptr) return text;
  for (char* c = text; *c != '\0'; ++c) *c = AsciiLower(*c);
  return text;
}

char* StrToUpper(char* text) {
  if (text == nullptr) return text;
  for (char* c = text; *c != '\0'; ++c) *c = AsciiUpper(*c);
  return text;
}

void LogMessage(const char*, ...) {}
