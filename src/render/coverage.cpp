#include "render/scene_view.h"

namespace failsafe {

namespace {

// An insertion reads no more old entries than this, and stops once it has written
// more than this; with the at most three entries one old entry can yield, a list
// stays within 233 entries and its closing boundary.
constexpr std::int32_t kMaxInsertEntries = 230;

enum class SpanPhase { Before, Inside, After };

// Writes the merged list of one insertion into the scratch lists, one old entry at a
// time. Ties go to the new span: an old depth equal to the new one counts as farther.
class SpanMerge {
public:
    SpanMerge(std::uint16_t* spansOut, std::uint16_t* depthsOut, std::int32_t spanTop,
              std::int32_t spanBottom, std::uint16_t spanDepth)
        : spans(spansOut), depths(depthsOut), top(spanTop), bottom(spanBottom), depth(spanDepth) {}

    // Old entry (boundary, old), whose rows start at previous.
    void take(std::int32_t previous, std::int32_t boundary, std::uint16_t old) {
        switch (phase) {
        case SpanPhase::Before:
            phase = before(boundary, old);
            break;
        case SpanPhase::Inside:
            phase = inside(previous, boundary, old);
            break;
        case SpanPhase::After:
            phase = after(previous, boundary, old);
            break;
        }
    }

    std::int32_t size() const { return count; }

private:
    void emit(std::int32_t boundary, std::uint16_t entryDepth) {
        spans[count] = static_cast<std::uint16_t>(boundary);
        depths[count] = entryDepth;
        ++count;
    }

    // The new span has not begun.
    SpanPhase before(std::int32_t boundary, std::uint16_t old) {
        if (boundary <= top) {
            emit(boundary, old);
            return SpanPhase::Before;
        }
        if (old < depth) {
            emit(boundary, old);
            return SpanPhase::After;
        }
        emit(top, old);
        return openAt(boundary, old);
    }

    // The new span's entry is open.
    SpanPhase inside(std::int32_t previous, std::int32_t boundary, std::uint16_t old) {
        if (old < depth) {
            emit(previous, depth);
            emit(boundary, old);
            return SpanPhase::After;
        }
        if (boundary < bottom) {
            return SpanPhase::Inside; // wholly hidden by the new span
        }
        closeAt(boundary, old);
        return SpanPhase::After;
    }

    // The new span has begun and is closed.
    SpanPhase after(std::int32_t previous, std::int32_t boundary, std::uint16_t old) {
        if (previous >= bottom || old < depth) {
            emit(boundary, old);
            return SpanPhase::After;
        }
        return openAt(boundary, old);
    }

    // The new span's entry opens in old entry (boundary, old), which is farther.
    SpanPhase openAt(std::int32_t boundary, std::uint16_t old) {
        if (boundary < bottom) {
            return SpanPhase::Inside;
        }
        closeAt(boundary, old);
        return SpanPhase::After;
    }

    // The new span ends within old entry (boundary, old): the rest of it follows.
    void closeAt(std::int32_t boundary, std::uint16_t old) {
        emit(bottom, depth);
        emit(boundary, old);
    }

    std::uint16_t* spans;
    std::uint16_t* depths;
    std::int32_t top;
    std::int32_t bottom;
    std::uint16_t depth;
    SpanPhase phase = SpanPhase::Before;
    std::int32_t count = 0;
};

// What the merge makes of a list of one entry (boundary, old), as every column's is
// when its first face comes, written in place: the span splits the entry in three
// where it is nearer, or ends it at the top where it runs past the entry.
void insertIntoOneEntry(std::uint16_t* spans, std::uint16_t* depths, std::int32_t top, std::int32_t bottom,
                        std::uint16_t depth, std::int32_t rows) {
    const std::int32_t boundary = spans[0];
    const std::uint16_t old = depths[0];
    if (boundary <= top || old < depth) {
        spans[1] = static_cast<std::uint16_t>(rows);
        return;
    }
    spans[0] = static_cast<std::uint16_t>(top);
    if (boundary < bottom) {
        spans[1] = static_cast<std::uint16_t>(rows);
        return;
    }
    spans[1] = static_cast<std::uint16_t>(bottom);
    depths[1] = depth;
    spans[2] = static_cast<std::uint16_t>(boundary);
    depths[2] = old;
    spans[3] = static_cast<std::uint16_t>(rows);
}

} // namespace

void SceneView::resetCoverage() {
    resetCoverageColumns(0, viewWidth);
}

void SceneView::resetCoverageColumns(std::int32_t first, std::int32_t end) {
    for (std::int32_t column = first; column < end; ++column) {
        columnSpans[static_cast<std::size_t>(column) * viewHeight] = static_cast<std::uint16_t>(viewHeight);
        columnDepths[static_cast<std::size_t>(column) * viewHeight] = kUnclaimedDepth;
    }
}

void SceneView::insertSpan(std::int32_t column, std::int32_t top, std::int32_t bottom, std::uint16_t depth) {
    insertSpanWith(column, top, bottom, depth, scratch[0]);
}

void SceneView::insertSpanWith(std::int32_t column, std::int32_t top, std::int32_t bottom,
                               std::uint16_t depth, CoverageScratch& lists) {
    std::uint16_t* const spans = &columnSpans[static_cast<std::size_t>(column) * viewHeight];
    std::uint16_t* const depths = &columnDepths[static_cast<std::size_t>(column) * viewHeight];
    if (spans[0] >= viewHeight) {
        insertIntoOneEntry(spans, depths, top, bottom, depth, viewHeight);
        return;
    }
    SpanMerge merge(lists.spans.data(), lists.depths.data(), top, bottom, depth);
    std::int32_t previous = 0;
    for (std::int32_t k = 0; k < kMaxInsertEntries && merge.size() <= kMaxInsertEntries; ++k) {
        const std::int32_t boundary = spans[k];
        merge.take(previous, boundary, depths[k]);
        if (boundary >= viewHeight) {
            break;
        }
        previous = boundary;
    }

    const std::int32_t count = merge.size();
    for (std::int32_t k = 0; k < count; ++k) {
        spans[k] = lists.spans[k];
        depths[k] = lists.depths[k];
    }
    // A list cut short by the limits must still end at the bottom of the screen.
    spans[count] = static_cast<std::uint16_t>(viewHeight);
}

} // namespace failsafe
