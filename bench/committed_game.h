#pragma once

#include "headless/headless_platform.h"
#include "shell/game.h"
#include "world/vector_math.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>

namespace failsafe::bench {

// The floor every frame is read against (bench/floor_bench.cpp): one shaded texel of
// the floor texture written per pixel of a picture width by height, in row order.
void drawFloorPicture(std::uint8_t* picture, const std::uint8_t* texels, const std::uint8_t* shades,
                      std::int32_t width, std::int32_t height, std::int32_t scale);

// Where the eye stands on the committed level and which way it looks.
struct Placement {
    Vec2 position;
    float angle = 0.0f;
};

inline constexpr float kWest = 3.1415927f;

// The first view of the game: the atrium, toward its north door.
inline constexpr Placement kStartView{{50.5f, 50.5f}, kNorth};
// The long corridor east of the server room, open for more than the rays' reach.
inline constexpr Placement kCorridorView{{105.5f, 58.5f}, kNorth};
// 0.31 in front of the atrium's west wall (its face is x = 38): one face fills the screen.
inline constexpr Placement kWallView{{38.31f, 50.5f}, kWest};
// The containment hall where the most creatures start, looking across it.
inline constexpr Placement kMonsterRoomView{{62.5f, 21.5f}, 2.88f};

// The game as the runner starts it, on the committed data folder with a headless
// display; the radio notice is cleared so that a frame is the view alone.
class CommittedGame {
public:
    // False, with the benchmark marked as failed, when the data cannot be read.
    bool start(benchmark::State& state, const RenderShape& shape = {});

    World& world() { return *game->world; }
    Renderer& renderer() { return *game->renderer; }

    // Moves monster k (1 up to count) to `ahead` squares along the view and `aside`
    // squares toward the right edge of the picture.
    void placeMonster(std::int32_t k, const Placement& eye, float ahead, float aside);
    // Moves every monster behind the eye, where none is drawn.
    void hideMonsters(const Placement& eye);
    // Puts three monsters 3.5, 5.5 and 8 squares ahead of the eye.
    void stageThreeMonsters(const Placement& eye);

    HeadlessPlatform platform;
    std::unique_ptr<Game> game;
};

} // namespace failsafe::bench
