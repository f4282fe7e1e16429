// What the fuzz targets check beyond the sanitizers, written once: a failed
// check aborts, which libFuzzer reports with the input that caused it.
#pragma once

#include "ShownText.h"

#include <cstddef>
#include <cstdlib>
#include <string_view>

inline void Check(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

inline bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

inline bool IsUtf8(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = CharacterLength(text);
        if (length == 1 && static_cast<unsigned char>(text.front()) >= 0x80) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}
