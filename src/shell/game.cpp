/*
 * Builds the game's parts on one platform, drives them turn by turn and tears them down. A failed
 * init leaves the parts made so far for the destructor, and stepGame needs an init that succeeded.
 */
#include "shell/game.h"

#include "platform/data_folder.h"
#include "render/renderer.h"
#include "world/world.h"

namespace failsafe {

Game::Game() = default;

// The renderer goes first: it releases the display and shows the cursor, and it
// points into the world.
Game::~Game() {
    // Null if init never ran or the level failed to load; a renderer whose own init failed is
    // still released here, with platform already set.
    if (renderer != nullptr) {
        renderer->release(*platform);
    }
    renderer.reset();
    world.reset();
    input.reset();
}

bool Game::init(Platform& host, const DataFolder& data, const RenderShape& shape) {
    platform = &host;

    world = std::make_unique<World>();
    if (!world->loadLevel(data)) {
        return false;
    }

    renderer = std::make_unique<Renderer>();
    if (!renderer->init(host, world.get(), data, shape)) {
        return false;
    }

    input = std::make_unique<InputDevices>();
    if (!input->init(host)) {
        return false;
    }

    position = kStartPosition;
    velocity = Vec2{0.0f, 0.0f};
    angle = kStartAngle;
    angularVelocity = 0.0f;
    fireCooldown = 0.0f;
    firing = false;
    health = kFullHealth;
    brightness = 1.0f;

    // Counting starts after the loading, which thus stays out of the first frame's step.
    if (!clock.start(host)) {
        return false;
    }
    mode = GameMode::Playing;
    return true;
}

bool stepGame(Game& game) {
    game.host().drainEvents();
    return game.frame();
}

void runMainLoop(Game& game) {
    while (stepGame(game)) {
    }
}

} // namespace failsafe
