#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace failsafe {

// The blanks between words of the game's text files: settings, scripts and sources.
// A newline ends a line and is no blank.
constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text);
// ASCII letters in lower case, the rest as it is.
std::string lowered(std::string_view text);

// Strict readers of a whole value: the text is the number and nothing else, with no
// blank, no '+' and no base prefix, so that what is accepted is what is shown. True
// with the value when it reads and lies from low to high.
bool readWholeNumber(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value);
bool readWholeNumber(std::string_view text, std::int32_t low, std::int32_t high, std::int32_t& value);
// A decimal number ("2", "0.5", "-1.25", "1e-05"), never inf, nan or hex. With
// aboveLow the low end itself is refused.
bool readDecimal(std::string_view text, double low, double high, bool aboveLow, double& value);

// A value as written back into a file: a whole number in decimals, a decimal in the
// fewest digits that read back to it.
std::string decimalText(double value);

// A value echoed in a message: quoted, with control characters and bytes past ASCII
// as \xHH, cut after a few dozen characters, so that a message stays one short line.
std::string echoed(std::string_view text);

} // namespace failsafe
