// manualpdf SOURCE.txt OUTPUT.pdf
// Typesets the user manual from its text source with libharu.
//
// Source format, line by line:
//   "# Title"       the document title (first page heading)
//   "## Heading"    a section heading
//   "- item"        a bullet item; following indented lines continue it
//   "    code"      four spaces: a line of monospaced text, kept as written
//   blank line      ends a paragraph or item
//   anything else   paragraph text, joined with the lines around it and wrapped
// The source must be plain ASCII (the standard PDF fonts are used).
#include <hpdf.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AppVersion.h"  // BRILLORA_VERSION_MAJOR_MINOR

namespace {

enum class Kind { Title, Heading, Paragraph, Bullet, Code };

struct Block {
  Kind kind;
  std::string text;
};

// OnError sets this and nothing clears it. The layout code ignores the status its HPDF calls
// return, so main relies on this flag alone to learn of a failure.
bool libraryFailed = false;

// Returns normally after reporting, so the failing HPDF call comes back to its caller and layout
// carries on; main acts on the flag later.
void OnError(HPDF_STATUS error, HPDF_STATUS detail, void*) {
  fprintf(stderr, "manualpdf: libharu error 0x%04X, detail %u\n", static_cast<unsigned>(error),
          static_cast<unsigned>(detail));
  libraryFailed = true;
}

// A carriage return is dropped only at the end, where a CRLF line ending leaves one. Text that is
// all blanks gives an empty string.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// Reads the whole file first, then sorts its lines into blocks. On false, blocks may already hold
// those from before the bad line, so the caller must not use them.
bool ReadBlocks(const char* path, std::vector<Block>* blocks) {
  FILE* in = fopen(path, "rb");
  if (in == nullptr) {
    fprintf(stderr, "manualpdf: cannot read %s\n", path);
    return false;
  }
  std::vector<std::string> lines;
  std::string line;
  // An int, because EOF must stay distinct from byte 0xFF.
  int c;
  while ((c = fgetc(in)) != EOF) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  // Keeps a last line that has no newline.
  if (!line.empty()) lines.push_back(line);
  fclose(in);

  bool open = false;  // a paragraph or bullet is being continued
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& raw = lines[n];
    // Unsigned, so that bytes from 0x80 up compare as large values and not as negative ones.
    for (unsigned char ch : raw) {
      if (ch >= 0x80 || (ch < 0x20 && ch != '\t' && ch != '\r')) {
        fprintf(stderr, "%s:%zu: only plain ASCII text can be typeset\n", path, n + 1);
        return false;
      }
    }
    const std::string text = Trim(raw);
    if (text.empty()) {
      open = false;
    } else if (raw.compare(0, 4, "    ") == 0 && !open) {
      // Four spaces mean code only when nothing is open: straight after "- item" such a line falls
      // through and continues the item, but after a blank line it lands here. Code never sets
      // open, so each code line is its own block.
      std::string code = raw.substr(4);
      while (!code.empty() && code.back() == '\r') code.pop_back();
      blocks->push_back({Kind::Code, code});
    } else if (raw.compare(0, 3, "## ") == 0) {
      blocks->push_back({Kind::Heading, Trim(raw.substr(3))});
      // Without this, text right below a heading would be joined to the block before it.
      open = false;
    } else if (raw.compare(0, 2, "# ") == 0) {
      blocks->push_back({Kind::Title, Trim(raw.substr(2))});
      open = false;
    } else if (raw.compare(0, 2, "- ") == 0) {
      blocks->push_back({Kind::Bullet, Trim(raw.substr(2))});
      open = true;
    } else if (open) {
      // open is set only after a block is pushed, so back() exists here. "- Cut" followed by "
      // the stone" becomes the single item "Cut the stone".
      blocks->back().text += ' ';
      blocks->back().text += text;
    } else {
      blocks->push_back({Kind::Paragraph, text});
      open = true;
    }
  }
  return true;
}

// Lays blocks out on A4 pages, top to bottom.
class Typesetter {
 public:
  // Adds no page; the first KeepRoom call does. The fonts belong to the document, so this object
  // must not be used after HPDF_Free.
  explicit Typesetter(HPDF_Doc pdf) : pdf_(pdf) {
    regular_ = HPDF_GetFont(pdf, "Helvetica", nullptr);
    bold_ = HPDF_GetFont(pdf, "Helvetica-Bold", nullptr);
    mono_ = HPDF_GetFont(pdf, "Courier", nullptr);
  }

  void Add(const Block& block) {
    // A run of code lines stands apart from the text around it.
    const bool code = block.kind == Kind::Code;
    if (code != previousWasCode_ && page_ != nullptr) Space(5);
    previousWasCode_ = code;
    switch (block.kind) {
      case Kind::Title:
        Space(page_ == nullptr ? 0 : 18);
        Lines(block.text, bold_, 22, kLeft, kLeft);
        Space(10);
        break;
      case Kind::Heading:
        Space(12);
        // Asks for 54.6 points, while a one-line heading (18.9), the gap below it (4) and a line
        // of body text (14.85) need 37.75, so the heading is not stranded at the foot of a page.
        KeepRoom(14 * 1.3f * 3);
        Lines(block.text, bold_, 14, kLeft, kLeft);
        Space(4);
        break;
      case Kind::Paragraph:
        Lines(block.text, regular_, 11, kLeft, kLeft);
        Space(6);
        break;
      case Kind::Bullet:
        // Must come before Lines, because the dot is placed from y_ before the first text line
        // lowers it.
        Bullet();
        Lines(block.text, regular_, 11, kLeft + 14, kLeft + 14);
        Space(3);
        break;
      case Kind::Code:
        // Code is not wrapped: a line too long for the page runs on past the right margin.
        Line(block.text, mono_, 10, kLeft + 14);
        break;
    }
  }

 private:
  // In points on a 595 x 842 page, with y growing upwards from the bottom edge. kBottom keeps body
  // text above the footer, whose baseline is at 40.
  static constexpr float kLeft = 64, kRight = 595 - 64, kTop = 842 - 64, kBottom = 72;

  void NewPage() {
    page_ = HPDF_AddPage(pdf_);
    HPDF_Page_SetSize(page_, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    ++pageNumber_;
    y_ = kTop;
    const std::string footer =
        "Brillora " BRILLORA_VERSION_MAJOR_MINOR " User Manual - page " + std::to_string(pageNumber_);
    HPDF_Page_BeginText(page_);
    // The font has to be set before the width is measured, since HPDF_Page_TextWidth uses the
    // page's current font.
    HPDF_Page_SetFontAndSize(page_, regular_, 9);
    const float width = HPDF_Page_TextWidth(page_, footer.c_str());
    HPDF_Page_TextOut(page_, (595 - width) / 2, 40, footer.c_str());
    HPDF_Page_EndText(page_);
  }

  // Turns the page when height does not fit but does not use the room up; the caller lowers y_.
  // With y_ at 80, a line of 14.85 would end at 65.15, below 72, so it goes to a new page.
  void KeepRoom(float height) {
    if (page_ == nullptr || y_ - height < kBottom) NewPage();
  }

  // Gaps are dropped at the top of a page, so a heading there starts right at the margin. A gap
  // may take y_ below kBottom; the next KeepRoom then starts a new page.
  void Space(float points) {
    if (page_ != nullptr && y_ < kTop) y_ -= points;
  }

  float Width(HPDF_Font font, float size, const std::string& text) {
    const HPDF_TextWidth w = HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(text.c_str()),
                                                 static_cast<HPDF_UINT>(text.size()));
    // Font widths are in thousandths of the font size: 5000 units at size 11 are 55 points.
    return static_cast<float>(w.width) * size / 1000.0f;
  }

  // y_ is the top of the free area. Size 11 takes 14.85 points, with the baseline 3.3 above the
  // new y_.
  void Line(const std::string& text, HPDF_Font font, float size, float x) {
    const float height = size * 1.35f;
    KeepRoom(height);
    y_ -= height;
    HPDF_Page_BeginText(page_);
    HPDF_Page_SetFontAndSize(page_, font, size);
    HPDF_Page_TextOut(page_, x, y_ + size * 0.3f, text.c_str());
    HPDF_Page_EndText(page_);
  }

  void Bullet() {
    KeepRoom(11 * 1.35f);
    // Repeats Line's arithmetic for size 11, putting the centre 3.5 above the baseline of the text
    // to come. Bullet reserves the same height as Line, so no page break can part dot and text; a
    // new text size must be changed in both places.
    HPDF_Page_Circle(page_, kLeft + 5, y_ - 11 * 1.35f + 11 * 0.3f + 3.5f, 1.8f);
    HPDF_Page_Fill(page_);
  }

  // Wraps text to the right margin; the first line starts at first, the rest at rest.
  void Lines(const std::string& text, HPDF_Font font, float size, float first, float rest) {
    std::string line;
    float x = first;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find(' ', pos);
      if (end == std::string::npos) end = text.size();
      const std::string word = text.substr(pos, end - pos);
      pos = end + 1;
      if (word.empty()) continue;
      const std::string candidate = line.empty() ? word : line + " " + word;
      // A word is added while the whole candidate still ends by the right margin. The empty-line
      // test lets a word wider than the column stand alone, unsplit, and keeps blank lines from
      // being output.
      if (!line.empty() && x + Width(font, size, candidate) > kRight) {
        Line(line, font, size, x);
        x = rest;
        line = word;
      } else {
        line = candidate;
      }
    }
    if (!line.empty()) Line(line, font, size, x);
  }

  HPDF_Doc pdf_;
  HPDF_Font regular_, bold_, mono_;
  HPDF_Page page_ = nullptr;
  int pageNumber_ = 0;
  float y_ = kTop;
  bool previousWasCode_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: manualpdf SOURCE.txt OUTPUT.pdf\n");
    return 2;
  }
  std::vector<Block> blocks;
  // The source is checked before any document exists, so a bad source leaves the output path
  // untouched.
  if (!ReadBlocks(argv[1], &blocks)) return 1;
  if (blocks.empty()) {
    fprintf(stderr, "manualpdf: %s holds no text\n", argv[1]);
    return 1;
  }

  HPDF_Doc pdf = HPDF_New(OnError, nullptr);
  if (pdf == nullptr) {
    fprintf(stderr, "manualpdf: cannot create a PDF document\n");
    return 1;
  }
  HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
  HPDF_SetInfoAttr(pdf, HPDF_INFO_TITLE, "Brillora " BRILLORA_VERSION_MAJOR_MINOR " User Manual");
  HPDF_SetInfoAttr(pdf, HPDF_INFO_CREATOR, "Brillora manualpdf");
  {
    Typesetter typesetter(pdf);
    for (const Block& block : blocks) typesetter.Add(block);
  }
  if (!libraryFailed) HPDF_SaveToFile(pdf, argv[2]);
  HPDF_Free(pdf);
  // Tested again because saving can fail too. The output path is then removed, so a failed run
  // leaves no partial PDF there.
  if (libraryFailed) {
    remove(argv[2]);
    return 1;
  }
  return 0;
}
