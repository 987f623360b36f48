/*
 * Forwards the panels' requests to the main view or the design context. Without a main view, undo
 * and tier calls do nothing and EditedTier gives -1.
 */
#include "editor/EditorCore.h"

#include "app/MainView.h"
#include "model/DesignContext.h"

namespace editorcore {

void PushUndo() {
  if (MainViewInstance) MainViewInstance->PushUndo();
}

void Undo() {
  if (MainViewInstance) MainViewInstance->Undo();
}

void SetEditedTier(int tier) {
  if (MainViewInstance) MainViewInstance->SetEditedTier(tier);
}

int EditedTier() { return MainViewInstance ? MainViewInstance->editedTier : -1; }

void RequestRender() { GetDesignContext().RequestRender(); }

}  // namespace editorcore
