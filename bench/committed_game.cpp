/*
 * Starts a whole game for a benchmark and sets its monsters out relative to an eye. start must
 * succeed before the other methods are used, as they reach the world through the game it creates.
 * Staging and hiding both go through placeMonster, which changes positions only.
 */
#include "committed_game.h"

#include "platform/data_folder.h"
#include "render/renderer.h"
#include "world/world.h"

#include <cmath>

namespace failsafe::bench {

bool CommittedGame::start(benchmark::State& state, const RenderShape& shape) {
    game = std::make_unique<Game>();
    if (!game->init(platform, DataFolder(FAILSAFE_SOURCE_DIR "/data"), shape)) {
        state.SkipWithError("cannot start the game on the committed data folder");
        return false;
    }
    game->world->radioPending = 0;
    return true;
}

void CommittedGame::placeMonster(std::int32_t k, const Placement& eye, float ahead, float aside) {
    const float dirX = std::cos(eye.angle);
    const float dirY = -std::sin(eye.angle);
    // The picture's right edge lies toward (cos(a - pi/2), -sin(a - pi/2)) = (-dirY, dirX).
    Actor& actor = *world().actors[k];
    // At angle 0 the view is (1, 0), so ahead 3 and aside 1 give x + 3 and y + 1.
    actor.position =
        Vec2{eye.position.x + ahead * dirX - aside * dirY, eye.position.y + ahead * dirY + aside * dirX};
}

void CommittedGame::hideMonsters(const Placement& eye) {
    for (std::int32_t k = 1; k < world().actorCount; ++k) {
        // Depths are staggered: monster 1 stands 1.1 squares behind, monster 2 1.2.
        placeMonster(k, eye, -1.0f - 0.1f * static_cast<float>(k), 0.0f);
    }
}

void CommittedGame::stageThreeMonsters(const Placement& eye) {
    placeMonster(1, eye, 3.5f, -0.6f);
    placeMonster(2, eye, 5.5f, 0.8f);
    placeMonster(3, eye, 8.0f, 0.1f);
}

} // namespace failsafe::bench
