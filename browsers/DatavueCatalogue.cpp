/*
 * Builds the record lists of a design collection from its index file and archives, and later reads
 * single texts. Load works in a fixed order: ReadIndexFile fills pending_, BuildIndex maps names
 * and ids to positions in it, ReadArchive uses those maps to give records their archive, offset
 * and length, and the records that got a place are moved to lists_. Count and Get report nothing
 * until loaded_ is set.
 */
#include "browsers/DatavueCatalogue.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/FileUtils.h"
#include "browsers/BrowserGrid.h"
#include "model/RegularFile.h"

namespace {

// In category order from 1, so the position is part of the data: Heart is the tenth name and
// category 10.
const char* const kCategoryNames[46] = {
    "Round",        "Oval",           "Marquise / Navette", "Emerald",       "Pear",
    "Rectangle",    "Square Emerald", "Antique Cushion",    "Square Antique Cushion",
    "Heart",        "Square",         "Baguette",           "Cushion Triangle", "Triangle",
    "Old Mine",     "Cut Corner Triangle", "Barrel",        "Kite",          "Keystone",
    "Seminavette",  "Octogon",        "Whistle",            "Shield",        "Trapeze",
    "Tapered Pentagon", "Calf's Head", "Epaulette",         "Hexagon",       "Lozenge",
    "Pentagon",     "Bullet",         "Fan",                "Rhomboid",      "Star",
    "Window",       "Navette Oval",   "Heptagon (7)",       "Nonagon (9)",   "Undecagon (11)",
    "Long Hexagon", "Long Octagon",   "Decagon (10)",       "Small Freeform", "Large Freeform",
    "Dodecagon (12)", "Coffin"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The category written by two characters, -1 unless both are digits.
int CategoryOf(char tens, char units) {
  if (!IsDigit(tens) || !IsDigit(units)) return -1;
  return 10 * (tens - '0') + (units - '0');
}

uint32_t U32At(const std::vector<uint8_t>& d, uint64_t p) {
  return static_cast<uint32_t>(d[p]) | static_cast<uint32_t>(d[p + 1]) << 8 | static_cast<uint32_t>(d[p + 2]) << 16 |
         static_cast<uint32_t>(d[p + 3]) << 24;
}

uint16_t U16At(const std::vector<uint8_t>& d, uint64_t p) {
  return static_cast<uint16_t>(d[p] | d[p + 1] << 8);
}

// Copies n bytes of a field (stopping at a zero byte) and drops the blanks
// at its end, keeping the first character.
void CopyField(char* out, size_t outSize, const uint8_t* field, size_t n) {
  if (n >= outSize) n = outSize - 1;
  size_t len = 0;
  while (len < n && field[len] != 0) {
    out[len] = static_cast<char>(field[len]);
    ++len;
  }
  out[len] = '\0';
  while (len > 1 && out[len - 1] == ' ') out[--len] = '\0';
}

std::string Key(int category, const char* text) {
  // The category goes in front as one raw byte, so equal names in two categories get different
  // keys.
  std::string key(1, static_cast<char>(category));
  for (const char* p = text; *p; ++p) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
  return key;
}

}  // namespace

const char* DatavueCategoryName(uint32_t category) {
  return (category >= 1 && category <= 46) ? kCategoryNames[category - 1] : "Unknown";
}

bool FindDatavueFile(const char* folder, const char* name, char* out, size_t size) {
  if (!folder || folder[0] == '\0' || !name) return false;
  const int n = std::snprintf(out, size, "%s/%s", folder, name);
  if (n < 0 || static_cast<size_t>(n) >= size) return false;
  if (FileIsReadable(out)) return true;
  // The exact name failed, so the folder is searched without regard to case. The first match ends
  // the search even when that file is unreadable.
  DIR* dir = opendir(folder);
  if (!dir) return false;
  bool found = false;
  while (dirent* e = readdir(dir)) {
    if (strcasecmp(e->d_name, name) != 0) continue;
    const int m = std::snprintf(out, size, "%s/%s", folder, e->d_name);
    found = m >= 0 && static_cast<size_t>(m) < size && FileIsReadable(out);
    break;
  }
  closedir(dir);
  return found;
}

bool DatavueCatalogue::SetFolder(const char* path) {
  if (IsLoaded() || !path || std::strlen(path) >= sizeof folder_) return false;
  CopyCut(folder_, sizeof folder_, path);
  return true;
}

uint32_t DatavueCatalogue::Count(uint32_t category) const {
  if (!IsLoaded() || category >= kDatavueCategoryCount) return 0;
  return static_cast<uint32_t>(lists_[category].size());
}

const DatavueRecord* DatavueCatalogue::Get(uint32_t category, uint32_t index) const {
  if (index >= Count(category)) return nullptr;
  return &lists_[category][index];
}

void DatavueCatalogue::ReadIndexFile() {
  char path[kDatavueFolderSize + 16];
  std::vector<uint8_t> data;
  if (!FindDatavueFile(folder_, kDatavueIndexName, path, sizeof path) ||
      !ReadRegularFile(path, input_limits::kDatavueCatalogue, data))
    return;
  const uint64_t size = data.size();
  if (size < kDlistFirstRecord + 1) return;
  // The last record may end early, as only its first 146 bytes are read: a file of 566 + 146 = 712
  // bytes still gives one record.
  for (uint64_t p = kDlistFirstRecord; p + kDlistRecordBytesRead <= size; p += kDlistRecordSize) {
    DatavueRecord r;
    CopyField(r.id, 9, &data[p + kDlistIdOffset], kDlistIdLength);
    CopyField(r.title, sizeof r.title, &data[p + kDlistTitleOffset], kDlistTitleLength);
    CopyField(r.fileName, sizeof r.fileName, &data[p + kDlistFileOffset], kDlistFileLength);
    // The extension goes: cut at the last '.' after the first character.
    if (r.fileName[0] != '\0')
      if (char* dot = std::strrchr(r.fileName + 1, '.')) *dot = '\0';
    // An id of 01.123 gives category 1; an empty id, one without two leading digits or one above
    // 46 drops the record.
    const int category = CategoryOf(r.id[0], r.id[0] ? r.id[1] : '\0');
    if (category < 0 || category >= kDatavueCategoryCount) continue;
    pending_[category].push_back(r);
  }
}

void DatavueCatalogue::BuildIndex() {
  byFileName_.clear();
  byId_.clear();
  for (int c = 0; c < kDatavueCategoryCount; ++c) {
    for (uint32_t i = 0; i < pending_[c].size(); ++i) {
      // Records may share a name or id within a category, so a key leads to a list of positions.
      byFileName_[Key(c, pending_[c][i].fileName)].push_back(i);
      byId_[Key(c, pending_[c][i].id)].push_back(i);
    }
  }
}

bool DatavueCatalogue::Load() {
  if (IsLoaded()) return true;
  for (auto& list : pending_) list.clear();
  ReadIndexFile();
  BuildIndex();
  for (const char* archive : kDatavueArchives) ReadArchive(archive);

  bool any = false;
  for (int c = 0; c < kDatavueCategoryCount; ++c) {
    std::vector<DatavueRecord>& list = pending_[c];
    // Erasing shifts positions, so it must wait until the last archive has been matched through
    // the maps.
    std::erase_if(list, [](const DatavueRecord& r) { return r.offset == 0; });
    any = any || !list.empty();
  }
  byFileName_.clear();
  byId_.clear();
  if (any) {
    for (int c = 0; c < kDatavueCategoryCount; ++c) lists_[c] = std::move(pending_[c]);
    loaded_.store(true, std::memory_order_release);
  }
  for (auto& list : pending_) list.clear();
  // False after a successful first read too; callers learn the result from IsLoaded.
  return false;
}

bool DatavueCatalogue::ReadArchive(const char* name) {
  char path[kDatavueFolderSize + 16];
  std::vector<uint8_t> data;
  if (!FindDatavueFile(folder_, name, path, sizeof path) || !ReadRegularFile(path, input_limits::kDatavueArchive, data))
    return false;
  // Never null, because FindDatavueFile joins folder and name with a slash. Keeping the name as
  // found lets ReadText open the archive without another search.
  const char* fileName = std::strrchr(path, '/') + 1;  // the name as found in the folder
  const uint64_t size = data.size();
  if (size < 10) return false;
  // Held in 64 bits, so adding 12 to a position near the 32-bit limit cannot wrap round and pass
  // the check.
  const uint64_t directory = U32At(data, 6);
  if (directory + 12 > size) return false;
  const uint32_t count = U16At(data, directory + 10);
  if (count == 0) return false;

  uint64_t e = directory + 12;
  // An entry is 18 fixed bytes, with the offset at 0, the length at 4 and the name length at 16,
  // followed by the name. A directory cut short ends the loop, and records already matched keep
  // their place.
  for (uint32_t k = 0; k < count && e + 18 <= size; ++k) {
    const uint64_t nameLength = U16At(data, e + 16);
    if (e + 18 + nameLength > size) break;
    const uint32_t offset = U32At(data, e);
    const uint32_t length = U16At(data, e + 4);
    char member[kDatavueFieldSize] = {};
    std::memcpy(member, &data[e + 18], nameLength < 31 ? nameLength : 31);
    // Moved on before the tests below, since their continue would otherwise stay on the same
    // entry.
    e += 18 + nameLength;

    // base: the member name without its extension and a trailing 'W'.
    char base[kDatavueFieldSize] = {};
    const size_t memberLength = std::strlen(member);
    // GC01123W.ASC loses its last four characters, then the W, leaving GC01123. Its category is 1
    // and its key text 01123; when no file name matches, the id 01.123 is tried.
    if (memberLength > 4) std::memcpy(base, member, memberLength - 4);
    size_t baseLength = std::strlen(base);
    if (baseLength > 0 && (base[baseLength - 1] == 'W' || base[baseLength - 1] == 'w')) base[--baseLength] = '\0';
    if (baseLength < 4) continue;
    const int category = CategoryOf(base[2], base[3]);
    if (category < 0 || category >= kDatavueCategoryCount) continue;

    auto attach = [&](const std::vector<uint32_t>& indexes) {
      for (uint32_t i : indexes) {
        DatavueRecord& r = pending_[category][i];
        CopyCut(r.archive, sizeof r.archive, fileName);
        r.offset = offset;
        r.length = length;
      }
    };
    if (auto it = byFileName_.find(Key(category, base + 2)); it != byFileName_.end()) {
      attach(it->second);
      continue;
    }
    char id[kDatavueFieldSize];
    std::snprintf(id, sizeof id, "%c%c.%.28s", base[2], base[3], base + 4);
    if (auto it = byId_.find(Key(category, id)); it != byId_.end()) attach(it->second);
  }
  return true;
}

bool DatavueCatalogue::ReadText(const DatavueRecord& record, std::vector<uint8_t>& text) const {
  text.clear();
  char path[kDatavueFolderSize + kDatavueFieldSize + 2];
  const int n = std::snprintf(path, sizeof path, "%s/%s", folder_, record.archive);
  if (folder_[0] == '\0' || record.archive[0] == '\0' || n < 0 || static_cast<size_t>(n) >= sizeof path) return false;
  uint64_t size = 0;
  const int fd = OpenRegularFile(path, &size);
  if (fd < 0) return false;
  // Checked before the resize, so a record reaching past the end of the file allocates nothing. A
  // length of 0 passes and gives an empty text with success.
  bool ok = uint64_t{record.offset} + record.length <= size;
  if (ok) {
    text.resize(record.length);
    size_t got = 0;
    while (ok && got < text.size()) {
      // pread may return fewer bytes than asked, so the loop goes on from got. An interrupted call
      // is repeated; 0 bytes, meaning the file ended early, is a failure.
      const ssize_t part = pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(record.offset + got));
      if (part < 0 && errno == EINTR) continue;
      ok = part > 0;
      if (ok) got += static_cast<size_t>(part);
    }
  }
  close(fd);
  // No partial text reaches the caller.
  if (!ok) text.clear();
  return ok;
}
