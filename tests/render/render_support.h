#pragma once

#include "render/renderer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace failsafe::test {

using Coverage = std::vector<std::pair<int, int>>; // (boundary, depth) entries, last at 240

// The colour every texture of makeRenderer is filled with, never 0.
inline std::uint8_t solidColour(std::int32_t textureId) {
    return static_cast<std::uint8_t>(100 + textureId);
}

inline std::unique_ptr<Texture> makeTexture(const std::function<std::uint8_t(int u, int v)>& texelAt,
                                            std::int32_t size = 64) {
    auto texture = std::make_unique<Texture>();
    texture->width = size;
    texture->height = size;
    texture->pixels = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size) * size);
    texture->runs = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size) * size);
    for (int v = 0; v < size; ++v) {
        for (int u = 0; u < size; ++u) {
            texture->pixels[v * size + u] = texelAt(u, v);
        }
    }
    texture->buildRuns();
    texture->buildColumns();
    return texture;
}

// A shade table that keeps every colour whatever the level, so a pixel shows its texel.
inline void keepColours(Renderer& renderer) {
    for (int c = 0; c < 256; ++c) {
        for (int l = 0; l < 64; ++l) {
            renderer.display.shadeTable.set(c, l, static_cast<std::uint8_t>(c));
        }
    }
}

// A shade table that paints every texel with its level, so a pixel shows its shade.
inline void paintLevels(Renderer& renderer) {
    for (int c = 0; c < 256; ++c) {
        for (int l = 0; l < 64; ++l) {
            renderer.display.shadeTable.set(c, l, static_cast<std::uint8_t>(l));
        }
    }
}

// A Renderer without a display: colour-keeping shades, every texture one solid
// colour, the projection tables built, the coverage reset and the picture filled with
// a colour no texture uses.
inline constexpr std::uint8_t kUntouched = 199;

inline std::unique_ptr<Renderer> makeRenderer(World* world) {
    auto renderer = std::make_unique<Renderer>();
    keepColours(*renderer);
    for (std::int32_t id = 0; id < kTextureCount; ++id) {
        const std::uint8_t colour = solidColour(id);
        renderer->view.textures[id] = makeTexture([colour](int, int) { return colour; });
    }
    renderer->view.world = world;
    renderer->pda.world = world;
    renderer->view.buildProjectionTables();
    renderer->view.resetCoverage();
    std::fill(renderer->display.frameBuffer.begin(), renderer->display.frameBuffer.end(), kUntouched);
    return renderer;
}

inline Coverage coverageOf(const Renderer& renderer, std::int32_t column) {
    Coverage list;
    for (std::int32_t k = 0; k < kScreenHeight; ++k) {
        const int boundary = renderer.view.columnSpans[column * kScreenHeight + k];
        list.emplace_back(boundary, renderer.view.columnDepths[column * kScreenHeight + k]);
        if (boundary >= kScreenHeight) {
            break;
        }
    }
    return list;
}

// The first count entries as stored, including any written after the list's end.
inline Coverage storedEntries(const Renderer& renderer, std::int32_t column, std::size_t count) {
    Coverage entries;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = static_cast<std::size_t>(column) * kScreenHeight + k;
        entries.emplace_back(renderer.view.columnSpans[at], renderer.view.columnDepths[at]);
    }
    return entries;
}

// The depth that claims each row of a column, 0xFFFF where nothing does.
inline std::vector<int> rowDepths(const Renderer& renderer, std::int32_t column) {
    std::vector<int> depths(kScreenHeight, -1);
    int previous = 0;
    for (const auto& [boundary, depth] : coverageOf(renderer, column)) {
        for (int row = previous; row < boundary && row < kScreenHeight; ++row) {
            depths[row] = depth;
        }
        previous = boundary;
    }
    return depths;
}

inline std::uint8_t pixel(const Renderer& renderer, int x, int y) {
    return renderer.display.frameBuffer[y * kScreenWidth + x];
}

} // namespace failsafe::test
