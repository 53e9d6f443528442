/*
 * Builds the world's state from before a level is loaded, and looks up squares for the rest of the
 * program. The constructor puts the first actor and the texts in place. The lookups return
 * references and answer outsideCell where no square fits, so callers get a readable void record
 * without testing for one.
 */
#include "world/world.h"

#include <cstring>

namespace failsafe {

namespace {

// strncpy writes no terminator when the text fills the 499 characters it may copy, so the last
// byte is set by hand; longer text is cut there.
void copyText(std::array<char, kTextCapacity>& slot, const char* text) {
    std::strncpy(slot.data(), text, slot.size() - 1);
    slot[slot.size() - 1] = '\0';
}

} // namespace

World::World() {
    actors[0] = std::make_unique<Monster>();
    actors[0]->reset();
    actors[0]->position = Vec2{0.0f, 0.0f};
    // Set after reset, so these values stand whatever reset leaves in the record.
    actors[0]->health = kFullHealth;
    actorCount = 1;

    outsideCell.seen = 0;
    outsideCell.kind = CellKind::Void;
    outsideCell.textureId = 0;

    objectiveIndex = 0;
    copyText(objectiveTexts[0],
             "Find the emergency power switch and activate it to restore power to security doors. ");
    copyText(objectiveTexts[1], "Find the self-destruct switch and activate it. ");
    copyText(objectiveTexts[2], "Press F12 to quit. ");

    radioIndex = 0;
    radioPending = 1;
    copyText(radioTexts[0],
             "The main power supply has been severed. Security doors are therefore currently "
             "offline. You must find the switch to emergency power and activate it. When that is "
             "done, security doors will be operable. ");
    copyText(radioTexts[1],
             "Security doors are now online. This complex must be destroyed at any cost. Find the "
             "self-destruct mechanism and activate it. You'll have to sacrifice yourself for the "
             "cause... ");
    copyText(radioTexts[2],
             "BOOOM!@@You're dead...@@@@...but you saved the day, and that's what matters :)@@Now "
             "don't just sit there, go do something interesting! ");
}

World::~World() = default;

const Cell& World::cellAt(std::int32_t x, std::int32_t y) const {
    if (!isInsideGrid(x, y)) {
        return outsideCell;
    }
    return cells[cellIndex(x, y)];
}

const Cell& World::seenCellAt(std::int32_t x, std::int32_t y) const {
    const Cell& cell = cellAt(x, y);
    // Off the grid cellAt already gave outsideCell, whose seen is 0, so both cases end in the same
    // record.
    return cell.seen != 0 ? cell : outsideCell;
}

const Cell& World::cellByIndex(std::int32_t index) const {
    if (index < 0 || index >= kCellCount) {
        return outsideCell;
    }
    return cells[index];
}

} // namespace failsafe
