#include "render/scene_view.h"

#include "platform/data_folder.h"

#include <cmath>
#include <numeric>

namespace failsafe {

std::uint16_t toDepthValue(float distance) {
    const float scaled = distance * 1024.0f;
    if (!(scaled < static_cast<float>(kFarthestDepth))) {
        return std::isnan(scaled) ? 0 : kFarthestDepth;
    }
    if (scaled <= 0.0f) {
        return 0;
    }
    return static_cast<std::uint16_t>(truncToInt(scaled));
}

SceneView::~SceneView() = default;

bool SceneView::loadTextures(const DataFolder& data) {
    for (std::int32_t id = 0; id < kTextureCount; ++id) {
        textures[id] = std::make_unique<Texture>();
        const TextureFile& file = kTextureFiles[id];
        if (!textures[id]->load(data, texturePath(file).c_str(), file.size, file.size)) {
            return false;
        }
    }
    return true;
}

void SceneView::buildProjectionTables() {
    viewWidth = picture.width();
    viewHeight = picture.height();
    scale = picture.shape().scale;
    horizonRow = viewHeight / 2;
    centreColumn = viewWidth / 2;
    projectionScale = kProjectionScale * static_cast<float>(scale);
    columnSpans.assign(static_cast<std::size_t>(viewWidth) * viewHeight, 0);
    columnDepths.assign(static_cast<std::size_t>(viewWidth) * viewHeight, 0);
    // The rays that mark: the 320 of scale 1, however the stretches cut them.
    stretchSeen.assign(kMaxRenderThreads, SeenLog(kScreenWidth));
    for (std::int32_t i = 0; i < viewWidth; ++i) {
        // A column's 20.12 offset across the far plane: 1/16 of a unit per column
        // at scale 1.
        columnOffsets[i] = (i - centreColumn) * 256 / scale;
        columnFractions[i] = i * 4096 / viewWidth; // at 320 columns the integer part of i * 12.8
    }
    const std::int32_t period = viewWidth / std::gcd(viewWidth, 4096);
    fractionPeriod = period <= kMaxFractionPeriod ? period : 0;
    for (std::int32_t k = 0; k < fractionPeriod; ++k) {
        fractionSteps[k] = (k + 1) * 4096 / viewWidth - k * 4096 / viewWidth;
    }
    for (std::int32_t r = 0; r < viewHeight; ++r) {
        const std::int32_t k = r < horizonRow ? horizonRow - r : r - horizonRow;
        // 4096 * (x - 0.5) / x with x = k / (16 * scale), which integer division
        // gives exactly.
        rowFractions[r] = k == 0 ? 0 : 4096 * (k - 8 * scale) / k;
    }
}

} // namespace failsafe
