#include "render/render_support.h"
#include "render/renderer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace failsafe {
namespace {

struct View {
    Vec2 position;
    Vec2 dir;
    Vec2 side;
};

View viewAt(float x, float y, float angle) {
    const float sideAngle = angle - 1.5707964f;
    return View{Vec2{x, y}, viewDirection(angle), viewDirection(sideAngle)};
}

// Floor texels show their column within the square, ceiling texels their row. Every
// column's horizon is claimed as the ray caster's end record claims it.
std::unique_ptr<Renderer> makeMappingRenderer() {
    auto renderer = test::makeRenderer(nullptr);
    for (int i = 0; i < 320; ++i) {
        renderer->view.insertSpan(i, 119, 122, 0xFFFE);
    }
    renderer->view.textures[Floor2] =
        test::makeTexture([](int u, int) { return static_cast<std::uint8_t>(u); });
    renderer->view.textures[Floor1] =
        test::makeTexture([](int, int v) { return static_cast<std::uint8_t>(v); });
    return renderer;
}

TEST(FloorAndCeiling, RowEndsRunFromTheFarPlaneTowardTheCamera) {
    auto renderer = makeMappingRenderer();
    const View view = viewAt(10.5f, 10.5f, 0.0f);
    renderer->view.drawFloorAndCeiling(view.position, view.dir, view.side);
    // Rows 112 and 128 sit on the far plane itself: (30.5, 0.5) and (30.5, 20.4375).
    for (const int row : {112, 128}) {
        EXPECT_EQ(renderer->view.rowEnds[row].left.x, 124928);
        EXPECT_EQ(renderer->view.rowEnds[row].left.y, 2048);
        EXPECT_EQ(renderer->view.rowEnds[row].right.x, 124928);
        EXPECT_EQ(renderer->view.rowEnds[row].right.y, 83712);
    }
    EXPECT_EQ(renderer->view.rowEnds[239].left.x, 48528);
}

struct MappingCase {
    const char* what;
    float x;
    float y;
    int floorRow;
    int ceilingRow;
    int u; // floor texel seen in column 160
    int v; // ceiling texel seen in column 160
};

TEST(FloorAndCeiling, TexelsLineUpWithTheSquaresEvenFarFromTheOrigin) {
    const std::vector<MappingCase> cases = {
        // 10 units ahead: (20.5, 10.484375).
        {"near the origin", 10.5f, 10.5f, 136, 104, 32, 31},
        // Next to the horizon, 80 units ahead: (200.5, 120.375); the blend's products
        // need more than 32 bits here.
        {"far from it by the horizon", 120.5f, 120.5f, 122, 118, 32, 24},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto renderer = makeMappingRenderer();
        const View view = viewAt(c.x, c.y, 0.0f);
        renderer->view.drawFloorAndCeiling(view.position, view.dir, view.side);
        EXPECT_EQ(test::pixel(*renderer, 160, c.floorRow), c.u);
        EXPECT_EQ(test::pixel(*renderer, 160, c.ceilingRow), c.v);
    }
}

struct FillCase {
    const char* what;
    int claimedTop;
    int claimedBottom;
    bool floorBelow; // the rows below the claim are floor, not ceiling
};

TEST(FloorAndCeiling, FillsOnlyUnclaimedRowsWithTheSurfaceOfTheStretchStart) {
    const std::vector<FillCase> cases = {
        {"wall over rows 40 to 200", 40, 201, true},
        {"end record over rows 119 to 121", 119, 122, true},
        {"stretch starting on row 121", 0, 121, true},
        {"stretch starting on row 120", 0, 120, false},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto renderer = test::makeRenderer(nullptr);
        renderer->view.insertSpan(200, c.claimedTop, c.claimedBottom, 3000);
        const View view = viewAt(10.5f, 10.5f, 1.5707964f);
        renderer->view.drawFloorAndCeiling(view.position, view.dir, view.side);
        for (int y = 0; y < 240; ++y) {
            int expected = test::kUntouched;
            if (y < c.claimedTop) {
                expected = test::solidColour(Floor1);
            } else if (y >= c.claimedBottom) {
                expected = test::solidColour(c.floorBelow ? Floor2 : Floor1);
            }
            ASSERT_EQ(test::pixel(*renderer, 200, y), expected) << "row " << y;
        }
    }
}

TEST(FloorAndCeiling, ShadeFollowsTheDistanceFromTheHorizon) {
    auto renderer = test::makeRenderer(nullptr);
    test::paintLevels(*renderer);
    renderer->view.insertSpan(5, 119, 122, 0xFFFE);
    const View view = viewAt(10.5f, 10.5f, 1.5707964f);
    renderer->view.drawFloorAndCeiling(view.position, view.dir, view.side);
    EXPECT_EQ(test::pixel(*renderer, 5, 0), 60);
    EXPECT_EQ(test::pixel(*renderer, 5, 118), 1);
    EXPECT_EQ(test::pixel(*renderer, 5, 122), 1);
    EXPECT_EQ(test::pixel(*renderer, 5, 201), 40);
    EXPECT_EQ(test::pixel(*renderer, 5, 239), 59);
    // A column whose horizon nothing claimed is one ceiling stretch, its lower half
    // shaded by the same distance law.
    EXPECT_EQ(test::pixel(*renderer, 6, 120), 0);
    EXPECT_EQ(test::pixel(*renderer, 6, 239), 59);
}

} // namespace
} // namespace failsafe
