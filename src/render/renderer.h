#pragma once

#include "display/display.h"
#include "pda/pda_screen.h"
#include "platform/platform.h"
#include "platform/render_pool.h"
#include "render/scene_view.h"
#include "world/vector_math.h"

#include <cstdint>
#include <memory>

namespace failsafe {

class DataFolder;
class World;

// What the game draws with, in three parts over one picture: the picture itself with
// its palettes and effects (display/display.h), the 3-D view (render/scene_view.h)
// and the PDA (pda/pda_screen.h). The operations the game calls are here; each takes
// the platform the game hands down, for the parts keep none. Large: create it on
// the heap.
class Renderer {
public:
    Renderer() : view(display), pda(display) {}
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Display, palette, shade table, textures, font and projection tables. False,
    // with one line on stderr naming the cause and the display closed again, on the
    // first step that fails.
    bool init(Platform& screen, World* levelWorld, const DataFolder& data, const RenderShape& shape = {});
    void release(Platform& screen) {
        screen.shareThreads(nullptr);
        display.pool = nullptr;
        display.releaseDisplay(screen);
    }

    // At the start of a frame: the threads that share the drawing, if any, wake while
    // the frame's other work is done.
    void rouseThreads() {
        if (pool) {
            pool->rouse();
        }
    }
    // Draws the 3-D view with the radio notice into the picture.
    void drawView(const Vec2& position, float angle, bool firing);
    // The same, then shown.
    void renderFrame(Platform& screen, const Vec2& position, float angle, bool firing);
    void drawPda(Platform& screen, const Vec2& playerPosition, const PdaView& pdaView, std::int32_t slide) {
        pda.drawPda(screen, playerPosition, pdaView, slide);
    }
    void captureScene(Platform& screen) { display.captureScene(screen); }
    void blendToPdaPalette(Platform& screen, std::int32_t level) { display.blendToPdaPalette(screen, level); }
    void enterPdaPalette(Platform& screen) { display.enterPdaPalette(screen); }
    void restorePalette(Platform& screen) { display.restorePalette(screen); }
    void setBrightness(Platform& screen, float factor) { display.setBrightness(screen, factor); }

    Display display;
    SceneView view;
    PdaScreen pda;
    // Made at init for a shape with more than one thread.
    std::unique_ptr<RenderPool> pool;
};

} // namespace failsafe
