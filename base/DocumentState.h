#pragma once
// The flag of unsaved changes, and the flag of a FileStream write in progress
// (while it is set, only forced changes of the modified flag count and the
// pointer manager ignores presses). Main thread only.

extern bool DocumentModified;
extern bool FileWriteInProgress;

// DocumentModified = modified, unless a write is in progress and force is false.
void SetDocumentModified(bool modified, bool force);
bool IsDocumentModified();
