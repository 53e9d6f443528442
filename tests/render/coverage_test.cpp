/*
 * Tests how a column's coverage list changes as spans of rows with a depth are inserted. An entry
 * holds a boundary row and the depth of the rows from the previous boundary up to it, so a list
 * reads from the top row down and ends at boundary 240. Fixed cases compare the stored entries, a
 * random run compares the depth of each row with a plain array, and a last test overfills one
 * column. Insertions build on what earlier ones left, so each scenario starts from a fresh
 * renderer.
 */
#include "render/render_support.h"
#include "render/renderer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace failsafe {
namespace {

using test::Coverage;

// Depth of rows nothing has claimed: the largest 16-bit value, so a smaller depth wins over it.
constexpr int kFree = 0xFFFF;

struct Span {
    int top;
    int bottom;
    int depth;
};

struct InsertCase {
    const char* what;
    std::vector<Span> before; // inserted into a reset column first
    Span span;
    Coverage expected;
};

// A boundary equal to the one before it covers no rows, yet it is still stored and compared here.
// Inserting 100 to 140 at 5000 over the same claim leaves 100 and 140 twice each, with the row
// depths unchanged.
TEST(CoverageList, InsertionMergesBySmallerDepthWithTiesToTheNewSpan) {
    const std::vector<Span> claimed = {{100, 140, 5000}};
    const std::vector<InsertCase> cases = {
        {"into a reset column", {}, {100, 140, 5000}, {{100, kFree}, {140, 5000}, {240, kFree}}},
        {"the whole column", {}, {0, 240, 3000}, {{0, kFree}, {240, 3000}, {240, kFree}}},
        {"of no height into a reset column", {}, {120, 120, 3000}, {{120, kFree}, {120, 3000}, {240, kFree}}},
        {"at the free depth into a reset column",
         {},
         {100, 140, kFree},
         {{100, kFree}, {140, kFree}, {240, kFree}}},
        // Past the bottom row the span's entry is never closed: the list ends where it began.
        {"past the bottom of a reset column", {}, {100, 250, 3000}, {{100, kFree}}},
        {"below the bottom of a reset column", {}, {240, 250, 3000}, {{240, kFree}}},
        {"above the claimed stretch",
         claimed,
         {50, 100, 3000},
         {{50, kFree}, {100, 3000}, {100, kFree}, {140, 5000}, {240, kFree}}},
        {"behind it", claimed, {120, 200, 6000}, {{100, kFree}, {140, 5000}, {200, 6000}, {240, kFree}}},
        {"in front of it", claimed, {90, 150, 4000}, {{90, kFree}, {150, 4000}, {240, kFree}}},
        {"split around it",
         claimed,
         {90, 150, 6000},
         {{90, kFree}, {100, 6000}, {140, 5000}, {150, 6000}, {240, kFree}}},
        {"at its own depth",
         claimed,
         {100, 140, 5000},
         {{100, kFree}, {100, 5000}, {140, 5000}, {140, 5000}, {240, kFree}}},
        {"behind everything",
         claimed,
         {0, 240, 6000},
         {{0, kFree}, {100, 6000}, {140, 5000}, {240, 6000}, {240, kFree}}},
        {"of no height inside it",
         claimed,
         {120, 120, 3000},
         {{100, kFree}, {120, 5000}, {120, 3000}, {140, 5000}, {240, kFree}}},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto renderer = test::makeRenderer(nullptr);
        for (const Span& s : c.before) {
            renderer->view.insertSpan(17, s.top, s.bottom, static_cast<std::uint16_t>(s.depth));
        }
        renderer->view.insertSpan(17, c.span.top, c.span.bottom, static_cast<std::uint16_t>(c.span.depth));
        // The entries the insertion wrote, and the closing boundary after them.
        EXPECT_EQ(test::storedEntries(*renderer, 17, c.expected.size()), c.expected);
        EXPECT_EQ(renderer->view.columnSpans[17 * 240 + c.expected.size()], 240);
        // Lists lie 240 slots apart in one array, so a write before the start of column 17 would
        // show up in column 16.
        EXPECT_EQ(test::coverageOf(*renderer, 16), (Coverage{{240, kFree}}));
    }
}

TEST(CoverageList, EveryRowKeepsTheNearestDepthEnteredThere) {
    std::mt19937 random(1234);
    for (int trial = 0; trial < 50; ++trial) {
        auto renderer = test::makeRenderer(nullptr);
        std::vector<int> model(kScreenHeight, kFree);
        for (int n = 0; n < 12; ++n) {
            // The remainder of 241 lets a span reach boundary 240, and equal ends give a span of
            // no height.
            int top = static_cast<int>(random() % 241);
            int bottom = static_cast<int>(random() % 241);
            if (top > bottom) {
                std::swap(top, bottom);
            }
            // Just eight depths, 1000 to 8000, for twelve insertions, so equal depths are bound to
            // meet.
            const int depth = static_cast<int>(random() % 8) * 1000 + 1000;
            renderer->view.insertSpan(3, top, bottom, static_cast<std::uint16_t>(depth));
            for (int row = top; row < bottom; ++row) {
                model[row] = std::min(model[row], depth);
            }
            ASSERT_EQ(test::rowDepths(*renderer, 3), model) << "trial " << trial << " insertion " << n;
        }
    }
}

TEST(CoverageList, ListCutShortByItsLimitsStillEndsAtTheBottomRow) {
    auto renderer = test::makeRenderer(nullptr);
    renderer->view.insertSpan(101, 0, 240, 4000); // the neighbour's list must survive
    // One row at a time, alternating near and far: every row adds entries.
    for (int row = 0; row < 240; ++row) {
        renderer->view.insertSpan(100, row, row + 1, static_cast<std::uint16_t>(row % 2 == 0 ? 1000 : 2000));
    }
    const Coverage list = test::coverageOf(*renderer, 100);
    ASSERT_LE(list.size(), 234u);
    // The lower bound catches a list that gives up long before its slots run out.
    EXPECT_GT(list.size(), 200u);
    EXPECT_EQ(list.back().first, 240);
    // Fails only where a boundary is smaller than the one before it; repeated boundaries pass.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; }));
    EXPECT_EQ(test::storedEntries(*renderer, 101, 3), (Coverage{{0, kFree}, {240, 4000}, {240, kFree}}));
}

} // namespace
} // namespace failsafe
