#include "GifLzw.h"

#include <gif_lib.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::uint32_t CodeBits = 12; // the widest code
constexpr std::uint32_t CodeCount = 1U << CodeBits;
// The key of codes that never have one (the pixels, clear, end): no slot
// of the table has it.
constexpr std::uint32_t NoKey = 0xFFFF'FFFF;
// At most one code and a clear code for each pixel.
constexpr std::size_t MostBytesPerPixel = 3;
// A Begin, an End and the 4 bytes BitWriter writes beyond its last.
constexpr std::size_t Spare = 16;
constexpr std::size_t BlockBytes = 255;

} // namespace

void GifLzwEncoder::BitWriter::Put(std::uint32_t code, std::uint32_t codeWidth) noexcept
{
    // At most 7 + 12 bits: whole bytes are written every time, and counted
    // only when they are whole.
    buffer |= code << count;
    count += codeWidth;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &buffer, sizeof buffer);
    } else {
        for (std::size_t i = 0; i < sizeof buffer; ++i) {
            out[i] = static_cast<std::uint8_t>(buffer >> (8 * i));
        }
    }
    const std::uint32_t whole = count / 8;
    out += whole;
    buffer >>= 8 * whole;
    count %= 8;
}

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
    packedLength = 0;
    bitBuffer = 0;
    bitCount = 0;
    blocks.clear();
    MakeRoom(0);
    Emit(clearCode);
}

void GifLzwEncoder::Put(std::span<const std::uint8_t> pixels)
{
    if (pixels.empty()) {
        return;
    }
    MakeRoom(pixels.size());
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
    std::uint32_t codeWidth = width;
    BitWriter bits{packed.data() + packedLength, bitBuffer, bitCount};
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
        bits.Put(code, codeWidth);
        // The code made now may be the very next one written, so the width
        // grows as soon as it does not fit. The decoder, which makes each
        // code one code later, widens at the same point: when its count of
        // codes reaches 1 << width.
        if (next >> codeWidth != 0 && codeWidth < CodeBits) {
            ++codeWidth;
        }
        if (next < CodeCount) {
            children[slot] = static_cast<std::uint16_t>(next);
            keys[next] = slot;
            ++next;
        } else {
            bits.Put(clearCode, codeWidth);
            next = firstFree;
            codeWidth = rootBits + 1;
        }
        code = value;
    }
    prefix = code;
    nextCode = next;
    width = codeWidth;
    packedLength = static_cast<std::size_t>(bits.out - packed.data());
    bitBuffer = bits.buffer;
    bitCount = bits.count;
    MakeBlocks(false);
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
        // BitWriter has written the last bits already; they are counted now.
        ++packedLength;
        bitBuffer = 0;
        bitCount = 0;
    }
    MakeBlocks(true);
}

void GifLzwEncoder::Emit(std::uint32_t code)
{
    BitWriter bits{packed.data() + packedLength, bitBuffer, bitCount};
    bits.Put(code, width);
    packedLength = static_cast<std::size_t>(bits.out - packed.data());
    bitBuffer = bits.buffer;
    bitCount = bits.count;
}

void GifLzwEncoder::MakeRoom(std::size_t pixels)
{
    const std::size_t needed = packedLength + MostBytesPerPixel * pixels + Spare;
    if (packed.size() < needed) {
        packed.resize(std::max(needed, 2 * packed.size()));
    }
}

void GifLzwEncoder::MakeBlocks(bool all)
{
    std::size_t at = 0;
    while (packedLength - at >= BlockBytes || (all && at < packedLength)) {
        const std::size_t length = std::min(BlockBytes, packedLength - at);
        blocks.push_back(static_cast<std::uint8_t>(length));
        blocks.insert(blocks.end(), packed.data() + at, packed.data() + at + length);
        at += length;
    }
    std::memmove(packed.data(), packed.data() + at, packedLength - at);
    packedLength -= at;
}

bool PutGifBlocks(GifFileType* gif, GifLzwEncoder& encoder, bool& first)
{
    const std::span<const std::uint8_t> blocks = encoder.Blocks();
    for (std::size_t at = 0; at < blocks.size(); at += std::size_t{blocks[at]} + 1) {
        const int put =
            first ? EGifPutCode(gif, encoder.MinimumCodeSize(), &blocks[at]) : EGifPutCodeNext(gif, &blocks[at]);
        if (put == GIF_ERROR) {
            return false;
        }
        first = false;
    }
    encoder.DropBlocks();
    return true;
}
