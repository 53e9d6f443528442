#pragma once

#include <string>

namespace failsafe {

// The exit status of a game that could not start, so that a launcher or a script can
// tell it from a game that ran and was quit (0).
inline constexpr int kStartupFailureExitCode = 1;

// Where a failure is said: one line on stderr naming what failed and where. A player
// who starts the game from a desktop menu never sees stderr, so the lines said since
// the last clear are also kept, for the failure box to show under its own text.
void reportFailure(const std::string& line);

// The kept lines, oldest first, one a line; empty when nothing failed. The first few
// lines are kept and later ones dropped: the first failure is the cause, what follows
// it its consequences.
std::string reportedFailures();

// Forgets the kept lines; stderr keeps what it was told.
void clearReportedFailures();

// "CAPTION: first line of text" on stderr: what a message box says there, its lines
// below the first having been said there already, as the failures they show.
void printMessageLine(const char* text, const char* caption);

} // namespace failsafe
