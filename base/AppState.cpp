/*
 * Defines the process-wide globals with the values they hold until other code sets them, and keeps
 * the storage folder in a form to which a file name can be appended directly.
 */
#include "base/AppState.h"

#include <cstring>

char AppDataFolder[kPathCapacity] = {};
ConfigFile* SettingsConfig = nullptr;
ConfigFile* LanguageConfig = nullptr;
bool LineSmoothing = false;
float LineWidth = 1.0f;
char CurrentDesignPath[kPathCapacity] = {};
int WindowPixelWidth = 800;
int WindowPixelHeight = 480;
float VirtualScreenWidth = 800.0f;
float VirtualScreenHeight = 480.0f;
float DevicePixelRatio = 1.0f;
bool ForceTouchscreen = false;
int TouchScreenMode = 0;
bool UseVirtualKeyboards = false;  // starts as a copy of ForceTouchscreen
bool UseSystemOpenDialog = false;
std::atomic<bool> UpdateAvailable{false};
char StorageFolder[kPathCapacity] = {};

bool SetStorageFolder(const char* folder) {
  if (folder == nullptr) return false;
  const size_t length = strlen(folder);
  const bool hasSeparator = length > 0 && (folder[length - 1] == '/' || folder[length - 1] == '\\');
  // Counts the separator still to be added: "/a" has length 2 and is stored as 3 characters, as is
  // "/a/". An empty folder becomes "/".
  const size_t stored = length + (hasSeparator ? 0 : 1);
  if (stored > kPathCapacity - 1) return false;
  memcpy(StorageFolder, folder, length);
  if (!hasSeparator) StorageFolder[length] = '/';
  StorageFolder[stored] = '\0';
  return true;
}
