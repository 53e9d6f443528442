#include "render/renderer.h"
#include "shell/game.h"
#include "world/rules.h"
#include "world/world.h"

namespace failsafe {

namespace {

// Palette blend levels per tick, toward the PDA look and back.
constexpr float kFadeRate = 10.0f;
constexpr float kFadeFull = 255.0f;
constexpr float kTypingBoost = 4.0f;

} // namespace

float slideSpeed(float s) {
    const float distance = 750.0f - s;
    const float speed = distance * distance * 0.00066666666f + 2.0f;
    return speed > 15.0f ? 15.0f : speed;
}

float frameTimeOf(double elapsedSeconds) {
    const float dt = static_cast<float>(elapsedSeconds);
    if (dt > kMaxFrameTime) {
        return kMaxFrameTime;
    }
    // Only a counter that runs back gives less; a negative step would move everything
    // backwards, through the walls.
    return dt < 0.0f ? 0.0f : dt;
}

bool Game::frame() {
    renderer->rouseThreads();
    world->events.clear();
    const bool running = advanceFrame();
    soundCues.play(world->events, position, angle, *platform);
    return running;
}

bool Game::advanceFrame() {
    const float dt = frameTimeOf(clock.elapsed(*platform));
    const float t = dt * kTicksPerSecond;
    clock.mark(*platform);

    if (keyDown(VkF12)) {
        return false;
    }
    if (keyDown(VkEscape)) {
        handleEscape();
    }

    switch (mode) {
    case GameMode::Playing:
        return updatePlaying(t * kSecondsPerTick);
    case GameMode::PdaOpening:
        return updatePdaOpening(t);
    case GameMode::PdaShown:
        return updatePdaShown(t);
    case GameMode::PdaClosing:
        return updatePdaClosing(t);
    }
    return true;
}

void Game::handleEscape() {
    if (mode == GameMode::Playing) {
        // The player does not move in this frame: the view drawn is the one left
        // frozen behind the PDA.
        renderer->renderFrame(*platform, position, angle, firing);
        renderer->captureScene(*platform);
        platform->setMouseInUse(false);
        mode = GameMode::PdaOpening;
        fadeLevel = 0.0f;
        slidePosition = 0.0f;
        pdaView.selectedTab = world->radioPending != 0 ? RadioTab : MapTab;
        slideDirection = 0;
        pdaEntryPending = true;
        world->events.add(GameEvent::PdaSlideIn, position);
    } else if (mode == GameMode::PdaShown) {
        world->events.add(GameEvent::PdaSlideOut, position);
        mode = GameMode::PdaClosing;
        fadeLevel = kFadeFull;
        // Closing the PDA counts as having read the radio message.
        world->radioPending = 0;
    }
}

bool Game::updatePdaOpening(float t) {
    fadeLevel += kFadeRate * t;
    if (fadeLevel <= kFadeFull) {
        renderer->blendToPdaPalette(*platform, truncToInt(fadeLevel));
        return true;
    }
    if (pdaEntryPending) {
        enterPda();
    }
    if (slidePosition < kPageOpenSlide) {
        slidePosition += slideSpeed(slidePosition) * t;
    }
    showPda(truncToInt(slidePosition), t);
    if (slidePosition >= kPageOpenSlide) {
        mode = GameMode::PdaShown;
    }
    return true;
}

bool Game::updatePdaShown(float t) {
    updatePdaNavigation(t);
    if (slidePosition >= kPageOpenSlide) {
        const float typing = keyDown(VkSpace) ? kTypingBoost * t : t;
        const std::int32_t typedBefore = truncToInt(pdaView.typeProgress);
        showPda(kPdaPageOpenSlide, typing);
        if (truncToInt(pdaView.typeProgress) > typedBefore) {
            world->events.add(GameEvent::CharacterTyped, position);
        }
    } else {
        showPda(truncToInt(slidePosition), t);
    }
    return true;
}

bool Game::updatePdaClosing(float t) {
    if (slidePosition > 0.0f) {
        // The last step may leave the slide a little below 0; the screen then shows
        // only the backdrop.
        slidePosition -= slideSpeed(slidePosition) * t;
        showPda(truncToInt(slidePosition), t);
        return true;
    }
    fadeLevel -= kFadeRate * t;
    if (fadeLevel >= 0.0f) {
        renderer->blendToPdaPalette(*platform, truncToInt(fadeLevel));
        return true;
    }
    mode = GameMode::Playing;
    renderer->restorePalette(*platform);
    platform->setMouseInUse(true);
    // Throws away the mouse motion gathered while the PDA was up, so that it never
    // turns the view.
    input->poll(*platform);
    velocity = Vec2{0.0f, 0.0f};
    angularVelocity = 0.0f;
    return true;
}

// The typing advances with the PDA's own state before the page is drawn from it.
void Game::showPda(std::int32_t slide, float textAdvance) {
    advanceTyping(pdaView, *world, slide, textAdvance);
    renderer->drawPda(*platform, position, pdaView, slide);
}

// Runs once per opening, on the first frame past the fade. Keyed to a flag rather
// than to the slide still reading 0, because at very short frames the first slide
// step stays below 1 and the set-up would keep pulling the slide back to 0.
void Game::enterPda() {
    pdaEntryPending = false;
    renderer->enterPdaPalette(*platform);
    // Puts the player's square in the middle of the map page.
    pdaView.mapScrollX = truncToInt(position.x) - kMapCentreColumn;
    pdaView.mapScrollY = truncToInt(position.y) - kMapCentreRow;
    keyRepeatTimer = 0.0f;
    slidePosition = 0.0f;
    recomputeMapBounds();
}

void Game::recomputeMapBounds() {
    MapBounds& bounds = world->mapBounds;
    bounds = MapBounds{kGridSize, kGridSize, 0, 0};
    for (std::int32_t y = 0; y < kGridSize; ++y) {
        for (std::int32_t x = 0; x < kGridSize; ++x) {
            if (world->cellAt(x, y).seen == 0) {
                continue;
            }
            if (bounds.minX > x) {
                bounds.minX = x;
            }
            if (bounds.minY > y) {
                bounds.minY = y;
            }
            if (bounds.maxX < x) {
                bounds.maxX = x;
            }
            if (bounds.maxY < y) {
                bounds.maxY = y;
            }
        }
    }
}

} // namespace failsafe
