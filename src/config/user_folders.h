#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace failsafe {

// Where the player's own files go, after the XDG base directories: the environment
// values are passed in (null when unset) so that the rules can be checked alone.

// $XDG_CONFIG_HOME/failsafe/failsafe.cfg, else ~/.config/failsafe/failsafe.cfg;
// empty when neither variable is set.
std::string settingsPathFrom(const char* xdgConfigHome, const char* home);
// $XDG_PICTURES_DIR/failsafe, else ~/Pictures/failsafe; empty when neither is set.
std::string screenshotFolderFrom(const char* xdgPicturesDir, const char* home);

// The pictures folder that a desktop's user-dirs.dirs names, as xdg-user-dir reads
// it: the last XDG_PICTURES_DIR="$HOME/Bilder" or ="/absolute" line; empty when the
// text names none, or names the home folder itself (which means none).
std::string picturesDirFromUserDirs(std::string_view text, const char* home);

// The same, from this process's environment; the pictures folder from the
// environment first, then from $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/...).
std::string defaultSettingsPath();
std::string defaultScreenshotFolder();

// failsafe-YYYY-MM-DD-HHMMSS.png for a local time.
std::string screenshotFileName(const std::tm& localTime);

// A file in folder, made if need be, named by the local time of when and not there
// yet (a -2, -3 ... before .png for more than one a second); empty, with one line on
// stderr, when the folder cannot be made.
std::string nextScreenshotPath(const std::string& folder, std::time_t when);

} // namespace failsafe
