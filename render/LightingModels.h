#pragma once
// The lighting-model files of AppDataFolder + "LightingModels/": listing
// them, reading one, and the four default models written into an empty
// folder.
//
// A model is listed under its file name without the extension; the listing
// keeps the file name beside it, so a model is always opened through the
// file it was listed from (ROUGH.PNG, listed as ROUGH, is opened as
// ROUGH.PNG on a case-sensitive file system) and a long name is never cut.

#include <cstdint>
#include <string>
#include <vector>

struct LightingModelFile {
  std::string name;      // what the model is listed and chosen as
  std::string fileName;  // the directory entry, in the models folder
};

inline constexpr int kDefaultLightingModelCount = 4;
// "Random", "Isometric", "Cosine", "Angle Rings".
extern const char* const kDefaultLightingModelNames[kDefaultLightingModelCount];

// AppDataFolder + "LightingModels/".
std::string LightingModelsFolder();

// Every entry of the folder, in directory order, whose name ends in ".png"
// (without regard to case, the first ".png" being the last four characters)
// and that is a regular file starting with the header of a 256 x 256 PNG
// (only the file's start is read). False when the folder cannot be opened.
bool ListLightingModelFiles(const std::string& folder, std::vector<LightingModelFile>& out);

// The listed entry named name (the first one), or null.
const LightingModelFile* FindLightingModel(const std::vector<LightingModelFile>& list, const char* name);

// Reads the regular file at path when its header is that of a 256 x 256
// PNG: only the header when whole is false, else the whole file (up to the
// lighting-model limit of model/RegularFile.h). Opened without blocking, so
// a FIFO or device never stalls the caller.
bool ReadLightingModelFile(const std::string& path, std::vector<uint8_t>& bytes, bool whole);

// Reads whole the file that ListLightingModelFiles would list first under
// name. The name is looked up among the folder's entry names: only files
// named after it are opened, so the cost does not grow with the other
// models of the folder. False when none is listed under that name.
bool ReadListedLightingModel(const std::string& folder, const char* name, std::vector<uint8_t>& bytes);

// The picture of default model i (0 to 3) as 256 x 256 RGB bytes, top row first.
std::vector<uint8_t> DefaultLightingModelPixels(int which);
// Writes the four default files into the folder (made when missing); a file
// that cannot be created new (its name is taken) or written is skipped.
// Returns how many were written.
int WriteDefaultLightingModels(const std::string& folder);
