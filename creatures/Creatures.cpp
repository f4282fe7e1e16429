/*
 * Applies the mouse edits to CurrentWorld with LiveValue(), and looks up a chooser's text in the
 * catalogue.
 */
#include "Creatures.h"

std::int32_t CreatureIndex = 0;

bool ToggleCell(int x, int y) noexcept
{
    return ToggleCell(CurrentWorld, x, y, LiveValue());
}

bool StampCreature(int index, int x, int y) noexcept
{
    // The subscript below is unchecked, so -1, the index for an unknown name, must stop here.
    if (index < 0 || index >= CreatureCount) {
        return false;
    }
    return StampPattern(CurrentWorld, CreatureCatalogue[static_cast<std::size_t>(index)], x, y, LiveValue());
}

int CreatureIndexForText(std::string_view text) noexcept
{
    for (int index = 0; index < CreatureCount; ++index) {
        // Case counts: "nw glider" matches nothing and gives -1.
        if (CreatureCatalogue[static_cast<std::size_t>(index)].Name == text) {
            return index;
        }
    }
    return -1;
}
