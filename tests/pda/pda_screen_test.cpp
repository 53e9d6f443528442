/*
 * Draws whole PDA pictures at chosen slide positions and checks them region by region against the
 * backdrop, the dimmed backdrop and the named colours. A test sets up cells, texts or scroll in
 * the world and the view, then calls draw, which advances the typing and renders. As the slide
 * value grows, the tabs come in from the right, a strip grows left from the selected tab, and the
 * strip opens into a page. At slide 1000 the page shows its map or text. The view lives as long as
 * the test, so typing progress carries over from one draw to the next.
 */
#include "pda/pda_fixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace failsafe::test {
namespace {

constexpr Vec2 kFarAway{-100.0f, -100.0f}; // a player position that puts no dot on the map

class PdaScreen : public PdaFixture {
protected:
    // Typing is advanced before drawing, so a letter gained by this call is already in the
    // picture. The default advance of 0 lets layout tests draw without adding progress.
    void draw(std::int32_t slide, std::int32_t tab = 0, float advance = 0.0f) {
        view.selectedTab = tab;
        advanceTyping(view, *world, slide, advance);
        renderer->drawPda(platform, player, view, slide);
    }

    // Counts the pixels of a rectangle that do not pass the check.
    template <typename Check>
    std::int32_t failures(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                          Check check) const {
        // The rectangle is half-open, and the result is a count rather than a verdict. Most
        // callers want 0, but some use the number itself to measure how many pixels have a colour.
        std::int32_t count = 0;
        for (std::int32_t y = y0; y < y1; ++y) {
            for (std::int32_t x = x0; x < x1; ++x) {
                count += check(x, y) ? 0 : 1;
            }
        }
        return count;
    }
    std::int32_t notUndimmed(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const {
        return failures(x0, y0, x1, y1, [this](std::int32_t x, std::int32_t y) { return isUndimmed(x, y); });
    }
    std::int32_t notDimmed(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const {
        return failures(x0, y0, x1, y1, [this](std::int32_t x, std::int32_t y) { return isDimmed(x, y); });
    }
    std::int32_t notColour(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           std::uint8_t colour) const {
        return failures(x0, y0, x1, y1,
                        [this, colour](std::int32_t x, std::int32_t y) { return pixel(x, y) == colour; });
    }

    // Marks the square as seen as well as setting its kind, since unseen squares do not count as
    // open ground on the map. A call without boxOffset resets it to zero.
    void see(std::int32_t x, std::int32_t y, CellKind kind, Vec2 boxOffset = {}) {
        Cell& cell = world->cells[cellIndex(x, y)];
        cell.kind = kind;
        cell.seen = 1;
        cell.boxOffset = boxOffset;
    }

    void setText(std::array<char, kTextCapacity>& slot, const char* text) {
        // Clearing the slot and copying at most size - 1 characters leaves a terminating zero even
        // when the text is too long.
        slot.fill(0);
        std::strncpy(slot.data(), text, slot.size() - 1);
    }

    std::vector<std::string> pageLines() const {
        std::vector<std::string> lines;
        // Lines are 8 pixels apart from y = 14 and must end by 228, so m runs from 0 to 25 and 26
        // lines are read.
        for (std::int32_t m = 0; 14 + 8 * m + 8 <= 228; ++m) {
            lines.push_back(readLine(16, 14 + 8 * m));
        }
        // Only empty lines at the end are dropped. Those between paragraphs stay as empty strings,
        // because the radio test counts them.
        while (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        return lines;
    }

    Vec2 player = kFarAway;
    // Shared by all draws of a test: typeProgress accumulates here, and the map scroll stays as
    // the test set it.
    PdaView view{};
};

TEST_F(PdaScreen, ClosedShowsOnlyTheBackdrop) {
    useSolidFont(*renderer, true);
    for (std::int32_t slide : {0, -7}) {
        // Backdrop values lie below 97 and the fill is 250, so the check passes only if the entire
        // frame is painted again, also for a negative slide.
        std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), kUntouched);
        draw(slide, 3);
        EXPECT_EQ(notUndimmed(0, 0, 320, 240), 0) << slide;
    }
}

TEST_F(PdaScreen, TabsAtRestShowTheirLabelsAndNoPage) {
    useSolidFont(*renderer, false);
    // At 296 the last tab has just arrived. At slide 100 it stands at x = 420, which is 196 pixels
    // from its resting place at 224, and 100 + 196 = 296.
    draw(296, 1);
    EXPECT_EQ(notUndimmed(0, 0, 224, 240), 0);
    EXPECT_EQ(notUndimmed(310, 0, 320, 240), 0);
    EXPECT_EQ(notUndimmed(212, 150, 320, 240), 0);
    for (std::int32_t k = 0; k < 5; ++k) {
        const std::int32_t top = 28 * k + 10;
        EXPECT_EQ(notColour(224, top, 310, top + 2, Border), 0) << k;
        EXPECT_EQ(notColour(224, top, 226, top + 18, Border), 0) << k;
        EXPECT_EQ(notColour(308, top, 310, top + 18, Border), 0) << k;
        // Only the two columns beside the left border are tested, because the widest label begins
        // at x = 228.
        EXPECT_EQ(notDimmed(226, top + 2, 228, top + 16), 0) << k;
        EXPECT_EQ(notUndimmed(224, top + 18, 310, top + 28), 0) << k;
    }
    // Labels: "   MAP" at (232, 16) shows its letters from x = 256; the selected tab's is highlighted.
    EXPECT_EQ(notDimmed(232, 16, 256, 24), 0);
    EXPECT_EQ(notColour(256, 16, 280, 24, Text), 0);
    // Labels start 6 pixels below the top of their tab, at y = 28k + 16: 16, 44, 72 and 100. With
    // solid glyphs the width counts the inked characters, so 80 pixels here are ten of them.
    EXPECT_EQ(notColour(228, 44, 308, 52, Highlight), 0);
    EXPECT_EQ(notColour(248, 72, 288, 80, Text), 0);
    EXPECT_EQ(notColour(232, 100, 304, 108, Text), 0);
}

TEST_F(PdaScreen, TabsSlidingInAreCutAndUnlabelled) {
    // The blank is inked too, so even a label made of leading blanks would show in a tab that
    // should have none.
    useSolidFont(*renderer, true);
    draw(100); // tab 0 at rest, tab 1 at 270, tabs 2 to 4 at 320, 370, 420
    EXPECT_EQ(notColour(256, 16, 280, 24, Highlight), 0);
    EXPECT_EQ(notColour(270, 38, 320, 40, Border), 0);
    EXPECT_EQ(notUndimmed(212, 38, 270, 56), 0);
    EXPECT_EQ(notDimmed(272, 44, 320, 54), 0); // no label yet
    // Tab 2 starts at x = 320, the first column outside the frame, so nothing of it or of the tabs
    // after it may appear.
    EXPECT_EQ(notUndimmed(212, 56, 320, 240), 0);
}

TEST_F(PdaScreen, FirstStepPastTheTabsOpensAOnePixelStripAndTheJoin) {
    for (std::int32_t tab : {0, 2}) {
        std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), kUntouched);
        // The strip's left edge follows 508 - slide, which gives 211 here, one pixel short of its
        // right edge at 212. The join runs from 210 to 226 and replaces the borders that would
        // otherwise separate strip and tab.
        draw(297, tab);
        const std::int32_t top = 28 * tab + 10;
        EXPECT_EQ(notUndimmed(0, top, 210, top + 18), 0) << tab;
        EXPECT_EQ(notColour(210, top, 226, top + 2, Border), 0) << tab;
        EXPECT_EQ(notDimmed(210, top + 2, 230, top + 16), 0) << tab; // page, join and tab in one
        EXPECT_EQ(notColour(210, top + 16, 226, top + 18, Border), 0) << tab;
        EXPECT_EQ(notUndimmed(0, 0, 212, top), 0) << tab;
        EXPECT_EQ(notUndimmed(0, top + 18, 212, 240), 0) << tab;
    }
}

TEST_F(PdaScreen, StripGrowsLeftThenThePageGrowsBothWays) {
    struct Case {
        std::int32_t slide;
        std::int32_t tab;
        std::int32_t left;
        std::int32_t top;
        std::int32_t bottom;
    };
    // The left edge is 508 - slide until it stops at 10: 108 at slide 400, 10 at 498. The strip
    // then keeps the tab's height for a while. The expected bottoms fit slide - 488, held between
    // the tab's bottom and 230: for tab 2, slide 560 gives 72 and stays at 84, 580 gives 92 and
    // 600 gives 112. The page of tab 4 stops with its top at 50, not 10.
    const std::vector<Case> cases = {
        {400, 0, 108, 10, 28},  {498, 2, 10, 66, 84},   {520, 2, 10, 66, 84},  {560, 2, 10, 66, 84},
        {580, 2, 10, 66, 92},   {600, 2, 10, 56, 112},  {600, 0, 10, 10, 112}, {700, 1, 10, 10, 212},
        {1000, 0, 10, 10, 230}, {1000, 4, 10, 50, 230}, {720, 4, 10, 50, 230},
    };
    for (const Case& c : cases) {
        std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), kUntouched);
        draw(c.slide, c.tab);
        const std::string label = "slide " + std::to_string(c.slide) + " tab " + std::to_string(c.tab);
        EXPECT_EQ(notUndimmed(0, 0, c.left, 240), 0) << label;
        EXPECT_EQ(notUndimmed(0, 0, 212, c.top), 0) << label;
        EXPECT_EQ(notUndimmed(0, c.bottom, 212, 240), 0) << label;
        // Borders are checked up to column 210 only. Columns 210 and 211 hold the right border,
        // which is interrupted beside the selected tab and has a test of its own.
        EXPECT_EQ(notColour(c.left, c.top, 210, c.top + 2, Border), 0) << label;
        EXPECT_EQ(notColour(c.left, c.bottom - 2, 210, c.bottom, Border), 0) << label;
        EXPECT_EQ(notColour(c.left, c.top, c.left + 2, c.bottom, Border), 0) << label;
        EXPECT_EQ(notDimmed(c.left + 2, c.top + 2, 210, c.bottom - 2), 0) << label;
    }
}

TEST_F(PdaScreen, OpenPageKeepsTheRightBorderOffTheSelectedTab) {
    // Tab 4 covers rows 122 to 139 and its page rows 50 to 229, so the right border comes in two
    // pieces, above and below the tab, with the dimmed opening of the join in between.
    draw(1000, 4);
    EXPECT_EQ(notColour(210, 52, 212, 122, Border), 0);
    EXPECT_EQ(notColour(210, 140, 212, 228, Border), 0);
    EXPECT_EQ(notColour(210, 122, 226, 124, Border), 0);
    EXPECT_EQ(notDimmed(210, 124, 226, 138), 0);
    EXPECT_EQ(notColour(210, 138, 226, 140, Border), 0);
    EXPECT_EQ(notUndimmed(212, 10, 224, 122), 0);
}

TEST_F(PdaScreen, PictureIsPresentedAndShown) {
    draw(500, 1);
    // Nothing here presents the frame explicitly, so equal pixels mean that drawPda handed the
    // finished picture to the display itself.
    EXPECT_EQ(
        std::memcmp(platform.display().frontPixels(), renderer->display.frameBuffer.data(), kScreenPixels),
        0);
}

TEST_F(PdaScreen, MapSquaresSitInSixPixelCells) {
    // Square (x, y) has its corner at 12 + 6x, 12 + 6y, so (12, 7) lands on (84, 54). The visible
    // map is 33 by 36 squares, which makes (32, 35) the last one, ending exactly at 210 and 228.
    see(0, 0, CellKind::Floor);
    see(32, 35, CellKind::Wall);
    see(33, 35, CellKind::Floor); // just outside the map, still outlines the wall beside it
    see(12, 7, CellKind::Floor);
    draw(1000, 0);
    EXPECT_EQ(notColour(12, 12, 18, 18, MapFloor), 0);
    EXPECT_EQ(notColour(204, 222, 209, 228, MapWall), 0);
    // The outline takes the wall's own last column, 209, and leaves five columns in the wall
    // colour.
    EXPECT_EQ(notColour(209, 222, 210, 228, Text), 0);
    EXPECT_EQ(notColour(84, 54, 90, 60, MapFloor), 0);
    EXPECT_EQ(notDimmed(18, 12, 210, 54), 0);
    EXPECT_EQ(notDimmed(12, 60, 204, 222), 0);
}

TEST_F(PdaScreen, MapScrollsAndIgnoresSquaresOffTheGrid) {
    see(0, 0, CellKind::Wall);
    see(1, 0, CellKind::Floor);
    view.mapScrollX = -3;
    view.mapScrollY = -2;
    draw(1000, 0);
    // Square (0, 0) is cell (3, 2); squares off the grid draw nothing.
    EXPECT_EQ(notColour(30, 24, 35, 30, MapWall), 0);
    EXPECT_EQ(notColour(35, 24, 36, 30, Text), 0);
    EXPECT_EQ(notColour(36, 24, 42, 30, MapFloor), 0);
    EXPECT_EQ(notDimmed(12, 12, 30, 24), 0);
}

TEST_F(PdaScreen, WallsAreOutlinedWhereTheyFaceSeenOpenGround) {
    struct Neighbour {
        std::int32_t dx;
        std::int32_t dy;
    };
    const std::array<Neighbour, 4> sides = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
    struct Case {
        std::array<CellKind, 4> neighbours; // left, right, above, below
        std::array<bool, 4> seen;
        std::array<bool, 4> lined;
    };
    // Seen floor and seen doors draw a line; walls, void and unseen floor do not. The second case
    // holds both sides of the rule, with unseen floor above and seen floor below.
    const std::vector<Case> cases = {
        {{CellKind::Floor, CellKind::Floor, CellKind::Wall, CellKind::Wall},
         {true, true, true, true},
         {true, true, false, false}},
        {{CellKind::Door, CellKind::Void, CellKind::Floor, CellKind::Floor},
         {true, true, false, true},
         {true, false, false, true}},
        {{CellKind::Wall, CellKind::Door, CellKind::Door, CellKind::Void},
         {true, true, true, true},
         {false, true, true, false}},
    };
    for (const Case& c : cases) {
        // The assignment destroys the previous World, so both pointers held by the renderer have
        // to be set again before the next draw.
        world = std::make_unique<World>();
        renderer->view.world = world.get();
        renderer->pda.world = world.get();
        std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), kUntouched);
        see(5, 5, CellKind::Wall);
        for (std::int32_t s = 0; s < 4; ++s) {
            Cell& cell = world->cells[cellIndex(5 + sides[s].dx, 5 + sides[s].dy)];
            cell.kind = c.neighbours[s];
            cell.seen = c.seen[s] ? 1 : 0;
        }
        draw(1000, 0);
        // Square (5, 5) covers x 42 to 47, y 42 to 47; the middle of each side tells.
        const std::array<std::uint8_t, 4> middle = {pixel(42, 44), pixel(47, 44), pixel(44, 42),
                                                    pixel(44, 47)};
        // Corner pixels belong to two sides at once and could be coloured by either, so each side
        // is judged by a pixel away from the corners.
        for (std::int32_t s = 0; s < 4; ++s) {
            EXPECT_EQ(middle[s], c.lined[s] ? Text : MapWall) << "side " << s;
        }
        EXPECT_EQ(notColour(43, 43, 47, 47, MapWall), 0);
    }
}

TEST_F(PdaScreen, DoorBarsFollowTheSlab) {
    // The non-zero component of boxOffset picks the direction of the bar: x gives a vertical one,
    // y a horizontal one. The bar takes the middle two of the six pixels, and the door without an
    // offset is drawn as plain floor.
    see(2, 2, CellKind::Door, {0.5f, 0.0f});
    see(4, 2, CellKind::Door, {0.0f, 0.5f});
    see(6, 2, CellKind::Door, {0.0f, 0.0f});
    draw(1000, 0);
    // (2, 2) at x 24 to 29: a bar over columns 26 and 27.
    EXPECT_EQ(notColour(26, 24, 28, 30, Text), 0);
    EXPECT_EQ(notColour(24, 24, 26, 30, MapFloor), 0);
    EXPECT_EQ(notColour(28, 24, 30, 30, MapFloor), 0);
    // (4, 2) at x 36 to 41: a bar over rows 26 and 27.
    EXPECT_EQ(notColour(36, 26, 42, 28, Text), 0);
    EXPECT_EQ(notColour(36, 24, 42, 26, MapFloor), 0);
    EXPECT_EQ(notColour(36, 28, 42, 30, MapFloor), 0);
    EXPECT_EQ(notColour(48, 24, 54, 30, MapFloor), 0);
}

TEST_F(PdaScreen, PlayerDotOnlyStrictlyInsideTheMap) {
    struct Case {
        Vec2 position;
        bool shown;
        std::int32_t x; // top-left of the dot
        std::int32_t y;
    };
    view.mapScrollX = 10;
    view.mapScrollY = 20;
    // The dot marks the square, not the exact spot: its corner is 14 + 6 * (whole square -
    // scroll). For x = 26.2 that is 14 + 6 * 16 = 110, and 42.99 gives 14 + 6 * 32 = 206. The
    // visible range is 10 to 43 across and 20 to 56 down, and a position exactly on either limit
    // shows no dot.
    const std::vector<Case> cases = {
        {{10.5f, 20.5f}, true, 14, 14}, {{42.99f, 55.99f}, true, 206, 224}, {{26.2f, 38.7f}, true, 110, 122},
        {{10.0f, 30.0f}, false, 0, 0},  {{20.0f, 20.0f}, false, 0, 0},      {{43.0f, 30.0f}, false, 0, 0},
        {{20.0f, 56.0f}, false, 0, 0},  {{9.9f, 30.0f}, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), kUntouched);
        player = c.position;
        draw(1000, 0);
        // notColour counts the pixels that are not Highlight, so subtracting from the whole frame
        // leaves those that are. A dot is 2 by 2 pixels, hence 4.
        const std::int32_t dots = kScreenPixels - notColour(0, 0, 320, 240, Highlight); // no font: no labels
        EXPECT_EQ(dots, c.shown ? 4 : 0) << c.position.x << "," << c.position.y;
        if (c.shown) {
            EXPECT_EQ(notColour(c.x, c.y, c.x + 2, c.y + 2, Highlight), 0)
                << c.position.x << "," << c.position.y;
        }
    }
}

TEST_F(PdaScreen, NoMapWhileThePageIsStillOpening) {
    see(0, 0, CellKind::Floor);
    player = {0.5f, 0.5f};
    // One step before 1000 the page already has its full size, but neither the seen square nor the
    // player may show.
    draw(999, 0);
    EXPECT_EQ(notDimmed(12, 12, 210, 228), 0);
}

TEST_F(PdaScreen, ObjectiveWrapsAtWordsWithinTwentyFourCharacters) {
    useCodedFont(*renderer);
    setText(world->objectiveTexts[1],
            "Find the emergency power switch and activate it to restore power to security doors. ");
    world->objectiveIndex = 1;
    // An advance of 500 is more than the text needs, so it is typed to the end in one call.
    draw(1000, 1, 500.0f);
    // The first line is exactly 24 characters long. In the second, adding " to" to its 22 would
    // make 25, so the word moves down. The blank at a wrap disappears, while the one that ends the
    // text is kept.
    const std::vector<std::string> expected = {"Find the emergency power", "switch and activate it",
                                               "to restore power to", "security doors. "};
    EXPECT_EQ(pageLines(), expected);
}

TEST_F(PdaScreen, RadioMessageBreaksAtEachAt) {
    useCodedFont(*renderer);
    world->radioIndex = 2;
    // Without a pending message the radio page shows no text at all.
    world->radioPending = 1;
    setText(world->radioTexts[2],
            "BOOOM!@@You're dead...@@@@...but you saved the day, and that's what matters "
            ":)@@Now don't just sit there, go do something interesting! ");
    // Radio text types at a quarter of the advance, so 2000 is worth 500 characters here.
    draw(1000, 2, 2000.0f);
    // Each @ ends a line: two in a row leave one empty line and four leave three. Word wrapping
    // still applies between them, so "day," moves down because it would make a line of 25.
    const std::vector<std::string> expected = {"BOOOM!",
                                               "",
                                               "You're dead...",
                                               "",
                                               "",
                                               "",
                                               "...but you saved the",
                                               "day, and that's what",
                                               "matters :)",
                                               "",
                                               "Now don't just sit",
                                               "there, go do something",
                                               "interesting! "};
    EXPECT_EQ(pageLines(), expected);
}

TEST_F(PdaScreen, WordThatWillNotFitMovesDownWithItsFirstLetter) {
    useCodedFont(*renderer);
    setText(world->objectiveTexts[0], "Find the emergency power switch and more. ");
    // The 26 typed characters are the 24 of the full first line, the blank lost at the wrap, and
    // the first letter of "switch".
    draw(1000, 1, 26.0f);
    const std::vector<std::string> expected = {"Find the emergency power", "s"};
    EXPECT_EQ(pageLines(), expected);
}

TEST_F(PdaScreen, TypingAdvancesUpToTheTextLength) {
    useCodedFont(*renderer);
    setText(world->objectiveTexts[0], "Press F12 to quit. ");
    // Progress is kept as a fraction, but only whole characters are drawn, so 1.9 shows a single
    // letter.
    draw(1000, 1, 1.9f);
    EXPECT_FLOAT_EQ(view.typeProgress, 1.9f);
    EXPECT_EQ(pageLines(), std::vector<std::string>{"P"});
    draw(1000, 1, 10.0f);
    EXPECT_FLOAT_EQ(view.typeProgress, 11.9f);
    draw(1000, 1, 10.0f);
    // 11.9 + 10 would be 21.9. The text has 19 characters, its final blank included, and progress
    // stops there.
    EXPECT_FLOAT_EQ(view.typeProgress, 19.0f);
    EXPECT_EQ(pageLines(), std::vector<std::string>{"Press F12 to quit. "});
}

TEST_F(PdaScreen, RadioTypesAtAQuarterOfTheAdvance) {
    world->radioPending = 1;
    draw(1000, 2, 3.0f);
    EXPECT_FLOAT_EQ(view.typeProgress, 0.75f);
}

TEST_F(PdaScreen, TypingRestartsWheneverThePageIsNotFullyOpen) {
    draw(1000, 1, 5.0f);
    // Progress has to be exactly 0 although this call passes an advance of 5, so an unfinished
    // page resets the typing rather than pausing it.
    draw(719, 1, 5.0f);
    EXPECT_FLOAT_EQ(view.typeProgress, 0.0f);
}

TEST_F(PdaScreen, PagesWithoutTextKeepTheTypingWhereItIs) {
    useCodedFont(*renderer);
    world->radioPending = 0;
    // Tab 2 belongs in this list only because no radio message is pending. Progress must neither
    // grow by the advance nor fall back to zero.
    for (std::int32_t tab : {0, 2, 3, 4}) {
        view.typeProgress = 5.0f;
        std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), kUntouched);
        draw(1000, tab, 3.0f);
        EXPECT_FLOAT_EQ(view.typeProgress, 5.0f) << tab;
        // 198 by 216 is the area of the rectangle, so this count means that not one pixel of it
        // has the text colour.
        EXPECT_EQ(notColour(12, 12, 210, 228, Text), 198 * 216) << tab;
    }
}

TEST_F(PdaScreen, TextsWithoutBreaksStayInsideTheirSlot) {
    useCodedFont(*renderer);
    struct Case {
        std::string text;
    };
    const auto join = [](std::initializer_list<std::string> parts) {
        std::string text;
        for (const std::string& part : parts) {
            text.append(part);
        }
        return text;
    };
    const std::vector<Case> cases = {
        {std::string(499, 'A')},
        {std::string(kTextCapacity, 'B')},
        {join({"@", std::string(60, 'C'), "@@ ", std::string(40, 'D'), " x"})},
        {join({std::string(30, 'E'), " ", std::string(30, 'F')})},
        {std::string(60, '@')},
    };
    for (const Case& c : cases) {
        // setText would leave a terminating zero. Copying up to the full slot lets the second case
        // fill it without one, so the text's end has to be found from the capacity.
        world->objectiveTexts[0].fill(0);
        std::memcpy(world->objectiveTexts[0].data(), c.text.data(),
                    std::min(c.text.size(), world->objectiveTexts[0].size()));
        // Progress carries over between draws, so without the reset a case would start from the
        // count reached by the one before.
        view.typeProgress = 0.0f;
        draw(1000, 1, 1000.0f);
        EXPECT_FLOAT_EQ(view.typeProgress,
                        static_cast<float>(std::min<std::size_t>(c.text.size(), kTextCapacity)));
        // Whatever the layout made of it, the page stays a page.
        EXPECT_EQ(notColour(10, 10, 210, 12, Border), 0);
        // The strip below the page must still be plain backdrop, which shows that text too long
        // for the page does not run out at the bottom.
        EXPECT_EQ(notUndimmed(0, 230, 320, 240), 0);
    }
}

} // namespace
} // namespace failsafe::test
