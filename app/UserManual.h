#pragma once
// The user manual, a PDF typeset at build time from docs/user-manual.txt and
// compiled into the program.

#include <cstddef>

extern const unsigned char kUserManualPdf[];
extern const size_t kUserManualPdfSize;
