#include "WorldFile.h"

#include "AtomicFile.h"
#include "InputFile.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fs = std::filesystem;

std::string WorldFileText(const World& world)
{
    std::string text;
    // A value takes at most 11 characters and its space.
    text.reserve(static_cast<std::size_t>(WorldSize) * (WorldSize * 12 + 2));
    for (const auto& column : world) {
        for (const CellValue value : column) {
            char digits[16];
            const auto result = std::to_chars(digits, digits + sizeof digits, value);
            text.append(digits, result.ptr);
            text += ' ';
        }
        text += "\r\n";
    }
    return text;
}

std::error_code SaveWorldFile(const World& world, const fs::path& path)
{
    return WriteFileAtomically(path, WorldFileText(world));
}

std::string WorldFileText(const World& world, const LifeRule& rule, std::int32_t tailLength)
{
    std::string text = WorldFileText(world);
    if (rule.IsGenerations() || tailLength != StartTailLength) {
        text += "rule " + RuleSpelling(rule) + " tail " + std::to_string(tailLength) + "\r\n";
    }
    return text;
}

std::error_code SaveWorldFile(const World& world, const fs::path& path, const LifeRule& rule, std::int32_t tailLength)
{
    return WriteFileAtomically(path, WorldFileText(world, rule, tailLength));
}

int ReadWorldValues(World& world, std::istream& in)
{
    int taken = 0;
    for (auto& column : world) {
        for (CellValue& cell : column) {
            // A failed extraction stores 0 or a limit in its target; the cell
            // must keep its old value.
            std::int32_t value = 0;
            if (!(in >> value)) {
                return taken;
            }
            cell = value;
            ++taken;
        }
    }
    return taken;
}

int LoadWorldFile(World& world, const fs::path& path)
{
    // InputFile reads in the classic locale, so that no digit grouping reads
    // "1,000" as one number.
    InputFile file(path);
    return file.IsOpen() ? ReadWorldValues(world, file.Stream()) : 0;
}
