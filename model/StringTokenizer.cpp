/*
 * The constructor normalises the text once, and the token readers then eat it from the front, so a
 * call's result depends on what earlier calls removed.
 */
#include "model/StringTokenizer.h"

#include <climits>
#include <cstdlib>

StringTokenizer::StringTokenizer(const std::string& text, const std::string& delimiter) {
  if (text.empty() || delimiter.empty()) return;
  delimiter_ = delimiter;
  const size_t d = delimiter.size();
  // Collapse every run of delimiters to one.
  text_.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, d, delimiter) == 0) {
      text_ += delimiter;
      i += d;
      while (text.compare(i, d, delimiter) == 0) i += d;
    } else {
      text_ += text[i++];
    }
  }
  // Runs are single by now, so one cut per end is enough; a text of delimiters alone is emptied
  // here, and the size test below skips it.
  if (text_.compare(0, d, delimiter) == 0) text_.erase(0, d);
  if (text_.size() >= d && text_.compare(text_.size() - d, d, delimiter) == 0) text_.erase(text_.size() - d);
}

int StringTokenizer::CountTokens() const {
  if (text_.empty()) return 0;
  int count = 1;
  for (size_t at = text_.find(delimiter_); at != std::string::npos; at = text_.find(delimiter_, at + delimiter_.size()))
    ++count;
  return count;
}

// Only runs of the constructor's delimiter were collapsed: splitting "a,,b" at another delimiter
// "," gives "a", "" and "b".
std::string StringTokenizer::NextTokenWith(const std::string& delimiter) {
  const size_t at = delimiter.empty() ? std::string::npos : text_.find(delimiter);
  std::string word;
  if (at == std::string::npos) {
    word.swap(text_);
  } else {
    word = text_.substr(0, at);
    text_.erase(0, at + delimiter.size());
  }
  return word;
}

// With no words left this reads an empty text and returns 0.
int StringTokenizer::NextIntToken() { return ParseIntLikeAtoi(NextToken().c_str()); }

double StringTokenizer::NextFloatToken() { return std::atof(NextToken().c_str()); }

std::string StringTokenizer::FilterNextToken(const std::string& filter) {
  std::string word = NextToken();
  if (filter.empty()) return word;
  // The search resumes at the cut, so removing "ab" from "aabb" leaves "ab".
  for (size_t at = word.find(filter); at != std::string::npos; at = word.find(filter, at)) word.erase(at, filter.size());
  return word;
}

// strtol saturates at the long limits, so the clamps also hold where long is wider than int.
int ParseIntLikeAtoi(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}
