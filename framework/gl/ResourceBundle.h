#pragma once
// The application bundle's resources on a platform without bundles: a
// "resources" folder. It is looked for, in order, in
//   1. the folder named by the environment variable BRILLORA_RESOURCES,
//   2. "resources" beside the executable,
//   3. "../share/brillora/resources" from the executable's folder (an install tree),
//   4. the installed data folder the build was configured with,
//   5. the build tree's generated resources (running from the build folder).
// The first folder that holds the requested file wins.

#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr size_t kResourcePathSize = 260;

// Builds the path of resource "name.extension" into path (kResourcePathSize
// bytes). False when no folder holds the file or the path would not fit.
bool FindBundleResource(const char* name, const char* extension, char* path);

// Reads the resource whole. The bytes are followed by 32 zero bytes that
// *size does not count. Null when the resource is missing or unreadable.
std::unique_ptr<uint8_t[]> ReadBundleResource(const char* name, const char* extension, size_t* size);

// Reads any regular file whole the same way (32 zero bytes after the data);
// null on failure, for anything that is not a regular file and for a file
// larger than a skin resource can be.
std::unique_ptr<uint8_t[]> ReadWholeFile(const char* path, size_t* size);
