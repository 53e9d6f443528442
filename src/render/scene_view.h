#pragma once

#include "display/display.h"
#include "platform/platform.h"
#include "render/stretch_edges.h"
#include "render/texture.h"
#include "world/vector_math.h"
#include "world/world.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace failsafe {

class DataFolder;
class RenderPool;

inline constexpr std::int32_t kHorizonRow = 120;
inline constexpr std::int32_t kCentreColumn = 160;
// A face or sprite at distance d along the view is kProjectionScale / d pixels tall.
inline constexpr float kProjectionScale = 320.0f;
// The view rays and the floor reach this far along the view direction.
inline constexpr std::int32_t kFarPlane = 20;
inline constexpr float kFarPlaneDistance = static_cast<float>(kFarPlane);
// One column's share of the far plane's width, 1 / 320.
inline constexpr float kColumnSpread = 0.003125f;
inline constexpr std::uint16_t kUnclaimedDepth = 0xFFFF;
// Depth values saturate here, so that far things keep their order behind every face
// and 0xFFFF keeps meaning "unclaimed".
inline constexpr std::uint16_t kFarthestDepth = 0xFFFE;
// A ray can return 20 door passages and its end record; the tables hold them all.
inline constexpr std::int32_t kMaxColumnHits = kMaxRayHits;

// The light falls off toward the horizon: a face whose top row, or a row of floor or
// ceiling, lies `rows` from the horizon row is drawn at shade level rows / 2, in
// rows of the picture at scale 1.
inline std::int32_t rowShadeLevel(std::int64_t rows, std::int32_t scale) {
    // Every slice and row asks: the usual scales divide by a constant, which is a
    // shift, where any other scale takes a division of 64 bits.
    std::int64_t level = 0;
    switch (scale) {
    case 1:
        level = rows / 2;
        break;
    case 2:
        level = rows / 4;
        break;
    case 4:
        level = rows / 8;
        break;
    default:
        level = rows / (2 * scale);
        break;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(level, 0, kMaxShadeLevel));
}

// A sprite of the given height centred on row y: a quarter of its height, raised by
// how far it sits below the horizon (the weapon, low on the screen, is at full light).
inline std::int32_t spriteShadeLevel(float height, std::int32_t y, std::int32_t horizonRow,
                                     std::int32_t scale) {
    const float level = height * 0.25f + static_cast<float>(y) - static_cast<float>(horizonRow);
    return std::clamp(truncToInt(level / static_cast<float>(scale)), 0, kMaxShadeLevel);
}

// The most columns after which the floor's column fractions repeat their steps
// for the floor to step through them; wider periods take a multiply a pixel.
inline constexpr std::int32_t kMaxFractionPeriod = 16;

// The columns of the widest picture and the rows of the tallest.
inline constexpr std::int32_t kMaxColumns = kMaxPictureWidth;
inline constexpr std::int32_t kMaxRows = kMaxPictureHeight;

// A distance along the view direction as a depth value: times 1024, truncated,
// saturated below 0xFFFF.
std::uint16_t toDepthValue(float distance);

// The lists a coverage insertion and a sprite's column work in: one set for each
// thread that draws sprites. Each set starts a cache line of its own: the first
// shared one with the view's coverage list pointers, which every thread reads at
// every insertion, and the first thread's writes made the other threads' rays twice
// as slow in a corridor.
struct alignas(64) CoverageScratch {
    std::array<std::uint16_t, kMaxRows> spans{};
    std::array<std::uint16_t, kMaxRows> depths{};
    std::array<std::uint16_t, kMaxRows> spriteSpans{};
    std::array<std::uint16_t, kMaxRows> spriteDepths{};
};

// What a thread needs to cast rays beside the others: its own probes and faces, on
// cache lines of their own.
struct alignas(64) RayBand {
    ProbeSet probes;
    std::array<RayHit, kMaxColumnHits> hits{};
};

// Where the drawing goes: column c of row r at origin + r * pitch + c. The view's own
// picture has its width for a pitch; a thread's picture holds the rows of its stretch
// of columns alone, back to back, and its origin lies that stretch's first column
// before them.
struct Canvas {
    std::uint8_t* origin = nullptr;
    std::ptrdiff_t pitch = 0;

    std::uint8_t* row(std::int32_t r) const { return origin + r * pitch; }
};

// One sprite as drawSprite takes it: centred on column x and row y.
struct SpriteDraw {
    std::int32_t x = 0;
    std::int32_t y = 0;
    float width = 0.0f;
    float height = 0.0f;
    std::int32_t depth = 0;
    const Texture* texture = nullptr;
};

struct RowEnds {
    FixVec left;
    FixVec right;
};

// The 3-D view: the rays cast for the picture's columns, the coverage lists that
// let the nearest thing claim each pixel, the walls, the sprites and the floor and
// ceiling, drawn into the picture it is made with and shaded by that picture's shade
// table. Large: create it on the heap.
class SceneView {
public:
    explicit SceneView(Display& target) : picture(target) {}
    ~SceneView();
    SceneView(const SceneView&) = delete;
    SceneView& operator=(const SceneView&) = delete;

    // Draws the view into the picture.
    void drawView(const Vec2& position, float angle, bool firing);
    void insertSpan(std::int32_t column, std::int32_t top, std::int32_t bottom, std::uint16_t depth);
    void drawWallColumn(Canvas canvas, std::int32_t column, std::int32_t top, std::int32_t bottom,
                        std::int32_t hideDepth, const Texture& texture, std::int32_t textureColumn,
                        std::int32_t closure);
    void drawSprite(std::uint8_t* dst, std::int32_t x, std::int32_t y, float width, float height,
                    std::int32_t depth, const Texture& texture);
    // The sprite's columns from firstColumn up to endColumn only, with the scratch
    // lists of the thread that draws them.
    void drawSpriteColumns(Canvas canvas, const SpriteDraw& sprite, std::int32_t firstColumn,
                           std::int32_t endColumn, CoverageScratch& lists);
    void insertSpanWith(std::int32_t column, std::int32_t top, std::int32_t bottom, std::uint16_t depth,
                        CoverageScratch& lists);
    void resetCoverage();
    void resetCoverageColumns(std::int32_t first, std::int32_t end);
    void castColumns(const Vec2& position, const Vec2& dir, const Vec2& side);
    // The rays of columns first to end - 1 on the thread of band `band`, noting the
    // squares they see in `seen`.
    void castColumnBand(const Vec2& position, const Vec2& dir, const Vec2& side, std::int32_t band,
                        std::int32_t first, std::int32_t end, SeenLog& seen);
    void drawActors(const Vec2& position, float angle, const Vec2& dir);
    // The monsters to draw this frame, nearest first.
    struct ActorSprites {
        std::array<SpriteDraw, kMaxActors> draws{};
        std::int32_t count = 0;
    };
    void drawColumnsAfterRays(Canvas canvas, std::int32_t first, std::int32_t end, const SpriteDraw& weapon,
                              const ActorSprites& sprites, CoverageScratch& lists);
    // A large picture on every thread: the columns are cut into one stretch for each
    // thread, and each stretch is cast and gets its sprites, walls, floor and ceiling
    // on one thread; the stretches' times move their edges for the next frame.
    void drawInColumnStretches(const SpriteDraw& weapon, const Vec2& position, float angle, const Vec2& dir,
                               const Vec2& side);
    // The monsters to draw, nearest first; returns how many.
    std::int32_t actorSprites(const Vec2& position, float angle, const Vec2& dir,
                              std::array<SpriteDraw, kMaxActors>& sprites);
    void drawWalls();
    void drawWallColumns(Canvas canvas, std::int32_t first, std::int32_t end);
    void drawFloorAndCeiling(const Vec2& position, const Vec2& dir, const Vec2& side);
    // The floor and ceiling rows' end points on the far plane, for every column.
    void findRowEnds(const Vec2& position, const Vec2& dir, const Vec2& side);
    void drawFloorColumns(Canvas canvas, std::int32_t first, std::int32_t end);
    // The view's own picture to draw in.
    Canvas pictureCanvas() { return Canvas{picture.frameBuffer.data(), viewWidth}; }

    // Loading (render/scene_view.cpp).
    bool loadTextures(const DataFolder& data);
    // The tables of the picture's present shape; called again after it changes.
    void buildProjectionTables();

    Display& picture;
    // The level the view shows; its rays mark the squares they pass as seen.
    World* world = nullptr;
    // Threads that share the walls and the floor and ceiling of a large picture;
    // none, or one band, draws on the calling thread alone.
    RenderPool* pool = nullptr;

    // The picture's shape as the tables were built for it: at render scale N every
    // length on the screen is N times that of scale 1, and a wider aspect adds
    // columns on both sides of the same centre.
    std::int32_t viewWidth = kScreenWidth;
    std::int32_t viewHeight = kScreenHeight;
    std::int32_t scale = 1;
    std::int32_t horizonRow = kHorizonRow;
    std::int32_t centreColumn = kCentreColumn;
    float projectionScale = kProjectionScale;

    // Column c's coverage list starts at c * viewHeight.
    std::vector<std::uint16_t> columnSpans = std::vector<std::uint16_t>(kScreenPixels, 0);
    std::vector<std::uint16_t> columnDepths = std::vector<std::uint16_t>(kScreenPixels, 0);
    // One set of scratch lists for each thread; the first for a frame drawn on one.
    std::array<CoverageScratch, kMaxRenderThreads> scratch{};
    std::array<RayBand, kMaxRenderThreads> rayBands{};
    // Each thread's own picture, whose stretch of columns it draws and then copies
    // into the picture: made by the thread itself at the first frame it draws, with
    // room for the widest stretch.
    std::array<std::vector<std::uint8_t>, kMaxRenderThreads> bandPictures;
    // What each stretch's rays saw, marked in the stretches' order once all are drawn;
    // room for every ray that marks.
    std::vector<SeenLog> stretchSeen;
    StretchEdges stretchEdges;
    std::array<RayHit, kMaxColumnHits> columnHits{};
    std::array<std::unique_ptr<Texture>, kTextureCount> textures{};
    std::array<std::int32_t, kMaxColumns> columnFractions{};
    // columnFractions[i + p] - columnFractions[i] is the same for every i when the
    // width divides p * 4096: the period p (0: none of at most kMaxFractionPeriod)
    // and the steps from column k to k + 1 within it.
    std::int32_t fractionPeriod = 0;
    std::array<std::int32_t, kMaxFractionPeriod> fractionSteps{};
    std::array<std::int32_t, kMaxColumns> columnOffsets{};
    std::array<std::int32_t, kMaxRows> rowFractions{};
    std::array<RowEnds, kMaxRows> rowEnds{};
    std::array<std::uint8_t, kMaxColumns> hitCounts{};
    std::array<std::array<std::uint16_t, kMaxColumnHits>, kMaxColumns> hitCovers{};
    std::array<std::array<std::int32_t, kMaxColumnHits>, kMaxColumns> hitHeights{};
    std::array<std::array<std::uint16_t, kMaxColumnHits>, kMaxColumns> hitDepths{};
    std::array<std::array<std::uint8_t, kMaxColumnHits>, kMaxColumns> hitTextures{};
    std::array<std::array<std::uint8_t, kMaxColumnHits>, kMaxColumns> hitColumns{};
};

} // namespace failsafe
