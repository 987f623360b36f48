/*
 * Holds the unsaved-changes flag and refuses unforced changes to it during a file write.
 */
#include "base/DocumentState.h"

bool DocumentModified = false;
bool FileWriteInProgress = false;

void SetDocumentModified(bool modified, bool force) {
  if (FileWriteInProgress && !force) return;
  DocumentModified = modified;
}

bool IsDocumentModified() { return DocumentModified; }
