#include "framework/config/ConfigFile.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/AppState.h"
#include "base/FileUtils.h"
#include "base/StringUtils.h"
#include "model/AsciiText.h"
#include "model/RegularFile.h"

// ---------------------------------------------------------------------------
// Limits and small helpers
// ---------------------------------------------------------------------------
namespace {

constexpr size_t kMaxText = kConfigTextSize - 1;  // 259 characters kept of names and texts
constexpr size_t kMaxWord = 1023;                 // longest word or rest of line read
// Settings files hold a few hundred lines (their size is bounded where they
// are read); this bound keeps a damaged or hostile file from taking
// unbounded memory.
constexpr size_t kMaxEntries = 65536;

void CopyText(char* out, std::string_view text) {
  const size_t n = text.size() < kMaxText ? text.size() : kMaxText;
  memcpy(out, text.data(), n);
  out[n] = '\0';
}

// A name must read back as one word: not empty, no white space or control characters.
bool IsValidName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  for (const char* c = name; *c != '\0'; ++c)
    if (static_cast<unsigned char>(*c) <= ' ' || *c == 0x7f) return false;
  return true;
}

// --- Numbers in the C locale, whatever the process locale is ---------------

int32_t ClampToInt32(long long value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Length of a decimal integer ([sign] digits) at the start of text; 0 when none.
size_t ScanInt(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i > digits ? i : 0;
}

int32_t IntFromToken(std::string_view token) {
  const bool negative = token[0] == '-';
  size_t i = (token[0] == '+' || token[0] == '-') ? 1 : 0;
  long long value = 0;
  for (; i < token.size(); ++i) {
    value = value * 10 + (token[i] - '0');
    if (value > static_cast<long long>(INT32_MAX) + 1) break;  // already out of range: clamp
  }
  return ClampToInt32(negative ? -value : value);
}

// Length of "infinity", "inf" or "nan" (any case) at text[i], as "%f" writes
// and reads them; 0 when none.
size_t ScanSpecialFloat(std::string_view text, size_t i) {
  for (std::string_view word : {"infinity", "inf", "nan"}) {
    if (text.size() - i >= word.size() && EqualsIgnoringCase(text.substr(i, word.size()), word)) return word.size();
  }
  return 0;
}

// Length of a decimal number ([sign] digits [. digits] [e [sign] digits], or
// [sign] inf / infinity / nan) at the start of text; 0 when none.
size_t ScanFloat(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (const size_t special = ScanSpecialFloat(text, i)) return i + special;
  size_t mantissaDigits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const size_t exponentDigits = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    if (j > exponentDigits) i = j;
  }
  return i;
}

float FloatFromToken(std::string_view token) {
  if (token[0] == '+') token.remove_prefix(1);
  const char* first = token.data();
  const char* last = first + token.size();
  float value = 0.0f;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc()) return value;
  // Out of the float range: clamp to the largest float, or to zero for underflow.
  const bool negative = token[0] == '-';
  double wide = 0.0;
  const auto wideResult = std::from_chars(first, last, wide, std::chars_format::general);
  bool huge;
  if (wideResult.ec == std::errc()) {
    huge = std::fabs(wide) > 1.0;
  } else {
    const size_t e = token.find_first_of("eE");
    huge = e == std::string_view::npos || e + 1 >= token.size() || token[e + 1] != '-';
  }
  if (!huge) return negative ? -0.0f : 0.0f;
  return negative ? -FLT_MAX : FLT_MAX;
}

void AppendFixed(std::string* out, float value, int decimals) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (error == std::errc()) out->append(text, end);
}

void AppendInt(std::string* out, long long value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error == std::errc()) out->append(text, end);
}

// A float scaled to atlas texels, truncated; NaN and out-of-range values clamped.
int TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483520.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(value);
}

// ---------------------------------------------------------------------------
// Reading files: words separated by white space, numbers as scanf reads them
// ---------------------------------------------------------------------------

bool IsFileSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

class FileScanner {
 public:
  explicit FileScanner(std::string_view text) : text_(text) {}

  // A run of non-white characters, at most 1023 long. False at the end.
  bool Word(std::string_view* word) {
    SkipSpace();
    if (pos_ >= text_.size()) return false;
    const size_t start = pos_;
    while (pos_ < text_.size() && !IsFileSpace(text_[pos_]) && pos_ - start < kMaxWord) ++pos_;
    *word = text_.substr(start, pos_ - start);
    return true;
  }

  // A number after white space; on failure nothing but the white space is taken.
  bool Int(int32_t* value) {
    SkipSpace();
    const size_t n = ScanInt(text_.substr(pos_));
    if (n == 0) return false;
    *value = IntFromToken(text_.substr(pos_, n));
    pos_ += n;
    return true;
  }

  bool Float(float* value) {
    SkipSpace();
    const size_t n = ScanFloat(text_.substr(pos_));
    if (n == 0) return false;
    *value = FloatFromToken(text_.substr(pos_, n));
    pos_ += n;
    return true;
  }

  // The rest of the line after blanks and tabs, at most 1023 characters; what
  // lies beyond on the same line is passed over. Empty when nothing is left.
  std::string_view RestOfLine() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
    const size_t length = pos_ - start;
    return text_.substr(start, length < kMaxWord ? length : kMaxWord);
  }

 private:
  void SkipSpace() {
    while (pos_ < text_.size() && IsFileSpace(text_[pos_])) ++pos_;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// ---------------------------------------------------------------------------
// Reading text in memory: words separated by blanks, CR and LF
// ---------------------------------------------------------------------------

bool IsMemorySeparator(char c) { return c == ' ' || c == '\r' || c == '\n'; }

class MemoryScanner {
 public:
  explicit MemoryScanner(std::string_view text) : text_(text) {}

  bool Word(std::string_view* word) {
    while (pos_ < text_.size() && IsMemorySeparator(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return false;
    const size_t start = pos_;
    while (pos_ < text_.size() && !IsMemorySeparator(text_[pos_]) && pos_ - start < kMaxWord) ++pos_;
    *word = text_.substr(start, pos_ - start);
    lastWordStart_ = start;
    return true;
  }

  // True once the last word taken starts fewer than four characters before
  // the end: what is left is too short to hold another entry.
  bool NearEnd() const { return text_.size() - lastWordStart_ < 4; }

  // The text after the one separator that follows the name, up to the next
  // line feed (further blanks and a CR are kept). False when nothing follows.
  bool Text(std::string_view* text) {
    if (pos_ >= text_.size()) return false;
    if (text_[pos_] == ' ' || text_[pos_] == '\r') ++pos_;
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    *text = text_.substr(start, pos_ - start);
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t lastWordStart_ = 0;
};

// A word as a number, the way atoi / atof read it: no number gives 0.
int32_t IntFromWord(std::string_view word) {
  const size_t n = ScanInt(word);
  return n == 0 ? 0 : IntFromToken(word.substr(0, n));
}

float FloatFromWord(std::string_view word) {
  const size_t n = ScanFloat(word);
  return n == 0 ? 0.0f : FloatFromToken(word.substr(0, n));
}

int ValidType(int32_t type) { return (type >= 0 && type <= ConfigFile::TypeRef) ? type : -1; }

// The C and U text forms to the stored fractions.
void ScaleColorRead(int type, float c[4]) {
  if (type == ConfigFile::TypeColor) {
    for (int i = 0; i < 4; ++i) c[i] /= 255.0f;
  } else {
    c[0] *= 1.0f / 512.0f;
    c[1] *= 1.0f / 256.0f;
    c[2] *= 1.0f / 512.0f;
    c[3] *= 1.0f / 256.0f;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and files
// ---------------------------------------------------------------------------

ConfigFile::ConfigFile(bool load, int32_t defaultType) : defaultType_(defaultType) {
  if (load) {
    const std::string path = std::string(AppDataFolder) + "config";
    Load(path.c_str());
  }
}

ConfigFile::~ConfigFile() = default;

bool ConfigFile::Load(const char* path) {
  // A cut path would name another file: such a store keeps no path.
  if (path == nullptr || strlen(path) > kMaxText) {
    path_[0] = '\0';
    return false;
  }
  strcpy(path_, path);
  std::vector<uint8_t> bytes;
  if (!ReadRegularFile(path, input_limits::kSettings, bytes)) return false;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  const int defaultType = ValidType(defaultType_);
  FileScanner scan(text);
  std::string_view word;
  while (entries_.size() < kMaxEntries && scan.Word(&word)) {
    int type = word.size() == 1 ? TypeFromLetter(word[0]) : -1;
    if (type >= 0) {
      if (!scan.Word(&word)) break;
    } else if (defaultType < 0) {
      continue;  // untyped text without a default type: dropped word by word
    } else {
      type = defaultType;
    }
    ConfigEntry entry;
    entry.type = static_cast<uint32_t>(type);
    CopyText(entry.name, word);

    bool keep = false;
    switch (type) {
      case TypeBool: {
        std::string_view value;
        if (!scan.Word(&value)) break;
        keep = EqualsIgnoringCase(value, "true") || EqualsIgnoringCase(value, "false");
        entry.value.b = EqualsIgnoringCase(value, "true") ? 1 : 0;
        break;
      }
      case TypeInt:
        keep = scan.Int(&entry.value.i);
        break;
      case TypeFloat:
        keep = scan.Float(&entry.value.f);
        break;
      case TypeColor:
      case TypeTexWindow:
        keep = scan.Float(&entry.value.c[0]) && scan.Float(&entry.value.c[1]) &&
               scan.Float(&entry.value.c[2]) && scan.Float(&entry.value.c[3]);
        if (keep) ScaleColorRead(type, entry.value.c);
        break;
      case TypeString: {
        const std::string_view rest = scan.RestOfLine();
        if (rest.empty()) break;
        CopyText(entry.value.s, rest);
        keep = true;
        break;
      }
      case TypeRef: {
        const std::string_view rest = scan.RestOfLine();
        if (rest.empty()) break;
        char target[kConfigTextSize];
        CopyText(target, rest);
        const ConfigEntry* original = Find(TypeRef, target);
        if (original == nullptr) break;
        entry.type = original->type;
        entry.value = original->value;
        keep = true;
        break;
      }
    }
    if (keep) entries_.push_back(entry);
  }
  return true;
}

bool ConfigFile::Parse(const char* buffer, size_t size) {
  if (buffer == nullptr) return size == 0;
  const int defaultType = ValidType(defaultType_);
  MemoryScanner scan(std::string_view(buffer, size));
  std::string_view word;
  while (entries_.size() < kMaxEntries && scan.Word(&word)) {
    int type = word.size() == 1 ? TypeFromLetter(word[0]) : -1;
    if (type >= 0) {
      if (!scan.Word(&word)) return false;
    } else if (defaultType < 0) {
      if (scan.NearEnd()) break;
      continue;
    } else {
      type = defaultType;
    }
    ConfigEntry entry;
    entry.type = static_cast<uint32_t>(type);
    CopyText(entry.name, word);

    bool keep = true;
    std::string_view value;
    switch (type) {
      case TypeBool:
        if (!scan.Word(&value)) return false;
        if (EqualsIgnoringCase(value, "true")) entry.value.b = 1;
        else if (EqualsIgnoringCase(value, "false")) entry.value.b = 0;
        else keep = false;
        break;
      case TypeInt:
        if (!scan.Word(&value)) return false;
        entry.value.i = IntFromWord(value);
        break;
      case TypeFloat:
        if (!scan.Word(&value)) return false;
        entry.value.f = FloatFromWord(value);
        break;
      case TypeColor:
      case TypeTexWindow:
        for (int i = 0; i < 4; ++i) {
          if (!scan.Word(&value)) return false;
          entry.value.c[i] = FloatFromWord(value);
        }
        ScaleColorRead(type, entry.value.c);
        break;
      case TypeString:
        if (!scan.Text(&value)) return false;
        if (value.empty()) keep = false;
        else CopyText(entry.value.s, value);
        break;
      case TypeRef:  // not supported in memory: the line is passed over
        if (!scan.Text(&value)) return false;
        keep = false;
        break;
    }
    if (keep) entries_.push_back(entry);
    if (scan.NearEnd()) break;
  }
  return true;
}

bool ConfigFile::Save() {
  if (path_[0] == '\0') return false;
  std::string text;
  text.reserve(entries_.size() * 32);
  for (const ConfigEntry& entry : entries_) {
    text += TypeLetter(static_cast<int>(entry.type));
    text += ' ';
    text += entry.name;
    text += ' ';
    const ConfigEntry::Value& v = entry.value;
    switch (entry.type) {
      case TypeBool:
        text += v.b ? "TRUE" : "FALSE";
        break;
      case TypeInt:
        AppendInt(&text, v.i);
        break;
      case TypeString: {
        // One line per entry: a text never carries a line break into the file.
        const size_t n = strcspn(v.s, "\r\n");
        text.append(v.s, n < kMaxText ? n : kMaxText);
        break;
      }
      case TypeFloat:
        AppendFixed(&text, v.f, 6);
        break;
      case TypeColor:
        for (int i = 0; i < 4; ++i) {
          if (i > 0) text += ' ';
          AppendFixed(&text, v.c[i] * 255.0f, 0);
        }
        break;
      case TypeTexWindow: {
        const float scale[4] = {512.0f, 256.0f, 512.0f, 256.0f};
        for (int i = 0; i < 4; ++i) {
          if (i > 0) text += ' ';
          AppendInt(&text, TruncateToInt(v.c[i] * scale[i]));
        }
        break;
      }
      default:
        break;
    }
    text += '\n';
  }
  if (!ReplaceFileContents(path_, text.data(), text.size())) {
    LogMessage("Can't open config file for writing");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Look-up, getters and setters
// ---------------------------------------------------------------------------

const ConfigEntry* ConfigFile::Find(int type, const char* name) const {
  if (name == nullptr) return nullptr;
  for (const ConfigEntry& entry : entries_) {
    const int t = static_cast<int>(entry.type);
    const bool qualifies = t == type || type == TypeRef || (type == TypeColor && t == TypeTexWindow);
    if (qualifies && EqualsIgnoringCase(entry.name, name)) return &entry;
  }
  return nullptr;
}

ConfigEntry* ConfigFile::Find(int type, const char* name) {
  return const_cast<ConfigEntry*>(static_cast<const ConfigFile*>(this)->Find(type, name));
}

bool ConfigFile::Has(const char* name) const { return Find(TypeRef, name) != nullptr; }

void ConfigFile::Remove(const char* name) {
  if (const ConfigEntry* entry = Find(TypeRef, name)) entries_.erase(entries_.begin() + (entry - entries_.data()));
  Save();
}

bool ConfigFile::GetBool(const char* name, bool def) const {
  const ConfigEntry* entry = Find(TypeBool, name);
  return entry ? entry->value.b != 0 : def;
}

int ConfigFile::GetInt(const char* name, int def) const {
  const ConfigEntry* entry = Find(TypeInt, name);
  return entry ? entry->value.i : def;
}

float ConfigFile::GetFloat(const char* name, float def) const {
  const ConfigEntry* entry = Find(TypeFloat, name);
  return entry ? entry->value.f : def;
}

const char* ConfigFile::GetString(const char* name, const char* def) const {
  const ConfigEntry* entry = Find(TypeString, name);
  return entry ? entry->value.s : def;
}

ConfigColor ConfigFile::GetColor(const char* name, ConfigColor def) const {
  const ConfigEntry* entry = Find(TypeColor, name);
  if (entry == nullptr) return def;
  return {entry->value.c[0], entry->value.c[1], entry->value.c[2], entry->value.c[3]};
}

void ConfigFile::GetColor(const char* name, const float def[4], float out[4]) const {
  const ConfigEntry* entry = Find(TypeColor, name);
  const float* from = entry ? entry->value.c : def;
  if (from != out) memmove(out, from, 4 * sizeof(float));
}

// The entry a setter of that type changes: the first of its type with the
// name, else a new one. Null for a name that would not read back as one word.
// Names are kept to their first 259 characters, as reading keeps them.
ConfigEntry* ConfigFile::EntryForSetter(int type, const char* name) {
  if (!IsValidName(name)) return nullptr;
  char stored[kConfigTextSize];
  CopyText(stored, name);
  if (ConfigEntry* entry = Find(type, stored)) return entry;
  ConfigEntry entry;
  entry.type = static_cast<uint32_t>(type);
  strcpy(entry.name, stored);
  entries_.push_back(entry);
  return &entries_.back();
}

void ConfigFile::SetBool(const char* name, bool value) {
  ConfigEntry* entry = EntryForSetter(TypeBool, name);
  if (entry == nullptr) return;
  entry->value.b = value ? 1 : 0;
  Save();
}

void ConfigFile::SetInt(const char* name, int value) {
  ConfigEntry* entry = EntryForSetter(TypeInt, name);
  if (entry == nullptr) return;
  entry->value.i = value;
  Save();
}

void ConfigFile::SetFloat(const char* name, float value) {
  ConfigEntry* entry = EntryForSetter(TypeFloat, name);
  if (entry == nullptr) return;
  entry->value.f = value;
  Save();
}

void ConfigFile::SetString(const char* name, const char* value) {
  // A line break would end the line early and start further settings lines.
  if (value == nullptr || strpbrk(value, "\r\n") != nullptr) return;
  // Copied first: value may point into this store, which adding an entry moves.
  char text[kConfigTextSize];
  CopyText(text, value);
  ConfigEntry* entry = EntryForSetter(TypeString, name);
  if (entry == nullptr) return;
  strcpy(entry->value.s, text);
  Save();
}

void ConfigFile::SetColor(const char* name, ConfigColor value) {
  const float c[4] = {value.r, value.g, value.b, value.a};
  SetColor(name, c);
}

void ConfigFile::SetColor(const char* name, const float value[4]) {
  if (value == nullptr) return;
  const float c[4] = {value[0], value[1], value[2], value[3]};  // value may point into this store
  ConfigEntry* entry = EntryForSetter(TypeColor, name);
  if (entry == nullptr) return;
  memcpy(entry->value.c, c, sizeof c);
  Save();
}

int ConfigFile::TypeFromLetter(char letter) {
  switch (letter) {
    case 'B': case 'b': return TypeBool;
    case 'I': case 'i': return TypeInt;
    case 'S': case 's': return TypeString;
    case 'F': case 'f': return TypeFloat;
    case 'C': case 'c': return TypeColor;
    case 'U': case 'u': return TypeTexWindow;
    case 'R': case 'r': return TypeRef;
    default: return -1;
  }
}

const char* ConfigFile::TypeLetter(int type) {
  static const char* const kLetters[] = {"B", "I", "S", "F", "C", "U", "R"};
  return (type >= 0 && type <= TypeRef) ? kLetters[type] : "#";
}
