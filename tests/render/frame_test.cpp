#include "headless/headless_platform.h"
#include "render/render_support.h"
#include "render/renderer.h"
#include "support/fixtures.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

std::atomic<long> allocationCount{0};

} // namespace

// Every allocation of this test program is counted, so a test can tell whether a
// frame allocates.
void* operator new(std::size_t size) {
    ++allocationCount;
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

#pragma GCC diagnostic push
// Once these are inlined into the test framework, optimising GCC takes the free of
// a block from operator new for a mismatch; operator new above is malloc itself.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
#pragma GCC diagnostic pop

namespace failsafe {
namespace {

constexpr Vec2 kStart{50.5f, 50.5f};

// The fixture data folder's room, with its monster six squares north of the start,
// through a started renderer on a headless display.
class Frame : public testing::Test {
protected:
    void SetUp() override {
        test::writeDataFolder(dir.file("data"));
        world = std::make_unique<World>();
        ASSERT_TRUE(world->loadLevel(dir.data("data")));
        world->radioPending = 0;
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->init(platform, world.get(), dir.data("data")));
    }

    std::vector<std::uint8_t> renderOver(std::uint8_t seed, Vec2 eye, float angle, bool firing = false) {
        for (std::size_t i = 0; i < renderer->display.frameBuffer.size(); ++i) {
            renderer->display.frameBuffer[i] = static_cast<std::uint8_t>(i * 31 + seed * (i / 320 + 1));
        }
        renderer->renderFrame(platform, eye, angle, firing);
        return renderer->display.frameBuffer;
    }

    int firstRowAtDepth(int column, int depth) const {
        const std::vector<int> depths = test::rowDepths(*renderer, column);
        const auto found = std::find(depths.begin(), depths.end(), depth);
        return found == depths.end() ? -1 : static_cast<int>(found - depths.begin());
    }

    test::TempDir dir;
    HeadlessPlatform platform;
    std::unique_ptr<World> world;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(Frame, FrameDrawnOverGarbageShowsNoTraceOfIt) {
    struct ViewCase {
        Vec2 eye;
        float angle;
        bool firing;
    };
    const std::vector<ViewCase> views = {
        {kStart, kNorth, false},
        {kStart, kNorth, true},
        {{41.6f, 41.7f}, 2.3f, false}, // into a corner
        {{55.2f, 47.9f}, -0.7f, false},
    };
    for (const ViewCase& v : views) {
        SCOPED_TRACE(testing::Message() << v.eye.x << ", " << v.eye.y << " at " << v.angle);
        const auto first = renderOver(1, v.eye, v.angle, v.firing);
        const auto second = renderOver(77, v.eye, v.angle, v.firing);
        ASSERT_EQ(first, second);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), platform.display().frontPixels()))
            << "the frame is presented and flipped";
    }
}

TEST_F(Frame, FrameAllocatesNothing) {
    world->radioPending = 1;
    renderer->renderFrame(platform, kStart, kNorth, false);
    const long before = allocationCount;
    renderer->renderFrame(platform, kStart, kNorth, true);
    renderer->renderFrame(platform, Vec2{41.6f, 41.7f}, 2.3f, false);
    EXPECT_EQ(allocationCount - before, 0);
}

TEST_F(Frame, WeaponDropsFiveRowsWhileFiring) {
    // The fixture's weapon is opaque from texture row 16, a quarter of its 96 rows
    // down; that row starts one screen row late, as the 9-bit step of 341 falls a
    // little short of two thirds of a texture row.
    renderer->renderFrame(platform, kStart, kNorth, false);
    EXPECT_EQ(firstRowAtDepth(160, 1), 144 + 25);
    EXPECT_EQ(test::rowDepths(*renderer, 160)[239], 1);
    renderer->renderFrame(platform, kStart, kNorth, true);
    EXPECT_EQ(firstRowAtDepth(160, 1), 149 + 25);
    EXPECT_EQ(test::rowDepths(*renderer, 160)[239], 1);
}

TEST_F(Frame, MonsterStandsBetweenTheWallAndTheWeapon) {
    renderer->renderFrame(platform, kStart, kNorth, false);
    const std::vector<int> depths = test::rowDepths(*renderer, 160);
    // Six units ahead: rows 94 to 146, opaque from texture row 16 (screen row 108).
    EXPECT_EQ(firstRowAtDepth(160, 6144), 108);
    EXPECT_EQ(depths[146], 6144);
    EXPECT_EQ(depths[147], 0xFFFF) << "the floor shows below its feet";
    // The north wall, 9.5 units ahead, shows above the monster's opaque part.
    EXPECT_NEAR(depths[105], 9728, 2);
    EXPECT_EQ(depths[103], 0xFFFF);
}

TEST_F(Frame, RadioNoticeIsWrittenOverThePictureWhilePending) {
    const auto quiet = renderOver(5, kStart, kNorth);
    world->radioPending = 1;
    const auto notice = renderOver(5, kStart, kNorth);
    bool anyDifference = false;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 320 + x);
            if (quiet[i] == notice[i]) {
                continue;
            }
            anyDifference = true;
            ASSERT_TRUE(x >= 8 && x < 312 && y >= 8 && y < 16) << "pixel " << x << ", " << y;
            ASSERT_EQ(notice[i], 224);
        }
    }
    EXPECT_TRUE(anyDifference);
    EXPECT_EQ(notice[9 * 320 + 9], 224) << "the I of Incoming";
}

} // namespace
} // namespace failsafe
