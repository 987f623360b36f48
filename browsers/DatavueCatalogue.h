#pragma once
// The DataVue design collection, read only: the catalogue DLIST.DBF (fixed
// 212-byte records from byte 566) sorted into 46 shape categories, and the
// six .STO archives of GemCad .asc texts whose directories tell where each
// record's text lies. Records that no archive holds are dropped.
//
// Every size and position taken from the files is checked in 64 bits against
// the file's length before it is read. The catalogue is filled once, on the
// main thread, and published whole (the loaded flag is set last, with
// release order); threads that read records check the flag first, so they
// never see lists being filled. Once loaded it never changes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

inline constexpr int kDatavueCategoryCount = 47;  // 0 collects ids starting "00"; shapes 1..46
inline constexpr size_t kDatavueFieldSize = 32;
inline constexpr size_t kDatavueFolderSize = 260;

// Offsets of DLIST.DBF.
inline constexpr uint64_t kDlistFirstRecord = 566;
inline constexpr uint64_t kDlistRecordSize = 212;
inline constexpr uint64_t kDlistIdOffset = 0, kDlistIdLength = 8;
inline constexpr uint64_t kDlistTitleOffset = 8, kDlistTitleLength = 32;
inline constexpr uint64_t kDlistFileOffset = 136, kDlistFileLength = 10;
// The bytes of a record that are read: up to the end of the file name.
inline constexpr uint64_t kDlistRecordBytesRead = kDlistFileOffset + kDlistFileLength;

struct DatavueRecord {
  char id[kDatavueFieldSize] = {};        // at most 8 characters; the first two are the category
  char title[kDatavueFieldSize] = {};     // at most 31 characters
  char fileName[kDatavueFieldSize] = {};  // the text's name in the archives, without extension
  char archive[kDatavueFieldSize] = {};   // the archive file holding the text; empty until found
  uint32_t offset = 0;                    // of the text in the archive; 0 = not found
  uint32_t length = 0;
};

// "Round" .. "Coffin" for 1..46, else "Unknown".
const char* DatavueCategoryName(uint32_t category);

// The archives in reading order: a text found in a later one replaces an earlier one.
inline constexpr const char* kDatavueArchives[6] = {"GASC0101.STO", "GASC0208.STO", "GASC0926.STO",
                                                    "GASC2799.STO", "GAUPDATE.STO", "GASCWMF.STO"};
inline constexpr const char* kDatavueIndexName = "DLIST.DBF";

// A file of the collection: folder + "/" + name when that file is readable,
// else folder + "/" + the first entry of the folder equal to name without
// regard to case. False for an empty folder, a path that does not fit in
// size bytes, or no such file.
bool FindDatavueFile(const char* folder, const char* name, char* out, size_t size);

class DatavueCatalogue {
 public:
  // Takes the folder (at most 259 characters) only while nothing is loaded;
  // false when refused.
  bool SetFolder(const char* path);
  const char* Folder() const { return folder_; }

  bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }
  // Reads DLIST.DBF and the archives unless loaded; true when it was already
  // loaded. A read that finds no record leaves it empty (read again next
  // time). Main thread.
  bool Load();
  // Attaches the directory of one archive to the records being loaded; true
  // when the directory had entries.
  bool ReadArchive(const char* name);

  // Record counts and records of a loaded catalogue (0 / null otherwise).
  uint32_t Count(uint32_t category) const;
  const DatavueRecord* Get(uint32_t category, uint32_t index) const;
  // The record's text from its archive; false when the archive cannot be
  // opened or is not a regular file, or fewer than length bytes can be read
  // at the record's offset.
  bool ReadText(const DatavueRecord& record, std::vector<uint8_t>& text) const;

 private:
  void BuildIndex();
  void ReadIndexFile();

  char folder_[kDatavueFolderSize] = {};
  std::vector<DatavueRecord> lists_[kDatavueCategoryCount];    // published by loaded_
  std::vector<DatavueRecord> pending_[kDatavueCategoryCount];  // filled during Load
  // Lower-cased "category byte + file name" and "category byte + id" to
  // record indexes in pending_, so an archive of thousands of members
  // matches in one pass.
  std::unordered_map<std::string, std::vector<uint32_t>> byFileName_, byId_;
  std::atomic<bool> loaded_{false};
};
