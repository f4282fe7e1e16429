#include "PngPicture.h"

#include "AtomicFile.h"
#include "PixelCanvas.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace {

// 100 dots per inch, as the PNGs this program wrote before libpng did
// (Qt's default for a picture with no screen) said, so that a picture
// written again is the same file.
constexpr png_uint_32 DotsPerMetre = 3937;

class PngErrors final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "tintwheel png"; }

    [[nodiscard]] std::string message(int code) const override
    {
        switch (static_cast<PngError>(code)) {
        case PngError::EncoderFailed: return "The PNG encoder failed";
        }
        return "Unknown PNG error " + std::to_string(code);
    }
};

// Where libpng's output goes, and whether memory ran out on the way.
struct Sink {
    std::string* Bytes;
    bool OutOfMemory;
};

// libpng leaves an error by longjmp (an exception may not cross its C
// frames), so nothing that jumps may have anything to destroy: the handler
// is left before png_error, and the frames from Encoded down to libpng hold
// plain data only.
void Append(png_structp png, png_bytep data, std::size_t length)
{
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    try {
        sink->Bytes->append(reinterpret_cast<const char*>(data), length);
        return;
    } catch (const std::bad_alloc&) {
        sink->OutOfMemory = true;
    }
    png_error(png, "out of memory");
}

void Flush(png_structp)
{
}

// libpng's default handler prints to standard error first; the caller says
// why instead, in one line.
[[noreturn]] void Stop(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp)
{
}

void WriteRows(png_structp png, png_infop info, const PixelPicture& picture, png_bytep row)
{
    const auto side = static_cast<png_uint_32>(picture.Side);
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, DotsPerMetre, DotsPerMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    const std::uint32_t* pixel = picture.Pixels.data();
    for (png_uint_32 y = 0; y < side; ++y) {
        png_bytep out = row;
        for (png_uint_32 x = 0; x < side; ++x, ++pixel) {
            *out++ = static_cast<png_byte>(*pixel >> 16);
            *out++ = static_cast<png_byte>(*pixel >> 8);
            *out++ = static_cast<png_byte>(*pixel);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
}

bool Encoded(png_structp png, png_infop info, const PixelPicture& picture, png_bytep row)
{
    // libpng reports its errors by longjmp to here, its one way to hand one back.
    if (setjmp(png_jmpbuf(png)) != 0) { // NOLINT(cert-err52-cpp)
        return false;
    }
    WriteRows(png, info, picture, row);
    return true;
}

} // namespace

PixelPicture PaintPicture(const World& world, const CellColours& colours, int scale, bool liveMarks)
{
    PixelPicture picture;
    picture.Side = BoardPixels * scale;
    picture.Pixels.resize(static_cast<std::size_t>(picture.Side) * static_cast<std::size_t>(picture.Side));
    RgbCanvas canvas(picture.Pixels.data(), picture.Side, scale, liveMarks);
    PaintWorld(canvas, world, colours);
    return picture;
}

const std::error_category& PngErrorCategory() noexcept
{
    static const PngErrors category;
    return category;
}

std::error_code make_error_code(PngError error) noexcept
{
    return {static_cast<int>(error), PngErrorCategory()};
}

std::error_code EncodePng(const PixelPicture& picture, std::string& bytes)
{
    bytes.clear();
    const auto side = static_cast<std::size_t>(picture.Side);
    if (picture.Side <= 0 || picture.Pixels.size() != side * side) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    std::vector<png_byte> row;
    try {
        row.resize(3 * side);
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &Stop, &Ignore);
    if (png == nullptr) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return std::make_error_code(std::errc::not_enough_memory);
    }
    Sink sink{&bytes, false};
    png_set_write_fn(png, &sink, &Append, &Flush);
    const bool done = Encoded(png, info, picture, row.data());
    png_destroy_write_struct(&png, &info);
    if (done) {
        return {};
    }
    bytes.clear();
    return sink.OutOfMemory ? std::make_error_code(std::errc::not_enough_memory)
                            : make_error_code(PngError::EncoderFailed);
}

std::error_code WritePngPicture(const std::filesystem::path& path, const World& world, const CellColours& colours,
                                int scale, bool liveMarks)
{
    if (scale != 1 && scale != 2 && scale != 4) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    std::string bytes;
    try {
        if (const std::error_code error = EncodePng(PaintPicture(world, colours, scale, liveMarks), bytes)) {
            return error;
        }
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
    return WriteFileAtomically(path, bytes);
}
