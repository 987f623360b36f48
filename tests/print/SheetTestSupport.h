/*
 * Lets a test print a sheet and then ask what was drawn where. The fixture points the global data
 * folder and current design at its own members, runs a sheet, and hands the path left in
 * PrintedPdfPath to a small PDF reader. That reader first maps font resources to font names, then
 * walks each page's operators and records texts, line segments and filled shapes. One operator
 * counter runs through all pages, so records of different kinds can be compared for what was drawn
 * first.
 */
#pragma once
// Printing a sheet into a fresh data folder and reading it back: the page
// content streams (libharu leaves them uncompressed) interpreted into the
// texts, strokes and fills drawn, and the poppler tools run on the file.

#include <gtest/gtest.h>
#include <hpdf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/PlatformActions.h"
#include "app/ReturnCodes.h"
#include "base/AppState.h"
#include "model/GemDesign.h"
#include "model/TextField.h"
#include "print/PdfText.h"
#include "print/PrintContext.h"
#include "tests/base/TempFolder.h"

namespace sheettest {

// The position is that of the last Td and the font that of the last Tf before the text was shown.
struct Text {
  std::string text;  // UTF-8
  std::string font;  // base font name, subset prefix removed
  double size, x, y;
  int page;
  size_t order;  // place among all drawing operations
};

// One straight segment. A path of n corners becomes n - 1 of these, all with the same order.
struct Stroke {
  double x1, y1, x2, y2, width;
  int page;
  size_t order;
};

// One subpath; those painted by the same operator share their order and colour.
struct Fill {
  std::vector<std::pair<double, double>> points;  // the path's corners
  double r, g, b;
  int page;
  size_t order;
};

// Runs a command line, returns its standard output (standard error dropped:
// poppler warns about libharu's ToUnicode maps there).
inline std::string RunTool(const std::string& command) {
  std::string out;
  // The exit status is not reported: a tool that fails shows only in what it did or did not print.
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

// A sheet as drawn: every page's operations.
class Pdf {
 public:
  bool Load(const std::string& path) {
    file = ReadWholeFile(path);
    if (file.compare(0, 5, "%PDF-") != 0) return false;
    // Has to come before the streams are read, since Tf looks its font up in the map built here.
    ReadFonts();
    size_t at = 0;
    while ((at = file.find("stream\r\n", at)) != std::string::npos) {
      const size_t start = at + 8;
      const size_t end = file.find("endstream", start);
      const size_t dict = file.rfind("<<", at);
      const std::string head = file.substr(dict, at - dict);
      const std::string body = file.substr(start, end - start);
      at = end;
      // Compressed streams and ToUnicode maps are not page content. They have to be skipped before
      // the push below, because a page's number is its place in contents.
      if (head.find("/Filter") != std::string::npos || body.find("begincmap") != std::string::npos) continue;
      contents.push_back(body);
      Interpret(body, static_cast<int>(contents.size()));
    }
    return true;
  }

  // The first text equal to s (on any page, or on that page), else null.
  const Text* Find(const std::string& s, int onPage = 0) const {
    // Texts are kept in drawing order, so the earliest match wins. The pointer leads into this
    // Pdf, which must outlive it.
    for (const Text& t : texts)
      if (t.text == s && (onPage == 0 || t.page == onPage)) return &t;
    return nullptr;
  }
  std::vector<const Text*> All(const std::string& s) const {
    std::vector<const Text*> found;
    for (const Text& t : texts)
      if (t.text == s) found.push_back(&t);
    return found;
  }
  int Pages() const { return static_cast<int>(contents.size()); }

  std::string file;
  std::vector<std::string> contents;
  std::vector<Text> texts;
  std::vector<Stroke> strokes;
  std::vector<Fill> fills;

 private:
  // "/F1 4 0 R" resources and object 4's /BaseFont.
  void ReadFonts() {
    size_t at = 0;
    while ((at = file.find("/BaseFont /", at)) != std::string::npos) {
      // The last object header before the entry names the font's object: from "4 0 obj" at the
      // start of a line the id is "4".
      const size_t objEnd = file.rfind(" 0 obj", at);
      const size_t objStart = file.rfind('\n', objEnd) + 1;
      const std::string id = file.substr(objStart, objEnd - objStart);
      at += 11;
      std::string name;
      while (at < file.size() && !std::isspace(static_cast<unsigned char>(file[at])) && file[at] != '/') name += file[at++];
      // An embedded subset is named like "ABCDEF+Name"; only "Name" is kept.
      if (size_t plus = name.find('+'); plus != std::string::npos) name = name.substr(plus + 1);
      fontNames_[id] = name;
    }
    at = 0;
    while ((at = file.find("/F", at)) != std::string::npos) {
      size_t p = at + 2;
      std::string resource = "F";
      while (p < file.size() && std::isdigit(static_cast<unsigned char>(file[p]))) resource += file[p++];
      at = p;
      // The search also hits keys such as /Font and /Filter; without digits after the F, or a
      // space after those, it is no font resource.
      if (resource.size() == 1 || file[p] != ' ') continue;
      size_t q = p + 1;
      std::string id;
      while (q < file.size() && std::isdigit(static_cast<unsigned char>(file[q]))) id += file[q++];
      if (!id.empty() && file.compare(q, 4, " 0 R") == 0 && fontNames_.count(id)) resources_[resource] = fontNames_[id];
    }
  }

  // Undoes the escapes of a string in parentheses. An octal escape has up to three digits: \351 is
  // 3 * 64 + 5 * 8 + 1 = 233, which is é in WinAnsi.
  static std::string Literal(const std::string& s) {
    std::string bytes;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] != '\\') {
        bytes += s[i];
        continue;
      }
      ++i;
      if (i < s.size() && s[i] >= '0' && s[i] <= '7') {
        int v = 0, k = 0;
        while (k < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7') v = v * 8 + (s[i++] - '0'), ++k;
        // The digit loop stops one past the escape and the for loop steps on again, so without
        // this the next character would be lost.
        --i;
        bytes += static_cast<char>(v);
      } else if (i < s.size()) {
        const char c = s[i];
        bytes += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
      }
    }
    return SheetTextUtf8(bytes.c_str());  // WinAnsi bytes
  }

  // Reads four hex digits as one UTF-16 unit; up to three left over at the end are ignored.
  static std::string Hex(const std::string& s) {
    std::vector<uint32_t> units;
    for (size_t i = 0; i + 4 <= s.size(); i += 4) units.push_back(std::stoul(s.substr(i, 4), nullptr, 16));
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
      uint32_t u = units[i];
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size()) u = 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00);
      AppendUtf8(out, u);
    }
    return out;
  }

  // Operands come before their operator in a content stream, so numbers, the last string and the
  // last name are collected until an operator uses them.
  void Interpret(const std::string& body, int page) {
    std::vector<double> nums;
    std::string name, str;
    std::string font;
    // Width 1 and black are what PDF starts a page with, so they hold until a w or rg is met.
    double size = 0, x = 0, y = 0, width = 1, r = 0, g = 0, b = 0;
    std::vector<std::vector<std::pair<double, double>>> path;
    size_t i = 0;
    while (i < body.size()) {
      const char c = body[i];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
      } else if (c == '(') {
        int depth = 1;
        size_t j = i + 1;
        std::string raw;
        while (j < body.size() && depth > 0) {
          if (body[j] == '\\') {
            // The backslash and, below, the character after it are copied together, so an escaped
            // parenthesis does not change the depth.
            raw += body[j++];
          } else if (body[j] == '(') {
            ++depth;
          } else if (body[j] == ')' && --depth == 0) {
            break;
          }
          raw += body[j++];
        }
        str = Literal(raw);
        i = j + 1;
      } else if (c == '<') {
        const size_t j = body.find('>', i);
        str = Hex(body.substr(i + 1, j - i - 1));
        i = j + 1;
      } else if (c == '/') {
        size_t j = i + 1;
        while (j < body.size() && !std::isspace(static_cast<unsigned char>(body[j]))) ++j;
        name = body.substr(i + 1, j - i - 1);
        i = j;
      } else {
        size_t j = i;
        while (j < body.size() && !std::isspace(static_cast<unsigned char>(body[j]))) ++j;
        const std::string word = body.substr(i, j - i);
        i = j;
        char* end = nullptr;
        const double v = std::strtod(word.c_str(), &end);
        // strtod also accepts words like "inf" and "nan", hence the look at the first character.
        if (end && *end == '\0' && !word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-' || word[0] == '.')) {
          nums.push_back(v);
          continue;
        }
        const size_t order = ++order_;
        // Counts operands from the last one back: in "10 20 Td" num(0) is 20 and num(1) is 10. A
        // missing operand reads as 0.
        auto num = [&](size_t k) { return nums.size() > k ? nums[nums.size() - 1 - k] : 0.0; };
        if (word == "Tf") {
          font = resources_.count(name) ? resources_[name] : name;
          size = num(0);
        } else if (word == "Td") {
          // Td moves relative to the line start; taking it as the position holds for a text object
          // with a single Td.
          x = num(1);
          y = num(0);
        } else if (word == "Tj") {
          texts.push_back({str, font, size, x, y, page, order});
        } else if (word == "w") {
          width = num(0);
        } else if (word == "rg") {
          r = num(2), g = num(1), b = num(0);
        } else if (word == "m") {
          path.push_back({{num(1), num(0)}});
        } else if (word == "l") {
          if (!path.empty()) path.back().push_back({num(1), num(0)});
        } else if (word == "re") {
          const double rx = num(3), ry = num(2), rw = num(1), rh = num(0);
          path.push_back({{rx, ry}, {rx + rw, ry}, {rx + rw, ry + rh}, {rx, ry + rh}});
        } else if (word == "S") {
          for (const auto& sub : path)
            for (size_t k = 1; k < sub.size(); ++k)
              strokes.push_back({sub[k - 1].first, sub[k - 1].second, sub[k].first, sub[k].second, width, page, order});
          path.clear();
        } else if (word == "f") {
          for (const auto& sub : path) fills.push_back({sub, r, g, b, page, order});
          path.clear();
        }
        // Cleared after unhandled operators too, so their operands do not reach the next one.
        nums.clear();
      }
    }
  }

  std::map<std::string, std::string> fontNames_;  // object id -> base font
  std::map<std::string, std::string> resources_;  // "F1" -> base font
  size_t order_ = 0;
};

// A fresh data folder and a current design for one test; restores both.
class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyTextField(AppDataFolder, (temp.path() + "/").c_str());
    savedDesign_ = CurrentDesign;
    CurrentDesign = &design;
    PendingReturnCodes = 0;
    // Keeps a sheet that saves nothing from being judged by the file of an earlier test.
    PrintedPdfPath[0] = '\0';
  }
  void TearDown() override {
    // The design is a member of this fixture, so the global must not point to it once the test is
    // over.
    CurrentDesign = savedDesign_;
    AppDataFolder[0] = '\0';
    PendingReturnCodes = 0;
    SetPrintFontFinder(nullptr);
  }

  // Runs one sheet; the file it wrote, read back.
  Pdf Print(void (PrintContext::*sheet)()) {
    (context.*sheet)();
    Pdf pdf;
    EXPECT_TRUE(pdf.Load(PrintedPdfPath)) << PrintedPdfPath;
    return pdf;
  }

  // A sheet drawn step by step: Begin, drawing on context, End.
  HPDF_Doc Begin(double k = 0.12, bool titleFace = false) {
    document = context.BeginSheet(k, titleFace);
    return document;
  }
  Pdf End() {
    // Saving comes before freeing, which destroys the document; as an EXPECT, a failure still lets
    // the document be freed.
    EXPECT_TRUE(context.SavePdf(document));
    HPDF_Free(document);
    document = nullptr;
    Pdf pdf;
    EXPECT_TRUE(pdf.Load(PrintedPdfPath));
    return pdf;
  }

  // The width of a text in the sheet's regular face, measured on a sheet
  // begun and dropped for it (the context's scale changes with it).
  float RegularWidth(const char* text, float size) {
    // Call this before Begin, not between Begin and End: it starts another sheet on the same
    // context, and the font it leaves there belongs to a freed document.
    HPDF_Doc d = context.BeginSheet(0.12, false);
    const float w = context.TextWidth(context.font, text, size);
    HPDF_Free(d);
    return w;
  }

  TempFolder temp;
  GemDesign design;
  PrintContext context;
  HPDF_Doc document = nullptr;  // of the sheet begun with Begin

 private:
  GemDesign* savedDesign_ = nullptr;
};

// Saves page 1 as a PNG into the test output folder; returns its path.
inline std::string SavePage1Png(const std::string& pdf, const std::string& name) {
  const std::string folder = BRILLORA_TEST_OUTPUT_DIR;
  RunTool("mkdir -p '" + folder + "'");
  const std::string base = folder + "/" + name;
  // With -singlefile the tool adds only ".png" to the base name and no page number, which the
  // returned path relies on.
  RunTool("pdftoppm -png -r 100 -f 1 -l 1 -singlefile '" + pdf + "' '" + base + "'");
  return base + ".png";
}

}  // namespace sheettest
