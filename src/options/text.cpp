/*
 * Turns text into numbers and back, and makes arbitrary bytes printable for messages. Each number
 * reader first checks the spelling by hand, then lets the standard library convert, and stores the
 * result only after the range check, so a refused text leaves the caller's value alone. The 32-bit
 * whole reader goes through the 64-bit one.
 */
#include "options/text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace failsafe {

namespace {

// Counts characters of the source, so a four-character escape uses up one.
constexpr std::size_t kMaxEchoedCharacters = 40;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits, optionally after one '-'.
bool looksWhole(std::string_view text) {
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    // Refuses both the empty text and a lone '-'.
    if (first == text.size()) {
        return false;
    }
    for (std::size_t i = first; i < text.size(); ++i) {
        if (!isDigit(text[i])) {
            return false;
        }
    }
    return true;
}

// [-]DIGITS[.DIGITS][e[+-]DIGITS], or [-].DIGITS...; what from_chars would also take
// as inf, nan or hex fails here.
bool looksDecimal(std::string_view text) {
    std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    std::size_t digits = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && isDigit(text[at]); ++at) {
            ++digits;
        }
    }
    // Digits on both sides of the point count together, so '5.' and '.5' pass while '.', '-' and
    // 'e5' fail.
    if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        const std::size_t exponentStart = at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
        }
        if (at == exponentStart) {
            return false;
        }
    }
    return at == text.size();
}

} // namespace

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool readWholeNumber(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value) {
    if (!looksWhole(text)) {
        return false;
    }
    std::int64_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // A number too long for 64 bits passes looksWhole and is refused here through the error
    // from_chars reports.
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

bool readWholeNumber(std::string_view text, std::int32_t low, std::int32_t high, std::int32_t& value) {
    std::int64_t wide = 0;
    if (!readWholeNumber(text, std::int64_t{low}, std::int64_t{high}, wide)) {
        return false;
    }
    // Cannot lose bits, since the value already lies between two 32-bit limits.
    value = static_cast<std::int32_t>(wide);
    return true;
}

bool readDecimal(std::string_view text, double low, double high, bool aboveLow, double& value) {
    if (!looksDecimal(text)) {
        return false;
    }
    // strtod rather than from_chars, which not every standard library has for
    // doubles; the text is known to be a plain decimal by now.
    const std::string copy(text);
    char* end = nullptr;
    // strtod sets errno on a range error, as for '1e999', but never clears it, so an older error
    // would refuse a good number.
    errno = 0;
    const double parsed = std::strtod(copy.c_str(), &end);
    if (errno != 0 || end != copy.c_str() + copy.size() || !std::isfinite(parsed) || parsed < low ||
        (aboveLow && parsed == low) || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

std::string decimalText(double value) {
    char text[32];
    // Whole values as whole numbers: 100, not 1e+02.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    // Tries ever more digits until the text reads back to the same double; 17 are enough for a
    // finite one. 0.75 gives '0.8' at one digit, which reads back differently, then '0.75' at two.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

std::string echoed(std::string_view text) {
    std::string result = "'";
    std::size_t shown = 0;
    for (const char c : text) {
        // Tested before a character is added, so a text of exactly 40 gets no dots.
        if (shown == kMaxEchoedCharacters) {
            result += "...";
            break;
        }
        // Where char is signed, a byte past ASCII would be negative and print as more than two hex
        // digits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '\'' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            result += escaped;
        } else {
            result += c;
        }
        ++shown;
    }
    return result + "'";
}

} // namespace failsafe
