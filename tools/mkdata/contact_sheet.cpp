/*
 * Lays every painted texture out in one PNG grid, each enlarged and set under its name. The
 * palette and the label font are read first, so a bad source ends the run before any texture is
 * painted. Textures hold palette indices, and an index becomes a colour only as its texel is put
 * on the sheet.
 */
#include "mkdata/asset_sources.h"
#include "mkdata/mkdata.h"
#include "mkdata/sheet_canvas.h"
#include "png/png_writer.h"

#include <algorithm>
#include <cstring>

namespace failsafe::mkdata {

namespace {

constexpr std::int32_t kColumns = 5;
constexpr std::int32_t kScale = 3;
// A 64-texel texture fills a 192-pixel tile. Each cell adds one margin after its tile, which makes
// it 208 pixels wide.
constexpr std::int32_t kTile = 64 * kScale;
constexpr std::int32_t kMargin = 16;
constexpr std::int32_t kLabelHeight = SheetCanvas::kLabelHeight;
constexpr std::int32_t kCellWidth = kTile + kMargin;
constexpr std::int32_t kCellHeight = kTile + kLabelHeight + kMargin;
constexpr std::uint8_t kBackground[3] = {28, 28, 32};
constexpr std::uint8_t kCheckerLight[3] = {70, 62, 78};
constexpr std::uint8_t kCheckerDark[3] = {52, 46, 60};
constexpr std::uint8_t kLabel[3] = {220, 220, 210};

// Sprites show their transparent texels as a checker, so that the shape stands out.
void drawTexture(SheetCanvas& sheet, const PaintedTexture& texture, std::int32_t x0, std::int32_t y0,
                 const std::array<std::uint8_t, 256 * 3>& palette) {
    const Image& image = texture.image;
    for (std::int32_t y = 0; y < image.height() * kScale; ++y) {
        for (std::int32_t x = 0; x < image.width() * kScale; ++x) {
            // The integer division repeats each texel over a 3 x 3 block of sheet pixels.
            const std::uint8_t index = image.at(x / kScale, y / kScale);
            // A checker square is 12 sheet pixels, or four texels, counted from the texture's own
            // corner.
            const bool checker = ((x / 12) + (y / 12)) % 2 == 0;
            // Index 0 is see-through in sprites only; on other textures it is drawn as palette
            // entry 0.
            const std::uint8_t* colour = texture.file().sprite && index == 0
                                             ? (checker ? kCheckerLight : kCheckerDark)
                                             : &palette[static_cast<std::size_t>(index) * 3];
            sheet.put(x0 + x, y0 + y, colour);
        }
    }
}

} // namespace

bool writeTextureSheet(const std::filesystem::path& assets, const std::string& pngPath) {
    std::array<std::uint8_t, kBaseColourCount * 3> baseRgb{};
    std::vector<std::uint8_t> font;
    if (!readPalette(assets / "palette.pal", baseRgb) || !convertFont(assets / "font.txt", font)) {
        return false;
    }
    const std::array<std::uint8_t, 256 * 3> palette = gamePalette(baseRgb);
    const std::vector<PaintedTexture> textures = paintTextures();
    const std::int32_t count = static_cast<std::int32_t>(textures.size());
    // Rounded up, so a part-filled last row still gets its space: 15 textures need 3 rows, 16
    // would need 4.
    const std::int32_t rows = (count + kColumns - 1) / kColumns;
    // The extra margin closes the left and top edges, since cells carry theirs on the right and
    // below.
    SheetCanvas sheet(kColumns * kCellWidth + kMargin, rows * kCellHeight + kMargin, kBackground);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t x0 = kMargin + (i % kColumns) * kCellWidth;
        const std::int32_t y0 = kMargin + (i / kColumns) * kCellHeight;
        const PaintedTexture& texture = textures[static_cast<std::size_t>(i)];
        sheet.drawLabel(texture.file().name, x0, y0, font, kLabel);
        // Smaller textures are centred in their cell.
        const std::int32_t inset = (kTile - texture.image.width() * kScale) / 2;
        // A texture 32 texels wide covers 96 pixels and is inset by 48; one of 64 is inset by 0.
        drawTexture(sheet, texture, x0 + inset, y0 + kLabelHeight + inset, palette);
    }
    return sheet.save(pngPath);
}

} // namespace failsafe::mkdata
