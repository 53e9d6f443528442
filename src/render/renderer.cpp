#include "render/renderer.h"

#include <algorithm>

namespace failsafe {

namespace {

constexpr std::uint8_t kNoticeColour = 224;

} // namespace

bool Renderer::init(Platform& screen, World* levelWorld, const DataFolder& data, const RenderShape& shape) {
    display.setShape(shape);
    if (!display.initDisplay(screen, data)) {
        return false;
    }
    // A failure past the display closes it again, so that nothing is left open.
    if (!view.loadTextures(data) || !pda.loadFont(data)) {
        display.releaseDisplay(screen);
        return false;
    }
    view.world = levelWorld;
    pda.world = levelWorld;
    view.buildProjectionTables();
    // A thread's wake-up can cost more than a 320 x 240 frame takes to draw: the pool
    // shares only larger pictures.
    const RenderShape& drawn = display.shape();
    if (shape.threads > 1 && (drawn.scale > 1 || drawn.baseWidth > kScreenWidth)) {
        pool = std::make_unique<RenderPool>(std::min(shape.threads, kMaxRenderThreads));
        view.pool = pool.get();
        display.pool = pool.get();
        screen.shareThreads(pool.get());
    }
    return true;
}

void Renderer::drawView(const Vec2& position, float angle, bool firing) {
    view.drawView(position, angle, firing);
    if (view.world->radioPending != 0) {
        pda.drawText(8, 8, "Incoming Radio Transmission, Press ESC", kNoticeColour);
    }
}

void Renderer::renderFrame(Platform& screen, const Vec2& position, float angle, bool firing) {
    drawView(position, angle, firing);
    display.present(screen);
    display.flip(screen);
}

} // namespace failsafe
