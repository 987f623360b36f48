// Opening a design file: the reader is chosen by the file's extension, and
// the design is read into a scratch design first, so that a failed load
// leaves the design that was there whole (a later Save would otherwise
// write a half-reset design over the user's file).

#include <cstring>
#include <mutex>

#include "model/AsciiText.h"
#include "model/GemDesign.h"

namespace {

enum class DesignFormat { kNone, kBrl, kGem, kAsc };

DesignFormat FormatOfPath(const char* path) {
  if (path == nullptr) return DesignFormat::kNone;
  if (EndsWithIgnoringCase(path, ".gem")) return DesignFormat::kGem;
  if (EndsWithIgnoringCase(path, ".asc")) return DesignFormat::kAsc;
  if (EndsWithIgnoringCase(path, ".brl")) return DesignFormat::kBrl;
  return DesignFormat::kNone;
}

// Runs the reader on a scratch design seeded with what the readers keep until
// the file sets it (the gear, the render block, whose material name a file
// may leave out, and the file name, which a load from memory does not set),
// and on success moves the result into the target under its lock.
// Assignment copies neither the render block nor geometryValid, and leaves
// the GL arrays absent: those are set here.
template <typename Reader>
bool LoadThroughScratch(GemDesign& target, Reader read) {
  GemDesign scratch;
  {
    std::lock_guard lock(target);
    scratch.gearTeeth = target.gearTeeth;
    scratch.render = target.render;
    std::memcpy(scratch.fileBaseName, target.fileBaseName, sizeof scratch.fileBaseName);
  }

  if (!read(scratch)) return false;

  std::lock_guard lock(target);
  target = scratch;
  target.render = scratch.render;
  target.BuildTriangles();
  target.geometryValid = 1;
  target.cutPlanes.clear();
  return true;
}

}  // namespace

bool GemDesign::LoadFile(const char* path, bool forEditing) {
  switch (FormatOfPath(path)) {
    case DesignFormat::kBrl:
      return LoadThroughScratch(*this, [&](GemDesign& d) { return d.ReadBrl(path, forEditing); });
    case DesignFormat::kGem:
      return LoadThroughScratch(*this, [&](GemDesign& d) { return d.ReadGem(path, forEditing); });
    case DesignFormat::kAsc:
      return LoadThroughScratch(*this, [&](GemDesign& d) { return d.ReadAsc(path, forEditing); });
    case DesignFormat::kNone:
      break;
  }
  return false;
}

bool GemDesign::LoadAscFromMemory(const uint8_t* data, int size, bool forEditing) {
  return LoadThroughScratch(*this, [&](GemDesign& d) { return d.ReadAscFromMemory(data, size, forEditing); });
}
