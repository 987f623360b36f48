// Reading a DataVue catalogue of 5,000 records whose texts are 5,000 members
// of one archive. The read can happen at start-up (the recents list looks
// its DataVue rows up), so it must stay well under 50 ms.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "browsers/DatavueCatalogue.h"

namespace {

// Spread over 46 categories, the per-category number k / 46 runs from 0 to 108, so it fits three
// digits.
constexpr int kRecords = 5000;

// Stores the low byte first, over bytes that must already exist: 5000 (0x1388) in two bytes
// becomes 88 13.
void PutLe(std::string& b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// Record k is in category 1 + k mod 46 with the text name CC + three digits.
class Collection {
 public:
  Collection() {
    char pattern[] = "/tmp/brillora-bench-XXXXXX";
    if (mkdtemp(pattern)) folder_ = pattern;
    std::string dlist(566, '\0');
    std::string archive(10, '\0');
    std::string directory(12, '\0');
    const std::string text = "GemCad 3.0\nH A generated design\ng 96 0.0\ny 8 n\nI 1.54\n";
    for (int k = 0; k < kRecords; ++k) {
      const int category = 1 + k % 46;
      const int number = k / 46;
      char id[16], file[16], member[24];
      // For k = 47 the category is 2 and the number 1, giving 02A0001, 02001.ASC and GA02001W.ASC.
      std::snprintf(id, sizeof id, "%02dA%04d", category, number);
      std::snprintf(file, sizeof file, "%02d%03d.ASC", category, number);
      std::snprintf(member, sizeof member, "GA%02d%03dW.ASC", category, number);
      // Fields are copied without their NUL, so the rest of each 212-byte record stays blank.
      std::string record(212, ' ');
      std::memcpy(&record[0], id, std::strlen(id));
      std::memcpy(&record[8], "Generated design", 16);
      std::memcpy(&record[136], file, std::strlen(file));
      dlist += record;

      std::string entry(18, '\0');
      // The offset is the archive's size before this text is appended, so it must be taken first:
      // 10 for record 0, 64 for record 1, as each text has 54 bytes.
      PutLe(entry, 0, static_cast<uint32_t>(archive.size()), 4);
      PutLe(entry, 4, static_cast<uint32_t>(text.size()), 2);
      PutLe(entry, 16, static_cast<uint32_t>(std::strlen(member)), 2);
      directory += entry + member;
      archive += text;
    }
    // The directory's offset, 10 + 5000 * 54 = 270010, is only known once all texts are in and
    // before the directory follows them.
    PutLe(archive, 6, static_cast<uint32_t>(archive.size()), 4);
    PutLe(directory, 10, kRecords, 2);
    archive += directory;
    std::ofstream(folder_ + "/DLIST.DBF", std::ios::binary) << dlist << 'x';
    std::ofstream(folder_ + "/GASC0101.STO", std::ios::binary) << archive;
  }
  ~Collection() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

void BM_LoadCatalogue(benchmark::State& state) {
  // Static, so the files are written once, outside the timed loop, however often the library calls
  // this function.
  static const Collection collection;
  uint32_t found = 0;
  for (auto _ : state) {
    DatavueCatalogue catalogue;
    catalogue.SetFolder(collection.Folder().c_str());
    catalogue.Load();
    // Reset on each pass so that the counter reports one load, not the sum of all iterations.
    found = 0;
    for (uint32_t c = 0; c < kDatavueCategoryCount; ++c) found += catalogue.Count(c);
    benchmark::DoNotOptimize(found);
  }
  state.counters["records"] = found;
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
