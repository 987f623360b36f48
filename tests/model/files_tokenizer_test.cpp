/*
 * Pins down how text is split into words and .asc input into lines. Tokenizer cases compare the
 * tidied text, the word count and the words themselves, then the number and special-delimiter
 * calls. Line cases run the same text through a file and straight from memory and expect identical
 * lines from both.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/DesignFileAsc.h"
#include "model/RegularFile.h"
#include "model/StringTokenizer.h"
#include "tests/base/TempFolder.h"

namespace {

// Takes the tokenizer by value, so reading it to the end uses up a copy and leaves the caller's
// own position alone.
std::vector<std::string> Words(StringTokenizer t) {
  std::vector<std::string> words;
  while (t.HasMoreTokens()) words.push_back(t.NextToken());
  return words;
}

TEST(StringTokenizer, NormalisesRunsAndEnds) {
  struct Case {
    const char* text;
    const char* delimiter;
    const char* normalised;
    int count;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"a -43 0.5 96", " ", "a -43 0.5 96", 4, {"a", "-43", "0.5", "96"}},
      {"   g   96  0.0   ", " ", "g 96 0.0", 3, {"g", "96", "0.0"}},
      {"x::y::::z::", "::", "x::y::z", 3, {"x", "y", "z"}},
      {" ", " ", "", 0, {}},
      {"", " ", "", 0, {}},
      {"abc", "", "", 0, {}},  // an empty delimiter leaves both texts empty
      {"word", " ", "word", 1, {"word"}},
  };
  for (const Case& c : cases) {
    StringTokenizer t(c.text, c.delimiter);
    // The text and the count are checked before any word is taken. Empty pieces vanish at the ends
    // and in the middle: "x::y::::z::" becomes "x::y::z", which counts as 3.
    EXPECT_EQ(t.RemainingText(), c.normalised) << '"' << c.text << '"';
    EXPECT_EQ(t.CountTokens(), c.count) << '"' << c.text << '"';
    EXPECT_EQ(Words(t), c.words) << '"' << c.text << '"';
  }
}

TEST(StringTokenizer, NumbersAndOtherSplits) {
  StringTokenizer t("12 -7.25 junk 99999999999 -99999999999 3x", " ");
  EXPECT_EQ(t.NextIntToken(), 12);
  EXPECT_DOUBLE_EQ(t.NextFloatToken(), -7.25);
  EXPECT_EQ(t.NextIntToken(), 0);        // not a number
  EXPECT_EQ(t.NextIntToken(), INT_MAX);  // held at the limits instead of overflowing
  EXPECT_EQ(t.NextIntToken(), INT_MIN);
  // Digits at the start are enough: "3x" reads as 3, while "junk", with none, reads as 0.
  EXPECT_EQ(t.NextIntToken(), 3);
  EXPECT_EQ(t.NextToken(), "");  // nothing left: an empty word
  EXPECT_EQ(t.NextIntToken(), 0);

  // Each call carries on where the last one stopped, whatever its delimiter. Taking "a" up to the
  // comma leaves "b c,d", the space then ends "b", and the last word "c,d" loses its comma to
  // become "cd".
  StringTokenizer u("a,b c,d", " ");
  EXPECT_EQ(u.NextTokenWith(","), "a");
  EXPECT_EQ(u.NextToken(), "b");
  EXPECT_EQ(u.FilterNextToken(","), "cd");
  EXPECT_FALSE(u.HasMoreTokens());
}

// Lines as the .asc reader sees them, from a file (read whole, as the reader
// does) and from memory alike.
std::vector<std::string> FileLines(const std::string& text) {
  TempFolder folder;
  WriteWholeFile(folder / "lines.asc", text);
  std::vector<uint8_t> bytes;
  // EXPECT is used because ASSERT returns without a value and so does not compile in a function
  // that returns one.
  EXPECT_TRUE(ReadRegularFile((folder / "lines.asc").c_str(), input_limits::kDesign, bytes));
  AscLineReader reader(bytes.data(), bytes.size());
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> MemoryLines(const std::string& text) {
  // The length is passed explicitly, so the reader gets no promise of a terminating zero.
  AscLineReader reader(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

TEST(AscLineReader, BreaksContinuationsAndTabs) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string longLine(1500, 'x');
  // Whether a break ends a line depends on the line it follows. After "a 1 2" the break is dropped
  // and "3 4" joins on directly, which gives "a 1 23 4"; the tab before "G x" then supplies a
  // space, and "G" does not end the tier line.
  const Case cases[] = {
      {"LF", "GemCad 5.0\ng 96 0.0\n", {"GemCad 5.0", "g 96 0.0"}},
      {"CR LF after other lines gives empty lines", "H x\r\nF y\r\n", {"H x", "", "F y", ""}},
      {"CR alone", "H x\rH y", {"H x", "H y"}},
      {"last line without a break", "g 96", {"g 96"}},
      {"TAB reads as a space", "H\ta\tb\n", {"H a b"}},
      // A tier line goes on over its break (CR LF is one break) until a line
      // starting with "a" or "F"; the break itself adds nothing to the line.
      {"tier line continued", "a 1 2\r\n 3 4\r\na 5\nF z", {"a 1 2 3 4", "a 5", "F z"}},
      {"continuation joins on directly", "a 1 2\n3 4\n\tG x\n", {"a 1 23 4 G x"}},
      {"tier line over blank lines", "a 1\n\n\n 2\r\n\r\nF x\n", {"a 1 2", "F x"}},
      {"tier line at the end", "a 1 2\n", {"a 1 2"}},
      {"line of any length", longLine + "\nH y", {longLine, "H y"}},
      {"empty input", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileLines(c.text), c.lines) << c.name << " (file)";
    EXPECT_EQ(MemoryLines(c.text), c.lines) << c.name << " (memory)";
  }
}

}  // namespace
