#include "GifAnimation.h"

#include "AtomicFile.h"
#include "GifLzw.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <map>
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
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

constexpr int SquaredDistance(Colour a, Colour b) noexcept
{
    const int red = a.Red - b.Red;
    const int green = a.Green - b.Green;
    const int blue = a.Blue - b.Blue;
    return red * red + green * green + blue * blue;
}

} // namespace

// ---------------------------------------------------------------- the generations

namespace {

// How many cells hold each value: values 0 .. live, which nearly every cell
// holds, by index, and the rest (from files) by value. A tail far beyond the
// slider's has no index.
class ValueCounts {
public:
    explicit ValueCounts(CellValue live)
        : inRange(live >= 0 && live < MaxIndexed ? static_cast<std::size_t>(live) + 1 : 0)
    {
    }

    void Add(CellValue value, std::int64_t cells)
    {
        if (value >= 0 && static_cast<std::size_t>(value) < inRange.size()) {
            inRange[static_cast<std::size_t>(value)] += cells;
        } else {
            others[value] += cells;
        }
    }

    void AddAll(const ValueCounts& counts)
    {
        for (std::size_t value = 0; value < inRange.size(); ++value) {
            inRange[value] += counts.inRange[value];
        }
        for (const auto& [value, cells] : counts.others) {
            others[value] += cells;
        }
    }

    [[nodiscard]] std::int64_t Of(CellValue value) const
    {
        if (value >= 0 && static_cast<std::size_t>(value) < inRange.size()) {
            return inRange[static_cast<std::size_t>(value)];
        }
        const auto found = others.find(value);
        return found == others.end() ? 0 : found->second;
    }

    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (std::size_t value = 0; value < inRange.size(); ++value) {
            visit(static_cast<CellValue>(value), inRange[value]);
        }
        for (const auto& [value, cells] : others) {
            visit(value, cells);
        }
    }

private:
    static constexpr CellValue MaxIndexed = 1 << 16;

    std::vector<std::int64_t> inRange;
    std::map<CellValue, std::int64_t> others;
};

} // namespace

std::vector<ShownColour> ColoursShown(const World& current, const World& next, std::int32_t tailLength,
                                      const AnimationOptions& options)
{
    const CellColours cellColours(tailLength, options.Rule.States(), options.Colours);
    const CellValue live = cellColours.Live();
    const auto worlds = std::make_unique<WorldPair>();
    worlds->Current = current;
    worlds->Next = next;

    // The counts of the frame shown, kept up to date by the cells a step
    // changes, and their sum over the frames.
    ValueCounts frame(live);
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            frame.Add(worlds->Current[x][y], 1);
        }
    }
    ValueCounts total = frame;
    std::uint64_t marked = static_cast<std::uint64_t>(frame.Of(live));
    for (int generation = 1; generation <= options.Generations; ++generation) {
        worlds->Step(tailLength, options.Rule, [&](const World& before, const World& after) {
            for (int x = 0; x < WorldSize; ++x) {
                if (before[x] == after[x]) {
                    continue;
                }
                for (int y = 0; y < WorldSize; ++y) {
                    if (before[x][y] != after[x][y]) {
                        frame.Add(before[x][y], -1);
                        frame.Add(after[x][y], 1);
                    }
                }
            }
        });
        total.AddAll(frame);
        marked += static_cast<std::uint64_t>(frame.Of(live));
    }

    std::map<std::uint32_t, std::uint64_t> byColour;
    total.ForEach([&](CellValue value, std::int64_t cells) {
        if (cells > 0) {
            byColour[Packed(cellColours(value))] += static_cast<std::uint64_t>(cells);
        }
    });
    if (options.LiveMarks && marked > 0) {
        byColour[Packed(LiveMarkColour)] += marked;
    }
    std::vector<ShownColour> shown;
    for (const auto& [rgb, cells] : byColour) {
        shown.push_back({Unpacked(rgb), cells});
    }
    return shown;
}

// ---------------------------------------------------------------- the palette

AnimationPalette::AnimationPalette(std::vector<ShownColour> shown)
{
    // The same colour twice counts once, with its cells added up.
    std::sort(shown.begin(), shown.end(),
              [](const ShownColour& a, const ShownColour& b) { return Packed(a.Shade) < Packed(b.Shade); });
    std::vector<ShownColour> merged;
    for (const ShownColour& each : shown) {
        if (!merged.empty() && merged.back().Shade == each.Shade) {
            merged.back().Cells += each.Cells;
        } else {
            merged.push_back(each);
        }
    }
    // Stable: a tie stays in 0xRRGGBB order.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const ShownColour& a, const ShownColour& b) { return a.Cells > b.Cells; });

    const std::size_t kept = std::min(merged.size(), MaxPaletteColours);
    for (std::size_t k = 0; k < kept; ++k) {
        colours.push_back(merged[k].Shade);
        entries.emplace_back(Packed(merged[k].Shade), static_cast<std::uint8_t>(k));
    }
    for (std::size_t k = kept; k < merged.size(); ++k) {
        entries.emplace_back(Packed(merged[k].Shade), Nearest(merged[k].Shade));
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
    int bestDistance = INT_MAX;
    for (std::size_t index = 0; index < colours.size(); ++index) {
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

// A frame's pixels are palette indexes.
struct ToIndex {
    const AnimationPalette* Palette;

    [[nodiscard]] std::uint8_t operator()(Colour colour) const noexcept { return Palette->IndexOf(colour); }
};
using PaletteCanvas = FrameCanvas<ToIndex>;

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
           EGifPutExtensionBlock(gif, static_cast<int>(sizeof Loop), Loop) != GIF_ERROR &&
           EGifPutExtensionTrailer(gif) != GIF_ERROR;
}

// One frame: the rectangle of the canvas in pixels, left in place when the
// next frame comes. giflib writes the descriptor and the code-size byte, our
// encoder the compressed rows, which giflib pipes out as they are.
bool PutFrame(GifFileType* gif, GifLzwEncoder& encoder, const PaletteCanvas& canvas, int left, int top, int width,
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
        encoder.Put({canvas.Row(top + row) + left, static_cast<std::size_t>(width)});
        if (!PutGifBlocks(gif, encoder, first)) {
            return false;
        }
    }
    encoder.End();
    // The empty block ends the image data.
    return PutGifBlocks(gif, encoder, first) && EGifPutCodeNext(gif, nullptr) != GIF_ERROR;
}

// A frame: the changed cells' box, or the top-left pixel as it already is
// when nothing changed.
bool PutChanges(GifFileType* gif, GifLzwEncoder& encoder, const PaletteCanvas& canvas, const CellBox& box, int delay)
{
    if (box.Empty()) {
        return PutFrame(gif, encoder, canvas, 0, 0, 1, 1, delay);
    }
    const int side = canvas.CellSide();
    return PutFrame(gif, encoder, canvas, box.Left * side, box.Top * side, (box.Right - box.Left) * side,
                    (box.Bottom - box.Top) * side, delay);
}

} // namespace

std::error_code WriteAnimation(const std::filesystem::path& path, const World& current, const World& next,
                               std::int32_t tailLength, const AnimationOptions& options,
                               const AnimationProgress& progress)
{
    AnimationPlan plan;
    if (const std::error_code error = PlanAnimation(current, next, tailLength, options, plan)) {
        return error;
    }
    AtomicFile file;
    if (const std::error_code error = file.Open(path)) {
        return error;
    }

    AnimationOptions shown = options;
    shown.Generations = plan.Frames - 1;
    const AnimationPalette palette(ColoursShown(plan.Start->Current, plan.Start->Next, tailLength, shown));
    PaletteCanvas canvas(ToIndex{&palette}, options.Scale, options.LiveMarks);

    Output output(file);
    int openError = E_GIF_SUCCEEDED;
    GifHandle gif(EGifOpen(&output, &Output::Take, &openError));
    if (gif == nullptr) {
        return EncoderError(openError, output);
    }
    if (!PutHeader(gif.get(), canvas.PictureSide(), palette, options.LoopForever)) {
        return EncoderError(gif->Error, output);
    }
    // The code size EGifPutImageDesc writes: the global palette's bits, at least 2.
    GifLzwEncoder encoder(std::max(2, gif->SColorMap->BitsPerPixel));
    const int delay = FrameDelayCentiseconds(options.FrameMilliseconds);
    const std::error_code error = DriveFrames(
        plan, tailLength, options, canvas,
        [&](const PaletteCanvas& frame, const CellBox& changed) {
            return PutChanges(gif.get(), encoder, frame, changed, delay) ? std::error_code()
                                                                         : EncoderError(gif->Error, output);
        },
        progress);
    if (error) {
        return error;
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
