/*
 * Tests how sprites reach the picture and the coverage lists, through the actor pass and by direct
 * calls that draw a single sprite. A scene pairs a small world with a renderer whose textures are
 * solid colours, so a pixel tells which texture was drawn there. Depths already claimed in a
 * column hide a sprite's pixels, and the opaque pixels it does draw become claims of their own.
 * Tests therefore insert walls first, then add monsters, then draw once. Depths are 1024 per unit
 * of distance, and a monster d units ahead is 320 / d pixels wide and high.
 */
#include "render/render_support.h"
#include "render/renderer.h"
#include "support/fixtures.h"

#include <cmath>
#include <gtest/gtest.h>

namespace failsafe {
namespace {

using test::Coverage;

constexpr int kFree = 0xFFFF;

struct Monsters {
    float health = 100.0f;
    float hitTimer = 0.0f;
};

// An empty level with the given monsters; the camera is wherever a test puts it. A
// test that tries several cases makes a new scene for each.
class ActorScene {
public:
    ActorScene() : world(test::makeWorld({"."}, 10, 10)), renderer(test::makeRenderer(world.get())) {}

    // Takes the next free slot, so the order of calls is the slot order. The defaults give a
    // living monster that has not just been hit.
    void addMonster(float x, float y, float health = 100.0f, float hitTimer = 0.0f) {
        auto monster = std::make_unique<Monster>();
        monster->position = Vec2{x, y};
        monster->health = health;
        monster->hitTimer = hitTimer;
        world->actors[world->actorCount++] = std::move(monster);
    }

    void draw(Vec2 eye, float angle) {
        const Vec2 dir = viewDirection(angle);
        renderer->view.drawActors(eye, angle, dir);
    }

    // Columns [x0, x1) and rows [y0, y1) show colour; every other pixel is untouched.
    void expectOnlyRectangle(int x0, int x1, int y0, int y1, int colour) const {
        // Equal bounds make an empty rectangle, which demands an untouched picture. A failed
        // ASSERT leaves only this helper, not the test that called it.
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                ASSERT_EQ(test::pixel(*renderer, x, y), inside ? colour : test::kUntouched)
                    << "pixel " << x << ", " << y;
            }
        }
    }

    // Must stay declared before the renderer: members are initialised in this order and the
    // renderer is built from the world's pointer. They are destroyed in reverse, so the renderer
    // goes first.
    std::unique_ptr<World> world;
    std::unique_ptr<Renderer> renderer;
};

struct AheadCase {
    const char* what;
    float angle;
    Vec2 monster;
    int firstColumn;
};

TEST(ActorPass, MonsterFourUnitsAheadCoversEightyColumnsAndRows) {
    const std::vector<AheadCase> cases = {
        {"looking north", kNorth, {10.5f, 6.5f}, 120},
        // cos(pi/2) in floats is not 0: the centre lands just left of column 160.
        {"looking east", 0.0f, {14.5f, 10.5f}, 119},
    };
    for (const AheadCase& c : cases) {
        SCOPED_TRACE(c.what);
        ActorScene scene;
        scene.addMonster(c.monster.x, c.monster.y);
        scene.draw(Vec2{10.5f, 10.5f}, c.angle);
        scene.expectOnlyRectangle(c.firstColumn, c.firstColumn + 80, 80, 160, test::solidColour(Monster2));
        // Column 160 lies within the sprite in both cases. Its claim has depth 4 * 1024 = 4096,
        // with free rows above and below.
        EXPECT_EQ(test::coverageOf(*scene.renderer, 160), (Coverage{{80, kFree}, {160, 4096}, {240, kFree}}));

        // A second scene is needed because painting levels replaces the colours that the rectangle
        // check relies on.
        ActorScene lit;
        test::paintLevels(*lit.renderer);
        lit.addMonster(c.monster.x, c.monster.y);
        lit.draw(Vec2{10.5f, 10.5f}, c.angle);
        EXPECT_EQ(test::pixel(*lit.renderer, 160, 120), 20);
    }
}

TEST(ActorPass, MonsterOutsideTheViewIsNotDrawn) {
    const std::vector<std::pair<Vec2, bool>> cases = {
        {{10.5f, 14.5f}, false},                         // behind
        {{11.5f, 10.5f}, false},                         // level with the camera
        {{7.9f, 6.5f}, false},                           // centre more than half its size left of column 0
        {{8.1f, 6.5f}, true},    {{13.0f, 6.5f}, false}, // centre exactly half its size right of column 320
        {{12.9f, 6.5f}, true},
    };
    for (const auto& [position, drawn] : cases) {
        SCOPED_TRACE(testing::Message() << position.x << ", " << position.y);
        ActorScene scene;
        scene.addMonster(position.x, position.y);
        scene.draw(Vec2{10.5f, 10.5f}, kNorth);
        bool anyPixel = false;
        for (const std::uint8_t p : scene.renderer->display.frameBuffer) {
            anyPixel = anyPixel || p != test::kUntouched;
        }
        EXPECT_EQ(anyPixel, drawn);
    }
}

struct NearerCase {
    const char* what;
    int top; // rows [top, bottom) already claimed in every column
    int bottom;
    int depth;
    int visibleFrom; // the monster shows on [visibleFrom, visibleTo) only
    int visibleTo;
};

// The monster stands at depth 4096 on rows 80 to 159. A claim at the same depth hides it, one at
// 4097 does not. A door claiming rows 40 to 102 leaves it visible from row 103, while one that
// ends at row 52 never reaches it.
TEST(ActorPass, MonsterShowsOnlyWhereNothingAtLeastAsNearIsThere) {
    const std::vector<NearerCase> cases = {
        {"wall in front", 0, 240, 2048, 0, 0},
        {"half-open door in front", 40, 103, 2048, 103, 160},
        {"door nearly open", 40, 53, 2048, 80, 160},
        {"wall behind", 0, 240, 8192, 80, 160},
        {"claim at the monster's own depth", 0, 240, 4096, 0, 0},
        {"claim one step farther", 0, 240, 4097, 80, 160},
    };
    for (const NearerCase& c : cases) {
        SCOPED_TRACE(c.what);
        ActorScene scene;
        // The claims have to be in place before drawing, since the sprite is tested against the
        // lists as it is drawn.
        for (int i = 0; i < 320; ++i) {
            scene.renderer->view.insertSpan(i, c.top, c.bottom, static_cast<std::uint16_t>(c.depth));
        }
        scene.addMonster(10.5f, 6.5f);
        scene.draw(Vec2{10.5f, 10.5f}, kNorth);
        scene.expectOnlyRectangle(120, 200, c.visibleFrom, c.visibleTo, test::solidColour(Monster2));
    }
}

// 70 units would be depth 71680, more than 16 bits hold. Stopping at 0xFFFE instead of wrapping
// round keeps the monster behind nearer faces and still in front of the free depth 0xFFFF. Against
// the end record on rows 119 to 121 the depths tie, so only row 118 is left to show.
TEST(ActorPass, MonsterSeventyUnitsAwayStaysBehindEveryFace) {
    // Its depth saturates at 0xFFFE: behind any face, level with the ray caster's end
    // record, in front of unclaimed rows only. It covers columns 158 to 161, rows 118
    // to 121.
    const std::vector<NearerCase> cases = {
        {"faces 20 units away", 0, 240, 20480, 0, 0},
        {"the end record", 119, 122, 0xFFFE, 118, 119},
        {"nothing", 0, 0, 0xFFFE, 118, 122},
    };
    for (const NearerCase& c : cases) {
        SCOPED_TRACE(c.what);
        ActorScene scene;
        for (int i = 0; i < 320; ++i) {
            scene.renderer->view.insertSpan(i, c.top, c.bottom, static_cast<std::uint16_t>(c.depth));
        }
        scene.addMonster(10.5f, 10.5f);
        scene.draw(Vec2{10.5f, 80.5f}, kNorth);
        scene.expectOnlyRectangle(158, 162, c.visibleFrom, c.visibleTo, test::solidColour(Monster2));
    }
}

TEST(ActorPass, TransparentTexelsAreNeitherDrawnNorClaimed) {
    ActorScene scene;
    // Opaque only in texture rows 32 to 63 and columns 16 to 63.
    scene.renderer->view.textures[Monster2] = test::makeTexture(
        [](int u, int v) { return static_cast<std::uint8_t>(u >= 16 && v >= 32 ? 55 : 0); });
    scene.addMonster(10.5f, 6.5f);
    scene.draw(Vec2{10.5f, 10.5f}, kNorth);
    // Texture row 32 starts on row 121: 9-bit steps of 409 fall a little short of the
    // 0.8 texture rows each screen row covers.
    scene.expectOnlyRectangle(140, 200, 121, 160, 55);
    // Column 130 is ten columns into the sprite and 64 texels span 80 columns, so it shows texture
    // column 8. That is transparent from top to bottom and the list stays as reset.
    EXPECT_EQ(test::coverageOf(*scene.renderer, 130), (Coverage{{240, kFree}}));
    EXPECT_EQ(test::coverageOf(*scene.renderer, 160), (Coverage{{121, kFree}, {160, 4096}, {240, kFree}}));
}

// A sprite claims depth only where it is opaque, so the far monster can still appear through the
// transparent half of the near one.
TEST(ActorPass, NearerMonsterHidesTheFartherOneExceptThroughItsTransparentTexels) {
    ActorScene scene;
    // The near monster is opaque only in its right half; the far one is dead, solid.
    scene.renderer->view.textures[Monster2] =
        test::makeTexture([](int u, int) { return static_cast<std::uint8_t>(u >= 32 ? 55 : 0); });
    scene.addMonster(10.5f, 6.5f, 0.0f); // 4 ahead, columns 120 to 199
    scene.addMonster(10.5f, 7.5f);       // 3 ahead, columns 107 to 212, opaque from 161
    scene.draw(Vec2{10.5f, 10.5f}, kNorth);
    EXPECT_EQ(test::pixel(*scene.renderer, 150, 100), test::solidColour(Monster2Dead));
    EXPECT_EQ(test::pixel(*scene.renderer, 160, 100), test::solidColour(Monster2Dead));
    EXPECT_EQ(test::pixel(*scene.renderer, 161, 100), 55);
    EXPECT_EQ(test::pixel(*scene.renderer, 199, 100), 55);
    // Row 70 is above the far monster, which starts at row 80, so only the near one can show here:
    // its opaque half at column 161, nothing at column 140.
    EXPECT_EQ(test::pixel(*scene.renderer, 161, 70), 55);
    EXPECT_EQ(test::pixel(*scene.renderer, 140, 70), test::kUntouched);
}

// Both monsters have depth 4096, and a sprite does not show over an equal claim, so the one drawn
// first keeps the shared columns 140 to 199. Swapping which one is dead shows that the slot
// decides, not the texture.
TEST(ActorPass, MonstersAtTheSameDistanceAreDrawnInSlotOrder) {
    for (const bool deadFirst : {false, true}) {
        SCOPED_TRACE(deadFirst);
        ActorScene scene;
        scene.addMonster(10.5f, 6.5f, deadFirst ? 0.0f : 100.0f);
        scene.addMonster(10.75f, 6.5f, deadFirst ? 100.0f : 0.0f);
        scene.draw(Vec2{10.5f, 10.5f}, kNorth);
        const int first = test::solidColour(deadFirst ? Monster2Dead : Monster2);
        const int second = test::solidColour(deadFirst ? Monster2 : Monster2Dead);
        EXPECT_EQ(test::pixel(*scene.renderer, 170, 100), first) << "where both stand";
        EXPECT_EQ(test::pixel(*scene.renderer, 210, 100), second) << "where only the second stands";
    }
}

// Health of zero or less wins over a running hit timer; the timer matters only while the monster
// lives. Solid colours differ by texture id, so one pixel identifies the choice.
TEST(ActorPass, TextureFollowsHealthThenHitTimer) {
    struct StateCase {
        float health;
        float hitTimer;
        TextureId texture;
    };
    const std::vector<StateCase> cases = {
        {100.0f, 0.0f, Monster2},
        {100.0f, 3.0f, Monster2Hit},
        {0.0f, 3.0f, Monster2Dead},
        {-5.0f, 0.0f, Monster2Dead},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.texture);
        ActorScene scene;
        scene.addMonster(10.5f, 6.5f, c.health, c.hitTimer);
        scene.draw(Vec2{10.5f, 10.5f}, kNorth);
        EXPECT_EQ(test::pixel(*scene.renderer, 160, 120), test::solidColour(c.texture));
    }
}

TEST(ActorPass, MonsterAlmostLevelWithTheEyeFillsTheScreenOrNothing) {
    struct LevelCase {
        Vec2 eye;
        float lateral;
        float forward;
        bool fillsScreen;
    };
    // The sprite's size grows as the forward distance shrinks, so a monster within half a unit
    // sideways covers the screen and one at 0.51 misses it altogether. The tiniest distances use
    // an eye at the origin, because 1.0f - 1e-12f rounds back to 1.0f and the monster would be
    // exactly level.
    const std::vector<LevelCase> cases = {
        {{1.0f, 1.0f}, 0.0f, 1e-6f, true},   {{1.0f, 1.0f}, 0.3f, 1e-6f, true},
        {{1.0f, 1.0f}, -0.3f, 1e-6f, true},  {{1.0f, 1.0f}, 0.49f, 1e-6f, true},
        {{1.0f, 1.0f}, 0.51f, 1e-6f, false}, {{0.0f, 0.0f}, 0.0f, 1e-12f, true},
        {{0.0f, 0.0f}, 0.3f, 1e-12f, true},  {{0.0f, 0.0f}, -0.3f, 1e-12f, true},
        {{0.0f, 0.0f}, 0.3f, 1e-30f, true},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lateral << " " << c.forward);
        ActorScene scene;
        scene.addMonster(c.eye.x + c.lateral, c.eye.y - c.forward);
        scene.draw(c.eye, kNorth);
        const int expected = c.fillsScreen ? test::solidColour(Monster2) : test::kUntouched;
        for (int i = 0; i < kScreenPixels; ++i) {
            ASSERT_EQ(scene.renderer->display.frameBuffer[i], expected) << "pixel " << i;
        }
        // However large the sprite, each list must still end at boundary 240. So small a distance
        // times 1024 drops to depth 0, the nearest there is.
        for (int x = 0; x < 320; ++x) {
            const Coverage list = test::coverageOf(*scene.renderer, x);
            ASSERT_EQ(list.back().first, 240);
            ASSERT_EQ(test::rowDepths(*scene.renderer, x)[239], c.fillsScreen ? 0 : kFree) << "column " << x;
        }
    }
}

// A sprite is placed by its centre: 96 pixels around (160, 192) are columns 112 to 207 and rows
// 144 to 239. Depth 1 gets level 63, the last of the 64 shade levels.
TEST(Sprite, WeaponTakesItsRowsAtTheHighestShade) {
    auto renderer = test::makeRenderer(nullptr);
    test::paintLevels(*renderer);
    renderer->view.drawSprite(renderer->display.frameBuffer.data(), 160, 192, 96.0f, 96.0f, 1,
                              *renderer->view.textures[Gun1]);
    EXPECT_EQ(test::pixel(*renderer, 112, 144), 63);
    EXPECT_EQ(test::pixel(*renderer, 207, 239), 63);
    EXPECT_EQ(test::pixel(*renderer, 111, 200), test::kUntouched);
    EXPECT_EQ(test::pixel(*renderer, 208, 200), test::kUntouched);
    EXPECT_EQ(test::pixel(*renderer, 160, 143), test::kUntouched);
    EXPECT_EQ(test::coverageOf(*renderer, 112), (Coverage{{144, kFree}, {240, 1}}));
}

TEST(Sprite, SpriteOffTheScreenOrWithoutRowsLeavesEverythingAlone) {
    struct OffCase {
        int x;
        int y;
        float size;
    };
    // NaN needs its own case because comparisons such as size <= 0 are false for it, so a check
    // written that way would let it through.
    const std::vector<OffCase> cases = {
        {-100, 120, 80.0f}, {420, 120, 80.0f},  {160, -100, 80.0f}, {160, 400, 80.0f},
        {160, 120, 0.0f},   {160, 120, -50.0f}, {160, 120, NAN},
    };
    for (const OffCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.size);
        auto renderer = test::makeRenderer(nullptr);
        renderer->view.drawSprite(renderer->display.frameBuffer.data(), c.x, c.y, c.size, c.size, 100,
                                  *renderer->view.textures[Monster2]);
        for (int i = 0; i < kScreenPixels; ++i) {
            ASSERT_EQ(renderer->display.frameBuffer[i], test::kUntouched) << "pixel " << i;
        }
        // The lists are checked as well as the pixels, since a claim without a picture would hide
        // whatever is drawn there later.
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(test::coverageOf(*renderer, x), (Coverage{{240, kFree}})) << "column " << x;
        }
    }
}

} // namespace
} // namespace failsafe
