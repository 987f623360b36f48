// The lighting-model listing and default models, and the material library
// file: default content, reading, the safe save and a broken file.
#include <gtest/gtest.h>
#include <lodepng.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/RegularFile.h"
#include "render/LightingModels.h"
#include "render/Materials.h"
#include "render/PngDecode.h"
#include "render/RayTracer.h"
#include "tests/base/NonRegularFiles.h"
#include "tests/render/RenderTestUtil.h"

namespace {

using rendertest::Flat;
using rendertest::ModelFolder;
using rendertest::ReadFile;

void Spit(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> Names(const std::vector<LightingModelFile>& list) {
  std::vector<std::string> names;
  for (const LightingModelFile& f : list) names.push_back(f.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RenderLightingModels, ListingTakesOnlyModelFilesAndKeepsTheirNames) {
  ModelFolder folder;
  const std::string longName(40, 'L');
  folder.WritePng("Plain", Flat(1, 2, 3), 256, 256);
  std::rename(folder.Path("Plain.png").c_str(), folder.Path("ROUGH.PNG").c_str());
  folder.WritePng(longName, Flat(200, 100, 50), 256, 256);
  folder.WritePng("notes", Flat(9, 9, 9), 256, 256);
  std::rename(folder.Path("notes.png").c_str(), folder.Path("notes.png.bak").c_str());
  folder.WritePng("a.png", Flat(9, 9, 9), 256, 256);  // a.png.png
  folder.WritePng("Large", std::vector<uint8_t>(512 * 512 * 4, 200), 512, 512);
  folder.WriteBytes("Text.png", "not a picture");
  ASSERT_EQ(0, mkfifo(folder.Path("Pipe.png").c_str(), 0600));  // listing must not block on it
  ASSERT_EQ(0, symlink("/dev/zero", folder.Path("Zero.png").c_str()));
  std::string badHeader = ReadFile(folder.Path("ROUGH.PNG"));
  badHeader[11] = 99;  // IHDR length 99
  folder.WriteBytes("BadHeader.png", badHeader);
  // Two files named after one model, only one of them a model: that one is
  // listed and loaded, whichever the folder gives first.
  folder.WriteBytes("Twin.PNG", "not a picture");
  folder.WritePng("Twin", Flat(7, 7, 7), 256, 256);

  std::vector<LightingModelFile> list;
  ASSERT_TRUE(ListLightingModelFiles(LightingModelsFolder(), list));
  EXPECT_EQ((std::vector<std::string>{longName, "ROUGH", "Twin"}), Names(list));
  const LightingModelFile* rough = FindLightingModel(list, "ROUGH");
  ASSERT_NE(nullptr, rough);
  EXPECT_EQ("ROUGH.PNG", rough->fileName);

  RayTracer rt(1);
  EXPECT_TRUE(rt.LoadLightingModel("ROUGH"));
  EXPECT_TRUE(rt.LoadLightingModel(longName.c_str()));
  EXPECT_EQ(longName, rt.LightingModelName());
  EXPECT_FALSE(rt.LoadLightingModel("Large"));
  EXPECT_FALSE(rt.LoadLightingModel("notes"));
  EXPECT_EQ(longName, rt.LightingModelName());
  // Every name listed loads, and names of files that are not listed do not.
  for (const LightingModelFile& f : list) EXPECT_TRUE(rt.LoadLightingModel(f.name.c_str())) << f.name;
  for (const char* name : {"a.png", "a", "notes.png", "Text", "Pipe", "Zero", "BadHeader", "rough", "ROUGH.PNG"})
    EXPECT_FALSE(rt.LoadLightingModel(name)) << name;
}

TEST(RenderLightingModels, ListingAFolderThatIsNotThere) {
  std::vector<LightingModelFile> list;
  EXPECT_FALSE(ListLightingModelFiles("/nonexistent-brillora-folder/", list));
  EXPECT_TRUE(list.empty());
}

TEST(RenderLightingModels, DefaultModelsDecodeWithLodepngAndLookAsDescribed) {
  ModelFolder folder;
  EXPECT_EQ(4, WriteDefaultLightingModels(LightingModelsFolder()));
  for (const char* name : kDefaultLightingModelNames) {
    const std::string png = ReadFile(folder.Path(std::string(name) + ".png"));
    unsigned char* out = nullptr;
    unsigned w = 0, h = 0;
    // lodepng's own decoder, every check on.
    EXPECT_EQ(0u, lodepng_decode32(&out, &w, &h, reinterpret_cast<const unsigned char*>(png.data()), png.size()))
        << name;
    EXPECT_EQ(256u, w);
    EXPECT_EQ(256u, h);
    std::free(out);
  }
  auto grey = [](int which, int u, int v) { return DefaultLightingModelPixels(which)[(size_t(v) * 256 + u) * 3]; };
  // Isometric: 128 everywhere.
  const std::vector<uint8_t> iso = DefaultLightingModelPixels(1);
  EXPECT_TRUE(std::all_of(iso.begin(), iso.end(), [](uint8_t b) { return b == 128; }));
  // Cosine: about 122 in the middle, 95, 64, 32 at r = 32, 64, 96, black at the rim and outside.
  EXPECT_EQ(122, grey(2, 127, 127));
  EXPECT_NEAR(95, grey(2, 127 + 32, 127), 2);
  EXPECT_NEAR(64, grey(2, 127 + 64, 127), 2);
  EXPECT_NEAR(32, grey(2, 127 + 96, 127), 2);
  EXPECT_EQ(0, grey(2, 0, 0));
  // Angle Rings: dark red, teal, olive, purple, grey.
  const std::vector<uint8_t> rings = DefaultLightingModelPixels(3);
  auto at = [&rings](int u, int v) {
    const uint8_t* p = &rings[(size_t(v) * 256 + u) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ((std::vector<int>{128, 0, 0}), at(127 + 20, 127));
  EXPECT_EQ((std::vector<int>{0, 128, 128}), at(127 + 50, 127));
  EXPECT_EQ((std::vector<int>{128, 128, 0}), at(127 + 80, 127));
  EXPECT_EQ((std::vector<int>{128, 0, 128}), at(127 + 110, 127));
  EXPECT_EQ((std::vector<int>{128, 128, 128}), at(0, 0));
  // Random: mostly near-black with some bright light.
  const std::vector<uint8_t> sky = DefaultLightingModelPixels(0);
  const size_t dark = std::count_if(sky.begin(), sky.end(), [](uint8_t b) { return b < 32; });
  EXPECT_GT(dark, sky.size() / 2);
  EXPECT_GE(*std::max_element(sky.begin(), sky.end()), 200);
}

// ---- Materials ----

class MaterialsFile : public ::testing::Test {
 protected:
  ModelFolder folder;  // a fresh AppDataFolder
  std::string path = MaterialsPath();
};

TEST_F(MaterialsFile, MissingFileGetsTheDefaultsByteForByte) {
  std::vector<Material> list;
  unsigned version = 7;
  ASSERT_TRUE(LoadMaterialsFile(path, list, version));
  EXPECT_EQ(0u, version);
  EXPECT_EQ(DefaultMaterialsText(), ReadFile(path));
  ASSERT_EQ(27u, list.size());
  const std::string text = DefaultMaterialsText();
  for (const char* exact : {"density=\"2.6\"", "density=\"2.00\"", "density=\"1.4\"", "density=\"1.40\""})
    EXPECT_NE(std::string::npos, text.find(exact)) << exact;
  EXPECT_EQ(0, text.rfind("<Brillora_materials>\n  <material name=\"Fluorite\"", 0));
  const Material& diamond = list[24];
  EXPECT_STREQ("Diamond", diamond.name);
  EXPECT_FLOAT_EQ(2.42f, diamond.refractiveIndex);
  EXPECT_FLOAT_EQ(0.044f, diamond.dispersion);
  EXPECT_STREQ("Rutile", list[26].name);
  EXPECT_FLOAT_EQ(1.4f, list[21].colourDensity);
  EXPECT_FLOAT_EQ(0xDD / 255.0f, list[21].colour[0]);
}

TEST_F(MaterialsFile, AttributesAndTheirDefaults) {
  Spit(path,
       "<Brillora_materials version=\"1200\">\n"
       "<material/>\n"
       "<material name=\"Odd\" ri=\"nan\" dispersion=\"inf\" clarity=\"-inf\" density=\"x\" color=\"#12345G\"/>\n"
       "<other name=\"Sibling\" ri=\"2\" color=\"123456\"/>\n"
       "<material name=\"" + std::string(80, 'n') + "\" color=\"#0A0B0C\"/>\n"
       "</Brillora_materials>\n");
  std::vector<Material> list;
  unsigned version = 0;
  ASSERT_TRUE(LoadMaterialsFile(path, list, version));
  EXPECT_EQ(1200u, version);
  ASSERT_EQ(4u, list.size());
  for (int i : {0, 1}) {
    EXPECT_FLOAT_EQ(1.4f, list[i].refractiveIndex) << i;
    EXPECT_FLOAT_EQ(0.0f, list[i].dispersion) << i;
    EXPECT_FLOAT_EQ(100.0f, list[i].clarity) << i;
    EXPECT_FLOAT_EQ(1.0f, list[i].colourDensity) << i;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(1.0f, list[i].colour[c]) << i;
  }
  EXPECT_STREQ("Unnamed", list[0].name);
  EXPECT_STREQ("Sibling", list[2].name);  // any sibling element counts
  EXPECT_FLOAT_EQ(2.0f, list[2].refractiveIndex);
  EXPECT_EQ(1.0f, list[2].colour[0]);  // no '#'
  EXPECT_EQ(63u, std::strlen(list[3].name));
  EXPECT_FLOAT_EQ(10 / 255.0f, list[3].colour[0]);
  EXPECT_FLOAT_EQ(12 / 255.0f, list[3].colour[2]);
}

TEST_F(MaterialsFile, EveryColourByteAndAwkwardNamesRoundTrip) {
  std::vector<Material> list;
  for (int b = 0; b < 256; ++b) {
    char text[64];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", b, 255 - b, b);
    Material m;
    m.SetName((std::string("a&b<c>d\"e ") + std::to_string(b)).c_str());
    float colour[4];
    // What the reader makes of the digits, written back.
    std::vector<Material> one;
    Spit(path, std::string("<Brillora_materials><material color=\"") + text + "\"/></Brillora_materials>");
    unsigned v = 0;
    ASSERT_TRUE(LoadMaterialsFile(path, one, v));
    std::copy(one[0].colour, one[0].colour + 4, colour);
    std::copy(colour, colour + 4, m.colour);
    m.clarity = 1e30f;  // written clamped
    list.push_back(m);
  }
  Material fromFile;
  fromFile.SetName(kFromFileMaterial);
  list.push_back(fromFile);
  ASSERT_TRUE(SaveMaterialsFile(path, list));
  const std::string saved = ReadFile(path);
  EXPECT_EQ(std::string::npos, saved.find("(from file)"));
  EXPECT_NE(std::string::npos, saved.find("clarity=\"100\""));
  std::vector<Material> back;
  unsigned v = 0;
  ASSERT_TRUE(LoadMaterialsFile(path, back, v));
  ASSERT_EQ(256u, back.size());
  for (int b = 0; b < 256; ++b) {
    EXPECT_STREQ(list[b].name, back[b].name);
    EXPECT_EQ(list[b].colour[0], back[b].colour[0]) << b;
    EXPECT_EQ(list[b].colour[1], back[b].colour[1]) << b;
  }
  char line[16];
  std::snprintf(line, sizeof line, "#%02X%02X%02X", 0x7F, 0x80, 0x7F);
  EXPECT_NE(std::string::npos, saved.find(line));
}

TEST_F(MaterialsFile, ABrokenFileIsKeptAndTheDefaultsWritten) {
  for (const char* broken : {"<Brillora_materials><material", "<other_root/>"}) {
    Spit(path, broken);
    std::vector<Material> list;
    unsigned v = 0;
    ASSERT_TRUE(LoadMaterialsFile(path, list, v)) << broken;
    EXPECT_EQ(27u, list.size());
    EXPECT_EQ(DefaultMaterialsText(), ReadFile(path));
  }
  EXPECT_EQ("<Brillora_materials><material", ReadFile(path + ".bad"));
  EXPECT_EQ("<other_root/>", ReadFile(path + ".bad2"));
}

TEST_F(MaterialsFile, AFailedSaveKeepsTheOldFile) {
  std::vector<Material> list;
  unsigned v = 0;
  ASSERT_TRUE(LoadMaterialsFile(path, list, v));
  EXPECT_FALSE(SaveMaterialsFile("/nonexistent-brillora-folder/materials.xml", list));
  // A name taken by a folder with something in it cannot be replaced.
  const std::string taken = path + ".d";
  ASSERT_EQ(0, mkdir(taken.c_str(), 0700));
  Spit(taken + "/keep", "kept");
  EXPECT_FALSE(SaveMaterialsFile(taken, list));
  EXPECT_EQ("kept", ReadFile(taken + "/keep"));
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const std::string dir = path.substr(0, path.rfind('/'));
  ASSERT_EQ(0, chmod(dir.c_str(), 0500));
  list.pop_back();
  EXPECT_FALSE(SaveMaterialsFile(path, list));
  ASSERT_EQ(0, chmod(dir.c_str(), 0700));
  EXPECT_EQ(DefaultMaterialsText(), ReadFile(path));
}

// Names and values at the edges of what a library can hold: every saved
// line reads back to the same material, and a second save is the same file.
TEST_F(MaterialsFile, ASavedLibraryAlwaysReadsBackEqual) {
  const struct {
    std::string name;
    float ri, dispersion, clarity, density;
  } cases[] = {
      {std::string(63, '"'), 3e38f, 3e38f, 100, 3e38f},  // escaped to 378 bytes, values of 39 digits
      {std::string(63, '&'), -3e38f, -3e38f, 0, -3e38f},
      {std::string(21, '<') + std::string(21, '>') + std::string(21, '\''), 3.4028235e38f, 1e-30f, 55, 1e-30f},
      {"tab\there, line\nbreak, return\rhere", 1.54f, 0.044f, 97, 2.6f},
      {"-0", -0.0f, -0.001f, 99.99f, -0.004f},
      {"", 1.4f, 0, 100, 1},
  };
  std::vector<Material> list;
  for (const auto& c : cases) {
    Material m;
    m.SetName(c.name.c_str());
    m.refractiveIndex = c.ri;
    m.dispersion = c.dispersion;
    m.clarity = c.clarity;
    m.colourDensity = c.density;
    m.colour[0] = 0.2f, m.colour[1] = 1.0f, m.colour[2] = 0.0f;
    list.push_back(m);
  }
  ASSERT_TRUE(SaveMaterialsFile(path, list));
  const std::string saved = ReadFile(path);
  std::vector<Material> back;
  unsigned v = 0;
  ASSERT_TRUE(LoadMaterialsFile(path, back, v));
  EXPECT_FALSE(Exists(path + ".bad")) << "the saved library did not read";
  ASSERT_EQ(list.size(), back.size());
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_STREQ(list[i].name, back[i].name) << i;
    EXPECT_EQ(MaterialLine(list[i]), MaterialLine(back[i])) << i;
  }
  ASSERT_TRUE(SaveMaterialsFile(path, back));
  EXPECT_EQ(saved, ReadFile(path));
}

// However many broken libraries were kept, the next one goes to a free name
// and every earlier copy (a dangling link among them) stays as it was.
TEST_F(MaterialsFile, KeptBrokenLibrariesAreNeverReplaced) {
  Spit(path + ".bad", "kept 1");
  for (int n = 2; n < 1000; ++n) Spit(path + ".bad" + std::to_string(n), "kept " + std::to_string(n));
  ASSERT_EQ(0, symlink("/nonexistent-brillora-target", (path + ".bad1000").c_str()));
  Spit(path, "<Brillora_materials><material");
  std::vector<Material> list;
  unsigned v = 0;
  ASSERT_TRUE(LoadMaterialsFile(path, list, v));
  EXPECT_EQ(27u, list.size());
  EXPECT_EQ("<Brillora_materials><material", ReadFile(path + ".bad1001"));
  EXPECT_EQ("kept 1", ReadFile(path + ".bad"));
  EXPECT_EQ("kept 999", ReadFile(path + ".bad999"));
  struct stat st;
  ASSERT_EQ(0, lstat((path + ".bad1000").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Where materials.xml should be: a FIFO, a link to /dev/zero, a folder or a
// file too large for a library. Reading returns at once with the defaults,
// and whatever was there is kept aside.
TEST_F(MaterialsFile, ASpecialOrOversizedFileIsKeptAsideWithoutWaiting) {
  const std::string dir = path.substr(0, path.rfind('/'));
  std::vector<SpecialFile> files = MakeSpecialFiles(dir, "special-", ".xml");
  const std::string huge = dir + "/huge.xml";
  ASSERT_TRUE(MakeSparseFile(huge, static_cast<long long>(input_limits::kMaterials) + 1));
  files.push_back({"file over the size limit", huge});
  // Links before what they point at: a FIFO replaced by the defaults would
  // make the link to it a good library.
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    const SpecialFile& f = *it;
    std::vector<Material> list;
    unsigned v = 0;
    ASSERT_TRUE(LoadMaterialsFile(f.path, list, v)) << f.kind;
    EXPECT_EQ(27u, list.size()) << f.kind;
    EXPECT_EQ(DefaultMaterialsText(), ReadFile(f.path)) << f.kind;
    struct stat st;
    EXPECT_EQ(0, lstat((f.path + ".bad").c_str(), &st)) << f.kind << ": not kept";
  }
}

// A library that is a link is saved into the link's target, the link
// staying a link; a link to something that cannot hold it fails, never
// reporting data as saved that was not.
TEST_F(MaterialsFile, SavingThroughALinkWritesItsTarget) {
  const std::string dir = path.substr(0, path.rfind('/'));
  ASSERT_EQ(0, mkdir((dir + "/elsewhere").c_str(), 0700));
  const std::string target = dir + "/elsewhere/library.xml";
  Spit(target, DefaultMaterialsText());
  ASSERT_EQ(0, symlink(target.c_str(), path.c_str()));
  std::vector<Material> list;
  unsigned v = 0;
  ASSERT_TRUE(LoadMaterialsFile(path, list, v));
  ASSERT_EQ(27u, list.size());
  list.resize(2);
  ASSERT_TRUE(SaveMaterialsFile(path, list));
  struct stat st;
  ASSERT_EQ(0, lstat(path.c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  const std::string saved = ReadFile(target);
  EXPECT_EQ(std::string("<Brillora_materials>\n") + MaterialLine(list[0]) + MaterialLine(list[1]) +
                "</Brillora_materials>\n",
            saved);
  for (const std::string& where : {dir, dir + "/elsewhere"})
    for (const auto& e : std::filesystem::directory_iterator(where))
      EXPECT_EQ(std::string::npos, e.path().filename().string().find(".tmp")) << e.path();

  // A link to a device or a FIFO: refused, the device or FIFO left alone.
  ASSERT_EQ(0, mkfifo((dir + "/pipe").c_str(), 0600));
  for (const std::string& to : {std::string("/dev/full"), dir + "/pipe"}) {
    const std::string link = dir + "/linked.xml";
    unlink(link.c_str());
    ASSERT_EQ(0, symlink(to.c_str(), link.c_str()));
    EXPECT_FALSE(SaveMaterialsFile(link, list)) << to;
    ASSERT_EQ(0, lstat(link.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << to;
    ASSERT_EQ(0, stat(to.c_str(), &st));
    EXPECT_FALSE(S_ISREG(st.st_mode)) << to;
  }
  EXPECT_EQ(saved, ReadFile(target));
}

// On a full volume the save fails and the library stays as it was. Needs a
// small tmpfs of its own, which only a privileged test can mount.
TEST_F(MaterialsFile, ASaveOnAFullVolumeFailsAndKeepsTheLibrary) {
  const std::string dir = path.substr(0, path.rfind('/')) + "/full";
  ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
  struct Unmount {
    std::string dir;
    ~Unmount() { umount2(dir.c_str(), MNT_DETACH); }
  } unmount{dir};
  const std::string library = dir + "/materials.xml";
  std::vector<Material> list;
  unsigned v = 0;
  ASSERT_TRUE(LoadMaterialsFile(library, list, v));
  // Fill what is left of the volume.
  {
    std::ofstream filler(dir + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
  }
  for (int i = 0; i < 40; ++i) list.push_back(list[0]);  // more than the old file
  EXPECT_FALSE(SaveMaterialsFile(library, list));
  EXPECT_EQ(DefaultMaterialsText(), ReadFile(library));
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(std::string::npos, e.path().filename().string().find(".tmp")) << e.path();
}

}  // namespace
