#include "shell/game.h"
#include "world/world.h"

#include <array>

namespace failsafe {

namespace {

// Where the tab column rests with no page open.
constexpr float kTabColumnSlide = 296.0f;
// Just short of fully open, so that the page starts closing on the next frame.
constexpr float kPageClosingSlide = 719.0f;
constexpr std::int32_t kLastTab = SystemTab;
// Ticks before a held key acts again.
constexpr float kTabRepeatDelay = 15.0f;
constexpr float kScrollRepeatDelay = 2.0f;

// The keys that scroll the map page, each an arrow and a walking key, and the step
// they take in squares.
struct ScrollKey {
    std::int32_t arrow;
    std::int32_t letter;
    std::int32_t dx;
    std::int32_t dy;
};

constexpr std::array<ScrollKey, 4> kScrollKeys{{
    {VkRight, VkD, 1, 0},
    {VkLeft, VkA, -1, 0},
    {VkDown, VkS, 0, 1},
    {VkUp, VkW, 0, -1},
}};

} // namespace

void Game::updatePdaNavigation(float t) {
    if (slidePosition >= kPageOpenSlide) {
        navigateOpenPage(t);
    } else {
        navigateTabColumn(t);
    }
}

void Game::navigateOpenPage(float t) {
    slideDirection = 0;
    if (keyDown(VkReturn)) {
        slidePosition = kPageClosingSlide;
        slideDirection = -1;
        world->events.add(GameEvent::PdaSlideOut, position);
        return;
    }
    if (pdaView.selectedTab != MapTab) {
        return;
    }

    if (keyRepeatTimer > 0.0f) {
        keyRepeatTimer -= t;
    } else {
        // Opposite keys each take their step, so they cancel; the timer is set anyway.
        for (const ScrollKey& scroll : kScrollKeys) {
            if (keyDown(scroll.arrow) || keyDown(scroll.letter)) {
                pdaView.mapScrollX += scroll.dx;
                pdaView.mapScrollY += scroll.dy;
                keyRepeatTimer = kScrollRepeatDelay;
            }
        }
    }

    // Every frame, so that a scroll set at opening near the edge of the explored area
    // is pulled in as soon as the map shows, with no key down.
    const MapBounds& bounds = world->mapBounds;
    if (pdaView.mapScrollX < bounds.minX - kMapCentreColumn) {
        pdaView.mapScrollX = bounds.minX - kMapCentreColumn;
    }
    if (pdaView.mapScrollY < bounds.minY - kMapCentreRow) {
        pdaView.mapScrollY = bounds.minY - kMapCentreRow;
    }
    if (pdaView.mapScrollX > bounds.maxX - kMapCentreColumn) {
        pdaView.mapScrollX = bounds.maxX - kMapCentreColumn;
    }
    if (pdaView.mapScrollY > bounds.maxY - kMapCentreRow) {
        pdaView.mapScrollY = bounds.maxY - kMapCentreRow;
    }
}

void Game::navigateTabColumn(float t) {
    slidePosition += slideSpeed(slidePosition) * static_cast<float>(slideDirection) * t;
    if (slidePosition <= kTabColumnSlide) {
        slidePosition = kTabColumnSlide;
        slideDirection = 0;
    }
    // While the page slides no key is read and the timer stands still.
    if (slideDirection != 0) {
        return;
    }
    if (keyDown(VkReturn)) {
        slideDirection = 1;
        world->events.add(GameEvent::PdaSlideIn, position);
        return;
    }
    if (keyRepeatTimer > 0.0f) {
        keyRepeatTimer -= t;
        return;
    }
    // Down acts before Up, each limit at once: held together they end one tab up
    // from the last tab and leave the first where it is.
    if (keyDown(VkDown) || keyDown(VkS)) {
        pdaView.selectedTab = pdaView.selectedTab + 1 > kLastTab ? kLastTab : pdaView.selectedTab + 1;
        keyRepeatTimer = kTabRepeatDelay;
    }
    if (keyDown(VkUp) || keyDown(VkW)) {
        pdaView.selectedTab = pdaView.selectedTab - 1 < MapTab ? MapTab : pdaView.selectedTab - 1;
        keyRepeatTimer = kTabRepeatDelay;
    }
}

} // namespace failsafe
