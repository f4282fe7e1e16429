// GIF's LZW compression of palette indices, for giflib to put in a file.
//
// This encoder exists because giflib's own (EGifPutLine) looks every pixel up
// in a hash table, and at about 8 ns a pixel it is some three times too slow
// for an animation of a soup, in which nearly every frame is the whole
// picture. giflib still writes the file: the screen, the palette, the
// extensions, each image descriptor and the code-size byte that follows it
// (EGifPutImageDesc), and the sub-blocks made here, which it pipes out as
// they are through EGifPutCode / EGifPutCodeNext. The dictionary is a table
// indexed by pixel and prefix code, so a pixel costs a look-up and a check
// instead of a hash probe, and nothing is cleared when it starts over.
//
// One image: Begin, Put its pixels in order (a row at a time or in any other
// pieces), End. The data follows GIF's rules: a clear code first; codes one
// bit wider than the minimum code size at first, a bit wider whenever the
// next code no longer fits, up to 12 bits; a clear code and a new dictionary
// whenever all 4096 codes are taken; the end-of-information code last; the
// bits packed lowest first into sub-blocks of 255 bytes (the last shorter),
// each led by its length. Blocks() holds the finished sub-blocks until
// DropBlocks; the caller writes them, and then the empty block that ends the
// image (EGifPutCodeNext(gif, NULL)). An encoder is reused image after image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class GifLzwEncoder {
public:
    // The minimum code size is the byte before the image data: at least 2
    // and at least the bits of the palette, at most 8. A value outside
    // 2 .. 8 is taken as the nearest of them.
    explicit GifLzwEncoder(int minimumCodeSize);

    [[nodiscard]] int MinimumCodeSize() const noexcept { return static_cast<int>(rootBits); }

    // Starts an image; what an unfinished one left, sub-blocks too, is dropped.
    void Begin();
    // Bits of a pixel above the minimum code size are ignored.
    void Put(std::span<const std::uint8_t> pixels);
    void End();

    [[nodiscard]] std::span<const std::uint8_t> Blocks() const noexcept { return blocks; }
    void DropBlocks() noexcept { blocks.clear(); }

private:
    // Codes packed lowest bit first: whole bytes go to out, fewer than 8
    // bits wait in buffer. out needs 4 bytes of room beyond what it keeps.
    struct BitWriter {
        std::uint8_t* out;
        std::uint32_t buffer;
        std::uint32_t count;

        void Put(std::uint32_t code, std::uint32_t codeWidth) noexcept;
    };

    void Emit(std::uint32_t code);
    // Room in packed for what pixels more can make.
    void MakeRoom(std::size_t pixels);
    // Moves the packed bytes into sub-blocks: the whole ones, or all at the end.
    void MakeBlocks(bool all);

    std::uint32_t rootBits;
    std::uint32_t clearCode;
    std::uint32_t firstFree; // the first code after the end-of-information code

    // child[(pixel << 12) | prefix] is the code of prefix followed by pixel.
    // It counts only when that code is in the dictionary (below nextCode)
    // and its key says it was made for this very pair: a stale entry from
    // before a clear fails one test or the other. Pixel-major, so that the
    // look-ups for the few colours that fill most pictures stay in the
    // fastest cache.
    std::vector<std::uint16_t> child;
    std::vector<std::uint32_t> key;

    std::uint32_t nextCode = 0;
    std::uint32_t width = 0;
    std::uint32_t prefix = 0;
    bool havePrefix = false;

    std::vector<std::uint8_t> packed; // its size is its room; packedLength bytes are in use
    std::size_t packedLength = 0;
    std::uint32_t bitBuffer = 0;
    std::uint32_t bitCount = 0;
    std::vector<std::uint8_t> blocks;
};

// giflib's file of the image being written (gif_lib.h).
struct GifFileType;

// Hands the encoder's finished sub-blocks to giflib (EGifPutCode for the
// image's first, EGifPutCodeNext after it) and drops them; first says
// whether none of the image's has gone yet. False when giflib fails.
[[nodiscard]] bool PutGifBlocks(GifFileType* gif, GifLzwEncoder& encoder, bool& first);
