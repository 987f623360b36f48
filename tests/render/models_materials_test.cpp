// The lighting-model listing and default models, and the material library
// file: default content, reading, the safe save and a broken file.
#include <gtest/gtest.h>
#include <lodepng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/LightingModels.h"
#include "render/Materials.h"
#include "render/PngDecode.h"
#include "render/RayTracer.h"
#include "tests/render/RenderTestUtil.h"

namespace {

using rendertest::Flat;
using rendertest::ModelFolder;
using rendertest::ReadFile;

void Spit(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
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

  std::vector<LightingModelFile> list;
  ASSERT_TRUE(ListLightingModelFiles(LightingModelsFolder(), list));
  EXPECT_EQ((std::vector<std::string>{longName, "ROUGH"}), Names(list));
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

}  // namespace
