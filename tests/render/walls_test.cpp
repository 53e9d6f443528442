/*
 * Checks how wall and door faces reach the picture, from a single column slice up to a pass over
 * all 320 columns. The WallColumn tests claim rows with insertSpan and then call drawWallColumn,
 * which paints a row only where the claimed depth is greater than the depth value passed in. The
 * column pass tests run castColumns, which leaves hit records and row claims, and then drawWalls,
 * which paints from them, so the cast has to come first. A texture whose pixels carry their own
 * row number lets a screen pixel prove which texture row was sampled.
 */
#include "render/render_support.h"
#include "render/renderer.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <limits>

namespace failsafe {
namespace {

using test::Coverage;

// The depth of a row that nothing has claimed. It is the largest 16-bit value, so every smaller
// depth counts as nearer.
constexpr int kFree = 0xFFFF;
constexpr int kColumn = 37;

// Texel (u, v) shows its row plus one, so a pixel tells which texture row it shows.
std::unique_ptr<Texture> rowNumberTexture() {
    // The first argument is ignored, so a whole texture row holds one value. With 64 rows the
    // pixels run from 1 to 64, the range later tests accept as coming from the texture.
    return test::makeTexture([](int, int v) { return static_cast<std::uint8_t>(v + 1); });
}

// One slice and what it has to leave on the screen. top and bottom may lie outside the 240 rows,
// and firstRow and endRow are the same range cut to the screen: -200 to 441 becomes 0 to 240.
// closure is 255 for a full face and less for a door partly open.
struct SliceCase {
    const char* what;
    int top;
    int bottom;
    int closure;
    int firstRow; // rows drawn, end excluded
    int endRow;
    int firstTextureRow;
    int lastTextureRow;
    int level;
};

// The door at closure 20 shows how the texture rows come about, with 32768 standing for one row.
// It starts at (255 - 20) * 8192 = 1925120, which is row 58, and steps 64 * 20 * 128 / 13 = 12603
// per screen row, so its thirteenth and last row lands on 63. A door moves together with its
// texture: the last texture row stays at its lower edge.
TEST(WallColumn, SliceCoversItsRowsFromTheRightTextureRowAtItsShade) {
    const std::vector<SliceCase> cases = {
        {"wall at depth 2.0", 40, 201, 255, 40, 201, 0, 63, 40},
        {"wall at depth 0.5", -200, 441, 255, 0, 240, 19, 43, 63},
        {"door at closure 254", 40, 199, 254, 40, 199, 0, 63, 40},
        {"door open to closure 20", 40, 53, 20, 40, 53, 58, 63, 40},
        {"end record at depth 100", 119, 122, 255, 119, 122, 0, 42, 0},
    };
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto renderer = test::makeRenderer(nullptr);
        const auto texture = rowNumberTexture();
        // The claim is 2048 and the slice is drawn with 2047, because a claim equal to the value
        // passed would hide it. The range is cut to the screen here, while drawWallColumn below
        // gets the uncut rows.
        renderer->view.insertSpan(kColumn, std::max(c.top, 0), std::min(c.bottom, 240), 2048);
        renderer->view.drawWallColumn(renderer->view.pictureCanvas(), kColumn, c.top, c.bottom, 2047,
                                      *texture, 5, c.closure);
        for (int y = 0; y < 240; ++y) {
            const bool inside = y >= c.firstRow && y < c.endRow;
            ASSERT_EQ(test::pixel(*renderer, kColumn, y) != test::kUntouched, inside) << "row " << y;
        }
        EXPECT_EQ(test::pixel(*renderer, kColumn, c.firstRow), c.firstTextureRow + 1);
        EXPECT_EQ(test::pixel(*renderer, kColumn, c.endRow - 1), c.lastTextureRow + 1);
        for (int x = 0; x < 320; ++x) {
            if (x != kColumn) {
                ASSERT_EQ(test::pixel(*renderer, x, c.firstRow), test::kUntouched) << "column " << x;
            }
        }

        // The depth value is 2047 in every case, so the different levels can only come from the
        // slice's rows and closure. The 13-row door at closure 20 must reach level 40 just like
        // the 161-row wall: opening a door does not darken it.
        test::paintLevels(*renderer);
        renderer->view.drawWallColumn(renderer->view.pictureCanvas(), kColumn, c.top, c.bottom, 2047,
                                      *texture, 5, c.closure);
        EXPECT_EQ(test::pixel(*renderer, kColumn, c.firstRow), c.level);
    }
}

TEST(WallColumn, RowsClaimedByAnythingNearerAreLeftAlone) {
    auto renderer = test::makeRenderer(nullptr);
    const auto texture = rowNumberTexture();
    renderer->view.insertSpan(kColumn, 40, 201, 2048);
    renderer->view.insertSpan(kColumn, 100, 140, 1000); // a nearer monster
    renderer->view.insertSpan(kColumn, 150, 160, 2048); // claimed at the slice's own depth
    renderer->view.drawWallColumn(renderer->view.pictureCanvas(), kColumn, 40, 201, 2047, *texture, 5, 255);
    for (int y = 0; y < 240; ++y) {
        const bool drawn = y >= 40 && y < 201 && !(y >= 100 && y < 140);
        ASSERT_EQ(test::pixel(*renderer, kColumn, y) != test::kUntouched, drawn) << "row " << y;
    }

    // A slice of depth value 0 hides behind 0xFFFF: drawn nowhere.
    auto fresh = test::makeRenderer(nullptr);
    fresh->view.drawWallColumn(fresh->view.pictureCanvas(), kColumn, 40, 201, 0xFFFF, *texture, 5, 255);
    for (int y = 0; y < 240; ++y) {
        ASSERT_EQ(test::pixel(*fresh, kColumn, y), test::kUntouched) << "row " << y;
    }
}

// A face so near that each texture row covers eight screen rows or more: every row
// shows the texture row of its own texture position, (y - top) * step + offset in
// 15-bit fixed point, also where a nearer thing cuts the face into runs that start
// part-way down a texture row.
TEST(WallColumn, NearFaceShowsEachRowItsOwnTextureRow) {
    struct NearCase {
        const char* what;
        int top;
        int bottom;
        int closure;
        int hiddenFrom; // a nearer span's rows, none when equal
        int hiddenEnd;
    };
    // For the door at closure 100 the step is 819200 / 700 = 1170 and the offset 155 * 8192 =
    // 1269760, so screen row 0, 400 rows below the top, shows texture row 53. The door at closure
    // 0 has step 0 and stays on row 63 throughout.
    const std::vector<NearCase> cases = {
        {"wall at depth 0.5", -200, 441, 255, 0, 0},
        {"wall at depth 0.5 behind a monster", -200, 441, 255, 101, 118},
        {"wall at depth 0.1", -1480, 1721, 255, 37, 38},
        {"wall right at the eye", -40000, 40241, 255, 0, 0},
        {"door at closure 100", -400, 300, 100, 63, 150},
        {"door wide open", -300, 540, 0, 0, 0},
    };
    for (const NearCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto renderer = test::makeRenderer(nullptr);
        const auto texture = rowNumberTexture();
        renderer->view.insertSpan(kColumn, 0, 240, 2048);
        if (c.hiddenEnd > c.hiddenFrom) {
            // Depth 1000 is nearer than the slice's 2047, so these rows must stay untouched and
            // the face falls into separate runs above and below them.
            renderer->view.insertSpan(kColumn, c.hiddenFrom, c.hiddenEnd, 1000);
        }
        renderer->view.drawWallColumn(renderer->view.pictureCanvas(), kColumn, c.top, c.bottom, 2047,
                                      *texture, 5, c.closure);
        const float span = static_cast<float>(c.bottom - c.top);
        // The comparison below is exact, so the order of these float operations matters: grouping
        // them differently can round differently and change the truncated step.
        const auto step =
            static_cast<std::int64_t>((1.0f / span) * 64.0f * static_cast<float>(c.closure) * 128.0f);
        // A texture row is 32768 units, so a step of at most 4096 means at least eight screen rows
        // for each one. A new case that breaks this is not a near face in the sense of this test.
        ASSERT_LE(step, 4096);
        const std::int64_t offset = std::int64_t{255 - c.closure} * 8192;
        for (int y = std::max(c.top, 0); y < std::min(c.bottom, 240); ++y) {
            const bool hidden = y >= c.hiddenFrom && y < c.hiddenEnd;
            const std::int64_t textureRow = ((std::int64_t{y} - c.top) * step + offset) >> 15;
            ASSERT_EQ(test::pixel(*renderer, kColumn, y), hidden ? test::kUntouched : textureRow + 1)
                << "row " << y;
        }
    }
}

TEST(WallColumn, ExtremeSlicesStayInsideTheTexture) {
    struct ExtremeCase {
        int top;
        int bottom;
        int closure;
    };
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // The full int range makes bottom - top too large for an int. Closures 400 and -50 lie outside
    // 0 to 255: by the offset formula above they would start at texture row -36.25 or 76.25, both
    // off the texture.
    const std::vector<ExtremeCase> cases = {
        {-1073741703, 1073741944, 255}, // a face at depth 0
        {-1073741703, 1073741944, 0},
        {kMin, kMax, 255},
        {kMin, kMax, 128},
        {-5, 2, 255},
        {0, 1, 255},
        {239, 240, 0},
        {-100, 300, 400},
        {-100, 300, -50},
    };
    for (const ExtremeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.bottom << " " << c.closure);
        auto renderer = test::makeRenderer(nullptr);
        const auto texture = rowNumberTexture();
        // With depth value 0 every unclaimed row is open to the slice, so no insertSpan is needed.
        // Which rows get drawn is left open; only the values found in them are checked.
        renderer->view.drawWallColumn(renderer->view.pictureCanvas(), kColumn, c.top, c.bottom, 0, *texture,
                                      200, c.closure);
        for (int y = 0; y < 240; ++y) {
            const int shown = test::pixel(*renderer, kColumn, y);
            ASSERT_TRUE(shown == test::kUntouched || (shown >= 1 && shown <= 64)) << "row " << y;
        }
    }
}

// Camera on the middle of a square looking along +x. Hits land on exact floats: a
// wall face 5 units ahead and a door face, its slab set half a square in, 2.5 ahead.
class ColumnPass : public testing::Test {
protected:
    void SetUp() override {
        // The first character is square 10, which puts the door in square 12 and the wall in
        // square 15. The slab's offset of 0.5 sets the door face at 12.5, and from x 10.0 the
        // distances are 2.5 and 5.
        world = test::makeWorld({"..|..#"}, 10, 10);
        Cell& door = world->cells[kDoorCell];
        door.boxOffset = Vec2{0.5f, 0.0f};
        door.boxSize = Vec2{0.1f, 1.0f};
        renderer = test::makeRenderer(world.get());
        // Only the wall gets row numbers. The door keeps its solid colour, so the two are told
        // apart by their pixels.
        renderer->view.textures[Wall1] = rowNumberTexture();
    }

    // The closure has to be set before the cast, because the cast stores it in the hit record that
    // drawWalls then uses.
    void castAndDraw(float closure) {
        world->cells[kDoorCell].doorClosure = closure;
        renderer->view.castColumns(kEye, Vec2{1.0f, 0.0f}, Vec2{0.0f, 1.0f});
        renderer->view.drawWalls();
    }

    static constexpr Vec2 kEye{10.0f, 10.5f};
    static constexpr std::int32_t kDoorCell = cellIndex(12, 10);
    std::unique_ptr<World> world;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(ColumnPass, HalfOpenDoorShowsTheWallBehindBelowItsLowerEdge) {
    castAndDraw(128.0f);
    ASSERT_EQ(renderer->view.hitCounts[160], 2);
    // Heights are 320 / distance and depth values distance * 1024, so 2.5 gives 128 and 2560, and
    // 5 gives 64 and 5120. A partly open door's cover is closure * 256, here 128 * 256 = 32768,
    // while a full face has 0xFFFF.
    EXPECT_EQ(renderer->view.hitHeights[160][0], 128);
    EXPECT_EQ(renderer->view.hitDepths[160][0], 2560);
    EXPECT_EQ(renderer->view.hitCovers[160][0], 32768);
    EXPECT_EQ(renderer->view.hitTextures[160][0], Door1);
    EXPECT_EQ(renderer->view.hitHeights[160][1], 64);
    EXPECT_EQ(renderer->view.hitDepths[160][1], 5120);
    EXPECT_EQ(renderer->view.hitCovers[160][1], 0xFFFF);
    // The middle ray runs at y 10.5, halfway across the wall's square, and half of 64 texture
    // columns is 32.
    EXPECT_EQ(renderer->view.hitColumns[160][1], 32);
    // Door rows 56 to 120 (half its height), the wall's own rows 88 to 152.
    EXPECT_EQ(test::coverageOf(*renderer, 160),
              (Coverage{{56, kFree}, {121, 2560}, {153, 5120}, {240, kFree}}));

    for (int y = 0; y < 240; ++y) {
        const int shown = test::pixel(*renderer, 160, y);
        if (y >= 56 && y < 121) {
            ASSERT_EQ(shown, test::solidColour(Door1)) << "row " << y;
        } else if (y >= 121 && y < 153) {
            // Row numbers may repeat down the wall but never fall. Row 121 is exempt because the
            // pixel above it belongs to the door.
            ASSERT_TRUE(y == 121 || shown >= test::pixel(*renderer, 160, y - 1)) << "row " << y;
        } else {
            ASSERT_EQ(shown, test::kUntouched) << "row " << y;
        }
    }
    // The wall's texture continues behind the door: row 121 is its 33rd screen row.
    EXPECT_EQ(test::pixel(*renderer, 160, 121), 1 + 32);
    // The wall has 65 screen rows, so the step is 2088960 / 65 = 32137, just under one texture
    // row. After 64 steps the last row is at 62.77 and shows 62, not 63.
    EXPECT_EQ(test::pixel(*renderer, 160, 152), 1 + 62);
}

TEST_F(ColumnPass, ClosedDoorStopsTheRayAndIsDrawnAsAFullFace) {
    castAndDraw(255.0f);
    ASSERT_EQ(renderer->view.hitCounts[160], 1);
    // A shut door gets the full-face value 0xFFFF, not 255 * 256 = 0xFF00, and no second hit is
    // recorded behind it.
    EXPECT_EQ(renderer->view.hitCovers[160][0], 0xFFFF);
    EXPECT_EQ(test::coverageOf(*renderer, 160), (Coverage{{56, kFree}, {185, 2560}, {240, kFree}}));
    EXPECT_EQ(test::pixel(*renderer, 160, 56), test::solidColour(Door1));
    EXPECT_EQ(test::pixel(*renderer, 160, 184), test::solidColour(Door1));
    EXPECT_EQ(test::pixel(*renderer, 160, 185), test::kUntouched);
}

TEST(ColumnPassEnd, RayThatMeetsNothingClaimsTheHorizonBehindEveryFace) {
    auto world = test::makeWorld({"."}, 10, 10);
    auto renderer = test::makeRenderer(world.get());
    renderer->view.castColumns(Vec2{10.5f, 10.5f}, Vec2{1.0f, 0.0f}, Vec2{0.0f, 1.0f});
    // The step of 53 samples columns from 0 to 318, so slanted rays near both sides are checked as
    // well as the middle.
    for (int i = 0; i < 320; i += 53) {
        SCOPED_TRACE(i);
        ASSERT_EQ(renderer->view.hitCounts[i], 1);
        EXPECT_EQ(renderer->view.hitHeights[i][0], 3);
        // Each pair is the end row, excluded, and the depth of one run. 0xFFFE is one below the
        // unclaimed value, so the horizon claims its rows yet lies behind every smaller depth.
        EXPECT_EQ(test::coverageOf(*renderer, i), (Coverage{{119, kFree}, {122, 0xFFFE}, {240, kFree}}));
    }
}

TEST(ColumnPassEnd, RayThroughTwentyOpenDoorsKeepsAllTwentyOneRecords) {
    // Twenty doors in a row, one for each step of the ray.
    auto world = test::makeWorld({"..||||||||||||||||||||"}, 9, 10);
    for (int x = 11; x <= 30; ++x) {
        world->cells[cellIndex(x, 10)].doorClosure = 100.0f;
    }
    auto renderer = test::makeRenderer(world.get());
    renderer->view.castColumns(Vec2{10.5f, 10.5f}, Vec2{1.0f, 0.0f}, Vec2{0.0f, 1.0f});
    // Twenty door hits plus the end record. The count is asserted first because the loop and the
    // checks after it index by it.
    ASSERT_EQ(renderer->view.hitCounts[160], 21);
    for (int j = 0; j < 20; ++j) {
        EXPECT_EQ(renderer->view.hitCovers[160][j], 25600) << "hit " << j;
        EXPECT_EQ(renderer->view.hitTextures[160][j], Door1) << "hit " << j;
    }
    EXPECT_EQ(renderer->view.hitCovers[160][20], 0xFFFF);
    EXPECT_EQ(renderer->view.hitDepths[160][20], 0xFFFE);
    EXPECT_EQ(renderer->view.hitHeights[160][20], 3);
    // A door at closure 100 hangs down 100 / 255 of its height, about 0.39. That is less than
    // half, so its lower edge stays above the middle row at any distance.
    const std::vector<int> depths = test::rowDepths(*renderer, 160);
    EXPECT_EQ(depths[120], 0xFFFE) << "no door at closure 100 reaches down to the horizon";

    renderer->view.drawWalls();
    // The nearest door (0.9 ahead, 355 rows high) covers the top of the picture down
    // to its lower edge at row 81.
    EXPECT_EQ(test::pixel(*renderer, 160, 0), test::solidColour(Door1));
    EXPECT_EQ(test::pixel(*renderer, 160, 81), test::solidColour(Door1));
    EXPECT_EQ(depths[81], renderer->view.hitDepths[160][0]);
    EXPECT_NE(depths[82], renderer->view.hitDepths[160][0]);
}

// Nearer than 1/1024 a face's depth value is 0. It is drawn like any other: left
// undrawn, its rows would show whatever the picture held before.
TEST(ColumnPassEnd, FaceAtDepthZeroIsDrawnOverEveryRowItCovers) {
    auto world = test::makeWorld({"..#"}, 10, 10);
    auto renderer = test::makeRenderer(world.get());
    renderer->view.textures[Wall1] = rowNumberTexture();
    renderer->view.resetCoverage();
    // The wall begins at x 12, 0.0005 ahead, and 0.0005 * 1024 is about 0.51, which truncates to
    // 0.
    renderer->view.castColumns(Vec2{11.9995f, 10.5f}, Vec2{1.0f, 0.0f}, Vec2{0.0f, 1.0f});
    ASSERT_EQ(renderer->view.hitCounts[160], 1);
    ASSERT_EQ(renderer->view.hitDepths[160][0], 0);
    renderer->view.drawWalls();
    for (int y = 0; y < 240; ++y) {
        const int shown = test::pixel(*renderer, 160, y);
        ASSERT_TRUE(shown >= 1 && shown <= 64) << "row " << y << " shows " << shown;
    }
}

// The hit records are written by hand instead of cast, to hold extremes together: a height at the
// int limit, a cover just short of full and texture column 64, one past the last.
TEST(WallPass, FaceRightInFrontOfTheEyeStaysInsideTheScreenAndTexture) {
    auto renderer = test::makeRenderer(nullptr);
    renderer->view.textures[Door1] = rowNumberTexture();
    renderer->view.textures[Wall1] = rowNumberTexture();
    // A door at depth 0 (height saturated) nearly closed, and the wall behind it.
    for (int i = 0; i < 320; ++i) {
        renderer->view.hitCounts[i] = 2;
        renderer->view.hitHeights[i][0] = std::numeric_limits<std::int32_t>::max();
        // One below 255 * 256 = 0xFF00, so the door is as near to shut as it can be without
        // counting as a full face.
        renderer->view.hitCovers[i][0] = 0xFEFF;
        renderer->view.hitDepths[i][0] = 1;
        renderer->view.hitTextures[i][0] = Door1;
        renderer->view.hitColumns[i][0] = 64;
        renderer->view.hitHeights[i][1] = 160;
        renderer->view.hitCovers[i][1] = 0xFFFF;
        renderer->view.hitDepths[i][1] = 2048;
        renderer->view.hitTextures[i][1] = Wall1;
        renderer->view.hitColumns[i][1] = 0;
        // Every row is claimed at the door's own depth of 1, which leaves the wall at 2048 hidden
        // behind it.
        renderer->view.insertSpan(i, 0, 240, 1);
    }
    renderer->view.drawWalls();
    // All columns hold the same records, so column 0 speaks for the rest. Both textures carry row
    // numbers, so any value outside 1 to 64 means a row was missed or read from elsewhere.
    for (int y = 0; y < 240; ++y) {
        const int shown = test::pixel(*renderer, 0, y);
        ASSERT_TRUE(shown >= 1 && shown <= 64) << "row " << y;
    }
}

} // namespace
} // namespace failsafe
