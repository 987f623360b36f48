#pragma once
// What the browser tests share: a data folder with its own settings file,
// designs written to disk by our own writers, a DataVue collection built
// byte by byte (never a real DataVue file), and a press clock the test
// moves by hand.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/AppState.h"
#include "framework/config/ConfigFile.h"
#include "framework/ui/UIClock.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "tests/base/TempFolder.h"
#include "tests/base/Wait.h"
#include "tests/model/RoundBrilliant.h"

namespace browsertest {

// AppDataFolder is a fresh folder with an empty settings file behind
// SettingsConfig; both are put back at the end.
class DataFolder {
 public:
  DataFolder() {
    std::snprintf(savedFolder_, sizeof savedFolder_, "%s", AppDataFolder);
    savedSettings_ = SettingsConfig;
    std::snprintf(AppDataFolder, sizeof AppDataFolder, "%s/", temp_.path().c_str());
    settings_ = new ConfigFile(false, ConfigFile::TypeNone);
    settings_->Load((temp_ / "config").c_str());
    SettingsConfig = settings_;
  }
  ~DataFolder() {
    SettingsConfig = savedSettings_;
    delete settings_;
    std::snprintf(AppDataFolder, sizeof AppDataFolder, "%s", savedFolder_);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  std::string operator/(const std::string& name) const { return temp_ / name; }
  const std::string& Path() const { return temp_.path(); }
  ConfigFile& Settings() { return *settings_; }

 private:
  TempFolder temp_;
  ConfigFile* settings_ = nullptr;
  ConfigFile* savedSettings_ = nullptr;
  char savedFolder_[kPathCapacity] = {};
};

// An octagonal prism: its table is the only facet that faces up.
inline void MakeOctagon(GemDesign& d) {
  d.MakeRoughBlock(1.0);
  testutil::CutTier(d, 90, testutil::IndexRun(8, 22.5, 45), 0.9);
  std::snprintf(d.info.title, sizeof d.info.title, "Octagon");
  d.render.refractive_index = 1.54f;
}

inline void MakeRound(GemDesign& d, int mains, const char* title) {
  testutil::CutRoundBrilliant(d, mains);
  std::snprintf(d.info.title, sizeof d.info.title, "%s", title);
  d.render.refractive_index = 1.76f;
}

// The design as a GemCad .asc text.
inline std::string AscText(GemDesign& d, const std::string& scratchPath) {
  EXPECT_EQ(d.WriteAsc(scratchPath.c_str(), WriterSettingsFromDesign(d)), 0);
  return ReadWholeFile(scratchPath);
}

inline void WriteDesign(GemDesign& d, const std::string& path) {
  const WriterSettings s = WriterSettingsFromDesign(d);
  const std::string ext = path.substr(path.size() - 4);
  int result = -1;
  if (ext == ".brl") result = d.WriteBrl(path.c_str(), s);
  else if (ext == ".gem") result = d.WriteGem(path.c_str(), s);
  else result = d.WriteAsc(path.c_str(), s);
  EXPECT_EQ(result, 0) << path;
}

// ---------------------------------------------------------------------------
// The DataVue fixture
// ---------------------------------------------------------------------------
struct DlistRow {
  const char* id;
  const char* title;
  const char* file;
};

inline const DlistRow kDlistRows[6] = {
    {"01A0001", "Round Brilliant", "01234.ASC"},
    {"01A0002", "A title of exactly thirty-two ch", "01235.asc"},  // 32 characters
    {"03.567", "Marquise Brilliant", "NONE.ASC"},
    {"02B0001", "Broken Text", "02999.ASC"},
    {"01A0003", "Not In Any Archive", "01777.ASC"},
    {"99X0001", "Category Out Of Range", "99001.ASC"},
};

inline void Put(std::string& bytes, size_t at, const char* text) { std::memcpy(&bytes[at], text, std::strlen(text)); }

// 566 zero bytes, six 212-byte records of blanks with their fields, one more byte.
inline std::string DlistBytes() {
  std::string bytes(566, '\0');
  for (const DlistRow& row : kDlistRows) {
    std::string record(212, ' ');
    Put(record, 0, row.id);
    Put(record, 8, row.title);
    Put(record, 136, row.file);
    bytes += record;
  }
  bytes += 'x';
  return bytes;
}

struct Member {
  std::string name;
  std::string text;
};

inline void PutU32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
inline void PutU16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

// An archive: u32 D at 6, the texts from 10, at D ten unread bytes, u16 n,
// then the entries {u32 offset, u16 length, 10 bytes, u16 L, name}.
inline std::string ArchiveBytes(const std::vector<Member>& members) {
  std::string b(10, '\0');
  std::vector<uint32_t> offsets;
  for (const Member& m : members) {
    offsets.push_back(static_cast<uint32_t>(b.size()));
    b += m.text;
  }
  const uint32_t directory = static_cast<uint32_t>(b.size());
  PutU32(b, 6, directory);
  b += std::string(12, '\0');
  PutU16(b, directory + 10, static_cast<uint16_t>(members.size()));
  for (size_t k = 0; k < members.size(); ++k) {
    std::string entry(18, '\0');
    PutU32(entry, 0, offsets[k]);
    PutU16(entry, 4, static_cast<uint16_t>(members[k].text.size()));
    PutU16(entry, 16, static_cast<uint16_t>(members[k].name.size()));
    b += entry + members[k].name;
  }
  return b;
}

// The collection in folder: DLIST.DBF and the lower-case gasc0101.sto with
// the round brilliant (01A0001), the octagon (01A0002), a six-main round
// (03.567) and a text that is not a design (02B0001).
struct DatavueFixture {
  std::string folder;
  std::string roundAsc, octagonAsc, sixAsc;
  std::vector<Member> members;
};

inline DatavueFixture MakeDatavueFixture(const std::string& folder) {
  DatavueFixture f;
  f.folder = folder;
  std::filesystem::create_directories(folder);
  GemDesign round, octagon, six;
  MakeRound(round, 8, "Round from the archive");
  MakeOctagon(octagon);
  MakeRound(six, 6, "Six mains");
  f.roundAsc = AscText(round, folder + "/scratch.asc");
  f.octagonAsc = AscText(octagon, folder + "/scratch.asc");
  f.sixAsc = AscText(six, folder + "/scratch.asc");
  std::filesystem::remove(folder + "/scratch.asc");
  f.members = {{"GA01234W.ASC", f.roundAsc},
               {"ga01235.asc", f.octagonAsc},
               {"GA03567.ASC", f.sixAsc},
               {"GA02999.ASC", "GemCad 3.0"}};
  WriteWholeFile(folder + "/DLIST.DBF", DlistBytes());
  WriteWholeFile(folder + "/gasc0101.sto", ArchiveBytes(f.members));
  return f;
}

// Waits until a loader thread has finished.
inline void WaitUntilDone(const std::atomic<bool>& running) {
  testwait::Until("the preview loader's end", [&] { return !running; });
  EXPECT_FALSE(running);
}

// ---------------------------------------------------------------------------
// The press clock
// ---------------------------------------------------------------------------
inline float gClockNow = 100.0f;
inline float FakeClock() { return gClockNow; }

class ScopedPressClock {
 public:
  explicit ScopedPressClock(float start = 100.0f) {
    gClockNow = start;
    UIPressClock = FakeClock;
  }
  ~ScopedPressClock() { UIPressClock = nullptr; }
  void Set(float t) { gClockNow = t; }
  void Advance(float dt) { gClockNow += dt; }
};

}  // namespace browsertest
