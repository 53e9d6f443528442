#include "render/renderer.h"

namespace failsafe {

namespace {

// An insertion reads no more old entries than this, and stops once it has written
// more than this; with the at most three entries one old entry can yield, a list
// stays within 233 entries and its closing boundary.
constexpr std::int32_t kMaxInsertEntries = 230;

enum class SpanPhase { Before, Inside, After };

class SpanWriter {
public:
    SpanWriter(std::uint8_t* spansOut, std::uint16_t* depthsOut) : spans(spansOut), depths(depthsOut) {}

    void emit(std::int32_t boundary, std::uint16_t depth) {
        spans[count] = static_cast<std::uint8_t>(boundary);
        depths[count] = depth;
        ++count;
    }

    std::int32_t size() const { return count; }

private:
    std::uint8_t* spans;
    std::uint16_t* depths;
    std::int32_t count = 0;
};

} // namespace

void Renderer::resetCoverage() {
    for (std::int32_t column = 0; column < kScreenWidth; ++column) {
        columnSpans[column * kScreenHeight] = kScreenHeight;
        columnDepths[column * kScreenHeight] = kUnclaimedDepth;
    }
}

void Renderer::insertSpan(std::int32_t column, std::int32_t top, std::int32_t bottom, std::uint16_t depth) {
    std::uint8_t* const spans = &columnSpans[column * kScreenHeight];
    std::uint16_t* const depths = &columnDepths[column * kScreenHeight];
    SpanWriter out(scratchSpans.data(), scratchDepths.data());

    // Ties go to the new span: an old depth equal to the new one counts as farther.
    SpanPhase phase = SpanPhase::Before;
    std::int32_t previous = 0;
    for (std::int32_t k = 0; k < kMaxInsertEntries && out.size() <= kMaxInsertEntries; ++k) {
        const std::int32_t boundary = spans[k];
        const std::uint16_t old = depths[k];
        const bool oldIsNearer = old < depth;
        switch (phase) {
        case SpanPhase::Before:
            if (boundary <= top) {
                out.emit(boundary, old);
            } else if (oldIsNearer) {
                out.emit(boundary, old);
                phase = SpanPhase::After;
            } else {
                out.emit(top, old);
                if (boundary < bottom) {
                    phase = SpanPhase::Inside;
                } else {
                    out.emit(bottom, depth);
                    out.emit(boundary, old);
                    phase = SpanPhase::After;
                }
            }
            break;
        case SpanPhase::Inside:
            if (oldIsNearer) {
                out.emit(previous, depth);
                out.emit(boundary, old);
                phase = SpanPhase::After;
            } else if (boundary >= bottom) {
                out.emit(bottom, depth);
                out.emit(boundary, old);
                phase = SpanPhase::After;
            }
            break;
        case SpanPhase::After:
            if (previous >= bottom || oldIsNearer) {
                out.emit(boundary, old);
            } else if (boundary < bottom) {
                phase = SpanPhase::Inside;
            } else {
                out.emit(bottom, depth);
                out.emit(boundary, old);
            }
            break;
        }
        if (boundary >= kScreenHeight) {
            break;
        }
        previous = boundary;
    }

    const std::int32_t count = out.size();
    for (std::int32_t k = 0; k < count; ++k) {
        spans[k] = scratchSpans[k];
        depths[k] = scratchDepths[k];
    }
    // A list cut short by the limits must still end at the bottom of the screen.
    spans[count] = kScreenHeight;
}

} // namespace failsafe
