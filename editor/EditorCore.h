#pragma once
// What the editor panels ask of the application core: the undo ring, the
// tier under edit and the re-render request. One place, so the panels never
// reach into MainView's fields. Main thread only.

namespace editorcore {

// A snapshot of the current design before an edit.
void PushUndo();
// Steps back one snapshot.
void Undo();
// Backs the design up and remembers the tier under edit (-1 ends the edit).
void SetEditedTier(int tier);
// The tier under edit, -1 for none.
int EditedTier();
// Asks the render view to render the current design again.
void RequestRender();

}  // namespace editorcore
