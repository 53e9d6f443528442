/*
 * Checks the drawing primitives of renderer->pda one at a time: copying and filling rectangles,
 * framing panels and setting text. The tests draw straight into the 320 by 240 frame that the
 * fixture has filled with kUntouched, then read pixels back, so a stray write shows up as well as
 * a missing one. Where a test judges its cases one by one it refills the frame before each,
 * because a leftover from the previous case would count as wrong. The clipping tables give the
 * visible part of a shape as half-open rectangles.
 */
#include "pda/pda_fixture.h"

#include <algorithm>
#include <vector>

namespace failsafe::test {
namespace {

// Half-open: x1 and y1 are the first column and row outside, so the width is x1 - x0, and a
// rectangle with x1 <= x0 or y1 <= y0 holds no pixel.
struct Rect {
    std::int32_t x0;
    std::int32_t y0;
    std::int32_t x1;
    std::int32_t y1;
};

bool inside(const Rect& r, std::int32_t x, std::int32_t y) {
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

class Drawing : public PdaFixture {
protected:
    // Every pixel of the frame is either `colour` inside one of the rects or untouched.
    void expectOnly(std::uint8_t colour, const std::vector<Rect>& drawn, const std::string& label) {
        // Counting first and asserting once gives a broken primitive one message instead of up to
        // 76800. The rectangles may overlap, and an empty list demands an untouched frame. The
        // colour must differ from kUntouched, or a missing pixel could not be told from a drawn
        // one.
        std::int32_t wrong = 0;
        for (std::int32_t y = 0; y < kScreenHeight; ++y) {
            for (std::int32_t x = 0; x < kScreenWidth; ++x) {
                bool expected = false;
                for (const Rect& r : drawn) {
                    expected = expected || inside(r, x, y);
                }
                wrong += pixel(x, y) != (expected ? colour : kUntouched) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << label;
    }
};

// The sum is kept in one byte: 155 + 100 is still 255, 156 + 100 = 256 becomes 0, and 255 + 100 =
// 355 becomes 99.
TEST_F(Drawing, CopyAddsTheOffsetWrappingAt256) {
    renderer->display.pdaBackdrop[0] = 0;
    renderer->display.pdaBackdrop[1] = 155;
    renderer->display.pdaBackdrop[2] = 156;
    renderer->display.pdaBackdrop[3] = 255;
    renderer->pda.copyRect(renderer->display.frameBuffer.data(), 0, 0, 4, 1,
                           renderer->display.pdaBackdrop.data(), 100);
    EXPECT_EQ(pixel(0, 0), 100);
    EXPECT_EQ(pixel(1, 0), 255);
    EXPECT_EQ(pixel(2, 0), 0);
    EXPECT_EQ(pixel(3, 0), 99);
    EXPECT_EQ(pixel(4, 0), kUntouched);
}

TEST_F(Drawing, CopyReadsTheSamePlaceItWrites) {
    // The backdrop holds p % 97, so neighbouring places differ: (30, 40) is p = 12830 and holds
    // 26. A copy that began reading at the start of the source would put 0 there.
    renderer->pda.copyRect(renderer->display.frameBuffer.data(), 30, 40, 35, 42,
                           renderer->display.pdaBackdrop.data(), 0);
    for (std::int32_t y = 40; y < 42; ++y) {
        for (std::int32_t x = 30; x < 35; ++x) {
            EXPECT_TRUE(isUndimmed(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(pixel(29, 40), kUntouched);
    EXPECT_EQ(pixel(35, 41), kUntouched);
    EXPECT_EQ(pixel(30, 42), kUntouched);
}

TEST_F(Drawing, RectanglesAreCutToTheFrame) {
    struct Case {
        Rect rect;
        std::vector<Rect> drawn;
    };
    // Besides partial cuts, the table has rectangles that only touch an edge from outside (x0 =
    // 320, x1 = 0), one of zero width, one with x1 left of x0, and one far larger than the frame.
    // Only the last of these draws anything.
    const std::vector<Case> cases = {
        {{5, 6, 9, 8}, {{5, 6, 9, 8}}},
        {{300, 230, 400, 300}, {{300, 230, 320, 240}}},
        {{-5, -7, 3, 2}, {{0, 0, 3, 2}}},
        {{520, 10, 606, 28}, {}}, // a tab still far off to the right
        {{320, 0, 330, 10}, {}},
        {{0, 240, 10, 250}, {}},
        {{-20, 5, 0, 9}, {}},
        {{5, -20, 9, 0}, {}},
        {{9, 5, 9, 9}, {}},
        {{9, 5, 4, 9}, {}},
        {{-1000000, -1000000, 1000000, 1000000}, {{0, 0, 320, 240}}},
    };
    for (const Case& c : cases) {
        std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), kUntouched);
        renderer->pda.fillRect(renderer->display.frameBuffer.data(), c.rect.x0, c.rect.y0, c.rect.x1,
                               c.rect.y1, 7);
        expectOnly(7, c.drawn, "fill " + std::to_string(c.rect.x0) + "," + std::to_string(c.rect.y0));

        // A copy with an offset that maps every backdrop index to 7 must cut the same way.
        std::fill(renderer->display.pdaBackdrop.begin(), renderer->display.pdaBackdrop.end(), 3);
        // The fill has just left the same colour 7 in the same places, so without this refill a
        // copy that drew nothing would pass.
        std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), kUntouched);
        renderer->pda.copyRect(renderer->display.frameBuffer.data(), c.rect.x0, c.rect.y0, c.rect.x1,
                               c.rect.y1, renderer->display.pdaBackdrop.data(), 4);
        expectOnly(7, c.drawn, "copy " + std::to_string(c.rect.x0) + "," + std::to_string(c.rect.y0));
    }
}

TEST_F(Drawing, PanelBordersAreTwoPixelsWhateverThePanelWidth) {
    // Columns of row 20 of a panel from x = 100 to 100 + width, rows 10 to 30: 'B' border,
    // 'd' dimmed backdrop, '.' untouched.
    struct Case {
        std::int32_t width;
        const char* row20; // columns 98 to 107
        const char* row10; // top border row, same columns
    };
    // Each vertical border is two columns wide even in a narrower panel. At width 1 the left one
    // covers columns 100 and 101 and the right one, starting at x1 - 2 = 99, covers 99 and 100,
    // which gives three in row 20. The top border keeps to the panel's width and fills column 100
    // alone. Width 5 is the first in the table to leave a dimmed column, 102.
    const std::vector<Case> cases = {
        {1, ".BBB......", "..B......."}, {2, "..BB......", "..BB......"}, {3, "..BBB.....", "..BBB....."},
        {4, "..BBBB....", "..BBBB...."}, {5, "..BBdBB...", "..BBBBB..."},
    };
    for (const Case& c : cases) {
        std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), kUntouched);
        renderer->pda.drawPanel(100, 10, 100 + c.width, 30);
        std::string row20;
        std::string row10;
        for (std::int32_t x = 98; x < 108; ++x) {
            // Dimmed values run from 100 to 196, so they cannot be mistaken for kUntouched at 250.
            // Any other colour becomes '?', which matches no expected string and shows in the
            // failure message.
            const auto code = [&](std::int32_t y) {
                return pixel(x, y) == Border       ? 'B'
                       : isDimmed(x, y)            ? 'd'
                       : pixel(x, y) == kUntouched ? '.'
                                                   : '?';
            };
            row20 += code(20);
            row10 += code(10);
        }
        EXPECT_EQ(row20, c.row20) << "width " << c.width;
        EXPECT_EQ(row10, c.row10) << "width " << c.width;
    }
}

TEST_F(Drawing, PanelIsFramedAroundTheDimmedBackdrop) {
    renderer->pda.drawPanel(40, 50, 60, 70);
    for (std::int32_t y = 48; y < 72; ++y) {
        // The scan goes two pixels beyond the panel on each side, so a border drawn outside its
        // rectangle is caught.
        for (std::int32_t x = 38; x < 62; ++x) {
            const bool inPanel = x >= 40 && x < 60 && y >= 50 && y < 70;
            const bool inInside = x >= 42 && x < 58 && y >= 52 && y < 68;
            if (inInside) {
                EXPECT_TRUE(isDimmed(x, y)) << x << "," << y;
            } else if (inPanel) {
                EXPECT_EQ(pixel(x, y), Border) << x << "," << y;
            } else {
                EXPECT_EQ(pixel(x, y), kUntouched) << x << "," << y;
            }
        }
    }
}

TEST_F(Drawing, TextIsCutToTheFramePixelByPixel) {
    // Solid glyphs turn each character into a full 8 by 8 block, so the expected text can be
    // written as rectangles. The blank stays empty to show that it moves the pen without inking.
    useSolidFont(*renderer, false);
    struct Case {
        std::int32_t x;
        std::int32_t y;
        const char* text;
        std::vector<Rect> drawn;
    };
    // Characters advance 8 pixels whether or not they have a glyph, which is why B still starts at
    // 26 after byte 200 or 0x1F. At x = -20 the text "ABC" ends at 4, so A and B vanish and the
    // last four columns of C remain. The long row of As checks that characters past the right edge
    // do not reappear on later rows.
    const std::vector<Case> cases = {
        {10, 20, "", {}},
        {10, 20, "AB", {{10, 20, 26, 28}}},
        {-4, 20, "AB", {{0, 20, 12, 28}}},
        {-20, 20, "ABC", {{0, 20, 4, 28}}},
        {316, 20, "AB", {{316, 20, 320, 28}}},
        {10, 236, "AB", {{10, 236, 26, 240}}},
        {10, -6, "A", {{10, 0, 18, 2}}},
        {10, 240, "A", {}},
        {10,
         20,
         "A\xC8"
         "B",
         {{10, 20, 18, 28}, {26, 20, 34, 28}}}, // byte 200 has no glyph
        {10,
         20,
         "A\x1F"
         "B",
         {{10, 20, 18, 28}, {26, 20, 34, 28}}},
        {10, 20, "\x7F", {{10, 20, 18, 28}}},
        {10, 20, "   MAP", {{34, 20, 58, 28}}}, // three blanks put the letters 24 pixels in
        {312, 232, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", {{312, 232, 320, 240}}},
    };
    for (const Case& c : cases) {
        std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), kUntouched);
        renderer->pda.drawText(c.x, c.y, c.text, 9);
        expectOnly(9, c.drawn, "text at " + std::to_string(c.x) + "," + std::to_string(c.y));
    }
}

TEST_F(Drawing, TextFarOutsideTheFrameTouchesNothingAround) {
    useSolidFont(*renderer, true);
    // The frame comparison cannot see a write that misses the buffer, so this marker and the null
    // texture pointers checked below serve as witnesses in the renderer's other data.
    renderer->view.columnHits[kMaxColumnHits - 1].cellIndex = 1234;
    // The first four places put the 32 by 8 pixel text exactly against an edge from outside. The
    // others lie near the limits of a 32-bit integer, where adding even the glyph height matters:
    // 2147483640 + 8 no longer fits.
    const std::vector<std::pair<std::int32_t, std::int32_t>> places = {
        {-32, 0},         {320, 0},        {0, -8},         {0, 240},
        {-2000000000, 5}, {2000000000, 5}, {5, 2147483640}, {5, -2147483647},
    };
    for (const auto& [x, y] : places) {
        renderer->pda.drawText(x, y, "WXYZ", 9);
    }
    // One check after all eight draws is enough, since none of them may change a pixel.
    EXPECT_EQ(
        std::count(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), kUntouched),
        kScreenPixels);
    EXPECT_EQ(renderer->view.columnHits[kMaxColumnHits - 1].cellIndex, 1234);
    for (const auto& texture : renderer->view.textures) {
        EXPECT_EQ(texture, nullptr);
    }
}

TEST_F(Drawing, TextKeepsWhatLiesUnderItsBackground) {
    useCodedFont(*renderer);
    // Glyph 1 spells 2, binary 10, hence column 1 alone. The count at the end rules out ink
    // anywhere else in the frame.
    renderer->pda.drawText(0, 0, "!", 9); // glyph 1 inks only column 1 of its top row
    EXPECT_EQ(pixel(0, 0), kUntouched);
    EXPECT_EQ(pixel(1, 0), 9);
    EXPECT_EQ(pixel(1, 1), kUntouched);
    EXPECT_EQ(std::count(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), 9), 1);
}

} // namespace
} // namespace failsafe::test
