#pragma once

#include "platform/picture_shape.h"
#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <vector>

namespace failsafe {

class DataFolder;

// The palette's file in the data folder.
inline constexpr const char* kPaletteFileName = "palette.pal";

inline constexpr std::int32_t kScreenPixels = kScreenWidth * kScreenHeight;

inline constexpr std::int32_t kShadeLevels = 64;
inline constexpr std::int32_t kMaxShadeLevel = kShadeLevels - 1;

// Each colour's 64 levels of light, darkest first: colour c at level l is
// table[c * kShadeLevels + l]. The renderer shades a whole run of pixels at one
// level, so it reads a second copy laid out level by level, where a texel's shade
// is one look-up with no multiply; set() is the only writer and keeps both alike.
class ShadeTable {
public:
    std::uint8_t operator[](std::size_t index) const { return byColour[index]; }
    const std::uint8_t* data() const { return byColour.data(); }
    // The shades of all the colours at one level: atLevel(l)[c] is colour c at l.
    const std::uint8_t* atLevel(std::int32_t level) const {
        return &byLevel[static_cast<std::size_t>(level) * kPaletteSize];
    }
    void set(std::int32_t colour, std::int32_t level, std::uint8_t shade) {
        byColour[static_cast<std::size_t>(colour) * kShadeLevels + level] = shade;
        byLevel[static_cast<std::size_t>(level) * kPaletteSize + colour] = shade;
    }

private:
    std::array<std::uint8_t, kPaletteSize * kShadeLevels> byColour{};
    std::array<std::uint8_t, kShadeLevels * kPaletteSize> byLevel{};
};

// How the picture is drawn: the render scale (each pixel of the 320 x 240 picture
// becomes scale x scale) and the picture's width at scale 1, 320 for 4:3 and more
// for a wider aspect, whose view gains columns on both sides.
struct RenderShape {
    std::int32_t scale = 1;
    std::int32_t baseWidth = kScreenWidth;
    // The threads that draw a picture larger than 320 x 240; every count draws the
    // same bytes, and 320 x 240 is always drawn by one.
    std::int32_t threads = 1;

    PictureSize size() const { return PictureSize{baseWidth * scale, kScreenHeight * scale}; }
    bool operator==(const RenderShape&) const = default;
};

// The widest aspect, 21:9, at scale 1.
inline constexpr std::int32_t kMaxBaseWidth = 560;
inline constexpr std::int32_t kMaxPictureWidth = kMaxBaseWidth * kMaxRenderScale;
inline constexpr std::int32_t kMaxPictureHeight = kScreenHeight * kMaxRenderScale;

// The PDA palette holds the scene's grey levels from 0 and their dimmed copy from
// here: a backdrop index plus this shows it dimmed.
inline constexpr std::uint8_t kPdaDimmedOffset = 100;

// The PDA palette's fixed entries, set above its grey levels and their dimmed copy.
enum PdaColour : std::uint8_t { Border = 200, Highlight = 201, Text = 202, MapFloor = 203, MapWall = 204 };

// The picture in memory and the way it reaches the platform's display: presenting
// and flipping, the game palette and its shade table, and the palette effects (the
// fade to the PDA's look and back, the death fade). It keeps no platform: the game
// hands its own to every operation that reaches the screen.
class Display {
public:
    // Display (display/display.cpp).
    // Opens the display and sets the palette read from the data folder.
    bool initDisplay(Platform& screen, const DataFolder& data);
    // Closes the display if this picture opened it, and shows the cursor again.
    void releaseDisplay(Platform& screen);
    bool isOpen() const { return open; }
    // Draws at this shape from now on; the pictures in memory are resized and
    // cleared. Out-of-range values are brought into range.
    void setShape(const RenderShape& newShape);
    const RenderShape& shape() const { return drawnShape; }
    std::int32_t width() const { return pictureWidth; }
    std::int32_t height() const { return pictureHeight; }
    // Copies the picture into the platform's back buffer, on the pool's threads
    // where it has them.
    void present(Platform& screen) const;
    void flip(Platform& screen) const;

    // Palette file and shade table (display/palette_file.cpp).
    bool loadPalette(const DataFolder& data, const char* name = kPaletteFileName);
    void buildShadeTable();
    void setGamePalette(Platform& screen) const;

    // Palette effects (display/effects.cpp).
    void captureScene(Platform& screen);
    void blendToPdaPalette(Platform& screen, std::int32_t level);
    void enterPdaPalette(Platform& screen);
    void restorePalette(Platform& screen) const;
    void setBrightness(Platform& screen, float factor) const;

    // width() x height() palette indices, row after row.
    std::vector<std::uint8_t> frameBuffer = std::vector<std::uint8_t>(kScreenPixels, 0);
    std::vector<std::uint8_t> sceneCopy = std::vector<std::uint8_t>(kScreenPixels, 0);
    std::vector<std::uint8_t> pdaBackdrop = std::vector<std::uint8_t>(kScreenPixels, 0);
    ShadeTable shadeTable;
    std::array<std::uint8_t, 256 * 3> paletteRgb{};
    // The threads that share a large picture's drawing, if any: they copy it too.
    RenderPool* pool = nullptr;

private:
    bool open = false;
    RenderShape drawnShape{};
    std::int32_t pictureWidth = kScreenWidth;
    std::int32_t pictureHeight = kScreenHeight;
};

} // namespace failsafe
