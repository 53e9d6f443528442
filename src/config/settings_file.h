#pragma once

#include "config/settings.h"

#include <string>
#include <vector>

namespace failsafe {

// A settings file is small; anything larger is not one.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = 64 * 1024;

// The settings in the file at path over the defaults. When no file is there, the
// defaults are written to it first, with its folder; a folder that cannot be written
// is no error. Every problem (a bad line, a file that cannot be read) adds one line
// to problems and leaves the defaults in place.
Settings loadSettingsFile(const std::string& path, KeyNameCheck isKeyName,
                          std::vector<std::string>& problems);

// Records the full-screen choice in the file, keeping its other lines; quietly does
// nothing when the file cannot be written.
void rememberFullscreen(const std::string& path, bool fullscreen);

} // namespace failsafe
