// The menu command map: every item of the menu bar reaches the core as a
// (menu, item) pair. Menus: 0 File, 1 Edit, 2 View, 3 Tools, 4 Help. The Edit
// item numbers are not in display order (Reverse Index Order is 8, Scale X-Y
// 9). Pairs (0, 6) and (1, 10) have no menu item here.

#include "app/MainView.h"
#include "app/ReturnCodes.h"

void MainView::HandleMenuCommand(uint32_t menu, uint32_t item) {
  MainView* view = MainViewInstance;
  if (!view) return;
  switch (menu) {
    case 0:  // File
      switch (item) {
        case 0: view->NewDesign(); break;
        case 1: view->ShowOpenDialog(); break;
        case 2: view->SaveDesign(); break;
        case 3: view->SaveDesignAs(); break;
        case 4: RaiseReturnCode(ReturnCodes::ShowExportPanel); break;
        case 5: view->PrintDesign(); break;
        case 6: view->PrintScaleSheet(); break;
        default: break;
      }
      break;
    case 1:  // Edit
      switch (item) {
        case 0: view->Undo(); break;
        case 1: view->Redo(); break;
        case 2: view->StartRotateIndex(); break;
        case 3: view->StartResizeGirdle(); break;
        case 4: view->FlipCrownPavilion(); break;
        case 5: view->StartTangentRatio(); break;
        case 6: view->ShowNotesEditor(); break;
        case 7: view->ShowPreferences(); break;
        case 8: view->ReverseIndexOrder(); break;
        case 9: view->StartScaleXY(); break;
        case 10: view->StartMastMode6(); break;
        default: break;
      }
      break;
    case 2:  // View
      if (item <= LayoutRender) view->SetLayout(item);
      break;
    case 3:  // Tools
      switch (item) {
        case 0: view->ShowTiltPerformance(); break;
        case 1: view->ShowManualOptimizer(); break;
        case 2: view->ShowSizeYieldCalculator(); break;
        case 3: view->ShowLightPathViewer(); break;
        case 4: view->ShowCuttingAssistant(); break;
        default: break;
      }
      break;
    case 4:  // Help
      if (item == 0) RaiseReturnCode(ReturnCodes::OpenUserManual);
      else if (item == 1) RaiseReturnCode(ReturnCodes::OpenTutorials);
      break;
    default:
      break;
  }
}
