// The render panel without a GL context: its settings, materials, lighting
// models, render parameters, dragging, and the frame steps that collect,
// refine and submit images through a real engine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "app/Panels.h"
#include "base/AppState.h"
#include "framework/config/ConfigFile.h"
#include "framework/ui/UIClock.h"
#include "framework/ui/UIColorPicker.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "framework/ui/UIPropertyList.h"
#include "framework/ui/UIPropertySlider.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UISoftKB.h"
#include "model/DesignInfo.h"
#include "model/GemDesign.h"
#include "render/Materials.h"
#include "render/PngDecode.h"
#include "render/RayTracer.h"
#include "render/RenderView.h"
#include "render/UIClaritySlider.h"
#include "tests/render/RenderTestUtil.h"

namespace {

using rendertest::ModelFolder;
using rendertest::ReadFile;

// Exact, case-sensitive search that gives the first match, or -1. The index goes stale once a
// "(from file)" entry is put in at the front, which moves the other materials down by one.
int IndexOf(const RenderView& view, const char* name) {
  for (size_t i = 0; i < view.materials.size(); ++i)
    if (std::strcmp(view.materials[i].name, name) == 0) return int(i);
  return -1;
}

// The block a design file would carry for a material.
RenderProperties Block(const char* name, float ri, float dispersion, float clarity) {
  // Zeroed first and then reset as for loading, so fields not set below hold the loader's starting
  // values. A name longer than the buffer is cut off but stays terminated.
  RenderProperties block{};
  block.ResetForLoad();
  std::snprintf(block.material, sizeof block.material, "%s", name);
  block.refractive_index = ri;
  block.dispersion = dispersion;
  block.clarity = clarity;
  block.density = 1.0f;
  block.color[0] = block.color[1] = block.color[2] = 1.0f;
  return block;
}

// Gives each test a panel over a fresh data folder and a rough block as the current design.
// CurrentDesign is a global, so it is swapped before the panel is built and put back after the
// panel is gone.
class RenderViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDesign_ = CurrentDesign;
    design_.MakeRoughBlock(1.0);
    CurrentDesign = &design_;
    view = std::make_unique<RenderView>(nullptr);
  }
  void TearDown() override {
    // The panel goes first, while CurrentDesign still points at the design it was built with. Left
    // to the member destructors, it would be destroyed after the global had been switched back.
    view.reset();
    CurrentDesign = savedDesign_;
  }

  // One frame of the panel without drawing: collect, then submit.
  void Frame() {
    // Collecting comes before submitting, so a low resolution image picked up in this frame can
    // have its refinement submitted in the same frame.
    view->CollectFinishedJob(false);
    view->SubmitPending();
  }
  // Frames until an image of that size is on show; the frame that shows it
  // stops before its submit.
  bool FramesUntilShown(int size) {
    // The condition does the collecting and the step does the submitting. A test can therefore
    // still see refinePending set when this returns, before the refinement goes out. If the size
    // is already on show and no other image arrives, it returns at once.
    return testwait::Until(
        "the panel's image at that size",
        [&] {
          view->CollectFinishedJob(false);
          return view->shownSize == size;
        },
        [&] {
          view->SubmitPending();
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
  }

  ModelFolder folder;  // a fresh AppDataFolder, made before the panel
  GemDesign design_;
  std::unique_ptr<RenderView> view;

 private:
  GemDesign* savedDesign_ = nullptr;
};

TEST_F(RenderViewTest, AnEmptyFolderGetsTheDefaultModelsAndRandomIsChosen) {
  ASSERT_EQ(4u, view->lightingModels.size());
  ASSERT_NE(nullptr, view->lightingList->SelectedItem());
  EXPECT_STREQ("Random", view->lightingList->SelectedItem()->name);
  EXPECT_EQ("Random", RayTracerInstance->LightingModelName());
  const std::string iso = ReadFile(folder.Path("Isometric.png"));
  std::vector<uint8_t> rgba;
  uint64_t w = 0, h = 0;
  ASSERT_EQ(0, DecodePng(rgba, w, h, reinterpret_cast<const uint8_t*>(iso.data()), iso.size(), false, true));
  // A byte of 128 stands for 1.0, so the scale leaves room for texels brighter than that.
  EXPECT_EQ(128.0f / 128.0f, rgba[0] / 128.0f);  // every texel 1.0
  EXPECT_TRUE(std::all_of(rgba.begin(), rgba.end(), [](uint8_t b) { return b == 128 || b == 255; }));
  // Models are loaded by the file's name without its extension.
  EXPECT_TRUE(RayTracerInstance->LoadLightingModel("Isometric"));
}

TEST_F(RenderViewTest, ANewDesignGetsQuartzAndAnOpenedDesignItsMaterial) {
  ASSERT_EQ(27u, view->materials.size());
  ASSERT_EQ(27, view->materialList->ItemCount());
  EXPECT_STREQ("Quartz", view->materials[view->materialList->selected].name);
  EXPECT_FLOAT_EQ(1.54f, view->indexSlider->GetValue());
  EXPECT_EQ(0.0f, view->dispersion);
  EXPECT_EQ(100.0f, view->claritySlider->value);
  EXPECT_EQ(1.0f, view->clarityFraction);
  EXPECT_EQ(1.0f, view->densitySlider->GetValue());
  for (int c = 0; c < 3; ++c) EXPECT_EQ(1.0f, view->stoneColour[c]);

  const int diamond = IndexOf(*view, "Diamond");
  // Name, index, dispersion and clarity agree with the library's entry, so that entry is selected
  // and none is added.
  view->MatchDesignMaterial(Block("diamond", 2.42f, 0.044f, 100.0f));  // the name without regard to case
  EXPECT_EQ(diamond, view->materialList->selected);
  EXPECT_FLOAT_EQ(2.42f, view->indexSlider->GetValue());
  EXPECT_FLOAT_EQ(0.044f, view->dispersion);

  // Only the clarity differs, 95 against the library's 100, and that is enough to fail the match.
  // The block becomes an entry of its own at index 0, which makes 27 + 1 = 28 and pushes Fluorite
  // to index 1.
  view->MatchDesignMaterial(Block("Diamond", 2.42f, 0.044f, 95.0f));
  ASSERT_EQ(28u, view->materials.size());
  EXPECT_STREQ("(from file)", view->materials[0].name);
  EXPECT_STREQ("(from file)", view->materialList->items[0].name);
  EXPECT_STREQ("Fluorite", view->materialList->items[1].name);
  EXPECT_EQ(0, view->materialList->selected);
  EXPECT_EQ(95.0f, view->claritySlider->value);
  EXPECT_FLOAT_EQ(0.95f, view->clarityFraction);

  // A second unmatched design replaces the earlier "(from file)".
  view->MatchDesignMaterial(Block("Other", 1.9f, 0.0f, 90.0f));
  EXPECT_EQ(28u, view->materials.size());
  EXPECT_FLOAT_EQ(1.9f, view->materials[0].refractiveIndex);
}

TEST_F(RenderViewTest, SavingAMaterialAppendsOneLineAndDropsFromFile) {
  // The unmatched block leaves a "(from file)" entry in the library and its values in the panel,
  // where AddMaterial picks them up. That makes 27 + 1 + 1 = 29 entries in memory, of which 28 are
  // to reach the file.
  view->MatchDesignMaterial(Block("Diamond", 2.42f, 0.044f, 95.0f));
  view->AddMaterial("My & <stone>");
  ASSERT_TRUE(view->SaveMaterials());
  // Both lists are emptied so that what is checked below can only have come from the file.
  view->materials.clear();
  view->materialList->items.clear();
  ASSERT_TRUE(view->LoadMaterials());
  ASSERT_EQ(28u, view->materials.size());
  EXPECT_STREQ("My & <stone>", view->materials.back().name);
  EXPECT_FLOAT_EQ(2.42f, view->materials.back().refractiveIndex);
  EXPECT_EQ(95.0f, view->materials.back().clarity);
  const std::string text = ReadFile(MaterialsPath());
  EXPECT_EQ(std::string::npos, text.find("(from file)"));
  // Pins the exact text: the escaped name, the number formats, and the new line's place directly
  // before the closing tag.
  EXPECT_NE(std::string::npos,
            text.find("<material name=\"My &amp; &lt;stone&gt;\" ri=\"2.42\" dispersion=\"0.044\" color=\"#FFFFFF\" "
                      "clarity=\"95\" density=\"1.00\"/>\n</Brillora_materials>\n"));
}

TEST_F(RenderViewTest, RenderParamsComeFromThePanel) {
  view->SelectMaterial(IndexOf(*view, "Diamond"));
  RenderJob job;
  view->FillRenderParams(job);
  EXPECT_EQ(kRenderKindView, job.kind);
  // The dispersion of 0.044 spreads the three indices around 2.42: red lies 0.01044 below it,
  // green 0.00976 above and blue 0.01986 above.
  EXPECT_NEAR(2.40956, job.indexRed, 1e-5);
  EXPECT_NEAR(2.42976, job.indexGreen, 1e-5);
  EXPECT_NEAR(2.43986, job.indexBlue, 1e-5);
  EXPECT_EQ(200, job.size);
  EXPECT_EQ(6, job.bounces);
  EXPECT_EQ(65.0f, job.eye.z);

  const float window[4] = {0.2f, 0.4f, 0.6f, 1.0f};
  // With the box unchecked the picker's colour is ignored and the window takes the background
  // colour. Once it is checked, the picker's blue of 0.6 comes through.
  view->windowPicker->SetColour(window);
  view->FillRenderParams(job);
  EXPECT_EQ(job.backgroundColour.r, job.windowColour.r);
  EXPECT_EQ(job.backgroundColour.b, job.windowColour.b);
  // Setting the field sends no notification, so this also shows that FillRenderParams reads the
  // box itself each time.
  view->separateWindowCheck->checked = 1;
  view->FillRenderParams(job);
  EXPECT_EQ(0.6f, job.windowColour.b);

  struct Case {
    float halfAngle;
    double cosine;
  };
  // The slider holds degrees and the job holds the cosine of that angle, so 10 becomes cos 10° =
  // 0.98481.
  for (Case c : {Case{0, 1.0}, Case{10, 0.98481}}) {
    view->headShadowAngleSlider->SetValue(c.halfAngle);
    view->FillRenderParams(job);
    EXPECT_NEAR(c.cosine, job.headShadowCos, 1e-5) << c.halfAngle;
  }
}

TEST(RenderViewSettings, HighResolutionMaximumIsClampedWhenRead) {
  ModelFolder folder;
  GemDesign design;
  GemDesign* saved = CurrentDesign;
  CurrentDesign = &design;
  ConfigFile* savedConfig = SettingsConfig;
  struct Case {
    int stored;
    int textureSide;
    float highMax;
    float lowMax;
  };
  // The stored maximum is held within 60..4096 and the texture side is the next power of two that
  // fits it: 1024 stays 1024, 1025 needs 2048, and -5 becomes 60 in a texture of 64. The low
  // resolution slider ends at the same maximum but never above 500, so 300 gives 300 and 720 gives
  // 500.
  for (Case c : {Case{720, 1024, 720, 500}, Case{1024, 1024, 1024, 500}, Case{1025, 2048, 1025, 500},
                 Case{-5, 64, 60, 60}, Case{30, 64, 60, 60}, Case{300, 512, 300, 300}, Case{99999, 4096, 4096, 500}}) {
    ConfigFile config(false, ConfigFile::TypeNone);
    config.SetInt("RENDER_HIGH_RES_MAX", c.stored);
    // Has to be in place before the panel is built, since the limits checked below are already
    // fixed when the constructor returns.
    SettingsConfig = &config;
    {
      // The inner scope destroys the panel while the settings it was built with still exist.
      RenderView view(nullptr);
      EXPECT_EQ(c.textureSide, RenderTextureSide()) << c.stored;
      // Four bytes a texel over the full texture: a side of 64 needs 64 x 64 x 4 = 16384 bytes,
      // whatever size the image on show has.
      EXPECT_EQ(size_t(c.textureSide) * c.textureSide * 4, view.imagePixels.size()) << c.stored;
      EXPECT_EQ(60.0f, view.highResSlider->min);
      EXPECT_EQ(c.highMax, view.highResSlider->max) << c.stored;
      EXPECT_EQ(c.lowMax, view.lowResSlider->max) << c.stored;
    }
    EXPECT_EQ(c.stored, config.GetInt("RENDER_HIGH_RES_MAX", 0));  // never written back
    // Restored inside the loop because config dies at the end of each turn and the global would be
    // left dangling.
    SettingsConfig = savedConfig;
  }
  CurrentDesign = saved;
}

// FIFOs and a link to /dev/zero where the panel's files belong (the
// material library, the default lighting models): the panel is built all
// the same, with the default materials, and writes no model into them.
TEST(RenderViewFiles, SpecialFilesInTheDataFolderNeverStopThePanel) {
  ModelFolder folder;
  GemDesign design;
  GemDesign* saved = CurrentDesign;
  CurrentDesign = &design;
  // Opening a FIFO in the ordinary way blocks until its other end is opened, so a panel that
  // simply opened this path would hang here.
  ASSERT_EQ(0, mkfifo(MaterialsPath().c_str(), 0600));
  ASSERT_EQ(0, mkfifo(folder.Path("Random.png").c_str(), 0600));
  // Reading /dev/zero never reaches an end of file, so a loader that reads until the end would not
  // return.
  ASSERT_EQ(0, symlink("/dev/zero", folder.Path("Cosine.png").c_str()));
  {
    RenderView view(nullptr);
    EXPECT_EQ(27u, view.materials.size());
    // The two free default names are written and listed; the taken ones stay as they were.
    ASSERT_EQ(2u, view.lightingModels.size());
    struct stat st;
    // lstat looks at the entry itself. For the link below, stat would follow it and report the
    // device, hiding whether the link had been replaced.
    ASSERT_EQ(0, lstat(folder.Path("Random.png").c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(0, lstat(folder.Path("Cosine.png").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  CurrentDesign = saved;
}

// The time in seconds that the press handling sees while UIPressClock points at TestClock. Setting
// it by hand makes the double click independent of the machine's speed.
float gClock = 100.0f;
float TestClock() { return gClock; }

TEST_F(RenderViewTest, DraggingTurnsTheStoneAndADoubleClickResets) {
  view->rotationXSlider->SetValue(30.0f);
  // The X slider shows the rotation with its sign turned, so 30 on the slider is -30 here.
  EXPECT_EQ(-30.0f, view->rotationX);
  EXPECT_EQ("X: -30.0", view->InfoLines()[0]);

  UIPressClock = TestClock;
  const UIRect image = view->ImageRect();
  const float x = 0.5f * (image.left + image.right), y = 0.5f * (image.top + image.bottom);
  gClock = 100.0f;
  view->OnPointerDown(0, x, y);
  view->OnPointerMove(0, x + 40.0f, y);
  // Half a degree per pixel: 40 pixels to the right turn the stone by 20 degrees.
  EXPECT_EQ(20.0f, view->rotationY);
  EXPECT_EQ(20.0f, view->rotationYSlider->GetValue());
  // Moves are measured from the previous pointer position, so this one adds 320 pixels, or 160
  // degrees.
  view->OnPointerMove(0, x + 360.0f, y);  // 20 + 160 = 180 stays
  EXPECT_EQ(180.0f, view->rotationY);
  view->OnPointerMove(0, x + 380.0f, y);  // 190 wraps
  EXPECT_EQ(-170.0f, view->rotationY);
  EXPECT_EQ(-170.0f, view->rotationYSlider->GetValue());
  // 20 pixels upwards take 10 degrees off the X rotation, from -30 to -40, and the slider shows
  // 40.
  view->OnPointerMove(0, x + 380.0f, y - 20.0f);
  EXPECT_EQ(-40.0f, view->rotationX);
  EXPECT_EQ(40.0f, view->rotationXSlider->GetValue());
  view->OnPointerUp(0, x, y);

  // A press outside the image starts nothing.
  view->OnPointerDown(0, image.left - 2.0f, y);
  EXPECT_EQ(0, view->dragState);

  // Far later than the first press at 100, so this press counts as a single one. The next follows
  // 0.2 seconds later and 2 pixels away, close enough in both to make a double click.
  gClock = 200.0f;
  view->OnPointerDown(0, x, y);
  gClock = 200.2f;
  // Cleared here so that the check below proves the double click itself asked for a new image.
  view->rerender.store(0);
  view->OnPointerDown(0, x + 2.0f, y);
  // The second press resets the view instead of starting another drag.
  EXPECT_EQ(0, view->dragState);
  EXPECT_EQ(0.0f, view->rotationX);
  EXPECT_EQ(0.0f, view->rotationY);
  EXPECT_EQ(0.0f, view->rotationXSlider->GetValue());
  EXPECT_EQ(1, view->rerender.load());
  // The hook is global, so it is taken out again before other tests press anything.
  UIPressClock = nullptr;

  // A new design resets the rotations, not the sliders.
  view->rotationXSlider->SetValue(30.0f);
  view->rotationYSlider->SetValue(-45.0f);
  view->ResetToDefaults();
  EXPECT_EQ(0.0f, view->rotationX);
  EXPECT_EQ(0.0f, view->rotationY);
  EXPECT_EQ(30.0f, view->rotationXSlider->GetValue());
  EXPECT_EQ(-45.0f, view->rotationYSlider->GetValue());
}

// The docked panel's lines, and the X rotation at zero never reads "-0.0":
// the slider shows minus the rotation, and a drag along y = const leaves it 0.
TEST_F(RenderViewTest, InfoLinesAndRotationsAtZeroHaveNoMinusSign) {
  struct Case {
    float index, dispersion;
    const char* ri;
    const char* disp;
    const char* critical;
  };
  const Case cases[] = {
      {2.42f, 0.044f, "R.I. = 2.42", "Disp. = 0.044", "Critical angle: 24.4\xB0"},
      {1.54f, 0.013f, "R.I. = 1.54", "Disp. = 0.013", "Critical angle: 40.5\xB0"},
  };
  for (const Case& c : cases) {
    view->indexSlider->SetValue(c.index);
    view->dispersionSlider->SetValue(c.dispersion);
    const std::vector<std::string> lines = view->InfoLines();
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ(c.ri, lines[2]);
    EXPECT_EQ(c.disp, lines[3]);
    EXPECT_EQ(c.critical, lines[4]);
  }

  // Turning the sign of 0.0 gives a negative zero, which formats as "-0.0" unless it is dealt
  // with.
  view->rotationXSlider->SetValue(0.0f);
  EXPECT_EQ("X: 0.0", view->InfoLines()[0]);
  const UIRect image = view->ImageRect();
  const float x = 0.5f * (image.left + image.right), y = 0.5f * (image.top + image.bottom);
  view->OnPointerDown(0, x, y);
  view->OnPointerMove(0, x + 30.0f, y);  // a turn about the vertical only
  view->OnPointerUp(0, x + 30.0f, y);
  EXPECT_EQ(15.0f, view->rotationY);
  // Rebuilds the field's text from its value, so the check sees what the drag left there rather
  // than an older string.
  view->rotationXSlider->edit->RefreshText();
  EXPECT_STREQ("0.0\xB0", view->rotationXSlider->edit->text);
  EXPECT_EQ("X: 0.0", view->InfoLines()[0]);
}

TEST_F(RenderViewTest, ALowResolutionImageIsRefinedOnceWithItsPose) {
  // Different resolutions make the panel render twice: first at 60, then a refinement at 80.
  view->lowResSlider->SetValue(60);
  view->highResSlider->SetValue(80);
  view->rotationYSlider->SetValue(30.0f);
  view->RequestRender();
  view->SubmitPending();
  ASSERT_NE(0u, view->imageTicket);
  ASSERT_TRUE(FramesUntilShown(60));
  ASSERT_EQ(1, view->refinePending);

  // Another tool takes the priority slot between the release and the
  // refinement; the refinement still holds the panel's own pose.
  RenderJob other;
  other.kind = kRenderKindTiltPreview;
  other.size = 70;
  other.refractiveIndex = 1.5f;
  other.bounces = 6;
  // Sent while the refinement is pending but not yet submitted, so the refinement cannot rely on
  // what the priority slot holds.
  const uint64_t otherTicket = RayTracerInstance->SubmitPriorityJob(other);
  ASSERT_NE(0u, otherTicket);
  std::vector<Triangle> expected;
  // The expected triangles come from the working copy when the design has one, as that is the
  // geometry the panel renders.
  GemDesign& shown = design_.workingCopy ? *design_.workingCopy : design_;
  // The angles are in radians, X before Y: the slider's 30 degrees become about 0.5236.
  shown.GetRotatedTriangles(expected, 0.0f, 30.0f * 3.1415927f / 180.0f);
  ASSERT_TRUE(FramesUntilShown(80));
  EXPECT_EQ(80, view->refineRequest.size);
  ASSERT_EQ(expected.size(), view->refineRequest.triangles.size());
  ASSERT_FALSE(expected.empty());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Triangle& a = expected[i];
    const Triangle& b = view->refineRequest.triangles[i];
    // Compared exactly, since the same geometry turned by the same angles must give the same
    // floats. Any difference means another pose was used.
    EXPECT_EQ(a.normal.x, b.normal.x) << i;
    EXPECT_EQ(a.normal.z, b.normal.z) << i;
    EXPECT_EQ(a.corners[0].x, b.corners[0].x) << i;
  }
  // No further job follows the refinement.
  const uint64_t last = view->imageTicket;
  // Each submission gives a new ticket, so an unchanged ticket over 20 frames shows that nothing
  // more was sent.
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(last, view->imageTicket);
  // The other tool's job may have been displaced, in which case there is nothing to take. If it
  // finished, it is released here so that it does not stay behind for the second half.
  if (RenderJob* job = RayTracerInstance->GetFinishedJob(kRenderKindTiltPreview)) RayTracerInstance->ReleaseJob(job);

  // Equal resolutions: the first image is final.
  view->highResSlider->SetValue(60);
  view->RequestRender();
  // With the shown size cleared, only a newly collected image can end the wait.
  view->shownSize = 0;
  ASSERT_TRUE(FramesUntilShown(60));
  EXPECT_EQ(0, view->refinePending);
  const uint64_t only = view->imageTicket;
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(only, view->imageTicket);
}

TEST_F(RenderViewTest, OtherToolsJobsAreLeftToThem) {
  RenderJob request;
  request.size = 60;
  request.bounces = 6;
  request.refractiveIndex = 1.5f;
  for (int kind = 1; kind <= 5; ++kind) {
    request.kind = kind;
    ASSERT_NE(0u, RayTracerInstance->QueueJob(request));
  }
  // Waiting for all five first matters: otherwise the panel could find nothing simply because no
  // job had finished.
  testwait::Until("the tools' five jobs done", [] {
    for (int i = 0; i < 5; ++i)
      if (RayTracerInstance->QueuedSlot(i).state.load() != kJobDone) return false;
    return true;
  });
  EXPECT_FALSE(view->CollectFinishedJob(false));
  // Each job can still be fetched under its own kind, so the panel's collect neither took nor
  // released it.
  for (int kind = 1; kind <= 5; ++kind) {
    RenderJob* job = RayTracerInstance->GetFinishedJob(kind);
    ASSERT_NE(nullptr, job) << kind;
    RayTracerInstance->ReleaseJob(job);
  }
}

TEST_F(RenderViewTest, PixelsAreClampedToBytes) {
  // The slot is filled by hand as if the engine had finished a 2 x 2 job, which gives exact pixel
  // values without rendering.
  RenderJob& slot = RayTracerInstance->PrioritySlot();
  // Four pixels for a side of 2, matching allocatedSize. The array is left with the slot, so the
  // test does not delete it.
  slot.pixels = new RenderPixel[4];
  slot.allocatedSize = 2;
  slot.size = 2;
  slot.kind = kRenderKindView;
  slot.backgroundColour = {0.25f, 0.5f, 0.75f};
  // Values are clamped to 0..1, scaled by 255 and truncated: 1.3 becomes 255, 0.5 becomes 127.5
  // and then 127, and -1 becomes 0.
  slot.pixels[0] = {1.3f, 0.5f, -1.0f, 1.0f, 0, 0, 0, 0, 0};
  slot.pixels[1] = {0.0f, 0.0f, 0.0f, 0.0f, -1, -1, -1, -1, 0};
  // Stored last, because the state is what marks the slot's other fields as ready to be collected.
  slot.state.store(kJobDone);
  ASSERT_TRUE(view->CollectFinishedJob(false));
  const uint8_t* p = view->imagePixels.data();
  EXPECT_EQ((std::vector<int>{255, 127, 0, 255, 0, 0, 0, 0}),
            (std::vector<int>{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]}));
  EXPECT_EQ(2, view->shownSize);
  EXPECT_EQ(0.75f, view->imageBackground[2]);
  EXPECT_EQ(1.0f, view->imageBackground[3]);
}

TEST_F(RenderViewTest, ARefusedImageIsSubmittedOnALaterFrame) {
  // Another tool holds the priority slot: every request is refused.
  RenderJob& slot = RayTracerInstance->PrioritySlot();
  slot.kind = kRenderKindGameFrame;
  slot.size = 1;
  slot.state.store(kJobDone);
  // Fetching the finished job does not free the slot. It stays taken until ReleaseJob, and that is
  // what makes the panel's submit fail.
  RenderJob* held = RayTracerInstance->GetFinishedJob(kRenderKindGameFrame);
  ASSERT_NE(nullptr, held);
  view->RequestRender();
  view->SubmitPending();
  EXPECT_EQ(0u, view->imageTicket);
  // A refused submit leaves the request flag set, so the later SubmitPending succeeds without a
  // second RequestRender.
  EXPECT_EQ(1, view->rerender.load());
  RayTracerInstance->ReleaseJob(held);
  view->SubmitPending();
  EXPECT_NE(0u, view->imageTicket);
  EXPECT_EQ(0, view->rerender.load());
}

TEST_F(RenderViewTest, ARetryingToolStillGetsItsImages) {
  RenderJob tool;
  tool.kind = kRenderKindTiltPreview;
  tool.size = 100;
  tool.bounces = 6;
  tool.refractiveIndex = 1.5f;
  design_.GetRotatedTriangles(tool.triangles, 0.3f, 0.2f);
  tool.bound = design_.boundingRadiusSq;
  // The panel asks for an image; while the tool's job runs it is refused
  // and asked again every frame, but a panel image the tool's job displaced
  // is not asked for again.
  view->RequestRender();
  uint64_t ticket = 0;
  int toolImages = 0;
  testwait::Until("three of the tool's images", [&] { return toolImages >= 3; }, [&] {
    Frame();
    // The tool sends a job when it has none under way or when its last one was displaced. A ticket
    // of 0, which is also what a refusal returns, leads to another try on the next turn.
    if (ticket == 0 || RayTracerInstance->IsLost(ticket)) ticket = RayTracerInstance->SubmitPriorityJob(tool);
    if (RenderJob* job = RayTracerInstance->GetFinishedJob(kRenderKindTiltPreview)) {
      RayTracerInstance->ReleaseJob(job);
      ++toolImages;
      ticket = 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  EXPECT_EQ(3, toolImages);
  // Asked for again because the first request may have been displaced by the tool, and the panel
  // does not repeat a displaced one by itself.
  view->RequestRender();
  EXPECT_TRUE(FramesUntilShown(200));  // the panel's next image comes once the tool is done
}

TEST_F(RenderViewTest, SavingTheValuesAsAMaterialThroughTheKeyboard) {
  UISoftKB keyboard(nullptr);
  UISoftKB* saved = gSoftKB;
  gSoftKB = &keyboard;
  view->indexSlider->SetValue(2.0f);
  view->OnNotify(view->saveMaterialButton, 0);
  // The keyboard reports back to its parent, so the panel must be set here for the typed name to
  // reach it.
  EXPECT_EQ(view.get(), keyboard.parent);
  EXPECT_STREQ("Save material as...", keyboard.prompt);
  keyboard.SetText("Glass");
  // Hide accepts the text and adds the material, while Cancel further down closes the keyboard
  // without adding one.
  keyboard.Hide();
  ASSERT_EQ(28u, view->materials.size());
  EXPECT_STREQ("Glass", view->materials.back().name);
  EXPECT_FLOAT_EQ(2.0f, view->materials.back().refractiveIndex);
  EXPECT_EQ(28, view->materialList->ItemCount());
  // Cancelled: nothing is added.
  view->OnNotify(view->saveMaterialButton, 0);
  keyboard.Cancel();
  EXPECT_EQ(28u, view->materials.size());
  // The local keyboard is about to be destroyed, so the global must stop pointing at it.
  gSoftKB = saved;
}

TEST_F(RenderViewTest, TheWindowColourRowShowsOnlyWhileItsBoxIsChecked) {
  EXPECT_EQ(0, view->windowPicker->visible);
  view->windowPicker->PlaceRow(0.0f, 0.0f, 200.0f);
  const float before = view->scrollExtent;
  view->separateWindowCheck->checked = 1;
  // Sent by hand because setting the field alone does not run the panel's handler, which shows the
  // row and lays the panel out again.
  view->OnNotify(view->separateWindowCheck, 0);
  EXPECT_EQ(1, view->windowPicker->visible);
  // The scroll extent grows by exactly the one row and shrinks back by the same amount when it is
  // hidden.
  EXPECT_FLOAT_EQ(before + view->windowPicker->GetRowHeight(), view->scrollExtent);
  view->separateWindowCheck->checked = 0;
  view->OnNotify(view->separateWindowCheck, 0);
  EXPECT_EQ(0, view->windowPicker->visible);
  EXPECT_FLOAT_EQ(before, view->scrollExtent);
}

TEST(RenderClaritySlider, BarAndFieldKeepTheRange) {
  UIClaritySlider row(nullptr);
  row.minimum = 50.0f;
  row.maximum = 100.0f;
  row.value = 80.0f;
  row.PlaceRow(0.0f, 0.0f, 300.0f);
  const float mid = 0.5f * (row.barTop + row.barBottom);
  struct Case {
    float x;
    float value;
  };
  // The position along the bar maps linearly to the range: the centre gives 50 + 0.5 x (100 - 50)
  // = 75, and the ends give the limits.
  for (Case c : {Case{row.barLeft, 50.0f}, Case{row.barCentreX, 75.0f}, Case{row.barRight, 100.0f}}) {
    row.OnPointerDown(0, c.x, mid);
    row.OnPointerUp(0, c.x, mid);
    EXPECT_FLOAT_EQ(c.value, row.value) << c.x;
  }
  // A press on the label line starts no drag.
  row.OnPointerDown(0, row.barCentreX - 40.0f, row.top + 2.0f);
  // Had the press started a drag, moving to the left end would have set 50. The value stays at the
  // 100 left by the last case above.
  row.OnPointerMove(0, row.barLeft, row.top + 2.0f);
  EXPECT_FLOAT_EQ(100.0f, row.value);
  // A typed value outside the range is pulled to the nearer limit, 30 to 50 and 120 to 100, while
  // 64 is kept as it is.
  for (Case c : {Case{30.0f, 50.0f}, Case{120.0f, 100.0f}, Case{64.0f, 64.0f}}) {
    row.field->SetValue(c.x);
    row.OnNotify(row.field, 0);
    EXPECT_EQ(c.value, row.value) << c.x;
  }
}

}  // namespace
