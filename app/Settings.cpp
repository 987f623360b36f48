/*
 * Typed access to the settings store: one overload per value type passes the setting's name to the
 * matching getter or setter of SettingsConfig. Every function tests that pointer first, so callers
 * may run while there is no store: reads then give the fallback they were handed, and writes are
 * dropped. The table's own default enters only through the one-argument template in the header,
 * which passes it as the fallback.
 */
#include "app/Settings.h"

#include "base/AppState.h"
#include "framework/config/ConfigFile.h"

bool ReadSetting(const Setting<bool>& setting, bool fallback) {
  return SettingsConfig ? SettingsConfig->GetBool(setting.name, fallback) : fallback;
}

int ReadSetting(const Setting<int>& setting, int fallback) {
  return SettingsConfig ? SettingsConfig->GetInt(setting.name, fallback) : fallback;
}

float ReadSetting(const Setting<float>& setting, float fallback) {
  return SettingsConfig ? SettingsConfig->GetFloat(setting.name, fallback) : fallback;
}

const char* ReadSetting(const Setting<const char*>& setting, const char* fallback) {
  return SettingsConfig ? SettingsConfig->GetString(setting.name, fallback) : fallback;
}

void WriteSetting(const Setting<bool>& setting, bool value) {
  if (SettingsConfig) SettingsConfig->SetBool(setting.name, value);
}

void WriteSetting(const Setting<int>& setting, int value) {
  if (SettingsConfig) SettingsConfig->SetInt(setting.name, value);
}

void WriteSetting(const Setting<float>& setting, float value) {
  if (SettingsConfig) SettingsConfig->SetFloat(setting.name, value);
}

void WriteSetting(const Setting<const char*>& setting, const char* value) {
  if (SettingsConfig) SettingsConfig->SetString(setting.name, value);
}

bool HasSetting(const Setting<const char*>& setting) {
  // Find tells a missing entry from one that happens to hold the fallback text, which ReadSetting
  // cannot.
  return SettingsConfig && SettingsConfig->Find(ConfigFile::TypeString, setting.name) != nullptr;
}

void RemoveSetting(const Setting<const char*>& setting) {
  if (SettingsConfig) SettingsConfig->Remove(setting.name);
}
