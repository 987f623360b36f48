#pragma once
// Process-wide state read by many parts of the program. Plain globals, main
// thread only; start-up and resizing set them.

#include <atomic>
#include <cstddef>

class ConfigFile;

inline constexpr size_t kPathCapacity = 260;  // path fields: 259 characters + NUL

extern char AppDataFolder[kPathCapacity];      // application data folder, ends in '/'
extern ConfigFile* SettingsConfig;             // the settings file "config" in AppDataFolder
extern ConfigFile* LanguageConfig;             // the language table
extern bool LineSmoothing;                     // GL line smoothing wanted
extern float LineWidth;                        // GL line width
extern char CurrentDesignPath[kPathCapacity];  // path of the open design file
extern int WindowPixelWidth;                   // drawable size in pixels
extern int WindowPixelHeight;
extern float VirtualScreenWidth;               // always 800
extern float VirtualScreenHeight;              // WindowPixelHeight * 800 / WindowPixelWidth
extern float DevicePixelRatio;                 // device pixels per logical pixel (dense screens), 1 by default
extern bool ForceTouchscreen;                  // the touch-screen mode setting
extern int TouchScreenMode;                    // ForceTouchscreen as an int (1 or 0), for the panels
extern bool UseVirtualKeyboards;               // on-screen keyboards in text controls
extern bool UseSystemOpenDialog;               // File > Open uses the platform's open panel

// Set by the update check when the server names a newer version than ours;
// written by the update thread and read by the main thread, hence atomic.
extern std::atomic<bool> UpdateAvailable;

// The folder last given to SetStorageFolder, ending in a separator; empty at start.
extern char StorageFolder[kPathCapacity];

// Keeps a copy of folder with '/' appended when it ends in neither '/' nor '\'.
// A folder that would not fit in 259 characters leaves the previous one in
// place (a cut path would name another folder). Returns whether it was taken.
bool SetStorageFolder(const char* folder);
