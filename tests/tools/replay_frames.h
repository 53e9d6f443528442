#pragma once

#include "headless/headless_platform.h"
#include "replay/replay_script.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace failsafe::test {

// 64-bit FNV-1a: simple, exactly defined, and plenty to tell pictures apart.
class Hash {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value = (value ^ bytes[i]) * 0x100000001b3ull;
        }
    }
    template <typename T> void addValue(const T& item) { add(&item, sizeof item); }

    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }

private:
    std::uint64_t value = 0xcbf29ce484222325ull;
};

// The picture as the player sees it: the visible image and the palette in force.
inline std::string shownPictureHash(const HeadlessPlatform& host) {
    Hash hash;
    hash.add(host.display().frontPixels(), static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    hash.add(host.display().palette().data(), sizeof(PaletteEntry) * kPaletteSize);
    return hash.hex();
}

// Carries out the commands with every frames command split into single frames, and
// calls afterFrame after each frame.
inline void runFrameByFrame(ReplaySession& session, const std::vector<ReplayCommand>& commands,
                            const std::function<void()>& afterFrame) {
    const ReplayOptions options;
    std::FILE* discard = std::tmpfile();
    for (const ReplayCommand& command : commands) {
        if (command.op != ReplayOp::Frames) {
            session.execute(command, options, discard);
            continue;
        }
        ReplayCommand one = command;
        one.amount = 1;
        for (std::int32_t i = 0; i < command.amount && !session.ended(); ++i) {
            session.execute(one, options, discard);
            afterFrame();
        }
    }
    std::fclose(discard);
}

} // namespace failsafe::test
