#include "pda/pda_screen.h"

#include "world/world.h"

#include <algorithm>
#include <cstring>

namespace failsafe {

namespace {

constexpr std::int32_t kTabWidth = 86;
constexpr std::int32_t kTabPitch = 28; // rows from one tab to the next
constexpr std::int32_t kTabHeight = 18;
constexpr std::int32_t kTabStagger = 50; // each tab enters this far behind the one above
constexpr std::int32_t kTabRestX = 224;
constexpr std::int32_t kPageRight = 212;
constexpr std::int32_t kPageLeft = 10;
constexpr std::int32_t kPageTopLimit = 10;
constexpr std::int32_t kPageBottomLimit = 230;
constexpr std::int32_t kJoinLeft = 210;

constexpr std::int32_t kMapColumns = 33;
constexpr std::int32_t kMapRows = 36;
constexpr std::int32_t kMapOrigin = 12;
constexpr std::int32_t kMapSquare = 6;

constexpr std::int32_t kTextLeft = 16;
constexpr std::int32_t kTextTop = 14;
constexpr std::int32_t kLineHeight = 8;
// Lines break at the last blank or "@" that keeps the next word within this width.
constexpr std::int32_t kLineWidth = 24;

constexpr std::uint8_t kUndimmed = 0;

struct TabLabel {
    const char* text;
    std::int32_t x;
    std::int32_t y;
};

constexpr std::array<TabLabel, kPdaTabCount> kTabLabels{{
    {"   MAP", 232, 16},
    {"OBJECTIVES", 228, 44},
    {"  RADIO", 232, 72},
    {"EQUIPMENT", 232, 100},
    {"  SYSTEM", 228, 128},
}};

struct PdaLayout {
    std::array<std::int32_t, kPdaTabCount> tabX{};
    std::int32_t stripTop = 0; // rows of the selected tab, where the page grows from
    std::int32_t stripBottom = 0;
    std::int32_t pageTop = 0;
    std::int32_t pageBottom = 0;
    std::int32_t pageLeft = 0;

    bool hasPage() const { return pageBottom > stripTop; }
    bool hasStrip() const { return pageLeft < kPageRight; }
};

std::int32_t pageBottomAt(std::int32_t slide, std::int32_t stripTop, std::int32_t stripBottom) {
    std::int32_t bottom = slide - 488;
    if (bottom < stripTop) {
        bottom = stripTop;
    } else if (bottom > stripTop && bottom < stripBottom) {
        // The page opens to the full height of the tab at once.
        bottom = stripBottom;
    }
    return std::min(bottom, kPageBottomLimit);
}

PdaLayout layoutAt(std::int32_t slide, std::int32_t tab) {
    PdaLayout layout;
    for (std::int32_t k = 0; k < kPdaTabCount; ++k) {
        layout.tabX[k] = std::max(320 + kTabStagger * k - slide, kTabRestX);
    }
    layout.stripTop = kTabPitch * tab + 10;
    layout.stripBottom = kTabPitch * tab + 28;
    layout.pageBottom = pageBottomAt(slide, layout.stripTop, layout.stripBottom);
    // The top mirrors the bottom about the strip's lower edge, so the page grows both
    // ways once it is deeper than the strip.
    layout.pageTop =
        std::min(std::max(2 * layout.stripBottom - layout.pageBottom, kPageTopLimit), layout.stripTop);
    layout.pageLeft = std::min(std::max(508 - slide, kPageLeft), kPageRight);
    return layout;
}

bool isBreak(char c) {
    return c == ' ' || c == '@';
}

// The first break after index k, or the last character when none follows.
std::int32_t nextBreakAfter(const char* text, std::int32_t length, std::int32_t k) {
    for (std::int32_t i = k + 1; i < length; ++i) {
        if (isBreak(text[i])) {
            return i;
        }
    }
    return length - 1;
}

// Draws the typed part of a page text line by line. Every line is copied out of the
// text into a local buffer, and a range that runs backward or past the text is cut,
// so a text without breaks (or with odd ones) can only produce short or empty lines.
class TypedTextLayout {
public:
    TypedTextLayout(PdaScreen& target, const char* pageText, std::int32_t pageLength)
        : pda(target), text(pageText), length(pageLength) {}

    void draw(std::int32_t typed) {
        typed = std::clamp(typed, 0, length);
        std::int32_t lineStart = 0;
        std::int32_t lastBreak = 0;
        for (std::int32_t k = 0; k < typed; ++k) {
            if (isBreak(text[k])) {
                lastBreak = k;
            }
            // Looks ahead into the untyped text, so a word that will not fit moves to
            // the next line as soon as its first letter is typed.
            if (nextBreakAfter(text, length, k) - lineStart > kLineWidth) {
                drawLine(lineStart, lastBreak);
                lineStart = lastBreak + 1;
            }
            if (text[k] == '@') {
                drawLine(lineStart, k);
                lineStart = k + 1;
            }
        }
        drawLine(lineStart, typed);
    }

private:
    void drawLine(std::int32_t first, std::int32_t end) {
        first = std::max(first, 0);
        end = std::min(end, length);
        const std::int32_t count = std::max(end - first, 0);
        std::memcpy(line.data(), text + first, static_cast<std::size_t>(count));
        line[count] = '\0';
        pda.drawText(kTextLeft, kTextTop + kLineHeight * lineNumber, line.data(), Text);
        ++lineNumber;
    }

    PdaScreen& pda;
    const char* text;
    std::int32_t length;
    std::int32_t lineNumber = 0;
    std::array<char, kTextCapacity + 1> line{};
};

// The squares the map shows and the ring of their neighbours, as the map sees them:
// unseen squares and squares off the grid read as void. Each is looked up once a
// frame, not again as the neighbour of every wall beside it.
class MapWindow {
public:
    MapWindow(const World& world, const PdaView& view) {
        for (std::int32_t j = 0; j < kRows; ++j) {
            for (std::int32_t i = 0; i < kColumns; ++i) {
                const Cell& cell = world.seenCellAt(view.mapScrollX + i - 1, view.mapScrollY + j - 1);
                kinds[j * kColumns + i] = cell.kind;
                bars[j * kColumns + i] =
                    static_cast<std::uint8_t>((cell.boxOffset.x > 0.0f ? kAcrossColumns : 0) |
                                              (cell.boxOffset.y > 0.0f ? kAcrossRows : 0));
            }
        }
    }

    static constexpr std::uint8_t kAcrossColumns = 1; // the slab runs along y: a bar down the middle
    static constexpr std::uint8_t kAcrossRows = 2;    // along x: a bar across the middle

    // Square (i, j) of the map, i from -1 to 33 and j from -1 to 36.
    CellKind kind(std::int32_t i, std::int32_t j) const { return kinds[(j + 1) * kColumns + i + 1]; }
    std::uint8_t doorBars(std::int32_t i, std::int32_t j) const { return bars[(j + 1) * kColumns + i + 1]; }
    bool isOpenGround(std::int32_t i, std::int32_t j) const {
        return kind(i, j) == CellKind::Floor || kind(i, j) == CellKind::Door;
    }

private:
    static constexpr std::int32_t kColumns = kMapColumns + 2;
    static constexpr std::int32_t kRows = kMapRows + 2;
    std::array<CellKind, kColumns * kRows> kinds{};
    std::array<std::uint8_t, kColumns * kRows> bars{};
};

// The map lies inside the page, so its boxes need no clipping: each PDA pixel is a
// block of the picture, placed once for the whole map. At scale 1 the scale is known
// to the compiler, which then writes the few pixels of a box without a call.
template <bool kScaleOne> class MapPainter {
public:
    explicit MapPainter(PdaScreen& pda)
        : at(pda.placement()), origin(pda.picture.frameBuffer.data() + at.left) {}

    void operator()(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::uint8_t colour) const {
        const std::int32_t stride = at.stride;
        const std::int32_t scale = kScaleOne ? 1 : at.scale;
        for (std::int32_t y = y0 * scale; y < y1 * scale; ++y) {
            for (std::int32_t x = x0 * scale; x < x1 * scale; ++x) {
                origin[y * stride + x] = colour;
            }
        }
    }

private:
    PdaScreen::Placement at;
    std::uint8_t* origin;
};

template <typename Painter>
void drawMapSquare(const Painter& paintBox, const MapWindow& map, std::int32_t i, std::int32_t j) {
    const std::int32_t px = kMapOrigin + kMapSquare * i;
    const std::int32_t py = kMapOrigin + kMapSquare * j;
    const std::int32_t right = px + kMapSquare;
    const std::int32_t bottom = py + kMapSquare;
    const CellKind kind = map.kind(i, j);
    if (kind == CellKind::Wall) {
        paintBox(px, py, right, bottom, MapWall);
        // Walls are outlined where they face explored open ground.
        if (map.isOpenGround(i - 1, j)) {
            paintBox(px, py, px + 1, bottom, Text);
        }
        if (map.isOpenGround(i + 1, j)) {
            paintBox(right - 1, py, right, bottom, Text);
        }
        if (map.isOpenGround(i, j - 1)) {
            paintBox(px, py, right, py + 1, Text);
        }
        if (map.isOpenGround(i, j + 1)) {
            paintBox(px, bottom - 1, right, bottom, Text);
        }
    } else if (kind == CellKind::Door) {
        paintBox(px, py, right, bottom, MapFloor);
        // The bar shows which way the door's slab runs.
        if ((map.doorBars(i, j) & MapWindow::kAcrossColumns) != 0) {
            paintBox(px + 2, py, px + 4, bottom, Text);
        }
        if ((map.doorBars(i, j) & MapWindow::kAcrossRows) != 0) {
            paintBox(px, py + 2, right, py + 4, Text);
        }
    } else if (kind == CellKind::Floor) {
        paintBox(px, py, right, bottom, MapFloor);
    }
}

void drawMapPage(PdaScreen& pda, const Vec2& playerPosition, const PdaView& view) {
    const MapWindow map(*pda.world, view);
    std::uint8_t* const dst = pda.picture.frameBuffer.data();
    const auto paintSquares = [&map](const auto& paintBox) {
        for (std::int32_t j = 0; j < kMapRows; ++j) {
            for (std::int32_t i = 0; i < kMapColumns; ++i) {
                drawMapSquare(paintBox, map, i, j);
            }
        }
    };
    if (pda.placement().scale == 1) {
        paintSquares(MapPainter<true>(pda));
    } else {
        paintSquares(MapPainter<false>(pda));
    }

    const float left = static_cast<float>(view.mapScrollX);
    const float top = static_cast<float>(view.mapScrollY);
    if (left < playerPosition.x && playerPosition.x < left + static_cast<float>(kMapColumns) &&
        top < playerPosition.y && playerPosition.y < top + static_cast<float>(kMapRows)) {
        // The middle of the player's square.
        const std::int32_t px = kMapOrigin + kMapSquare * truncToInt(playerPosition.x - left) + 2;
        const std::int32_t py = kMapOrigin + kMapSquare * truncToInt(playerPosition.y - top) + 2;
        pda.fillRect(dst, px, py, px + 2, py + 2, Highlight);
    }
}

// A slot that lost its terminator still ends at the slot's end.
std::int32_t textLength(const char* text) {
    return static_cast<std::int32_t>(std::find(text, text + kTextCapacity, '\0') - text);
}

// The text the open page types, and the share of each advance it types at; none on
// the map page or on the radio page with no message pending.
struct PageText {
    const char* text = nullptr;
    float rate = 0.0f;
};

PageText pageTextOf(const World& world, std::int32_t tab) {
    if (tab == ObjectivesTab) {
        return {world.objectiveTexts[world.objectiveIndex].data(), 1.0f};
    }
    if (tab == RadioTab && world.radioPending != 0) {
        return {world.radioTexts[world.radioIndex].data(), 0.25f};
    }
    return {};
}

} // namespace

void advanceTyping(PdaView& view, const World& world, std::int32_t slide, float advance) {
    if (slide != kPdaPageOpenSlide) {
        view.typeProgress = 0.0f;
        return;
    }
    const PageText page = pageTextOf(world, view.selectedTab);
    if (page.text == nullptr) {
        return;
    }
    view.typeProgress += advance * page.rate;
    const auto length = static_cast<float>(textLength(page.text));
    if (view.typeProgress > length) {
        view.typeProgress = length;
    }
}

void PdaScreen::drawPda(Platform& screen, const Vec2& playerPosition, const PdaView& view,
                        std::int32_t slide) {
    std::uint8_t* dst = picture.frameBuffer.data();
    const std::uint8_t* backdrop = picture.pdaBackdrop.data();
    const std::int32_t tab = view.selectedTab;
    const PdaLayout layout = layoutAt(slide, tab);

    copyRect(dst, 0, 0, 320, 10, backdrop, kUndimmed);
    copyRect(dst, 0, 10, 10, 240, backdrop, kUndimmed);
    copyRect(dst, 10, 10, kPageRight, layout.pageTop, backdrop, kUndimmed);
    copyRect(dst, 10, layout.pageBottom, kPageRight, 240, backdrop, kUndimmed);
    copyRect(dst, 310, 10, 320, 240, backdrop, kUndimmed);

    if (layout.hasPage()) {
        drawPanel(10, layout.pageTop, kPageRight, layout.pageBottom);
    } else if (layout.hasStrip()) {
        drawPanel(layout.pageLeft, layout.stripTop, kPageRight, layout.stripBottom);
    }

    for (std::int32_t k = 0; k < kPdaTabCount; ++k) {
        const std::int32_t bottom = kTabPitch * (k + 1);
        const std::int32_t x = layout.tabX[k];
        drawPanel(x, bottom - kTabHeight, x + kTabWidth, bottom);
        copyRect(dst, kPageRight, bottom - kTabHeight, x, bottom, backdrop, kUndimmed);
        copyRect(dst, kPageRight, bottom, 310, bottom + 10, backdrop, kUndimmed);
    }
    copyRect(dst, kPageRight, 150, 310, 240, backdrop, kUndimmed);

    if (layout.hasStrip()) {
        // Covers the page's right border and the tab's left border, so the tab opens
        // into the page.
        const std::int32_t joinRight = layout.tabX[0] + 2;
        fillRect(dst, kJoinLeft, layout.stripTop, joinRight, layout.stripTop + 2, Border);
        copyRect(dst, kJoinLeft, layout.stripTop + 2, joinRight, layout.stripBottom - 2, backdrop,
                 kPdaDimmedOffset);
        fillRect(dst, kJoinLeft, layout.stripBottom - 2, joinRight, layout.stripBottom, Border);
    }

    for (std::int32_t k = 0; k < kPdaTabCount; ++k) {
        if (layout.tabX[k] == kTabRestX) {
            const TabLabel& label = kTabLabels[k];
            drawText(label.x, label.y, label.text, k == tab ? Highlight : Text);
        }
    }

    if (slide == kPdaPageOpenSlide) {
        if (tab == MapTab) {
            drawMapPage(*this, playerPosition, view);
        } else if (const PageText page = pageTextOf(*world, tab); page.text != nullptr) {
            const std::int32_t length = textLength(page.text);
            TypedTextLayout typed(*this, page.text, length);
            typed.draw(truncToInt(view.typeProgress));
        }
    }

    picture.present(screen);
    picture.flip(screen);
}

} // namespace failsafe
