#pragma once

#include "config/settings.h"

#include <string>
#include <vector>

namespace failsafe {

// A settings file is small; anything larger is not one.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = 64 * 1024;

// The settings in the file at path over the defaults. When no file is there, the
// defaults are written to it first, with its folder; a folder that cannot be written
// is no error. Every problem (a bad line, a file that cannot be read, a folder that
// cannot be searched, a link that leads nowhere) adds one line to problems and leaves
// the defaults in place.
Settings loadSettingsFile(const std::string& path, KeyNameCheck isKeyName,
                          std::vector<std::string>& problems);

// Records the full-screen choice in the file, keeping its other lines. False when it
// could not, with the reason in problem when there is one to say: a read-only file is
// left as it is; a file that could not be read was reported when it was loaded, and a
// folder that cannot be made is no place for settings.
bool rememberFullscreen(const std::string& path, bool fullscreen, std::string& problem);

} // namespace failsafe
