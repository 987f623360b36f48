#include "render/LightingModels.h"

#include <dirent.h>
#include <fcntl.h>
#include <lodepng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/AppState.h"
#include "model/RegularFile.h"
#include "render/PngDecode.h"

const char* const kDefaultLightingModelNames[kDefaultLightingModelCount] = {"Random", "Isometric", "Cosine",
                                                                             "Angle Rings"};

namespace {

constexpr int kSide = 256;
constexpr size_t kHeaderBytes = 33;  // signature and IHDR

// ".png" at the end, and nowhere before it, without regard to case.
bool HasModelExtension(const char* name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t first = lower.find(".png");
  return first != std::string::npos && first + 4 == lower.size();
}

// The file name cut at its last '.'; a name whose only '.' is its first
// character, or that ends in '.', stays whole.
std::string ModelName(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || dot + 1 == fileName.size()) return fileName;
  if (dot == 0) return fileName;
  return fileName.substr(0, dot);
}

bool ReadAll(int fd, uint8_t* out, size_t count) {
  size_t got = 0;
  while (got < count) {
    const ssize_t n = read(fd, out + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// The model file path, relative to the folder descriptor when that is given.
bool ReadModelAt(int folderFd, const char* path, std::vector<uint8_t>& bytes, bool whole) {
  bytes.clear();
  uint64_t size = 0;
  const int fd = OpenRegularFileAt(folderFd, path, &size);
  if (fd < 0) return false;
  bool ok = size >= kHeaderBytes && size <= input_limits::kLightingModel;
  if (ok) {
    bytes.resize(kHeaderBytes);
    ok = ReadAll(fd, bytes.data(), kHeaderBytes);
  }
  if (ok) {
    std::vector<uint8_t> none;
    uint64_t w = 0, h = 0;
    ok = DecodePng(none, w, h, bytes.data(), bytes.size(), true, true) == 0 && w == kSide && h == kSide;
  }
  if (ok && whole) {
    bytes.resize(static_cast<size_t>(size));
    ok = ReadAll(fd, bytes.data() + kHeaderBytes, bytes.size() - kHeaderBytes);
  }
  close(fd);
  if (!ok) bytes.clear();
  return ok;
}

// The entry may be a regular file: the folder says so, or that it is a link,
// or it does not say. Anything else is passed over unopened.
bool MayBeFile(const dirent& entry) {
  return entry.d_type == DT_REG || entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN;
}

// The entry of the folder is listed under name.
bool ListedAs(const char* fileName, const char* name) {
  return std::strncmp(fileName, name, std::strlen(name)) == 0 && HasModelExtension(fileName) &&
         ModelName(fileName) == name;
}

}  // namespace

std::string LightingModelsFolder() { return std::string(AppDataFolder) + "LightingModels/"; }

bool ReadLightingModelFile(const std::string& path, std::vector<uint8_t>& bytes, bool whole) {
  return ReadModelAt(AT_FDCWD, path.c_str(), bytes, whole);
}

bool ListLightingModelFiles(const std::string& folder, std::vector<LightingModelFile>& out) {
  out.clear();
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  std::vector<uint8_t> header;
  while (const dirent* entry = readdir(dir)) {
    if (!MayBeFile(*entry) || !HasModelExtension(entry->d_name)) continue;
    if (!ReadModelAt(dirfd(dir), entry->d_name, header, false)) continue;
    out.push_back({ModelName(entry->d_name), entry->d_name});
  }
  closedir(dir);
  return true;
}

bool ReadListedLightingModel(const std::string& folder, const char* name, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (name == nullptr || name[0] == '\0') return false;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (!MayBeFile(*entry) || !ListedAs(entry->d_name, name)) continue;
    // The first entry the listing would keep: one that does not read as a
    // model is passed over, as the listing passes over it.
    if ((found = ReadModelAt(dirfd(dir), entry->d_name, bytes, true))) break;
  }
  closedir(dir);
  return found;
}

const LightingModelFile* FindLightingModel(const std::vector<LightingModelFile>& list, const char* name) {
  if (name == nullptr) return nullptr;
  for (const LightingModelFile& file : list)
    if (file.name == name) return &file;
  return nullptr;
}

// ---- Default models ---------------------------------------------------------

namespace {

// Distance of texel (u, v) from the centre texel (127, 127), which looks
// back toward the viewer.
float Radius(int u, int v) { return std::hypot(float(u - 127), float(v - 127)); }

void PutGrey(std::vector<uint8_t>& rgb, int u, int v, float level) {
  const uint8_t g = static_cast<uint8_t>(std::clamp(std::lround(level), 0L, 255L));
  uint8_t* p = &rgb[(size_t(v) * kSide + u) * 3];
  p[0] = p[1] = p[2] = g;
}

// Near-black sky with soft grey lights and small bright points, from a fixed
// seed so the file is the same every time.
std::vector<uint8_t> RandomModel() {
  std::vector<float> level(kSide * kSide, 6.0f);
  uint32_t state = 0x9E3779B9u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state & 0xFFFFFF) / float(0x1000000);
  };
  for (int blob = 0; blob < 56; ++blob) {
    const float cx = next() * kSide, cy = next() * kSide;
    const float radius = 3.0f + next() * 9.0f;
    const float peak = 30.0f + next() * 170.0f;
    const int reach = int(radius * 3);
    for (int v = std::max(0, int(cy) - reach); v < std::min(kSide, int(cy) + reach); ++v)
      for (int u = std::max(0, int(cx) - reach); u < std::min(kSide, int(cx) + reach); ++u) {
        const float d2 = (u - cx) * (u - cx) + (v - cy) * (v - cy);
        level[v * kSide + u] += peak * std::exp(-d2 / (2 * radius * radius));
      }
  }
  for (int point = 0; point < 160; ++point) {
    const int u = int(next() * kSide) % kSide, v = int(next() * kSide) % kSide;
    const float bright = 180.0f + next() * 75.0f;
    level[v * kSide + u] = std::max(level[v * kSide + u], bright);
    if (u + 1 < kSide) level[v * kSide + u + 1] = std::max(level[v * kSide + u + 1], bright * 0.5f);
    if (v + 1 < kSide) level[(v + 1) * kSide + u] = std::max(level[(v + 1) * kSide + u], bright * 0.5f);
  }
  std::vector<uint8_t> rgb(kSide * kSide * 3);
  for (int v = 0; v < kSide; ++v)
    for (int u = 0; u < kSide; ++u) PutGrey(rgb, u, v, level[v * kSide + u]);
  return rgb;
}

// A disc falling off linearly from about 122 in the middle to 0 at the rim.
std::vector<uint8_t> CosineModel() {
  std::vector<uint8_t> rgb(kSide * kSide * 3, 0);
  for (int v = 0; v < kSide; ++v)
    for (int u = 0; u < kSide; ++u) {
      const float r = Radius(u, v);
      if (r <= 127.0f) PutGrey(rgb, u, v, std::min(122.0f, 128.0f * (127.0f - r) / 127.0f));
    }
  return rgb;
}

// Rings by angle from the view axis, each edge blended over one texel.
std::vector<uint8_t> AngleRingsModel() {
  struct Ring {
    float outer;
    float rgb[3];
  };
  static const Ring kRings[] = {{35, {128, 0, 0}},   {64, {0, 128, 128}},  {96, {128, 128, 0}},
                                {127, {128, 0, 128}}, {1e9f, {128, 128, 128}}};
  std::vector<uint8_t> rgb(kSide * kSide * 3);
  for (int v = 0; v < kSide; ++v)
    for (int u = 0; u < kSide; ++u) {
      const float r = Radius(u, v);
      int ring = 0;
      while (r > kRings[ring].outer) ++ring;
      float colour[3];
      for (int c = 0; c < 3; ++c) colour[c] = kRings[ring].rgb[c];
      // Within half a texel of the next ring's edge, mix toward it.
      const float toEdge = kRings[ring].outer - r;
      if (ring + 1 < 5 && toEdge < 0.5f) {
        const float t = 0.5f - toEdge;
        for (int c = 0; c < 3; ++c) colour[c] += (kRings[ring + 1].rgb[c] - colour[c]) * t;
      }
      if (ring > 0 && r - kRings[ring - 1].outer < 0.5f) {
        const float t = 0.5f - (r - kRings[ring - 1].outer);
        for (int c = 0; c < 3; ++c) colour[c] += (kRings[ring - 1].rgb[c] - colour[c]) * t;
      }
      uint8_t* p = &rgb[(size_t(v) * kSide + u) * 3];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::lround(colour[c]));
    }
  return rgb;
}

}  // namespace

std::vector<uint8_t> DefaultLightingModelPixels(int which) {
  switch (which) {
    case 0: return RandomModel();
    case 1: return std::vector<uint8_t>(kSide * kSide * 3, 128);
    case 2: return CosineModel();
    case 3: return AngleRingsModel();
    default: return {};
  }
}

int WriteDefaultLightingModels(const std::string& folder) {
  mkdir(folder.c_str(), 0755);  // may exist already
  int written = 0;
  for (int i = 0; i < kDefaultLightingModelCount; ++i) {
    const std::vector<uint8_t> rgb = DefaultLightingModelPixels(i);
    unsigned char* png = nullptr;
    size_t size = 0;
    // lodepng picks the smallest form itself (a palette or grey image).
    if (lodepng_encode24(&png, &size, rgb.data(), kSide, kSide) == 0) {
      // Only a new file: a name already taken (by a file that is no model,
      // a FIFO, a link) is left as it is, and nothing waits on it.
      const std::string path = folder + kDefaultLightingModelNames[i] + ".png";
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr) {
        const bool ok = std::fwrite(png, 1, size, f) == size;
        if (std::fclose(f) == 0 && ok) ++written;
        else std::remove(path.c_str());
      } else if (fd >= 0) {
        close(fd);
        std::remove(path.c_str());
      }
    }
    std::free(png);
  }
  return written;
}
