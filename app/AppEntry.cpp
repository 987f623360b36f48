// The core's entry functions: start-up, GL state, the frame, resizing, input,
// document queries, the window frame and shut-down. Folder set-up is in
// AppFolders.cpp.

#include "app/AppEntry.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "AppVersion.h"
#include "app/AppFolders.h"
#include "app/MainView.h"
#include "app/PlatformActions.h"
#include "app/Settings.h"
#include "app/UpdateCheck.h"
#include "base/AppState.h"
#include "base/DocumentState.h"
#include "base/FrameRequests.h"
#include "framework/Clock.h"
#include "framework/config/ConfigFile.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/UISoftKB.h"

#ifndef GL_RESCALE_NORMAL
#define GL_RESCALE_NORMAL 0x803A
#endif

namespace {

// Larger than any real drawable; a bigger size is a fault of the caller.
constexpr unsigned kMaxViewPixels = 65536;

char gWindowTitle[kFileBaseNameSize + 32];

// What follows an input event can take a few frames to show (a notification
// handled in the next Draw, a text refreshed once per frame, a dialog that
// lays itself out when first drawn): frames keep coming for this much frame
// time after the last one.
constexpr float kInputSettleSeconds = 0.5f;
float gFrameTimeSinceInput = 0.0f;

// An entry that changes the core's state: the frames after it are drawn.
void NoteInput() { gFrameTimeSinceInput = 0.0f; }

float ToVirtualX(int x) {
  return WindowPixelWidth > 0 ? static_cast<float>(x) / static_cast<float>(WindowPixelWidth) * VirtualScreenWidth
                              : 0.0f;
}

float ToVirtualY(int y) {
  return WindowPixelHeight > 0
             ? static_cast<float>(y) / static_cast<float>(WindowPixelHeight) * VirtualScreenHeight
             : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------------------
// Start-up and shut-down
// ---------------------------------------------------------------------------

void InitApp() {
  // 1. Settings. Without a data folder nothing is read, and nothing can be
  //    written anywhere (above all not a "config" in the working folder).
  delete SettingsConfig;
  SettingsConfig = new ConfigFile(AppDataFolder[0] != '\0', ConfigFile::TypeNone);

  // 2. The language table; nothing looks texts up in it yet. Its name
  //    becomes part of a path, so only a plain file name is taken.
  delete LanguageConfig;
  LanguageConfig = new ConfigFile(false, ConfigFile::TypeString);
  if (AppDataFolder[0] != '\0') {
    const std::string language = LanguageFileBase(ReadSetting(Settings::kLanguage));
    char path[kPathCapacity];
    const int n = std::snprintf(path, sizeof path, "%sLanguages/%s.txt", AppDataFolder, language.c_str());
    if (n > 0 && static_cast<size_t>(n) < sizeof path) LanguageConfig->Load(path);
  }

  // 3. Line settings.
  LineSmoothing = ReadSetting(Settings::kLineSmoothing);
  LineWidth = ReadSetting(Settings::kLineWidth);
  if (!std::isfinite(LineWidth) || LineWidth <= 0.0f) LineWidth = Settings::kLineWidth.defaultValue;

  // 4, 5. The frame clock; no design file yet.
  InitClock();
  CurrentDesignPath[0] = '\0';

  // 6. UI resources, loaded on the first frame once a GL context exists.
  delete gUIResources;
  gUIResources = new UIResources();
  gUIResources->Invalidate();

  // 7. MainView sets MainViewInstance and builds the design and the panels.
  delete MainViewInstance;
  new MainView();

  // 8. Input managers; MainView is the root and takes the keyboard focus.
  delete gKeyboardManager;
  gKeyboardManager = new KeyboardManager();
  delete gPointerManager;
  gPointerManager = new PointerManager();
  gPointerManager->SetRootControl(MainViewInstance);

  // 9. The on-screen keyboard.
  delete gSoftKB;
  gSoftKB = new UISoftKB(nullptr);

  // The shell sets the first window title while it performs the pending codes.
  RaiseReturnCode(ReturnCodes::UpdateWindowTitle);
}

void SetupGLState() {
  NoteInput();
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (LineSmoothing) glEnable(GL_LINE_SMOOTH);
  else glDisable(GL_LINE_SMOOTH);
  glLineWidth(LineWidth);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_FOG);
  glDisable(GL_LIGHTING);
  glDisable(GL_NORMALIZE);
  glDisable(GL_RESCALE_NORMAL);
  glDisable(GL_ALPHA_TEST);
  glShadeModel(GL_FLAT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  // A new context has nothing bound and none of the old textures.
  ResetBoundTexture();
  if (gUIResources) gUIResources->Invalidate();
}

void ReleaseGraphics() {
  if (gUIResources) {
    gUIResources->DeleteTextures();
    delete gUIResources;
    gUIResources = nullptr;
  }
  delete gPointerManager;
  gPointerManager = nullptr;
  delete gKeyboardManager;
  gKeyboardManager = nullptr;
  delete UIFont;
  UIFont = nullptr;
}

void ShutdownApp() {
  delete MainViewInstance;  // clears MainViewInstance itself
  MainViewInstance = nullptr;
  delete SettingsConfig;
  SettingsConfig = nullptr;
  delete LanguageConfig;
  LanguageConfig = nullptr;
  delete gSoftKB;
  gSoftKB = nullptr;
}

// ---------------------------------------------------------------------------
// Frame loop and view
// ---------------------------------------------------------------------------

void ResizeView(unsigned width, unsigned height) {
  // Every conversion divides by the size; a window not yet (or no longer)
  // laid out keeps the previous one.
  if (width == 0 || height == 0 || width > kMaxViewPixels || height > kMaxViewPixels) return;
  NoteInput();
  if (gPointerManager) gPointerManager->CancelAllPointers();
  WindowPixelWidth = static_cast<int>(width);
  WindowPixelHeight = static_cast<int>(height);
  VirtualScreenHeight = static_cast<float>(height) * 800.0f / static_cast<float>(width);
  UIMetrics.Update();
  if (MainViewInstance) MainViewInstance->Layout();
}

unsigned DrawFrame() {
  UpdateFrameDelta();
  gFrameTimeSinceInput = std::min(gFrameTimeSinceInput + FrameDelta, kInputSettleSeconds);
  // A finished update check asks for one relayout (the new-version notice).
  if (TakeUpdateLayoutRequest() && MainViewInstance) MainViewInstance->Layout();
  // A sheet or the manual that no viewer opened is named in a message box.
  ReportFailedOpenings();

  const float* background = ThemeColours[ColourWindowBackground];
  glClearColor(background[0], background[1], background[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glViewport(0, 0, WindowPixelWidth, WindowPixelHeight);
  glOrtho(0.0, VirtualScreenWidth, VirtualScreenHeight, 0.0, -200.0, 200.0);
  glMatrixMode(GL_MODELVIEW);

  if (gUIResources) gUIResources->ReloadIfDirty();
  if (gPointerManager && gPointerManager->GetRootControl()) gPointerManager->GetRootControl()->Draw();
  return NextReturnCode();
}

bool NextFrameMayDiffer() {
  bool mayDiffer = gFrameTimeSinceInput < kInputSettleSeconds || PendingReturnCodes != 0 || RunningWorkers() > 0 ||
                   UpdateCheckRunning() || (gUIResources && gUIResources->dirty) ||
                   (gPointerManager && gPointerManager->RootChangedThisFrame());
  if (!mayDiffer && gPointerManager && gPointerManager->GetRootControl())
    mayDiffer = gPointerManager->GetRootControl()->MayChange();
  if (!mayDiffer) PauseFrameClock();
  return mayDiffer;
}

void SetDevicePixelRatio(float ratio) {
  if (!std::isfinite(ratio) || ratio <= 0.0f) return;
  DevicePixelRatio = ratio;
}

float GetDevicePixelRatio() { return DevicePixelRatio; }

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

void HandleMouseMove(int x, int y) {
  NoteInput();
  if (gPointerManager) gPointerManager->PointerHover(ToVirtualX(x), ToVirtualY(y));
}

void HandleMouseDown(int pointerId, int x, int y) {
  NoteInput();
  if (gPointerManager) gPointerManager->PointerDown(pointerId, ToVirtualX(x), ToVirtualY(y));
}

void HandleMouseDrag(int pointerId, int x, int y) {
  NoteInput();
  if (gPointerManager) gPointerManager->PointerDrag(pointerId, ToVirtualX(x), ToVirtualY(y));
}

void HandleMouseUp(int pointerId, int x, int y) {
  NoteInput();
  if (gPointerManager) gPointerManager->PointerUp(pointerId, ToVirtualX(x), ToVirtualY(y));
}

void HandleScrollWheel(int steps, int x, int y) {
  NoteInput();
  if (gPointerManager) gPointerManager->PointerScroll(steps, ToVirtualX(x), ToVirtualY(y));
}

void HandleKeyDown(int keyCode) {
  NoteInput();
  if (keyCode != KeyCodes::None && gKeyboardManager) gKeyboardManager->SetKeyState(keyCode, true);
}

void HandleKeyUp(int keyCode) {
  NoteInput();
  if (keyCode != KeyCodes::None && gKeyboardManager) gKeyboardManager->SetKeyState(keyCode, false);
}

bool QueryKeyDown(int keyCode) { return gKeyboardManager && gKeyboardManager->IsKeyDown(keyCode) != 0; }

void ResetInput() {
  NoteInput();
  if (gKeyboardManager) gKeyboardManager->Reset();
  if (gPointerManager) gPointerManager->CancelAllPointers();
}

void HandleMenuCommand(uint32_t menu, uint32_t item) {
  NoteInput();
  MainView::HandleMenuCommand(menu, item);
}

// ---------------------------------------------------------------------------
// Document
// ---------------------------------------------------------------------------

int HasUnsavedChanges() { return IsDocumentModified() ? 1 : 0; }

void SetUnsavedChanges(int modified) {
  NoteInput();
  SetDocumentModified(modified != 0, false);
}

void RequestQuitConfirmation() {
  NoteInput();
  if (MainViewInstance) MainViewInstance->ConfirmQuit();
}

int RequestQuit(int flag) {
  NoteInput();
  if (flag == 0 && MainViewInstance) RaiseReturnCode(ReturnCodes::Quit);
  return 1;
}

const char* GetWindowTitle() {
  // Before the design has a name the title is the program's alone.
  const char* name = CurrentDesign ? CurrentDesign->fileBaseName : "";
  if (name[0] == '\0') std::snprintf(gWindowTitle, sizeof gWindowTitle, "Brillora " BRILLORA_VERSION);
  else std::snprintf(gWindowTitle, sizeof gWindowTitle, "%s - Brillora " BRILLORA_VERSION, name);
  return gWindowTitle;
}

void ExportDesignToPath(const char* path) {
  NoteInput();
  if (MainViewInstance) MainViewInstance->ExportDesign(path, false);
}

const char* GetExportName() {
  const char* name = CurrentDesign ? CurrentDesign->fileBaseName : "";
  return name[0] != '\0' ? name : "Untitled";
}

void OpenDesignFile(const char* path) {
  NoteInput();
  if (MainViewInstance) MainViewInstance->OpenDesign(path);
}

void SaveRenderSettings() {
  if (MainViewInstance) MainViewInstance->renderView.SaveSettings();
}

// ---------------------------------------------------------------------------
// Window frame
// ---------------------------------------------------------------------------

int GetSavedWindowX() { return ReadSetting(Settings::kWindowX); }
int GetSavedWindowY() { return ReadSetting(Settings::kWindowY); }
int GetSavedWindowWidth() { return ReadSetting(Settings::kWindowWidth); }
int GetSavedWindowHeight() { return ReadSetting(Settings::kWindowHeight); }

void SaveWindowX(int value) { WriteSetting(Settings::kWindowX, value); }
void SaveWindowY(int value) { WriteSetting(Settings::kWindowY, value); }
void SaveWindowWidth(int value) { WriteSetting(Settings::kWindowWidth, value); }
void SaveWindowHeight(int value) { WriteSetting(Settings::kWindowHeight, value); }
