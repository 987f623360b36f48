// The print context: sheet set-up with its fonts, the drawing primitives,
// saving, and the library's error callback.

#include "print/PrintContext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/MainView.h"
#include "app/PlatformActions.h"
#include "app/ReturnCodes.h"
#include "app/Settings.h"
#include "base/AppState.h"
#include "base/StringUtils.h"
#include "framework/gl/ResourceBundle.h"
#include "model/GemDesign.h"
#include "model/TextField.h"
#include "print/PdfText.h"

namespace {

constexpr float kDefaultRefractiveIndex = 1.54f;
constexpr double kFirstPageWidth = 595.0;
constexpr double kFirstPageHeight = 792.0;

bool DefaultFontFinder(const char* name, char* path) { return FindBundleResource(name, "ttf", path); }

PrintFontFinder gFontFinder = DefaultFontFinder;
RefractiveIndexSource gRefractiveIndexSource = nullptr;

// The embedded TrueType face in UTF-8, else the standard face in WinAnsi. A
// failed load leaves an error in the document that would refuse every later
// call, so it is reset first.
HPDF_Font LoadSheetFont(HPDF_Doc document, const char* resource, const char* standardName) {
  char path[kResourcePathSize] = {};
  if (gFontFinder(resource, path)) {
    if (const char* name = HPDF_LoadTTFontFromFile(document, path, HPDF_TRUE)) {
      if (HPDF_Font font = HPDF_GetFont(document, name, "UTF-8")) return font;
    }
  }
  HPDF_ResetError(document);
  return HPDF_GetFont(document, standardName, "WinAnsiEncoding");
}

// The bytes drawn for a text in that font's encoding.
std::string EncodedText(HPDF_Font font, const char* text) {
  const char* encoding = font ? HPDF_Font_GetEncodingName(font) : nullptr;
  if (encoding && std::strcmp(encoding, "UTF-8") == 0) return SheetTextUtf8(text);
  return SheetTextWinAnsi(text);
}

float EncodedWidth(HPDF_Font font, const std::string& bytes, float size) {
  if (!font || bytes.empty()) return 0.0f;
  const HPDF_TextWidth w = HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                                               static_cast<HPDF_UINT>(bytes.size()));
  return static_cast<float>(w.width) * size / 1000.0f;
}

// The sheet as libharu writes it, through its memory stream: false when the
// library refuses (an error left pending by the drawing).
bool SheetBytes(HPDF_Doc document, std::vector<HPDF_BYTE>& bytes) {
  if (HPDF_SaveToStream(document) != HPDF_OK) return false;
  bytes.resize(HPDF_GetStreamSize(document));
  if (HPDF_ResetStream(document) != HPDF_OK) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    HPDF_UINT32 length = static_cast<HPDF_UINT32>(bytes.size() - done);
    const HPDF_STATUS status = HPDF_ReadFromStream(document, bytes.data() + done, &length);
    if ((status != HPDF_OK && status != HPDF_STREAM_EOF) || length == 0) return false;
    done += length;
  }
  return true;
}

// A name the sheet may take: a free one, or a regular file (the sheet printed
// before, which it replaces). Never a link (printing would write through it),
// a folder or a special file (a FIFO would block the program).
bool SheetNameUsable(const char* name) {
  struct stat st;
  if (lstat(name, &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

// Writes the bytes to a new file in the folder, created exclusively, and
// flushes it to the disk; its name goes to temp. False, with nothing left
// behind, when the file cannot be made or a write, the flush or the close
// fails (a full volume).
bool WriteNewFile(const char* folder, const std::vector<HPDF_BYTE>& bytes, char (&temp)[kPathCapacity]) {
  static unsigned serial = 0;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    const int length = std::snprintf(temp, sizeof temp, "%s.gem_print.%ld.%u.tmp", folder,
                                      static_cast<long>(getpid()), serial++);
    if (length < 0 || static_cast<size_t>(length) >= sizeof temp) return false;
    fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (!(n < 0 && errno == EINTR)) ok = false;
  }
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok) unlink(temp);
  return ok;
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers without a context
// ---------------------------------------------------------------------------

void AddUniqueEdge(const PrintEdge& edge, std::vector<PrintEdge>& list) {
  constexpr double kSame = 1e-4;
  for (const PrintEdge& e : list) {
    if (std::fabs(e.x1 - edge.x1) < kSame && std::fabs(e.y1 - edge.y1) < kSame &&
        std::fabs(e.x2 - edge.x2) < kSame && std::fabs(e.y2 - edge.y2) < kSame)
      return;
  }
  list.push_back(edge);
}

double SnapRightAngle(double angle) { return (angle > 89.95 && angle < 90.05) ? 90.0 : angle; }

void PdfErrorHandler(HPDF_STATUS errorNumber, HPDF_STATUS detailNumber, void*) {
  LogMessage("ERROR: error_no=%04X, detail_no=%u", static_cast<unsigned>(errorNumber),
             static_cast<unsigned>(detailNumber));
}

void SetPrintFontFinder(PrintFontFinder finder) { gFontFinder = finder ? finder : DefaultFontFinder; }

void SetRefractiveIndexSource(RefractiveIndexSource source) { gRefractiveIndexSource = source; }

float SheetRefractiveIndex() {
  if (!gRefractiveIndexSource) return kDefaultRefractiveIndex;
  const float ri = gRefractiveIndexSource();
  return (std::isfinite(ri) && ri > 0.0f) ? ri : kDefaultRefractiveIndex;
}

int SheetAnglePrecision() {
  return std::clamp(ReadSetting(Settings::kAnglePrecision), 0, 3);
}

// ---------------------------------------------------------------------------
// Set-up and end of a sheet
// ---------------------------------------------------------------------------

HPDF_Doc PrintContext::BeginSheet(double k, bool titleFace) {
  HPDF_Doc document = HPDF_New(PdfErrorHandler, nullptr);
  if (!document) {
    LogMessage("error: cannot create PdfDoc object");
    return nullptr;
  }
  GemDesign* design = CurrentDesign;
  if (!design) {
    HPDF_Free(document);
    return nullptr;
  }
  design->Measure();
  design->FindSymmetry();

  // Fonts compressed, page content left plain.
  HPDF_SetCompressionMode(document, HPDF_COMP_METADATA);
  HPDF_UseUTFEncodings(document);
  // The condensed faces: their widths are those of the standard faces the
  // sheet's columns were laid out for, so an eight-facet tier's positions
  // still fit the index column on one line.
  font = LoadSheetFont(document, "DejaVuSansCondensed", "Helvetica");
  boldFont = LoadSheetFont(document, "DejaVuSansCondensed-Bold", "Helvetica-Bold");
  titleFont = titleFace ? LoadSheetFont(document, "DejaVuSerif-Bold", "Times-Bold") : nullptr;

  page = HPDF_AddPage(document);
  HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(kFirstPageWidth));
  HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(kFirstPageHeight));

  // The radius of the crown side sets the scale. Without an up-facing facet
  // the radius would be 0 and the scale infinite; designs are normalised to
  // 1, which stands in then.
  double radius = 0.0;
  for (const Tier& tier : design->tiers)
    for (const Facet& facet : tier.facets) {
      if (!(facet.normal.z > 0.0)) continue;
      for (const Vec3d& p : facet.polygon) radius = std::max(radius, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
    }
  if (!(radius > 0.0) || !std::isfinite(radius)) radius = 1.0;
  scale = static_cast<float>(kFirstPageWidth / radius * k);

  HPDF_Page_SetLineWidth(page, 0.5f);
  return document;
}

void PrintContext::EndSheet(HPDF_Doc document) {
  const bool saved = SavePdf(document);
  HPDF_Free(document);
  if (saved) RaiseReturnCode(ReturnCodes::OpenPrintedPdf);
  else if (MainViewInstance) MainViewInstance->ShowFileMessage("Error", "Could not save the design sheet", PrintedPdfPath);
}

bool PrintContext::SavePdf(HPDF_Doc document) {
  char folder[kPathCapacity];
  CopyTextField(folder, AppDataFolder);
  CopyTextField(PrintedPdfPath, folder);
  std::vector<HPDF_BYTE> bytes;
  bool made = false;
  for (int n = 0; n < 10; ++n) {
    // Formatted into its own buffer: a name cut to fit would save and open
    // another file, so a name that does not fit is a failed try.
    char name[kPathCapacity];
    const int length = std::snprintf(name, sizeof name, "%sgem_print%d.pdf", folder, n);
    if (length < 0 || static_cast<size_t>(length) >= sizeof name) continue;
    if (!SheetNameUsable(name)) continue;
    if (!made) {
      // A refusal is the library's state, which the next try resets.
      if (!SheetBytes(document, bytes)) {
        HPDF_ResetError(document);
        continue;
      }
      made = true;
    }
    // Written whole beside its name and only then put in its place, so a
    // failure leaves every file as it was. A folder that takes no file takes
    // none under another name either.
    char temp[kPathCapacity];
    if (!WriteNewFile(folder, bytes, temp)) return false;
    if (rename(temp, name) != 0) {
      unlink(temp);
      continue;
    }
    CopyTextField(PrintedPdfPath, name);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Primitives
// ---------------------------------------------------------------------------

float PrintContext::TextWidth(HPDF_Font textFont, const char* text, float size) {
  return EncodedWidth(textFont, EncodedText(textFont, text), size);
}

float PrintContext::DrawText(HPDF_Font textFont, const char* text, int align, float x, float y, float size) {
  const std::string bytes = EncodedText(textFont, text);
  const float width = EncodedWidth(textFont, bytes, size);
  float start = x;
  if (align == 1) start = x - width / 2.0f;
  else if (align == 2) start = x - width;
  HPDF_Page_SetFontAndSize(page, textFont, size);
  HPDF_Page_BeginText(page);
  HPDF_Page_MoveTextPos(page, start, y);
  HPDF_Page_ShowText(page, bytes.c_str());
  HPDF_Page_EndText(page);
  return width;
}

void PrintContext::DrawLine(float x1, float y1, float x2, float y2, float width) {
  HPDF_Page_SetLineWidth(page, width);
  HPDF_Page_MoveTo(page, x1, y1);
  HPDF_Page_LineTo(page, x2, y2);
  HPDF_Page_Stroke(page);
}

void PrintContext::FillRect(float x, float y, float w, float h, float r, float g, float b) {
  HPDF_Page_SetRGBFill(page, r, g, b);
  HPDF_Page_Rectangle(page, x, y, w, h);
  HPDF_Page_Fill(page);
  HPDF_Page_SetRGBFill(page, 0.0f, 0.0f, 0.0f);
}

void PrintContext::DrawDimensionV(const char* label, uint8_t labelAbove, float x, float y1, float y2) {
  const float d = std::fabs(y1 - y2);
  const float m = (y1 + y2) / 2.0f;
  if (d < 1.0f) return;
  DrawLine(x - 3, y1, x + 3, y1, 0.5f);
  DrawLine(x - 3, y2, x + 3, y2, 0.5f);
  DrawLine(x, y1, x - 1, y1 + 3, 0.5f);
  DrawLine(x, y1, x + 1, y1 + 3, 0.5f);
  DrawLine(x, y2, x - 1, y2 - 3, 0.5f);
  DrawLine(x, y2, x + 1, y2 - 3, 0.5f);
  float baseline;
  if (d < 20.0f) {
    DrawLine(x, y1, x, y2, 0.5f);
    baseline = labelAbove ? y2 + 5 : y1 - 10;
  } else {
    DrawLine(x, y1, x, m - 5, 0.5f);
    DrawLine(x, m + 5, x, y2, 0.5f);
    baseline = m - 3;
  }
  DrawText(font, label, 1, x, baseline, 8);
}

void PrintContext::DrawDimensionH(const char* label, float x1, float x2, float y) {
  const float m = (x1 + x2) / 2.0f;
  DrawLine(x1, y - 3, x1, y + 3, 0.5f);
  DrawLine(x1, y, x1 + 3, y - 1, 0.5f);
  DrawLine(x1, y, m - 5, y, 0.5f);
  DrawLine(x1, y, x1 + 3, y + 1, 0.5f);
  DrawLine(x2, y, x2 - 3, y - 1, 0.5f);
  DrawLine(m + 5, y, x2, y, 0.5f);
  DrawLine(x2, y, x2 - 3, y + 1, 0.5f);
  DrawLine(x2, y - 3, x2, y + 3, 0.5f);
  DrawText(font, label, 1, m, y - 3, 8);
}

float PrintContext::ToPage(float value, float origin) const { return value * scale + origin; }
