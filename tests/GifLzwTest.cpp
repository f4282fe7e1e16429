// The LZW encoder through giflib: each image is written as the animation
// writes its frames (giflib for the file, the encoder for the image data) and
// read back by giflib's own decoder. The pixels expected are the ones put in.
#include "GifLzw.h"

#include <gif_lib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Image {
    int Width = 0, Height = 0;
    int Colours = 2; // the palette holds the next power of two
    std::vector<std::uint8_t> Pixels;
};

// The bits of the palette giflib makes for so many colours, and the code
// size it writes for them.
int PaletteBits(int colours)
{
    int bits = 1;
    while ((1 << bits) < colours) {
        ++bits;
    }
    return bits;
}

int CodeSizeFor(int colours)
{
    return std::max(2, PaletteBits(colours));
}

// ---------------------------------------------------------------- writing

struct Written {
    std::vector<GifByteType> File;
    std::vector<std::uint8_t> Blocks; // the image data as the encoder gave it, sub-blocks and all
    bool Ok = false;
};

int Append(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto& file = *static_cast<std::vector<GifByteType>*>(gif->UserData);
    file.insert(file.end(), bytes, bytes + length);
    return length;
}

struct GifOut {
    GifFileType* Gif = nullptr;
    ColorMapObject* Map = nullptr;

    GifOut(std::vector<GifByteType>& file, int width, int height, int colours)
    {
        int error = E_GIF_SUCCEEDED;
        Gif = EGifOpen(&file, Append, &error);
        std::vector<GifColorType> grey(std::size_t{1} << PaletteBits(colours));
        for (std::size_t i = 0; i < grey.size(); ++i) {
            const auto level = static_cast<GifByteType>(i);
            grey[i] = {level, level, level};
        }
        Map = GifMakeMapObject(static_cast<int>(grey.size()), grey.data());
        if (Gif == nullptr || Map == nullptr || EGifPutScreenDesc(Gif, width, height, 8, 0, Map) == GIF_ERROR) {
            ADD_FAILURE() << "giflib would not start a file";
        }
    }
    ~GifOut()
    {
        if (Gif != nullptr) {
            EGifCloseFile(Gif, nullptr);
        }
        GifFreeMapObject(Map);
    }
    GifOut(const GifOut&) = delete;
    GifOut& operator=(const GifOut&) = delete;

    [[nodiscard]] bool Close()
    {
        int error = E_GIF_SUCCEEDED;
        return EGifCloseFile(std::exchange(Gif, nullptr), &error) != GIF_ERROR;
    }
};

// Keeps a copy of the encoder's sub-blocks, then hands them to giflib as
// the animation does.
bool PutBlocks(GifFileType* gif, GifLzwEncoder& encoder, bool& first, std::vector<std::uint8_t>& copy)
{
    const std::span<const std::uint8_t> blocks = encoder.Blocks();
    copy.insert(copy.end(), blocks.begin(), blocks.end());
    return PutGifBlocks(gif, encoder, first);
}

// One image in the file. The pixels go in row by row, or else in pieces
// of the lengths given in turn, across rows.
bool PutImage(GifFileType* gif, GifLzwEncoder& encoder, const Image& image, const std::vector<std::size_t>& pieces,
              std::vector<std::uint8_t>& copy)
{
    if (gif == nullptr || EGifPutImageDesc(gif, 0, 0, image.Width, image.Height, false, nullptr) == GIF_ERROR) {
        return false;
    }
    bool first = true;
    encoder.Begin();
    const auto row = static_cast<std::size_t>(image.Width);
    std::size_t piece = 0;
    for (std::size_t at = 0; at < image.Pixels.size();) {
        const std::size_t length =
            std::min(pieces.empty() ? row : pieces[piece++ % pieces.size()], image.Pixels.size() - at);
        encoder.Put({image.Pixels.data() + at, length});
        at += length;
        if (!PutBlocks(gif, encoder, first, copy)) {
            return false;
        }
    }
    encoder.End();
    return PutBlocks(gif, encoder, first, copy) && EGifPutCodeNext(gif, nullptr) != GIF_ERROR;
}

Written WriteGif(const Image& image, const std::vector<std::size_t>& pieces = {})
{
    Written written;
    GifOut out(written.File, image.Width, image.Height, image.Colours);
    GifLzwEncoder encoder(CodeSizeFor(image.Colours));
    const bool put = PutImage(out.Gif, encoder, image, pieces, written.Blocks);
    written.Ok = out.Close() && put;
    return written;
}

// The same image through giflib's own encoder, for its size.
std::size_t GiflibSize(const Image& image)
{
    std::vector<GifByteType> file;
    GifOut out(file, image.Width, image.Height, image.Colours);
    std::vector<GifPixelType> pixels(image.Pixels.begin(), image.Pixels.end()); // giflib masks in place
    bool put =
        out.Gif != nullptr && EGifPutImageDesc(out.Gif, 0, 0, image.Width, image.Height, false, nullptr) != GIF_ERROR;
    for (int y = 0; put && y < image.Height; ++y) {
        put = EGifPutLine(out.Gif, pixels.data() + static_cast<std::ptrdiff_t>(y) * image.Width, image.Width) !=
              GIF_ERROR;
    }
    EXPECT_TRUE(out.Close() && put) << "giflib's own encoder failed";
    return file.size();
}

// ---------------------------------------------------------------- reading

struct Source {
    const std::vector<GifByteType>& File;
    std::size_t At = 0;
};

int ReadSome(GifFileType* gif, GifByteType* into, int length)
{
    auto& source = *static_cast<Source*>(gif->UserData);
    const std::size_t count = std::min(static_cast<std::size_t>(length), source.File.size() - source.At);
    std::memcpy(into, source.File.data() + source.At, count);
    source.At += count;
    return static_cast<int>(count);
}

struct Decoded {
    bool Read = false;
    std::vector<Image> Images;
};

// What giflib's decoder makes of a file.
Decoded Decode(const std::vector<GifByteType>& file)
{
    Decoded decoded;
    Source source{file};
    int error = D_GIF_SUCCEEDED;
    GifFileType* gif = DGifOpen(&source, ReadSome, &error);
    if (gif == nullptr) {
        ADD_FAILURE() << "giflib cannot open it: " << GifErrorString(error);
        return decoded;
    }
    if (DGifSlurp(gif) == GIF_ERROR) {
        ADD_FAILURE() << "giflib cannot decode it: " << GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return decoded;
    }
    decoded.Read = true;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const GifImageDesc& desc = gif->SavedImages[i].ImageDesc;
        const GifByteType* raster = gif->SavedImages[i].RasterBits;
        Image image{desc.Width, desc.Height, 0, {}};
        image.Pixels.assign(raster, raster + static_cast<std::ptrdiff_t>(desc.Width) * desc.Height);
        decoded.Images.push_back(std::move(image));
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

// Where the first pixels differ, or empty.
std::string FirstDifference(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& expected)
{
    if (got.size() != expected.size()) {
        return std::to_string(got.size()) + " pixels instead of " + std::to_string(expected.size());
    }
    const auto [g, e] = std::mismatch(got.begin(), got.end(), expected.begin());
    if (g == got.end()) {
        return {};
    }
    return "pixel " + std::to_string(g - got.begin()) + " is " + std::to_string(*g) + " instead of " +
           std::to_string(*e);
}

// ---------------------------------------------------------------- the code stream, read by GIF's rules

// The sub-blocks checked and taken apart: every length byte 1 .. 255, all
// but the last 255.
struct Unframed {
    std::vector<std::uint8_t> Data;
    std::string Problem;
};

Unframed Unframe(const std::vector<std::uint8_t>& blocks)
{
    Unframed unframed;
    for (std::size_t at = 0; at < blocks.size();) {
        const std::size_t length = blocks[at];
        const std::size_t end = at + 1 + length;
        if (length == 0 || end > blocks.size() || (length < 255 && end != blocks.size())) {
            unframed.Problem = "a sub-block of " + std::to_string(length) + " bytes at " + std::to_string(at);
            return unframed;
        }
        unframed.Data.insert(unframed.Data.end(), blocks.begin() + static_cast<std::ptrdiff_t>(at + 1),
                             blocks.begin() + static_cast<std::ptrdiff_t>(end));
        at = end;
    }
    return unframed;
}

struct CodeStream {
    std::string Problem; // empty when the stream keeps the rules
    int LaterClears = 0; // clear codes after the first
    int EndWidth = 0;    // the width of the end-of-information code
};

// Follows the codes as a decoder counts them: a code made on each code but
// the first after a clear, none beyond 4096, one bit more once the count of
// codes reaches 1 << width. A clear comes first, the end code last, and
// nothing but zero bits after it.
CodeStream ReadCodes(const std::vector<std::uint8_t>& data, int codeSize)
{
    CodeStream stream;
    const std::uint32_t clear = 1U << codeSize;
    const std::uint32_t end = clear + 1;
    std::uint32_t width = static_cast<std::uint32_t>(codeSize) + 1;
    std::uint32_t next = clear + 2;
    bool fresh = true;
    std::size_t bit = 0;
    const std::size_t bits = data.size() * 8;
    const auto read = [&](std::uint32_t count) {
        std::uint32_t value = 0;
        for (std::uint32_t i = 0; i < count; ++i, ++bit) {
            value |= ((std::uint32_t{data[bit / 8]} >> (bit % 8)) & 1U) << i;
        }
        return value;
    };
    for (int codes = 0;; ++codes) {
        if (bit + width > bits) {
            stream.Problem = "no end code";
            return stream;
        }
        const std::uint32_t code = read(width);
        if (codes == 0 && code != clear) {
            stream.Problem = "the first code is " + std::to_string(code) + ", not clear";
            return stream;
        }
        if (code == clear) {
            stream.LaterClears += codes == 0 ? 0 : 1;
            width = static_cast<std::uint32_t>(codeSize) + 1;
            next = clear + 2;
            fresh = true;
            continue;
        }
        if (code == end) {
            stream.EndWidth = static_cast<int>(width);
            break;
        }
        if (fresh ? code >= clear : code > next) {
            stream.Problem = "code " + std::to_string(code) + " is not known yet, at bit " + std::to_string(bit);
            return stream;
        }
        if (!fresh && next < 4096) {
            ++next;
        }
        fresh = false;
        if (next == 1U << width && width < 12) {
            ++width;
        }
    }
    if (bits - bit >= 8) {
        stream.Problem = std::to_string(bits - bit) + " bits after the end code";
    } else if (bit < bits && read(static_cast<std::uint32_t>(bits - bit)) != 0) {
        stream.Problem = "padding after the end code is not zero";
    }
    return stream;
}

// ---------------------------------------------------------------- images

using Maker = std::function<std::uint8_t(std::mt19937&, std::size_t)>;

Image Make(int width, int height, int colours, const Maker& pixel, unsigned seed = 1)
{
    Image image{width, height, colours, {}};
    std::mt19937 random(seed);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.Pixels.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        image.Pixels.push_back(pixel(random, i));
    }
    return image;
}

Maker Constant(std::uint8_t value)
{
    return [value](std::mt19937&, std::size_t) { return value; };
}

Maker Noise(int colours)
{
    return [colours](std::mt19937& random, std::size_t) {
        return static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours));
    };
}

// Runs of one colour, 1 .. longest pixels each, across rows.
Maker Runs(int colours, unsigned longest)
{
    return
        [colours, longest, left = std::size_t{0}, value = std::uint8_t{0}](std::mt19937& random, std::size_t) mutable {
            if (left == 0) {
                left = 1 + random() % longest;
                value = static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours));
            }
            --left;
            return value;
        };
}

// Squares of side pixels in random colours, as the animation paints cells.
Maker Squares(int width, int colours, int side)
{
    std::vector<std::uint8_t> cells(10'000);
    std::mt19937 random(99);
    for (auto& cell : cells) {
        cell = static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours));
    }
    return [width, side, cells](std::mt19937&, std::size_t i) {
        const std::size_t x = i % static_cast<std::size_t>(width) / static_cast<std::size_t>(side);
        const std::size_t y = i / static_cast<std::size_t>(width) / static_cast<std::size_t>(side);
        return cells[(y * 100 + x) % cells.size()];
    };
}

// ---------------------------------------------------------------- the tests

TEST(GifLzwTest, ImagesComeBackPixelForPixelAndAsSmallAsGiflibMakesThem)
{
    const struct {
        const char* name;
        Image image;
        std::vector<std::size_t> pieces; // empty: row by row
        int laterClears;                 // at least
    } cases[] = {
        {"one pixel", Make(1, 1, 2, Constant(1)), {}, 0},
        {"one pixel of 256 colours", Make(1, 1, 256, Constant(255)), {}, 0},
        {"one colour", Make(123, 45, 4, Constant(3)), {}, 0},
        {"one colour, enough to fill the dictionary", Make(3001, 3001, 2, Constant(1)), {}, 1},
        {"noise of 256 colours", Make(613, 457, 256, Noise(256)), {}, 40},
        {"noise of 256 colours, in odd pieces", Make(613, 457, 256, Noise(256), 2), {1, 7, 255, 2, 4096, 3}, 40},
        {"noise of 4 colours", Make(1021, 301, 4, Noise(4)), {}, 5},
        {"noise of 2 colours", Make(509, 509, 2, Noise(2)), {}, 3},
        {"long runs", Make(997, 211, 16, Runs(16, 3000)), {}, 0},
        {"short runs, in odd pieces", Make(331, 307, 100, Runs(100, 12)), {5, 1, 999}, 3},
        {"squares as cells are painted", Make(1000, 1000, 51, Squares(1000, 51, 10)), {}, 3},
        {"a column", Make(1, 1000, 3, Noise(3)), {}, 0},
        {"the widest row", Make(65535, 1, 7, Noise(7)), {}, 3},
        {"prime sides", Make(251, 7, 128, Noise(128)), {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Written written = WriteGif(c.image, c.pieces);
        ASSERT_TRUE(written.Ok);

        const Decoded decoded = Decode(written.File);
        ASSERT_TRUE(decoded.Read);
        ASSERT_EQ(decoded.Images.size(), 1U);
        EXPECT_EQ(decoded.Images[0].Width, c.image.Width);
        EXPECT_EQ(decoded.Images[0].Height, c.image.Height);
        EXPECT_EQ(FirstDifference(decoded.Images[0].Pixels, c.image.Pixels), "");

        const Unframed unframed = Unframe(written.Blocks);
        ASSERT_EQ(unframed.Problem, "");
        const CodeStream stream = ReadCodes(unframed.Data, CodeSizeFor(c.image.Colours));
        EXPECT_EQ(stream.Problem, "");
        EXPECT_GE(stream.LaterClears, c.laterClears);

        // The same compression as giflib's, to within the moment each
        // starts a new dictionary.
        const auto ours = static_cast<double>(written.File.size());
        const auto giflib = static_cast<double>(GiflibSize(c.image));
        EXPECT_NEAR(ours, giflib, 8 + giflib / 100) << "bytes, ours against giflib's";
    }
}

TEST(GifLzwTest, EveryPaletteSizeFrom2To256Colours)
{
    for (int colours = 2; colours <= 256; ++colours) {
        SCOPED_TRACE(testing::Message() << colours << " colours");
        // Runs and noise, the first pixel the lowest index and the last the highest.
        Image image = Make(
            37, 29, colours,
            [colours](std::mt19937& random, std::size_t i) {
                const auto value = static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours));
                return i % 50 < 25 ? static_cast<std::uint8_t>(i / 50 % static_cast<std::size_t>(colours)) : value;
            },
            static_cast<unsigned>(colours));
        image.Pixels.front() = 0;
        image.Pixels.back() = static_cast<std::uint8_t>(colours - 1);

        const Written written = WriteGif(image);
        ASSERT_TRUE(written.Ok);
        const Decoded decoded = Decode(written.File);
        ASSERT_TRUE(decoded.Read);
        ASSERT_EQ(decoded.Images.size(), 1U);
        ASSERT_EQ(FirstDifference(decoded.Images[0].Pixels, image.Pixels), "");
        const Unframed unframed = Unframe(written.Blocks);
        ASSERT_EQ(unframed.Problem, "");
        ASSERT_EQ(ReadCodes(unframed.Data, CodeSizeFor(colours)).Problem, "");
    }
}

// An image may end just as a code no longer fits, or just as the dictionary
// fills: the last code and the end code must then be as wide as the decoder
// expects. One row of noise of every length in a range meets each case.
TEST(GifLzwTest, AnImageOfEveryLengthEndsWithTheWidthTheDecoderExpects)
{
    const struct {
        int colours;
        std::size_t first, last;
        std::set<int> endWidths; // met along the way at least, so the range is long enough
        std::set<int> laterClears;
    } cases[] = {
        {4, 1, 1000, {3, 4, 5, 6, 7, 8, 9}, {0}},
        {256, 1, 1300, {9, 10, 11}, {0}},
        {256, 3700, 4600, {12, 9}, {0, 1}}, // across the first clear
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << " colours");
        GifLzwEncoder encoder(CodeSizeFor(c.colours));
        const Image noise = Make(static_cast<int>(c.last), 1, c.colours, Noise(c.colours), 7);
        std::set<int> endWidths, laterClears;
        for (std::size_t length = c.first; length <= c.last; ++length) {
            SCOPED_TRACE(testing::Message() << length << " pixels");
            Image image{static_cast<int>(length), 1, c.colours, {}};
            image.Pixels.assign(noise.Pixels.begin(), noise.Pixels.begin() + static_cast<std::ptrdiff_t>(length));

            // One encoder for all, as the animation keeps one for all frames.
            Written written;
            {
                GifOut out(written.File, image.Width, 1, c.colours);
                const bool put = PutImage(out.Gif, encoder, image, {}, written.Blocks);
                written.Ok = out.Close() && put;
            }
            ASSERT_TRUE(written.Ok);
            const Decoded decoded = Decode(written.File);
            ASSERT_TRUE(decoded.Read);
            ASSERT_EQ(decoded.Images.size(), 1U);
            ASSERT_EQ(FirstDifference(decoded.Images[0].Pixels, image.Pixels), "");
            const Unframed unframed = Unframe(written.Blocks);
            ASSERT_EQ(unframed.Problem, "");
            const CodeStream stream = ReadCodes(unframed.Data, CodeSizeFor(c.colours));
            ASSERT_EQ(stream.Problem, "");
            endWidths.insert(stream.EndWidth);
            laterClears.insert(stream.LaterClears);
        }
        const auto has = [](const std::set<int>& met, const std::set<int>& wanted) {
            return std::includes(met.begin(), met.end(), wanted.begin(), wanted.end());
        };
        EXPECT_TRUE(has(endWidths, c.endWidths)) << "end codes of " << testing::PrintToString(endWidths) << " bits";
        EXPECT_TRUE(has(laterClears, c.laterClears)) << testing::PrintToString(laterClears) << " later clears";
    }
}

TEST(GifLzwTest, OneEncoderWritesImageAfterImage)
{
    const Image images[] = {
        Make(301, 203, 256, Noise(256)),
        Make(1, 1, 256, Constant(200)),
        Make(500, 300, 256, Runs(256, 40)),
        Make(2, 3, 256, Noise(256), 3),
    };
    std::vector<GifByteType> file;
    std::vector<std::uint8_t> blocks;
    {
        GifOut out(file, 500, 300, 256);
        GifLzwEncoder encoder(8);
        // An image given up part way leaves nothing in the next.
        encoder.Begin();
        encoder.Put(images[0].Pixels);
        for (const Image& image : images) {
            ASSERT_TRUE(PutImage(out.Gif, encoder, image, {}, blocks));
        }
        ASSERT_TRUE(out.Close());
    }
    const Decoded decoded = Decode(file);
    ASSERT_TRUE(decoded.Read);
    ASSERT_EQ(decoded.Images.size(), std::size(images));
    for (std::size_t i = 0; i < std::size(images); ++i) {
        EXPECT_EQ(FirstDifference(decoded.Images[i].Pixels, images[i].Pixels), "") << "image " << i;
    }
}

TEST(GifLzwTest, BitsAboveTheCodeSizeAreIgnored)
{
    const struct {
        int colours;
        int codeSize;
    } cases[] = {{4, 2}, {16, 4}, {128, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << " colours");
        const Image image = Make(97, 31, c.colours, Noise(256));
        const Written written = WriteGif(image);
        ASSERT_TRUE(written.Ok);
        const Decoded decoded = Decode(written.File);
        ASSERT_TRUE(decoded.Read);
        ASSERT_EQ(decoded.Images.size(), 1U);
        std::vector<std::uint8_t> expected = image.Pixels;
        for (std::uint8_t& pixel : expected) {
            pixel = static_cast<std::uint8_t>(pixel % (1U << c.codeSize));
        }
        EXPECT_EQ(FirstDifference(decoded.Images[0].Pixels, expected), "");
    }
}

} // namespace
