#pragma once
// The application data folder: "Brillora/" inside the user's documents
// folder, with the sub-folders "Languages/", "Designs/", "LightingModels/"
// and "Animations/". CreateAppFolders and UserDocumentsFolder are entry
// functions (app/AppEntry.h); these are the helpers they are built from.

#include <cstddef>
#include <string>

// The sub-folders, in the order they are created.
inline constexpr const char* kAppDataSubFolders[] = {"Languages/", "Designs/", "LightingModels/", "Animations/"};

// The longest name the program puts directly into the data folder or as one
// of its sub-folders; a data folder path must leave room for it.
size_t LongestAppDataEntry();

// The documents folder named by XDG_DOCUMENTS_DIR in the text of a
// user-dirs.dirs file: a quoted value that starts with "$HOME/" (home put in
// its place) or '/', backslash escapes taken literally. The last valid line
// wins. False when no line names one, and when the value is the home folder
// itself (which the file uses to mean "no documents folder").
bool DocumentsFolderFromUserDirs(const std::string& text, const std::string& home, std::string* folder);

// LANGUAGE as a file base name: letters, digits, '_' and '-' only, and not
// empty; anything else gives "english".
std::string LanguageFileBase(const char* language);
