#pragma once

#include "display/display.h"
#include "pda/font_layout.h"
#include "world/vector_math.h"

#include <array>
#include <cstdint>

namespace failsafe {

class DataFolder;
class World;

// The font's file in the data folder.
inline constexpr const char* kFontFileName = "font.raw";

// The PDA's tabs, top to bottom.
enum PdaTab : std::int32_t { MapTab = 0, ObjectivesTab = 1, RadioTab = 2, EquipmentTab = 3, SystemTab = 4 };
inline constexpr std::int32_t kPdaTabCount = 5;

// What the PDA shows: the selected tab, where the map page is scrolled to and how
// much of the open page's text has been typed.
struct PdaView {
    std::int32_t selectedTab = MapTab; // a PdaTab
    std::int32_t mapScrollX = 0;       // grid square in the map page's top-left corner
    std::int32_t mapScrollY = 0;
    float typeProgress = 0.0f; // characters typed, with the fraction of the next
};

// The map page's square, counted from its top-left corner, that shows the player's
// square when the PDA opens.
inline constexpr std::int32_t kMapCentreColumn = 16;
inline constexpr std::int32_t kMapCentreRow = 18;

// The slide value that tells drawPda the page is fully open, so that it draws the
// page's contents.
inline constexpr std::int32_t kPdaPageOpenSlide = 1000;

// Types on the open page's text: advance more characters of the objective, or a
// quarter as many of a pending radio message, up to the text's end. Any slide short
// of kPdaPageOpenSlide starts the typing again from the first character.
void advanceTyping(PdaView& view, const World& world, std::int32_t slide, float advance);

// Boxes, text and the PDA screen, drawn into the picture it is made with.
class PdaScreen {
public:
    explicit PdaScreen(Display& target) : picture(target) {}
    PdaScreen(const PdaScreen&) = delete;
    PdaScreen& operator=(const PdaScreen&) = delete;

    // Boxes and text (pda/drawing.cpp).
    bool loadFont(const DataFolder& data, const char* name = kFontFileName);
    void copyRect(std::uint8_t* dst, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                  const std::uint8_t* src, std::uint8_t offset);
    void fillRect(std::uint8_t* dst, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                  std::uint8_t colour);
    void drawPanel(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    void drawText(std::int32_t x, std::int32_t y, const char* text, std::uint8_t colour);

    // Every position above is on the PDA's own 320 x 240 screen, which lies in the
    // middle of a wider picture, each of its pixels drawn as scale x scale.
    struct Placement {
        std::int32_t scale;
        std::int32_t left;   // the picture's column of the PDA's column 0
        std::int32_t stride; // the picture's width
    };
    Placement placement() const;

    // The PDA (pda/pda_screen.cpp): draws it over the backdrop and shows it.
    void drawPda(Platform& screen, const Vec2& playerPosition, const PdaView& view, std::int32_t slide);

    Display& picture;
    // Glyph g's row r starts at (g * 8 + r) * 8, for the characters from 32 up.
    std::array<std::uint8_t, kGlyphCount * kGlyphSize * kGlyphSize> fontGlyphs{};
    // The level whose map and texts the PDA shows.
    const World* world = nullptr;
};

} // namespace failsafe
