#pragma once
// Typed key/value settings store and the reader/writer of its small text files
// (settings "config", language files, recents, palettes, font settings).
//
// One line per entry: a type letter, a space, the name, a space, the value:
//   B NAME TRUE        I NAME 42          S NAME some text
//   F NAME 2.500000    C NAME 255 128 0 255     U NAME 64 32 128 64
//   R NAME OTHER_NAME  (read only: becomes a copy of OTHER_NAME)
// Names are matched without regard to case. Every setter rewrites the file.
// Numbers are always written and read in the C locale.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kConfigTextSize = 260;  // name and text fields, 259 characters + NUL

struct ConfigColor {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct ConfigEntry {
  uint32_t type = 0;             // ConfigFile::TypeBool .. ConfigFile::TypeRef
  char name[kConfigTextSize] = {};
  union Value {
    uint8_t b;                   // TypeBool: 0 or 1
    int32_t i;                   // TypeInt
    float f;                     // TypeFloat
    char s[kConfigTextSize];     // TypeString, NUL-terminated
    float c[4];                  // TypeColor (0..1) and TypeTexWindow (atlas fractions)
  } value = {};
};

class ConfigFile {
 public:
  static constexpr int TypeNone = -1;      // as default type: untyped words are skipped
  static constexpr int TypeBool = 0;       // B
  static constexpr int TypeInt = 1;        // I
  static constexpr int TypeString = 2;     // S
  static constexpr int TypeFloat = 3;      // F
  static constexpr int TypeColor = 4;      // C
  static constexpr int TypeTexWindow = 5;  // U
  static constexpr int TypeRef = 6;        // R; as a look-up type: any type

  // With load set, reads AppDataFolder + "config". defaultType is the type of
  // entries written without a type letter (TypeNone: such words are dropped).
  ConfigFile(bool load, int32_t defaultType);
  ~ConfigFile();  // frees the entries; saves nothing
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  // Remembers path (also when it cannot be opened; cut paths are refused and
  // leave the store without a path) and appends the entries read. False when
  // the file cannot be opened, is not a regular file (a FIFO or a device is
  // never waited on) or is larger than a settings file can be.
  bool Load(const char* path);
  // Appends entries read from text in memory; false when the text ends inside an entry.
  // Reading stops (true) once the last word taken starts fewer than four
  // characters before the end: such a tail cannot hold an entry.
  bool Parse(const char* buffer, size_t size);
  // Rewrites the file at the path (temporary file + rename). False when there
  // is no path or the file cannot be written; the old file then stays as it was.
  bool Save();

  // First entry whose type qualifies (equal; TypeRef = any; TypeColor also
  // takes TypeTexWindow) and whose name equals name ignoring case, else null.
  ConfigEntry* Find(int type, const char* name);
  const ConfigEntry* Find(int type, const char* name) const;
  bool Has(const char* name) const;
  // Removes the first entry of any type with that name, then saves (always).
  void Remove(const char* name);

  // Each returns the default when no entry of its type has the name.
  bool GetBool(const char* name, bool def) const;
  int GetInt(const char* name, int def) const;
  float GetFloat(const char* name, float def) const;
  // Pointer into the store: valid until an entry is added or removed.
  const char* GetString(const char* name, const char* def) const;
  ConfigColor GetColor(const char* name, ConfigColor def) const;
  void GetColor(const char* name, const float def[4], float out[4]) const;

  // Each updates the first entry of its type with that name or appends one,
  // then saves. Names and texts are kept to 259 characters. SetString with a
  // CR or LF in the value changes nothing.
  void SetBool(const char* name, bool value);
  void SetInt(const char* name, int value);
  void SetFloat(const char* name, float value);
  void SetString(const char* name, const char* value);
  void SetColor(const char* name, ConfigColor value);
  void SetColor(const char* name, const float value[4]);

  // B 0, I 1, S 2, F 3, C 4, U 5, R 6 in either case; -1 otherwise.
  static int TypeFromLetter(char letter);
  // "B".."R", or "#" for a type above 6.
  static const char* TypeLetter(int type);

  const char* Path() const { return path_; }
  int32_t DefaultType() const { return defaultType_; }
  const std::vector<ConfigEntry>& Entries() const { return entries_; }

 private:
  ConfigEntry* EntryForSetter(int type, const char* name);

  int32_t defaultType_;
  std::vector<ConfigEntry> entries_;
  char path_[kConfigTextSize] = {};
};
