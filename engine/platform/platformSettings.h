#pragma once
// Machine-wide settings of this engine, kept in a small text file of
// "name = value" lines. The file is $QUESSA_SETTINGS when that is set, else
// quessa/settings under $XDG_CONFIG_HOME (or ~/.config).
#include "base/types.h"

namespace Platform
{
/// Fills `path` with the settings file's location; false when none can be made.
bool getSettingsPath(char* path, U32 size);

/// True when the file has the setting and its value is a whole 32-bit
/// number; a missing file, name or malformed value reads as absent.
bool readSettingInt(const char* name, S32& value);
}
