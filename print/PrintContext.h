#pragma once
// The printed design sheet: File > Print writes the current design as a PDF
// through libharu and asks the shell to open it (ReturnCodes::OpenPrintedPdf).
//
// PrintContext is what the drawing routines of one print run share: the page
// being drawn, the fonts and the scale in points per design unit. Every run
// fills it anew (PrintClassic, PrintModern, PrintScaleSheet): set-up, the four
// views of the design, the texts, the instruction table, save, free. All
// coordinates are PDF points, origin at the bottom left of the page, y up.
//
// Fonts: DejaVu Sans Condensed, DejaVu Sans Condensed Bold and (Modern's
// title) DejaVu Serif Bold are embedded from the program's resources and take
// UTF-8, so titles and comments in any script print as written; GemCad's Windows-1252 texts are
// converted first. When a font file cannot be loaded the sheet falls back to
// Helvetica, Helvetica-Bold and Times-Bold in WinAnsi, with '?' for what
// WinAnsi lacks.
//
// Files: PrintContext.cpp (set-up, primitives, save), PrintViews.cpp (the
// four views), PrintInstructions.cpp (the instruction table), PrintLayouts.cpp
// (Classic, Modern, the scale sheet). Main thread only.

#include <hpdf.h>

#include <cstdint>
#include <vector>

// One projected edge of a view, in design units.
struct PrintEdge {
  double x1, y1, x2, y2;
};

// Appends the edge unless the list holds one whose four values each lie
// strictly within 1e-4 of the new one's (the reversed edge is not a repeat).
void AddUniqueEdge(const PrintEdge& edge, std::vector<PrintEdge>& list);

// Exactly 90 for an angle strictly between 89.95 and 90.05, else the angle.
double SnapRightAngle(double angle);

// The libharu error callback: formats the numbers for the log, which writes
// nothing; the library carries on as it can.
void PdfErrorHandler(HPDF_STATUS errorNumber, HPDF_STATUS detailNumber, void* userData);

// Where the sheet's font files are looked for: FindBundleResource by default.
// Writes the path of resource name.ttf (260 bytes) and returns whether one
// was found. Tests install another finder to make font loading fail.
using PrintFontFinder = bool (*)(const char* name, char* path);
void SetPrintFontFinder(PrintFontFinder finder);  // null: the default

// The render view's "Refractive Index" value printed when a design gives no
// range; 1.54 (the slider's default) while no source is installed, and for a
// source that answers something not finite and above 0.
using RefractiveIndexSource = float (*)();
void SetRefractiveIndexSource(RefractiveIndexSource source);
float SheetRefractiveIndex();

// The printed angle's decimals: INSTRUCTION_ANGLE_PRECISION (default 2)
// clamped to 0..3.
int SheetAnglePrecision();

class PrintContext {
 public:
  PrintContext() = default;
  ~PrintContext() = default;

  // ==== Primitives (PrintContext.cpp) =======================================

  // Draws one line of text with its baseline at y; align 0 starts it at x,
  // 1 centres it on x, 2 ends it at x. Returns its width in points.
  float DrawText(HPDF_Font font, const char* text, int align, float x, float y, float size);
  // The width DrawText would give (font units x size / 1000 of the bytes drawn).
  float TextWidth(HPDF_Font font, const char* text, float size);
  void DrawLine(float x1, float y1, float x2, float y2, float width);
  // Filled with (r, g, b), lower left corner at (x, y); black fill afterwards.
  void FillRect(float x, float y, float w, float h, float r, float g, float b);
  // A dimension line from y1 (lower) to y2 (upper) at x: nothing under one
  // point; under 20 points one shaft with the label beyond an end (above
  // with labelAbove); else the label in a gap at the middle.
  void DrawDimensionV(const char* label, uint8_t labelAbove, float x, float y1, float y2);
  // A dimension line from x1 to x2 at y, the label in a gap at the middle.
  void DrawDimensionH(const char* label, float x1, float x2, float y);
  // value x scale + origin.
  float ToPage(float value, float origin) const;
  // Saves under AppDataFolder + "gem_print%d.pdf", the first N of 0..9 that
  // is free or a regular file (never a link, a folder or a special file):
  // the sheet is written to a new temporary file beside it, flushed, and
  // renamed onto it. PrintedPdfPath names the file written. False when no
  // name could take it or the folder took no file (PrintedPdfPath then holds
  // the folder alone, and every file is as it was).
  bool SavePdf(HPDF_Doc document);

  // ==== Views of the design (PrintViews.cpp) ================================
  // Around the origin (ox, oy) at `scale`; labels adds tier names, the index
  // ring (top view) and the dimension lines (end and side views).

  void DrawTopView(uint8_t labels, float ox, float oy);
  void DrawBottomView(uint8_t labels, float ox, float oy);
  void DrawEndView(uint8_t labels, float ox, float oy);
  void DrawSideView(uint8_t labels, float ox, float oy);

  // ==== Instruction table (PrintInstructions.cpp) ===========================

  // Pavilion and crown rows from y downwards; adds pages to the document as
  // needed and leaves y below the last row.
  void DrawInstructionTable(float& y, HPDF_Doc document);

  // ==== Sheets (PrintLayouts.cpp) ===========================================

  void PrintClassic();
  void PrintModern();
  void PrintScaleSheet();

  // ==== Fields ==============================================================

  HPDF_Page page = nullptr;      // the page being drawn
  HPDF_Font font = nullptr;      // regular: DejaVu Sans Condensed (or Helvetica)
  HPDF_Font boldFont = nullptr;  // DejaVu Sans Condensed Bold (or Helvetica-Bold)
  float scale = 0.0f;            // points per design unit
  HPDF_Font titleFont = nullptr; // Modern's title: DejaVu Serif Bold (or Times-Bold)

  // The common set-up of every sheet: document, measurements and symmetry,
  // fonts, the first page (595 x 792), scale = 595 / R x k with R the largest
  // distance of an up-facing facet's vertex from the origin (1 when no facet
  // faces up). titleFace also loads titleFont. The fonts are all loaded
  // here, before any drawing: a library error left pending by a drawing call
  // would make a later font load fail. Null (nothing else done) when no
  // document can be made or there is no current design.
  HPDF_Doc BeginSheet(double k, bool titleFace);
  // Save, free, and the return code that opens the sheet when it was saved;
  // else the main view's "Could not save the design sheet" with the folder.
  void EndSheet(HPDF_Doc document);
  // Modern's title centred on x = 119 at 744.48 in titleFont, from size 26
  // down in steps of 0.25 (not below 10) until it fits 220 points, and its
  // underline; returns the underline's height.
  float DrawModernTitle(const char* title);
  // Classic's four comment lines from y - 10, on a new page when the
  // non-empty ones would pass the page's bottom margin.
  void DrawClassicFooters(float& y, HPDF_Doc document);
};
