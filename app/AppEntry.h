#pragma once
// The core's entry functions: the flat set of plain calls through which the
// platform shell drives the platform-neutral core. The shell owns the window,
// the event loop and the GL context; every function here runs on the
// platform's main thread. The core answers through return values and the
// ReturnCodes flag word (app/ReturnCodes.h), one bit of which the shell takes
// and performs per frame.
//
// Start-up order: UserDocumentsFolder -> CreateAppFolders (exit with status 1
// when it fails) -> StartUpdateCheck -> InitApp -> drain NextReturnCode ->
// menus, timer, window frame from the GetSaved* getters -> SetupGLState once
// the GL context exists -> ResizeView on the first layout -> DrawFrame at
// 60 Hz while NextFrameMayDiffer says so. Shut-down: SaveWindow* ->
// ReleaseGraphics -> ShutdownApp.
//
// Window positions and sizes are integer pixels, origin at the top left of
// the drawable, y downwards.

#include <cstdint>
#include <string>

#include "app/ReturnCodes.h"        // NextReturnCode, the ReturnCodes bits
#include "base/FrameRequests.h"     // SetFrameRequestHandler
#include "framework/Clock.h"        // kFrameIntervalMilliseconds

// ---------------------------------------------------------------------------
// Start-up and shut-down
// ---------------------------------------------------------------------------

// The user's documents folder: XDG_DOCUMENTS_DIR from
// $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs), else
// $HOME/Documents. Empty when HOME is not set.
std::string UserDocumentsFolder();

// Builds AppDataFolder as documentsFolder + "/Brillora/" and creates it (and
// the documents folder when missing) with its sub-folders "Languages/",
// "Designs/", "LightingModels/" and "Animations/". Existing folders are fine.
// Returns false, leaving AppDataFolder empty and creating nothing, when the
// path is null, empty or too long for the longest path built inside it; the
// shell then reports it on standard error and exits with status 1.
bool CreateAppFolders(const char* documentsFolder);

// Core start-up: settings ("config" in AppDataFolder), language table, line
// settings, frame clock, UI resources (loaded on the first frame), MainView,
// keyboard and pointer managers, on-screen keyboard.
void InitApp();

// Fixed GL state of the 2-D UI; call once the GL context exists (and again
// for a new context). Marks the UI resources for reload.
void SetupGLState();

// First half of shut-down: deletes the UI resources, the pointer and keyboard
// managers and the UI font. Call with the GL context current.
void ReleaseGraphics();

// Second half of shut-down: deletes MainView (panels, dialogs, designs), the
// settings and language stores and the on-screen keyboard.
void ShutdownApp();

// ---------------------------------------------------------------------------
// Frame loop and view
// ---------------------------------------------------------------------------

// New drawable size in pixels: cancels pointers, sets the window size and the
// virtual screen (800 wide, height * 800 / width high), recomputes UIMetrics
// and lays out MainView. A zero width or height is ignored.
void ResizeView(unsigned width, unsigned height);

// Draws one frame; returns the next pending ReturnCodes bit or 0. The shell
// performs that bit after the frame, before it presents it.
unsigned DrawFrame();

// Asked after each frame: false when the next frame would be the same as
// the one just drawn unless something happens first (input, a resize or
// expose, a call of the frame-request handler). True while input was handled
// within the last half second of frame time, while a return code is
// pending, while a worker thread of a tool runs, and while any control on
// show says its own state moves (each tool drawn answers for its render jobs
// queued, running or not yet collected). A false answer pauses the frame clock: the next frame's delta
// is at most one frame interval, as at the steady cadence.
//
// Frames asked for by other threads (a finished render job, a tool thread's
// progress or end, the update check's answer) reach the shell through the
// handler it installs with SetFrameRequestHandler (base/FrameRequests.h):
// any thread calls it; it posts a call onto the main thread and returns.
bool NextFrameMayDiffer();

// Device pixels per logical pixel of the screen (1 by default). ResizeView and
// the pointer entries take device pixels; UIMetrics sizes controls from the
// width divided by this ratio, so controls keep their size on dense screens.
// Values that are not finite and > 0 are ignored. Call before ResizeView.
void SetDevicePixelRatio(float ratio);
float GetDevicePixelRatio();

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

// Pointer moved with no button down.
void HandleMouseMove(int x, int y);
// Pointer pressed, dragged, released (the shell sends the left button as pointer 0).
void HandleMouseDown(int pointerId, int x, int y);
void HandleMouseDrag(int pointerId, int x, int y);
void HandleMouseUp(int pointerId, int x, int y);
// Wheel in whole steps (positive = down), at the pointer position.
void HandleScrollWheel(int steps, int x, int y);
// Key codes of the toolkit's key map; -1 (no mapping) is ignored.
void HandleKeyDown(int keyCode);
void HandleKeyUp(int keyCode);
bool QueryKeyDown(int keyCode);
// Releases the keyboard focus, clears every key state and cancels pointers.
void ResetInput();

// A menu item of the menu bar: the (menu, item) pair of the menu command map
// (File 0, Edit 1, View 2, Tools 3, Help 4). Runs the command at once.
void HandleMenuCommand(uint32_t menu, uint32_t item);

// ---------------------------------------------------------------------------
// Document
// ---------------------------------------------------------------------------

// 1 when the design has unsaved changes, else 0.
int HasUnsavedChanges();
// Sets the modified flag (modified != 0), not forced.
void SetUnsavedChanges(int modified);
// Shows the unsaved-changes prompt of quitting (unless it is already open);
// Yes raises ReturnCodes::Quit. The shell calls it only while there are
// unsaved changes.
void RequestQuitConfirmation();
// When flag is 0 and MainView exists raises ReturnCodes::Quit; returns 1.
int RequestQuit(int flag);
// The window title: design name + " - Brillora " + BRILLORA_VERSION
// (AppVersion.h), or "Brillora " + the version alone. The text stays valid
// until the next call.
const char* GetWindowTitle();
// Writes the design to the full path chosen in the export panel; the format
// follows the extension (.gem, .asc, .obj, .stl, .dxf). A file that cannot be
// written is reported in the core's message box.
void ExportDesignToPath(const char* path);
// The name (without extension) the export panel proposes while its name
// field is empty: the design's name, or "Untitled" for a design without one.
// Valid until the design changes.
const char* GetExportName();
// Opens a design file (path chosen in the open panel or handed over by the system).
void OpenDesignFile(const char* path);
// Saves the render view's settings (when the render view exists).
void SaveRenderSettings();

// ---------------------------------------------------------------------------
// Window frame (settings WINDOW_POS_X, WINDOW_POS_Y, WINDOW_WIDTH, WINDOW_HEIGHT)
// ---------------------------------------------------------------------------

// The stored values (defaults 0, 0, 800, 600); the shell fits them to the screen.
int GetSavedWindowX();
int GetSavedWindowY();
int GetSavedWindowWidth();
int GetSavedWindowHeight();
// Each call rewrites the settings file.
void SaveWindowX(int value);
void SaveWindowY(int value);
void SaveWindowWidth(int value);
void SaveWindowHeight(int value);
