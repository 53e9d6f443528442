/*
 * Checks how keys move the PDA's page, select its tabs and scroll its map, mainly by calling
 * updatePdaNavigation with a chosen step instead of running whole frames. The fixture starts a
 * real game, switches it straight to the shown PDA and fixes the map bounds. A table then sets a
 * full state, holds some keys for one step and compares the result. The remaining tests follow the
 * same state over many steps or through real frames.
 */
#include "shell/game_fixture.h"

#include <string>
#include <vector>

namespace failsafe {
namespace {

struct NavigationState {
    // 296 is the tab column and 720 the open page; values between are a page in motion, and an
    // opening page may stop a little past 720.
    float slide;
    // 1 while opening, -1 while closing, 0 at rest.
    std::int32_t direction;
    // Ticks left before a held scroll or tab key acts again. A scroll key sets it to 2 and a tab
    // key to 15, even when the limit keeps the value from moving.
    float timer;
    std::int32_t tab;
    std::int32_t scrollX;
    std::int32_t scrollY;
};

struct NavigationCase {
    const char* name;
    NavigationState before;
    std::vector<std::int32_t> keys;
    float t;
    NavigationState after;
};

class PdaNavigation : public test::GameFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(start());
        // Skips the fade and the slide along with their set-up, so mapBounds has to be filled in
        // by hand.
        game->mode = GameMode::PdaShown;
        // The scroll may then run from (24, 22) to (44, 42).
        world().mapBounds = MapBounds{40, 40, 60, 60};
    }

    void put(const NavigationState& s) {
        // The whole compared state is overwritten, so cases sharing one game do not depend on
        // their order.
        game->slidePosition = s.slide;
        game->slideDirection = s.direction;
        game->keyRepeatTimer = s.timer;
        game->pdaView = PdaView{s.tab, s.scrollX, s.scrollY};
    }

    void expectState(const NavigationState& s) {
        // Slides and timers come from float arithmetic and need a tolerance: closing from 719
        // moves by 2.6406667 to 716.35933.
        EXPECT_FLOAT_EQ(game->slidePosition, s.slide);
        EXPECT_EQ(game->slideDirection, s.direction);
        EXPECT_FLOAT_EQ(game->keyRepeatTimer, s.timer);
        EXPECT_EQ(game->pdaView.selectedTab, s.tab);
        EXPECT_EQ(game->pdaView.mapScrollX, s.scrollX);
        EXPECT_EQ(game->pdaView.mapScrollY, s.scrollY);
    }
};

TEST_F(PdaNavigation, KeysActOnTheSlideTheTabAndTheMapAsThePdaStandsInThatFrame) {
    // Down is applied before up, each with its own limit: on tab 4 down stays at 4 and up gives 3.
    // A closing page is limited as well: 300 - 15 would be 285, so it stops at 296 and takes a tab
    // key in the same step.
    const std::vector<NavigationCase> cases = {
        // The open page.
        {"Enter closes the open page before any scroll",
         {720, 0, 0, 0, 34, 32},
         {VkReturn, VkRight},
         1,
         {719, -1, 0, 0, 34, 32}},
        {"an opening page that has arrived stops",
         {731.5f, 1, 0, 1, 34, 32},
         {},
         1,
         {731.5f, 0, 0, 1, 34, 32}},
        {"right arrow scrolls one square", {720, 0, 0, 0, 34, 32}, {VkRight}, 1, {720, 0, 2, 0, 35, 32}},
        {"D with the right arrow is one step",
         {720, 0, 0, 0, 34, 32},
         {VkRight, VkD},
         1,
         {720, 0, 2, 0, 35, 32}},
        {"W and the left arrow", {720, 0, 0, 0, 34, 32}, {VkW, VkLeft}, 1, {720, 0, 2, 0, 33, 31}},
        {"S scrolls down", {720, 0, 0, 0, 34, 32}, {VkS}, 1, {720, 0, 2, 0, 34, 33}},
        {"opposite scroll keys cancel and still set the timer",
         {720, 0, 0, 0, 34, 32},
         {VkRight, VkA, VkDown, VkUp},
         1,
         {720, 0, 2, 0, 34, 32}},
        {"a scroll waits for the timer", {720, 0, 1.5f, 0, 34, 32}, {VkRight}, 1, {720, 0, 0.5f, 0, 34, 32}},
        {"a tab change's timer runs out on the map",
         {720, 0, 15, 0, 34, 32},
         {VkRight},
         2.5f,
         {720, 0, 12.5f, 0, 34, 32}},
        {"no scroll on another page", {720, 0, 0, 1, 34, 32}, {VkRight, VkS}, 1, {720, 0, 0, 1, 34, 32}},
        {"no timer on another page", {720, 0, 6, 3, 34, 32}, {}, 1, {720, 0, 6, 3, 34, 32}},
        {"a scroll outside the bounds is pulled in", {720, 0, 0, 0, 0, 100}, {}, 1, {720, 0, 0, 0, 24, 42}},
        {"from the other side", {720, 0, 0, 0, 90, -5}, {}, 1, {720, 0, 0, 0, 44, 22}},
        {"pulled in while the timer runs", {720, 0, 5, 0, 90, -5}, {}, 1, {720, 0, 4, 0, 44, 22}},
        {"a scroll stops at the bounds",
         {720, 0, 0, 0, 44, 42},
         {VkRight, VkDown},
         1,
         {720, 0, 2, 0, 44, 42}},
        // The tab column.
        {"Enter opens the selected page",
         {296, 0, 0, 1, 34, 32},
         {VkReturn, VkDown},
         1,
         {296, 1, 0, 1, 34, 32}},
        {"down arrow selects the next tab", {296, 0, 0, 1, 34, 32}, {VkDown}, 1, {296, 0, 15, 2, 34, 32}},
        {"W selects the previous tab", {296, 0, 0, 1, 34, 32}, {VkW}, 1, {296, 0, 15, 0, 34, 32}},
        {"S on the last tab", {296, 0, 0, 4, 34, 32}, {VkS}, 1, {296, 0, 15, 4, 34, 32}},
        {"up arrow on the first tab", {296, 0, 0, 0, 34, 32}, {VkUp}, 1, {296, 0, 15, 0, 34, 32}},
        {"down and up on the last tab", {296, 0, 0, 4, 34, 32}, {VkDown, VkUp}, 1, {296, 0, 15, 3, 34, 32}},
        {"S and W on the first tab", {296, 0, 0, 0, 34, 32}, {VkS, VkW}, 1, {296, 0, 15, 0, 34, 32}},
        {"a tab key waits for the timer", {296, 0, 5, 2, 34, 32}, {VkDown}, 2, {296, 0, 3, 2, 34, 32}},
        {"arrows left and right leave the tab",
         {296, 0, 0, 2, 34, 32},
         {VkLeft, VkRight, VkA, VkD},
         1,
         {296, 0, 0, 2, 34, 32}},
        {"the map scroll is not clamped in the tab column",
         {296, 0, 0, 0, 0, 100},
         {},
         1,
         {296, 0, 0, 0, 0, 100}},
        // The page in motion.
        {"an opening page reads no key and keeps the timer",
         {500, 1, 5, 1, 34, 32},
         {VkDown, VkReturn},
         1,
         {515, 1, 5, 1, 34, 32}},
        {"a page closes at the slide speed", {719, -1, 0, 0, 34, 32}, {}, 1, {716.35933f, -1, 0, 0, 34, 32}},
        {"a closing page stops at the tab column and reads keys at once",
         {300, -1, 0, 1, 34, 32},
         {VkDown},
         1,
         {296, 0, 15, 2, 34, 32}},
    };
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.before);
        for (const std::int32_t key : c.keys) {
            platform.setKey(key, true);
        }
        game->updatePdaNavigation(c.t);
        platform.releaseAllKeys();
        expectState(c.after);
    }
}

TEST_F(PdaNavigation, EnterHeldClosesAndReopensThePageOverAndOver) {
    put({720, 0, 0, 2, 34, 32});
    platform.setKey(VkReturn, true);
    std::int32_t restsInTabColumn = 0;
    std::int32_t opensFully = 0;
    float previous = game->slidePosition;
    for (std::int32_t frame = 0; frame < 3000; ++frame) {
        game->updatePdaNavigation(1.25f);
        const float slide = game->slidePosition;
        EXPECT_GE(slide, 296.0f);
        // Exact comparison works because a closing page is set to 296 itself when it would pass
        // it. Testing the previous value too counts each arrival once.
        if (slide == 296.0f && previous != 296.0f) {
            ++restsInTabColumn;
        }
        if (slide >= 720.0f && previous < 720.0f) {
            ++opensFully;
        }
        previous = slide;
    }
    EXPECT_GE(restsInTabColumn, 3);
    EXPECT_GE(opensFully, 3);
    EXPECT_EQ(game->pdaView.selectedTab, 2);
}

TEST_F(PdaNavigation, AHeldTabKeyActsAtOnceThenEachTimeTheTimerHasRunOut) {
    put({296, 0, 0, 0, 34, 32});
    platform.setKey(VkS, true);
    std::vector<std::int32_t> changes;
    std::int32_t tab = game->pdaView.selectedTab;
    // Frames of 2.5 ticks: the timer of 15 runs out in six frames and the seventh acts.
    for (std::int32_t frame = 0; frame < 30; ++frame) {
        game->updatePdaNavigation(2.5f);
        if (game->pdaView.selectedTab != tab) {
            changes.push_back(frame);
            tab = game->pdaView.selectedTab;
        }
    }
    // Frame 0 acts and sets 15; frames 1 to 6 take off 2.5 each and frame 7 acts. Frame 28 acts
    // again, but the tab is already at its last value, 4, so no change is recorded.
    EXPECT_EQ(changes, (std::vector<std::int32_t>{0, 7, 14, 21}));
    EXPECT_EQ(game->pdaView.selectedTab, 4);
}

TEST_F(PdaNavigation, ThroughTheFramesAScrollOutsideTheSeenAreaIsPulledInOnTheFirstOpenFrame) {
    // SetUp left the mode at PdaShown, where Escape would close the PDA instead of opening it.
    game->mode = GameMode::Playing;
    world().radioPending = 0; // the PDA opens on the map
    tap({VkEscape});
    // Seen squares only from (45, 44) to (52, 47): the scroll may run from (29, 26) to
    // (36, 29), while the player's square puts it at (34, 32) at the opening.
    for (Cell& cell : world().cells) {
        // Cleared after the frame of the tap, so that squares seen during play do not widen the
        // bounds taken later in the opening.
        cell.seen = 0;
    }
    for (std::int32_t y = 44; y <= 47; ++y) {
        for (std::int32_t x = 45; x <= 52; ++x) {
            world().cells[cellIndex(x, y)].seen = 1;
        }
    }
    ASSERT_TRUE(runUntil([this] { return game->mode == GameMode::PdaShown; }));
    ASSERT_EQ(game->pdaView.selectedTab, 0);
    EXPECT_EQ(game->pdaView.mapScrollX, 34);
    EXPECT_EQ(game->pdaView.mapScrollY, 32);
    // The frame that reached PdaShown left the scroll alone. This one limits it: 34 lies within 29
    // to 36 and stays, while 32 is past 29 and comes down.
    runFrame();
    EXPECT_EQ(game->pdaView.mapScrollX, 34);
    EXPECT_EQ(game->pdaView.mapScrollY, 29);
}

} // namespace
} // namespace failsafe
