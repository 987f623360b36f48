#pragma once
// The sanitizer builds (BRILLORA_SANITIZE) run every trace and encode many
// times slower. Tests that render or encode only to drive a protocol use
// small pictures there; the full-size ones, which a person looks at, stay in
// the plain build.

#if defined(BRILLORA_SANITIZED_BUILD)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
