#pragma once
// Line input of GemCad .asc texts, from memory (a file is read whole first).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Copies itemSize * itemCount bytes from the cursor and advances it; returns
// itemCount. The caller keeps the count of bytes left and never reads past it.
size_t MemoryRead(void* destination, size_t itemSize, size_t itemCount, const uint8_t*& cursor);

// Reads the lines of an .asc text. A TAB reads as a space. A line ends at
// CR or LF, except a tier line (first character "a"), which goes on over the
// line break (CR LF counting as one; the break itself adds nothing, so the
// next line's text joins on directly) unless the next line starts with "a" or
// "F". After other lines the LF of a CR LF pair gives an empty line. Lines
// have no length limit.
class AscLineReader {
 public:
  AscLineReader(const uint8_t* data, size_t size) : cursor_(data), left_(size) {}

  // The next line, possibly empty; false once the input has ended.
  bool ReadLine(std::string& line);

 private:
  int Get();
  void Unget(int c) { pushed_ = c; }

  const uint8_t* cursor_ = nullptr;
  size_t left_ = 0;
  int pushed_ = EOF;
};
