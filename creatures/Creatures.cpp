#include "Creatures.h"

std::int32_t CreatureIndex = 0;

bool ToggleCell(int x, int y) noexcept
{
    // A press can map off the board (a mouse grab, a scaled display).
    if (x < 0 || x >= WorldSize || y < 0 || y >= WorldSize) {
        return false;
    }
    CellValue& cell = CurrentWorld[x][y];
    cell = cell == LiveValue() ? 0 : LiveValue();
    return true;
}

bool StampCreature(int index, int x, int y) noexcept
{
    if (index < 0 || index >= CreatureCount) {
        return false;
    }
    const Creature& creature = CreatureCatalogue[static_cast<std::size_t>(index)];
    // Written as x > WorldSize - Width rather than x + Width > WorldSize, so
    // that no x can overflow.
    if (x < 0 || y < 0 || x > WorldSize - creature.Width || y > WorldSize - creature.Height) {
        return false;
    }
    const CellValue live = LiveValue();
    for (int i = 0; i < creature.Width; ++i) {
        for (int j = 0; j < creature.Height; ++j) {
            CurrentWorld[x + i][y + j] = IsLive(creature, i, j) ? live : 0;
        }
    }
    return true;
}

int CreatureIndexForText(std::string_view text) noexcept
{
    for (int index = 0; index < CreatureCount; ++index) {
        if (CreatureCatalogue[static_cast<std::size_t>(index)].Name == text) {
            return index;
        }
    }
    return -1;
}
