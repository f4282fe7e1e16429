#include "GifAnimation.h"

#include "AtomicFile.h"
#include "GifLzw.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t MaxPaletteColours = 256;

constexpr std::uint32_t Packed(Colour colour) noexcept
{
    return (std::uint32_t{colour.Red} << 16) | (std::uint32_t{colour.Green} << 8) | colour.Blue;
}

constexpr Colour Unpacked(std::uint32_t rgb) noexcept
{
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb)};
}

constexpr int SquaredDistance(Colour a, Colour b) noexcept
{
    const int red = a.Red - b.Red;
    const int green = a.Green - b.Green;
    const int blue = a.Blue - b.Blue;
    return red * red + green * green + blue * blue;
}

} // namespace

bool ValidAnimationOptions(const AnimationOptions& options) noexcept
{
    return options.Generations >= 1 && options.Generations <= MaxAnimationGenerations &&
           (options.Scale == 1 || options.Scale == 2 || options.Scale == 4) &&
           options.FrameMilliseconds >= MinFrameMilliseconds && options.FrameMilliseconds <= MaxFrameMilliseconds;
}

// ---------------------------------------------------------------- the palette

AnimationPalette::AnimationPalette(const World& current, const World& next, std::int32_t tailLength)
{
    const CellColours cellColours(tailLength);
    const CellValue live = cellColours.Live();

    const auto addBase = [&](Colour colour) {
        if (colours.size() < MaxPaletteColours && std::find(colours.begin(), colours.end(), colour) == colours.end()) {
            colours.push_back(colour);
        }
    };
    addBase(cellColours(0));
    addBase(cellColours(live));
    // A tail beyond the slider's range, which the exporter refuses, gets part
    // of its ramp here and the nearest colour for the rest.
    for (CellValue value = 1; value <= std::min(tailLength, MaxAnimationTail); ++value) {
        addBase(cellColours(value));
    }
    std::vector<std::uint32_t> base;
    for (const Colour colour : colours) {
        base.push_back(Packed(colour));
    }
    std::sort(base.begin(), base.end());

    // The colours beyond the base each cell can show during the animation,
    // each once per cell; the contract in the header follows Rule.cpp.
    std::vector<std::uint32_t> shown;
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            std::array<std::uint32_t, 2> cell{};
            std::size_t count = 0;
            const auto consider = [&](CellValue value) {
                if (value >= 0 && value <= live) {
                    return;
                }
                const std::uint32_t rgb = Packed(cellColours(value));
                if (std::binary_search(base.begin(), base.end(), rgb) || (count == 1 && cell[0] == rgb)) {
                    return;
                }
                cell[count++] = rgb;
            };
            const CellValue now = current[x][y];
            const CellValue then = next[x][y];
            consider(now);
            if (now > live) {
                consider(then);
            } else if (now < live && then > live && then - 1 > live) {
                consider(then - 1);
            }
            shown.insert(shown.end(), cell.begin(), cell.begin() + static_cast<std::ptrdiff_t>(count));
        }
    }
    std::sort(shown.begin(), shown.end());

    struct Extra {
        std::size_t cells;
        std::uint32_t rgb;
    };
    std::vector<Extra> extras;
    for (auto run = shown.begin(); run != shown.end();) {
        const auto end = std::upper_bound(run, shown.end(), *run);
        extras.push_back({static_cast<std::size_t>(end - run), *run});
        run = end;
    }
    std::sort(extras.begin(), extras.end(), [](const Extra& a, const Extra& b) {
        return a.cells != b.cells ? a.cells > b.cells : a.rgb < b.rgb;
    });

    const std::size_t kept = std::min(extras.size(), MaxPaletteColours - colours.size());
    for (std::size_t k = 0; k < kept; ++k) {
        colours.push_back(Unpacked(extras[k].rgb));
    }
    for (std::size_t index = 0; index < colours.size(); ++index) {
        entries.emplace_back(Packed(colours[index]), static_cast<std::uint8_t>(index));
    }
    for (std::size_t k = kept; k < extras.size(); ++k) {
        entries.emplace_back(extras[k].rgb, Nearest(Unpacked(extras[k].rgb)));
    }
    std::sort(entries.begin(), entries.end());
}

std::uint8_t AnimationPalette::IndexOf(Colour colour) const noexcept
{
    const std::uint32_t rgb = Packed(colour);
    const auto found = std::lower_bound(entries.begin(), entries.end(), std::pair<std::uint32_t, std::uint8_t>{rgb, 0});
    if (found != entries.end() && found->first == rgb) {
        return found->second;
    }
    return Nearest(colour);
}

std::uint8_t AnimationPalette::Nearest(Colour colour) const noexcept
{
    std::size_t best = 0;
    int bestDistance = SquaredDistance(colour, colours[0]);
    for (std::size_t index = 1; index < colours.size(); ++index) {
        const int distance = SquaredDistance(colour, colours[index]);
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}

namespace {

// ---------------------------------------------------------------- the canvas

// The painter's surface for a frame: one palette index per picture pixel,
// and the box of cells whose index changed since the last frame was taken.
// Every pixel starts as index 0, black, the colour of a dead cell.
class PaletteCanvas {
public:
    PaletteCanvas(const AnimationPalette& colourPalette, int scale)
        : palette(colourPalette), side(CellSize * scale), pictureSide(BoardPixels * scale),
          pixels(static_cast<std::size_t>(pictureSide) * static_cast<std::size_t>(pictureSide))
    {
    }

    void DrawCell(int x, int y, Colour colour) noexcept
    {
        const std::uint8_t index = palette.IndexOf(colour);
        std::uint8_t& cell = cells[static_cast<std::size_t>(x * WorldSize + y)];
        // A new value in the same colour is no change to the picture.
        if (cell == index) {
            return;
        }
        cell = index;
        std::uint8_t* row = Pixel(x * side, y * side);
        for (int j = 0; j < side; ++j, row += pictureSide) {
            std::fill_n(row, side, index);
        }
        changes.Left = std::min(changes.Left, x);
        changes.Top = std::min(changes.Top, y);
        changes.Right = std::max(changes.Right, x + 1);
        changes.Bottom = std::max(changes.Bottom, y + 1);
    }

    // In cells, right and bottom exclusive; empty when Right <= Left.
    struct Box {
        int Left = WorldSize, Top = WorldSize, Right = 0, Bottom = 0;
    };

    [[nodiscard]] Box TakeChanges() noexcept { return std::exchange(changes, Box{}); }

    [[nodiscard]] std::uint8_t* Pixel(int px, int py) noexcept
    {
        return pixels.data() + static_cast<std::ptrdiff_t>(py) * pictureSide + px;
    }

    [[nodiscard]] int CellSide() const noexcept { return side; }
    [[nodiscard]] int PictureSide() const noexcept { return pictureSide; }

private:
    const AnimationPalette& palette;
    int side;
    int pictureSide;
    std::array<std::uint8_t, static_cast<std::size_t>(WorldSize) * WorldSize> cells{};
    std::vector<std::uint8_t> pixels;
    Box changes;
};

// ---------------------------------------------------------------- the encoder

// giflib's own error numbers, in its own words.
class GifErrorCategory final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "giflib"; }
    [[nodiscard]] std::string message(int code) const override
    {
        const char* text = GifErrorString(code);
        return text != nullptr ? std::string("GIF encoder: ") + text
                               : "GIF encoder: unknown error " + std::to_string(code);
    }
};

const std::error_category& GifCategory() noexcept
{
    static const GifErrorCategory category;
    return category;
}

// Where giflib's bytes go: gathered into blocks for the file, since giflib
// hands over a few hundred bytes at a time. The first failed write is kept,
// as giflib itself only knows that a write failed and never checks the last
// one it makes.
class Output {
public:
    explicit Output(AtomicFile& target) : file(target) { buffer.reserve(Block); }

    // giflib's OutputFunc: the bytes taken, 0 once a write has failed.
    static int Take(GifFileType* gif, const GifByteType* bytes, int length) noexcept
    {
        auto& output = *static_cast<Output*>(gif->UserData);
        if (length <= 0) {
            return 0;
        }
        const std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        if (output.buffer.size() + text.size() > Block && !output.Flush()) {
            return 0;
        }
        if (text.size() > Block) {
            output.error = output.file.Write(text);
        } else {
            output.buffer.append(text); // within the reserved block: no allocation
        }
        return output.error ? 0 : length;
    }

    [[nodiscard]] bool Flush() noexcept
    {
        if (!error) {
            error = file.Write(buffer);
        }
        buffer.clear();
        return !error;
    }

    [[nodiscard]] const std::error_code& Error() const noexcept { return error; }

private:
    static constexpr std::size_t Block = 1 << 16;

    AtomicFile& file;
    std::string buffer;
    std::error_code error;
};

// The reason a giflib call failed: the system's, when a write failed.
std::error_code EncoderError(int code, const Output& output)
{
    if (output.Error()) {
        return output.Error();
    }
    if (code == E_GIF_ERR_NOT_ENOUGH_MEM) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
    return {code, GifCategory()};
}

struct GifCloser {
    void operator()(GifFileType* gif) const noexcept { EGifCloseFile(gif, nullptr); }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

struct MapFreer {
    void operator()(ColorMapObject* map) const noexcept { GifFreeMapObject(map); }
};

// The logical screen with the global palette, padded with black to the
// power of two GIF needs, and the loop extension where wanted.
bool PutHeader(GifFileType* gif, int pictureSide, const AnimationPalette& palette, bool loopForever)
{
    std::vector<GifColorType> table;
    for (const Colour colour : palette.Colours()) {
        table.push_back({colour.Red, colour.Green, colour.Blue});
    }
    std::size_t size = 2;
    while (size < table.size()) {
        size *= 2;
    }
    table.resize(size, GifColorType{0, 0, 0});
    const std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(static_cast<int>(size), table.data()));
    if (map == nullptr) {
        gif->Error = E_GIF_ERR_NOT_ENOUGH_MEM;
        return false;
    }
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, pictureSide, pictureSide, 8, 0, map.get()) == GIF_ERROR) {
        return false;
    }
    if (!loopForever) {
        return true;
    }
    // Sub-block 1: loop count, little-endian; 0 loops forever.
    static constexpr GifByteType Loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_ERROR &&
           EGifPutExtensionBlock(gif, static_cast<int>(sizeof Loop), Loop) != GIF_ERROR && EGifPutExtensionTrailer(gif) != GIF_ERROR;
}

// One frame: the rectangle of the canvas in pixels, left in place when the
// next frame comes. giflib writes the descriptor and the code-size byte, our
// encoder the compressed rows, which giflib pipes out as they are.
bool PutFrame(GifFileType* gif, GifLzwEncoder& encoder, PaletteCanvas& canvas, int left, int top, int width,
              int height, int delay)
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR ||
        EGifPutImageDesc(gif, left, top, width, height, false, nullptr) == GIF_ERROR) {
        return false;
    }
    bool first = true;
    encoder.Begin();
    for (int row = 0; row < height; ++row) {
        encoder.Put({canvas.Pixel(left, top + row), static_cast<std::size_t>(width)});
        if (!PutGifBlocks(gif, encoder, first)) {
            return false;
        }
    }
    encoder.End();
    // The empty block ends the image data.
    return PutGifBlocks(gif, encoder, first) && EGifPutCodeNext(gif, nullptr) != GIF_ERROR;
}

// The frame after a step: the changed cells' box, or the top-left pixel as
// it already is when nothing changed.
bool PutChanges(GifFileType* gif, GifLzwEncoder& encoder, PaletteCanvas& canvas, int delay)
{
    const PaletteCanvas::Box box = canvas.TakeChanges();
    if (box.Right <= box.Left) {
        return PutFrame(gif, encoder, canvas, 0, 0, 1, 1, delay);
    }
    const int side = canvas.CellSide();
    return PutFrame(gif, encoder, canvas, box.Left * side, box.Top * side, (box.Right - box.Left) * side,
                    (box.Bottom - box.Top) * side, delay);
}

struct Worlds {
    World current, next;
};

} // namespace

std::error_code WriteAnimation(const std::filesystem::path& path, const World& current, const World& next,
                               std::int32_t tailLength, const AnimationOptions& options,
                               const AnimationProgress& progress)
{
    if (!ValidAnimationOptions(options) || tailLength < 0 || tailLength > MaxAnimationTail) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    AtomicFile file;
    if (const std::error_code error = file.Open(path)) {
        return error;
    }

    const AnimationPalette palette(current, next, tailLength);
    const CellColours colours(tailLength);
    PaletteCanvas canvas(palette, options.Scale);
    const auto worlds = std::make_unique<Worlds>();
    worlds->current = current;
    worlds->next = next;

    Output output(file);
    int openError = E_GIF_SUCCEEDED;
    GifHandle gif(EGifOpen(&output, &Output::Take, &openError));
    if (gif == nullptr) {
        return EncoderError(openError, output);
    }
    const auto failed = [&] { return EncoderError(gif->Error, output); };

    const int delay = FrameDelayCentiseconds(options.FrameMilliseconds);
    const int total = options.Generations + 1;
    if (!PutHeader(gif.get(), canvas.PictureSide(), palette, options.LoopForever)) {
        return failed();
    }
    // The code size EGifPutImageDesc writes: the global palette's bits, at least 2.
    GifLzwEncoder encoder(std::max(2, gif->SColorMap->BitsPerPixel));
    PaintWorld(canvas, worlds->current, colours);
    static_cast<void>(canvas.TakeChanges());
    if (!PutFrame(gif.get(), encoder, canvas, 0, 0, canvas.PictureSide(), canvas.PictureSide(), delay)) {
        return failed();
    }
    if (progress && !progress(1, total)) {
        return std::make_error_code(std::errc::operation_canceled);
    }
    for (int frame = 2; frame <= total; ++frame) {
        ComputeNextGeneration(worlds->current, worlds->next, tailLength);
        PaintChanges(canvas, worlds->current, worlds->next, colours);
        worlds->current = worlds->next;
        if (!PutChanges(gif.get(), encoder, canvas, delay)) {
            return failed();
        }
        if (progress && !progress(frame, total)) {
            return std::make_error_code(std::errc::operation_canceled);
        }
    }

    // Closing writes the trailer through Output without checking it.
    int closeError = E_GIF_SUCCEEDED;
    if (EGifCloseFile(gif.release(), &closeError) == GIF_ERROR) {
        return EncoderError(closeError, output);
    }
    if (!output.Flush()) {
        return output.Error();
    }
    return file.Commit();
}
