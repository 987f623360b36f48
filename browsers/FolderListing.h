#pragma once
// What the two folder browsers share when they list a folder: the name
// filter, the folder test of a directory entry and the parent folder.
// Only '/' separates names; paths are 260-byte fields and what would not fit
// is refused, never cut.

#include <dirent.h>

#include <cstddef>

// The lower-cased name (up to 259 characters) contains one of the
// '|'-separated fragments of filter (up to 63 characters); null matches nothing.
bool NameMatchesFilter(const char* name, const char* filter);
// The entry names a folder: its directory type, resolved through lstat when
// the file system does not report one. Links are never folders.
bool IsFolderEntry(const char* folder, const dirent& entry);
// The folder above folder (which ends in '/'), ending in '/': '/a/b/' gives
// '/a/', '/a/' gives '/', and '/' stays. False when there is no separator
// before the last name. out holds kPathCapacity bytes.
bool ParentFolderOf(const char* folder, char* out);
// The start folder as a folder path: itself with a '/' added when it needs
// one and that fits, else the application data folder.
void StartFolderPath(const char* start, char* out);
