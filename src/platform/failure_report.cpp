/*
 * Writes failure lines to stderr and keeps the first kKeptLines of them in one shared store, which
 * can be read back as a single text or emptied. A mutex guards the store, so threads may report at
 * the same time.
 */
#include "platform/failure_report.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace failsafe {

namespace {

// A box of a dozen lines still fits a small screen.
constexpr std::int32_t kKeptLines = 8;

struct KeptFailures {
    std::mutex lock;
    std::array<std::string, kKeptLines> lines;
    std::int32_t count = 0;
};

// The sound thread may say a failure while the game's thread does.
KeptFailures& kept() {
    // Built on the first call, which C++ makes safe even when two threads arrive together.
    static KeptFailures failures;
    return failures;
}

} // namespace

void reportFailure(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    KeptFailures& failures = kept();
    const std::lock_guard<std::mutex> guard(failures.lock);
    // Once eight lines are kept, a ninth goes to stderr only.
    if (failures.count < kKeptLines) {
        failures.lines[static_cast<std::size_t>(failures.count)] = line;
        ++failures.count;
    }
}

std::string reportedFailures() {
    KeptFailures& failures = kept();
    const std::lock_guard<std::mutex> guard(failures.lock);
    std::string text;
    for (std::int32_t i = 0; i < failures.count; ++i) {
        text += (i == 0 ? "" : "\n") + failures.lines[static_cast<std::size_t>(i)];
    }
    return text;
}

void clearReportedFailures() {
    KeptFailures& failures = kept();
    const std::lock_guard<std::mutex> guard(failures.lock);
    // The old strings stay in their slots, but count hides them and later reports overwrite them
    // from slot 0.
    failures.count = 0;
}

void printMessageLine(const char* text, const char* caption) {
    const char* end = std::strchr(text, '\n');
    const int length = end == nullptr ? static_cast<int>(std::strlen(text)) : static_cast<int>(end - text);
    std::fprintf(stderr, "%s: %.*s\n", caption, length, text);
}

} // namespace failsafe
