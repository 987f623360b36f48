#include "base/StringUtils.h"

#include <cctype>

char* StrToLower(char* text) {
  if (text == nullptr) return text;
  for (char* c = text; *c != '\0'; ++c) *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
  return text;
}

char* StrToUpper(char* text) {
  if (text == nullptr) return text;
  for (char* c = text; *c != '\0'; ++c) *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
  return text;
}

void LogMessage(const char*, ...) {}
