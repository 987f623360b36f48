#pragma once
// Splits a text into words at a delimiter text. A run of delimiters counts
// as one, and delimiters at the start and the end are dropped, so "  a  b "
// on " " gives the words "a" and "b".

#include <string>

class StringTokenizer {
 public:
  // Both texts stay empty when either is empty.
  StringTokenizer(const std::string& text, const std::string& delimiter);

  // 0 for an empty text, else 1 + the number of delimiters left.
  int CountTokens() const;
  bool HasMoreTokens() const { return !text_.empty(); }
  // The text up to the next delimiter, removed together with it; the whole
  // remaining text when there is none; an empty word when nothing is left.
  std::string NextToken() { return NextTokenWith(delimiter_); }
  // The next word as a number, as atoi / atof read it. Out-of-range integers
  // are held at the int limits instead of being undefined.
  int NextIntToken();
  double NextFloatToken();
  // As NextToken, splitting at the given delimiter instead.
  std::string NextTokenWith(const std::string& delimiter);
  // The next word with every occurrence of the filter removed.
  std::string FilterNextToken(const std::string& filter);

  const std::string& RemainingText() const { return text_; }

 private:
  std::string text_;
  std::string delimiter_;
};

// atoi as the readers use it: leading blanks, an optional sign, digits; the
// result held at the int limits.
int ParseIntLikeAtoi(const char* text);
