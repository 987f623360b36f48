#pragma once
// Helpers for the design file tests; temporary folders and whole-file reads
// and writes come from tests/base/TempFolder.h.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "tests/base/TempFolder.h"

namespace testutil {

inline bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace testutil
