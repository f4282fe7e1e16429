#include "GifLzw.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::uint32_t CodeBits = 12; // the widest code
constexpr std::uint32_t CodeCount = 1U << CodeBits;
// The key of codes that never have one (the pixels, clear, end): no slot
// of the table has it.
constexpr std::uint32_t NoKey = 0xFFFF'FFFF;

} // namespace

GifLzwEncoder::GifLzwEncoder(int minimumCodeSize)
    : rootBits(static_cast<std::uint32_t>(std::clamp(minimumCodeSize, 2, 8))), clearCode(1U << rootBits),
      firstFree(clearCode + 2), child(std::size_t{CodeCount} << rootBits), key(CodeCount, NoKey)
{
}

void GifLzwEncoder::Begin()
{
    nextCode = firstFree;
    width = rootBits + 1;
    havePrefix = false;
    bitBuffer = 0;
    bitCount = 0;
    block[0] = 0;
    Emit(clearCode);
}

void GifLzwEncoder::Put(std::span<const std::uint8_t> pixels)
{
    if (pixels.empty()) {
        return;
    }
    const std::uint32_t mask = clearCode - 1;
    const std::uint8_t* pixel = pixels.data();
    const std::uint8_t* const end = pixel + pixels.size();
    if (!havePrefix) {
        prefix = *pixel++ & mask;
        havePrefix = true;
    }
    // Kept in registers: the table is all the loop reads from memory.
    std::uint32_t code = prefix;
    std::uint32_t next = nextCode;
    std::uint16_t* const children = child.data();
    std::uint32_t* const keys = key.data();
    for (; pixel != end; ++pixel) {
        const std::uint32_t value = *pixel & mask;
        const std::uint32_t slot = (value << CodeBits) | code;
        const std::uint32_t found = children[slot];
        if (found < next && keys[found] == slot) {
            code = found;
            continue;
        }
        Emit(code);
        // The code made now may be the very next one written, so the width
        // grows as soon as it does not fit. The decoder, which makes each
        // code one code later, widens at the same point: when its count of
        // codes reaches 1 << width.
        if (next >> width != 0 && width < CodeBits) {
            ++width;
        }
        if (next < CodeCount) {
            children[slot] = static_cast<std::uint16_t>(next);
            keys[next] = slot;
            ++next;
        } else {
            Emit(clearCode);
            next = firstFree;
            width = rootBits + 1;
        }
        code = value;
    }
    prefix = code;
    nextCode = next;
}

void GifLzwEncoder::End()
{
    if (havePrefix) {
        Emit(prefix);
        // Nothing is made here, but the decoder, a code behind, makes one
        // on reading this code and widens the end code as it would any other.
        if (nextCode >> width != 0 && width < CodeBits) {
            ++width;
        }
        havePrefix = false;
    }
    Emit(clearCode + 1);
    if (bitCount > 0) {
        PutByte(static_cast<std::uint8_t>(bitBuffer));
        bitBuffer = 0;
        bitCount = 0;
    }
    if (block[0] > 0) {
        blocks.insert(blocks.end(), block.begin(), block.begin() + block[0] + 1);
        block[0] = 0;
    }
}

void GifLzwEncoder::Emit(std::uint32_t code)
{
    bitBuffer |= code << bitCount;
    bitCount += width;
    while (bitCount >= 8) {
        PutByte(static_cast<std::uint8_t>(bitBuffer));
        bitBuffer >>= 8;
        bitCount -= 8;
    }
}

void GifLzwEncoder::PutByte(std::uint8_t byte)
{
    const std::size_t length = ++block[0];
    block[length] = byte;
    if (length == 255) {
        blocks.insert(blocks.end(), block.begin(), block.end());
        block[0] = 0;
    }
}
