#pragma once

#include "headless/headless_platform.h"
#include "render/renderer.h"
#include "shell/game.h"
#include "support/fixtures.h"
#include "world/map_codes.h"
#include "world/world.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

namespace failsafe::test {

inline constexpr double kSixtieth = 1.0 / 60.0;

// The default test room (walls from 40 to 60 around the start square) without its
// monster, so that nothing walks into the player.
inline std::vector<std::uint8_t> emptyRoom() {
    std::vector<std::uint8_t> codes = defaultTestLevel();
    for (std::uint8_t& code : codes) {
        if (code == MonsterCode) {
            code = FloorCode;
        }
    }
    return codes;
}

// A whole Game on the headless platform, started from a data folder of its own.
class GameFixture : public testing::Test {
protected:
    // Starts the game on the given level (the default test room when empty).
    bool start(const std::vector<std::uint8_t>& level = {}) {
        writeDataFolder(dir.file("data"), level);
        game = std::make_unique<Game>();
        return game->init(platform, dir.data("data"));
    }

    bool runFrame(double seconds = kSixtieth) {
        platform.advanceSeconds(seconds);
        return game->frame();
    }

    // Runs frames until the condition holds after one; false if it never does within
    // the limit.
    bool runUntil(const std::function<bool()>& condition, double seconds = kSixtieth,
                  std::int32_t maxFrames = 10000) {
        for (std::int32_t i = 0; i < maxFrames; ++i) {
            runFrame(seconds);
            if (condition()) {
                return true;
            }
        }
        return false;
    }

    void runFrames(std::int32_t count, double seconds = kSixtieth) {
        for (std::int32_t i = 0; i < count; ++i) {
            runFrame(seconds);
        }
    }

    // One frame with the keys held, released again afterwards.
    bool tap(std::initializer_list<std::int32_t> keys, double seconds = kSixtieth) {
        for (const std::int32_t key : keys) {
            platform.setKey(key, true);
        }
        const bool more = runFrame(seconds);
        for (const std::int32_t key : keys) {
            platform.setKey(key, false);
        }
        return more;
    }

    // From play to the PDA fully shown, with a tap of Escape.
    bool openPda(double seconds = kSixtieth, std::int32_t maxFrames = 10000) {
        tap({VkEscape}, seconds);
        return runUntil([this] { return game->mode == GameMode::PdaShown; }, seconds, maxFrames);
    }

    // From the PDA shown back to play, with a tap of Escape.
    bool closePda(double seconds = kSixtieth) {
        tap({VkEscape}, seconds);
        return runUntil([this] { return game->mode == GameMode::Playing; }, seconds);
    }

    World& world() { return *game->world; }

    TempDir dir;
    HeadlessPlatform platform;
    std::unique_ptr<Game> game;
};

} // namespace failsafe::test
