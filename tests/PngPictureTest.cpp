#include "FolderTest.h"
#include "PixelSurface.h"
#include "PngPicture.h"

#include <png.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

std::ostream& operator<<(std::ostream& out, Colour colour);

namespace {

namespace fs = std::filesystem;

// What libpng's own decoder reads from a file: RGB bytes row by row, and
// the file's own pixel format; no pixels when it cannot read the file.
struct Decoded {
    png_uint_32 Width = 0, Height = 0, Format = 0;
    std::vector<png_byte> Pixels;
};

Decoded DecodePng(const fs::path& path)
{
    Decoded decoded;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return decoded;
    }
    decoded.Format = image.format;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return decoded;
    }
    decoded.Width = image.width;
    decoded.Height = image.height;
    decoded.Pixels = std::move(pixels);
    return decoded;
}

class PngPictureTest : public FolderTest {};

// Every pixel the file holds is the one the painter puts on its RGB
// canvas: at each scale, with live-cell marks and without, for fading,
// live and dying cells (and values from another tail), in plain 8-bit RGB.
TEST_F(PngPictureTest, DecodesToThePaintersPixels)
{
    const struct {
        std::int32_t tail;
        int states;
        int scale;
        bool marks;
    } cases[] = {
        {50, 2, 1, false}, {50, 2, 2, true}, {0, 2, 4, false}, {3, 8, 1, true}, {3, 8, 4, true}, {100, 2, 2, false},
    };
    std::mt19937 random(2026);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tail " << c.tail << ", " << c.states << " states, scale " << c.scale
                                        << (c.marks ? ", marks" : ""));
        std::uniform_int_distribution<CellValue> value(-(c.states - 2) - 1, LiveValueFor(c.tail) + 1);
        World world{};
        for (Column& column : world) {
            for (CellValue& cell : column) {
                cell = value(random);
            }
        }
        const CellColours colours(c.tail, c.states);
        const fs::path path = folder_ / "board.png";
        ASSERT_FALSE(WritePngPicture(path, world, colours, c.scale, c.marks));

        PixelSurface painted(Colour{1, 2, 3}, c.scale, c.marks);
        PaintWorld(painted, world, colours);
        const Decoded decoded = DecodePng(path);
        EXPECT_EQ(decoded.Format, png_uint_32{PNG_FORMAT_RGB});
        ASSERT_EQ(decoded.Width, static_cast<png_uint_32>(painted.side));
        ASSERT_EQ(decoded.Height, static_cast<png_uint_32>(painted.side));
        for (int py = 0; py < painted.side; ++py) {
            for (int px = 0; px < painted.side; ++px) {
                const std::size_t at = 3 * (static_cast<std::size_t>(py) * static_cast<std::size_t>(painted.side) +
                                            static_cast<std::size_t>(px));
                ASSERT_EQ((Colour{decoded.Pixels[at], decoded.Pixels[at + 1], decoded.Pixels[at + 2]}),
                          painted.At(px, py))
                    << "pixel " << px << "," << py;
            }
        }
    }
}

// A picture that cannot be written says why, and leaves nothing behind.
TEST_F(PngPictureTest, AFailedWriteSaysWhyAndLeavesNothing)
{
    const World world{};
    const CellColours colours(50, 2);
    const struct {
        fs::path path;
        int scale;
        std::error_code error;
    } cases[] = {
        {folder_ / "none" / "board.png", 1, std::make_error_code(std::errc::no_such_file_or_directory)},
        {"/dev/full", 1, std::make_error_code(std::errc::no_space_on_device)},
        {folder_ / "board.png", 3, std::make_error_code(std::errc::invalid_argument)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WritePngPicture(c.path, world, colours, c.scale, false), c.error);
        EXPECT_TRUE(Listing(folder_).empty());
    }
}

} // namespace
