#include "shell/game_fixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace failsafe {
namespace {

using test::kSixtieth;

class GameFlow : public test::GameFixture {};

TEST(SlideSpeed, IsFastFarFromTheOpenPageAndSettlesNearIt) {
    struct Case {
        float slide;
        float speed;
    };
    const std::vector<Case> cases = {
        {0.0f, 15.0f},        {610.0f, 15.0f}, {620.0f, 13.266666f},
        {719.0f, 2.6406667f}, {720.0f, 2.6f},  {750.0f, 2.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(slideSpeed(c.slide), c.speed) << c.slide;
    }
}

TEST_F(GameFlow, AFrameAdvancesByItsOwnLengthFromZeroUpToOneThirtiethOfASecond) {
    struct Case {
        double seconds;
        float ticks; // the step that the frame makes
    };
    // A counter that runs back makes a frame of no time, not one that moves backwards.
    const std::vector<Case> cases = {{0.5, 2.5f}, {1.0 / 30.0, 2.5f}, {0.01, 0.75f}, {-0.5, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        ASSERT_TRUE(start());
        Actor& monster = *world().actors[1];
        const Vec2 before = monster.position;
        ASSERT_TRUE(runFrame(c.seconds));
        // The monster walks one unit per second straight toward the player.
        EXPECT_FLOAT_EQ(monster.position.x, before.x);
        EXPECT_NEAR(monster.position.y - before.y, c.ticks / 75.0f, 5e-6f);

        // The frame that opens the PDA already makes its first fade step.
        tap({VkEscape}, c.seconds);
        EXPECT_EQ(game->mode, GameMode::PdaOpening);
        EXPECT_FLOAT_EQ(game->fadeLevel, 10.0f * c.ticks);
    }
}

TEST_F(GameFlow, F12EndsTheProgramFromEveryModeAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<bool()> reach;
    };
    const auto fading = [this] { return game->fadeLevel > 0.0f && game->fadeLevel < 255.0f; };
    const auto closing = [this] {
        return openPda() && tap({VkEscape}) && game->mode == GameMode::PdaClosing;
    };
    const std::vector<Case> cases = {
        {"playing", [] { return true; }},
        {"opening, fading",
         [&] { return tap({VkEscape}) && game->mode == GameMode::PdaOpening && fading(); }},
        {"opening, sliding",
         [&] {
             return tap({VkEscape}) && runUntil([&] { return game->slidePosition > 100.0f; }) &&
                    game->mode == GameMode::PdaOpening;
         }},
        {"shown", [&] { return openPda(); }},
        {"closing, sliding", [&] { return closing() && game->slidePosition > 0.0f; }},
        {"closing, fading",
         [&] {
             return closing() && runUntil([&] { return game->fadeLevel < 200.0f; }) &&
                    game->mode == GameMode::PdaClosing && fading();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start());
        ASSERT_TRUE(c.reach());
        const GameMode mode = game->mode;
        const float fade = game->fadeLevel;
        const float slide = game->slidePosition;
        const Vec2 monster = world().actors[1]->position;
        const auto palette = platform.display().palette();
        const std::vector<std::uint8_t> front(platform.display().frontPixels(),
                                              platform.display().frontPixels() + kScreenPixels);

        platform.setKey(VkF12, true);
        platform.setKey(VkW, true); // would move the player in a frame of play
        EXPECT_FALSE(runFrame(0.5));
        EXPECT_FALSE(runFrame());

        EXPECT_EQ(game->mode, mode);
        EXPECT_EQ(game->fadeLevel, fade);
        EXPECT_EQ(game->slidePosition, slide);
        EXPECT_EQ(game->position.x, kStartPosition.x);
        EXPECT_EQ(game->position.y, kStartPosition.y);
        EXPECT_EQ(game->velocity.y, 0.0f);
        EXPECT_EQ(world().actors[1]->position.y, monster.y);
        const auto& now = platform.display().palette();
        EXPECT_TRUE(std::equal(palette.begin(), palette.end(), now.begin(), [](const auto& a, const auto& b) {
            return a.red == b.red && a.green == b.green && a.blue == b.blue;
        }));
        EXPECT_TRUE(std::equal(front.begin(), front.end(), platform.display().frontPixels()));
        platform.releaseAllKeys();
    }
}

TEST_F(GameFlow, EscapeHeldClosesThePdaAsSoonAsItIsShownAndReopensItAfterClosing) {
    ASSERT_TRUE(start());
    ASSERT_EQ(world().radioPending, 1); // the mission's first message waits at the start
    platform.setKey(VkEscape, true);

    std::vector<GameMode> modes;      // one entry per run of frames in the same mode
    std::vector<std::int32_t> frames; // frames in each run
    std::vector<std::int32_t> tabs;   // the tab each opening starts on
    GameMode previous = game->mode;
    for (std::int32_t i = 0; i < 2000 && modes.size() < 5; ++i) {
        runFrame();
        if (modes.empty() || game->mode != previous) {
            if (game->mode == GameMode::PdaOpening) {
                tabs.push_back(game->pdaView.selectedTab);
            }
            modes.push_back(game->mode);
            frames.push_back(0);
            previous = game->mode;
        }
        ++frames.back();
    }

    const std::vector<GameMode> expected = {GameMode::PdaOpening, GameMode::PdaShown, GameMode::PdaClosing,
                                            GameMode::Playing, GameMode::PdaOpening};
    ASSERT_EQ(modes, expected);
    EXPECT_GT(frames[0], 20);
    EXPECT_EQ(frames[1], 1);
    EXPECT_GT(frames[2], 20);
    EXPECT_EQ(frames[3], 1);
    // The first opening shows the pending radio message; closing marks it read.
    EXPECT_EQ(tabs, (std::vector<std::int32_t>{2, 0}));
    EXPECT_EQ(world().radioPending, 0);
}

TEST_F(GameFlow, ThePdaFadesInSlidesInAndBackOutInTheOrderOfItsSteps) {
    ASSERT_TRUE(start());
    tap({VkEscape});
    std::vector<float> fades{game->fadeLevel};
    while (game->fadeLevel <= 255.0f) {
        EXPECT_EQ(game->slidePosition, 0.0f);
        runFrame();
        fades.push_back(game->fadeLevel);
    }
    // 10 per tick: 25.5 ticks from 0 to past 255, 21 frames of 1.25 ticks.
    EXPECT_EQ(fades.size(), 21u);
    EXPECT_GT(game->slidePosition, 0.0f);
    EXPECT_FLOAT_EQ(game->slidePosition, 15.0f * 1.25f); // the set-up leaves 0, then one step

    ASSERT_TRUE(runUntil([this] { return game->mode == GameMode::PdaShown; }));
    EXPECT_GE(game->slidePosition, 720.0f);

    tap({VkEscape});
    EXPECT_EQ(game->mode, GameMode::PdaClosing);
    EXPECT_EQ(game->fadeLevel, 255.0f);
    EXPECT_LT(game->slidePosition, 720.0f);
    ASSERT_TRUE(runUntil([this] { return game->slidePosition <= 0.0f; }));
    EXPECT_EQ(game->fadeLevel, 255.0f); // the fade back waits for the slide
    runFrame();
    EXPECT_FLOAT_EQ(game->fadeLevel, 255.0f - 12.5f);
    EXPECT_TRUE(closePda());
}

TEST_F(GameFlow, TheEntrySetUpCentresTheMapOnThePlayerAndBoundsTheSeenSquares) {
    ASSERT_TRUE(start());
    // Far outside the room, so that they bound whatever the view marks.
    world().cells[cellIndex(3, 7)].seen = 1;
    world().cells[cellIndex(120, 110)].seen = 1;
    game->keyRepeatTimer = 9.0f;
    ASSERT_TRUE(openPda());

    EXPECT_EQ(game->pdaView.mapScrollX, 50 - 16);
    EXPECT_EQ(game->pdaView.mapScrollY, 50 - 18);
    EXPECT_EQ(world().mapBounds.minX, 3);
    EXPECT_EQ(world().mapBounds.minY, 7);
    EXPECT_EQ(world().mapBounds.maxX, 120);
    EXPECT_EQ(world().mapBounds.maxY, 110);
    EXPECT_EQ(game->keyRepeatTimer, 0.0f);
    EXPECT_EQ(game->slideDirection, 0);
}

TEST_F(GameFlow, ThePdaOpensAtFramesOfAFiveThousandthOfASecond) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openPda(1.0 / 5000.0, 20000));
    EXPECT_GE(game->slidePosition, 720.0f);
    EXPECT_EQ(game->pdaView.mapScrollX, 34);
    EXPECT_EQ(game->pdaView.mapScrollY, 32);
    EXPECT_TRUE(closePda(1.0 / 5000.0));
}

TEST_F(GameFlow, TheOpenPageIsTypedFromTheFrameAfterItOpensAndFasterWithSpace) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openPda());
    ASSERT_EQ(game->pdaView.selectedTab, 2);
    // The frame that reached the open page still drew the slide.
    EXPECT_EQ(game->pdaView.typeProgress, 0.0f);
    runFrame();
    // The radio page types at a quarter of the step; a frame of 1/60 is 1.25 ticks.
    EXPECT_FLOAT_EQ(game->pdaView.typeProgress, 1.25f / 4.0f);
    tap({VkSpace});
    EXPECT_FLOAT_EQ(game->pdaView.typeProgress, 1.25f / 4.0f + 1.25f);
}

TEST_F(GameFlow, ThePdaLetsTheMouseGoAndClosingItLeavesThePlayerAtRestWithoutTheMotionMadeMeanwhile) {
    ASSERT_TRUE(start(test::emptyRoom()));
    platform.setKey(VkW, true);
    platform.addMouseMotion(8);
    runFrames(20);
    platform.setKey(VkW, false);
    ASSERT_LT(game->velocity.y, 0.0f);
    ASSERT_NE(game->angularVelocity, 0.0f);

    EXPECT_TRUE(platform.isMouseInUse());
    tap({VkEscape});
    // From the Escape press until play resumes the game lets the mouse go.
    EXPECT_FALSE(platform.isMouseInUse());
    const Vec2 position = game->position;
    const float angle = game->angle;
    ASSERT_TRUE(runUntil([this] { return game->mode == GameMode::PdaShown; }));
    platform.addMouseMotion(500);
    tap({VkEscape});
    ASSERT_TRUE(runUntil([this] { return game->mode == GameMode::Playing || platform.isMouseInUse(); }));
    EXPECT_EQ(game->mode, GameMode::Playing);
    EXPECT_TRUE(platform.isMouseInUse());

    EXPECT_EQ(game->velocity.x, 0.0f);
    EXPECT_EQ(game->velocity.y, 0.0f);
    EXPECT_EQ(game->angularVelocity, 0.0f);
    runFrames(30);
    EXPECT_EQ(game->angle, angle);
    EXPECT_EQ(game->position.x, position.x);
    EXPECT_EQ(game->position.y, position.y);
}

} // namespace
} // namespace failsafe
