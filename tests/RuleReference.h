// The rule written the plain way, for the tests to hold the kernels and the
// rule parser against: rules given per neighbour count, Hensel's letters
// classified from Golly's own numbering of the neighbourhoods, and one
// generation computed cell by cell.
#pragma once

#include "World.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>

namespace reference {

// Golly's neighbourhood numbers for one to four live neighbours, its letters
// in its order: bit r * 3 + c is the cell in row r, column c of the block.
inline constexpr const char* LetterOrder = "ceaiknjqrytwz";
inline constexpr int Neighbourhoods[4][13] = {
    {1, 2},
    {5, 10, 3, 40, 33, 68},
    {69, 42, 11, 7, 98, 13, 14, 70, 41, 97},
    {325, 170, 15, 45, 99, 71, 106, 102, 43, 101, 105, 78, 108},
};
inline constexpr int LetterCount[9] = {0, 2, 6, 10, 13, 10, 6, 2, 0};

inline unsigned Rotate(unsigned m)
{
    unsigned r = 0;
    for (int i = 0; i < 9; ++i) {
        if ((m >> i) & 1U) {
            const int row = i / 3, col = i % 3;
            r |= 1U << ((2 - col) * 3 + row);
        }
    }
    return r;
}

inline unsigned Flip(unsigned m)
{
    return ((m & 7U) << 6) | ((m >> 6) & 7U) | (m & 0x38U);
}

// The letter of a neighbourhood (centre bit 4 ignored), '\0' for 0 and 8.
inline char LetterOf(unsigned block)
{
    const unsigned n = block & 0x1EFU;
    const int count = std::popcount(n);
    if (count == 0 || count == 8) {
        return '\0';
    }
    for (int i = 0; i < LetterCount[count]; ++i) {
        unsigned m = count <= 4 ? static_cast<unsigned>(Neighbourhoods[count - 1][i])
                                : static_cast<unsigned>(Neighbourhoods[8 - count - 1][i]) ^ 0x1EFU;
        for (int image = 0; image < 8; ++image) {
            if (m == n) {
                return LetterOrder[i];
            }
            m = image == 3 ? Flip(m) : Rotate(m);
        }
    }
    return '?';
}

// A rule per count: "" none, "*" every neighbourhood, "ai" those letters,
// "-ai" all but those.
struct Rule {
    std::array<std::string, 9> birth, survival;
    // More than 2: a Generations rule, whose cells pass through states
    // 2 .. states - 1 after they stop being live.
    int states = 2;

    [[nodiscard]] static bool Takes(const std::string& part, char letter)
    {
        if (part.empty()) {
            return false;
        }
        if (part == "*") {
            return true;
        }
        const bool minus = part[0] == '-';
        return (part.find(letter) != std::string::npos) != minus;
    }

    [[nodiscard]] bool LiveNext(unsigned block) const
    {
        const int count = std::popcount(block & 0x1EFU);
        const auto& parts = (block & 0x10U) != 0 ? survival : birth;
        return Takes(parts[static_cast<std::size_t>(count)], LetterOf(block));
    }

    // B.../S... with the counts and letters as given.
    [[nodiscard]] std::string Text() const
    {
        std::string text = "B";
        const auto add = [&](const std::array<std::string, 9>& parts) {
            for (int c = 0; c <= 8; ++c) {
                const std::string& p = parts[static_cast<std::size_t>(c)];
                if (!p.empty()) {
                    text += static_cast<char>('0' + c);
                    if (p != "*") {
                        text += p;
                    }
                }
            }
        };
        add(birth);
        text += "/S";
        add(survival);
        if (states > 2) {
            text += "/C" + std::to_string(states);
        }
        return text;
    }
};

inline Rule Totalistic(const char* birth, const char* survival)
{
    Rule rule;
    for (const char* c = birth; *c != '\0'; ++c) {
        rule.birth[static_cast<std::size_t>(*c - '0')].assign(1, '*');
    }
    for (const char* c = survival; *c != '\0'; ++c) {
        rule.survival[static_cast<std::size_t>(*c - '0')].assign(1, '*');
    }
    return rule;
}

// One generation cell by cell, with the tail as ComputeNextGeneration
// describes it. Under a Generations rule the C - 2 generations after a cell
// stops being live are its dying states: they run through the tail's values
// first (tail, tail - 1, ...) and, where the tail is too short for them, on
// through the negative values up to -1; a dying cell is never born.
inline World NextGeneration(const World& current, World next, std::int32_t tailLength, const Rule& rule)
{
    const CellValue live = tailLength + 1;
    const int dyingStates = rule.states - 2;
    // Generations since a cell stopped being live, if it is still dying.
    const auto dying = [&](CellValue v) {
        if (v == 0 || v >= live) {
            return false;
        }
        if (v > 0) {
            return live - v <= dyingStates;
        }
        return v >= tailLength - dyingStates;
    };
    // The value a cell takes its first generation after it stops being live.
    const CellValue firstValue = tailLength >= 1 ? tailLength : (dyingStates >= 1 ? -dyingStates : 0);
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            unsigned block = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = (x + dx + WorldSize) % WorldSize;
                    const int ny = (y + dy + WorldSize) % WorldSize;
                    if (current[nx][ny] == live) {
                        block |= 1U << ((dy + 1) * 3 + (dx + 1));
                    }
                }
            }
            const CellValue value = current[x][y];
            CellValue& out = next[x][y];
            if (value > live) {
                continue;
            }
            if (rule.LiveNext(block) && !dying(value)) {
                out = live;
            } else if (value == live) {
                out = firstValue;
            } else if (out == 1 && dyingStates > tailLength) {
                // The last value of the tail, and still dying: on below 0.
                out = tailLength - dyingStates;
            } else if (out < 0 && dying(out)) {
                out = out + 1;
            } else {
                out = out > 0 ? out - 1 : 0;
            }
        }
    }
    return next;
}

} // namespace reference
