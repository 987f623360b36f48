// The lighting models of a crowded folder: 10,000 models beside the four
// defaults. Listing them is what the render panel does once when it is
// built; loading one by name is what every choice in its "Lighting Model"
// list (and the manual optimizer's) costs.

#include <benchmark/benchmark.h>
#include <lodepng.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "render/LightingModels.h"
#include "render/RayTracer.h"

namespace {

constexpr int kExtraModels = 10000;

// A data folder whose LightingModels/ holds the four defaults and
// kExtraModels copies of a one-colour model; removed at exit.
struct CrowdedFolder {
  std::string root;

  CrowdedFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brillora-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern + "/";
    const std::string models = root + "LightingModels/";
    if (WriteDefaultLightingModels(models) != kDefaultLightingModelCount) std::abort();
    std::vector<uint8_t> grey(256 * 256 * 3, 90);
    unsigned char* png = nullptr;
    size_t size = 0;
    if (lodepng_encode24(&png, &size, grey.data(), 256, 256) != 0) std::abort();
    for (int i = 0; i < kExtraModels; ++i) {
      const std::string path = models + "Model " + std::to_string(i) + ".png";
      FILE* f = std::fopen(path.c_str(), "wb");
      if (f == nullptr || std::fwrite(png, 1, size, f) != size || std::fclose(f) != 0) std::abort();
    }
    std::free(png);
    std::snprintf(AppDataFolder, sizeof AppDataFolder, "%s", root.c_str());
  }
  ~CrowdedFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

CrowdedFolder& Folder() {
  static CrowdedFolder folder;
  return folder;
}

void BM_ListCrowdedFolder(benchmark::State& state) {
  Folder();
  std::vector<LightingModelFile> list;
  for (auto _ : state) {
    ListLightingModelFiles(LightingModelsFolder(), list);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["models"] = static_cast<double>(list.size());
}
BENCHMARK(BM_ListCrowdedFolder)->Unit(benchmark::kMillisecond);

// One choice of a model by name in the crowded folder, the file read and
// decoded included.
void BM_LoadFromCrowdedFolder(benchmark::State& state) {
  Folder();
  RayTracer tracer(1);
  for (auto _ : state) {
    if (!tracer.LoadLightingModel(state.range(0) == 0 ? "Cosine" : "Model 9999")) {
      state.SkipWithError("the model did not load");
      break;
    }
  }
}
BENCHMARK(BM_LoadFromCrowdedFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
