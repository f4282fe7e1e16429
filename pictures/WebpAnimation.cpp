#include "WebpAnimation.h"

#include "AtomicFile.h"
#include "PixelCanvas.h"

#include <webp/encode.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <webp/mux.h>

#include <algorithm>
#include <array>
#include <utility>
#include <memory>
#include <string>
#include <string_view>

namespace {

// libwebp's encoding errors, in words close to its own.
class WebpErrorCategory final : public std::error_category {
public:
    [[nodiscard]] const char* name() const noexcept override { return "libwebp"; }
    [[nodiscard]] std::string message(int code) const override
    {
        switch (code) {
        case VP8_ENC_ERROR_NULL_PARAMETER: return "WebP encoder: a missing parameter";
        case VP8_ENC_ERROR_INVALID_CONFIGURATION: return "WebP encoder: an invalid configuration";
        case VP8_ENC_ERROR_BAD_DIMENSION: return "WebP encoder: a picture of a size it cannot take";
        case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
        case VP8_ENC_ERROR_PARTITION_OVERFLOW: return "WebP encoder: a partition too large";
        case VP8_ENC_ERROR_BAD_WRITE: return "WebP encoder: a write failed";
        case VP8_ENC_ERROR_FILE_TOO_BIG: return "WebP encoder: the file would be too large";
        case VP8_ENC_ERROR_USER_ABORT: return "WebP encoder: stopped";
        default: return "WebP encoder: error " + std::to_string(code);
        }
    }
};

const std::error_category& WebpCategory() noexcept
{
    static const WebpErrorCategory category;
    return category;
}

// Why a frame could not be added, from what the encoder left in the picture;
// a failure it gives no reason for is taken as the memory running out, the
// one failure left once the options are valid.
std::error_code EncoderError(const WebPPicture& picture)
{
    switch (picture.error_code) {
    case VP8_ENC_OK:
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
        return std::make_error_code(std::errc::not_enough_memory);
    default:
        return {static_cast<int>(picture.error_code), WebpCategory()};
    }
}

struct MuxDeleter {
    void operator()(WebPMux* mux) const noexcept { WebPMuxDelete(mux); }
};

struct PictureFreer {
    void operator()(WebPPicture* picture) const noexcept { WebPPictureFree(picture); }
};

struct DataClearer {
    void operator()(WebPData* data) const noexcept { WebPDataClear(data); }
};

struct MemoryClearer {
    void operator()(WebPMemoryWriter* writer) const noexcept { WebPMemoryWriterClear(writer); }
};

struct Worlds {
    World current, next;
};

// Lossless at the fastest effort: a frame's picture is a few flat colours
// in squares, which the colour-index transform and back references take
// well at any effort, and the time goes into the frames' count, not their
// size.
bool LosslessConfig(WebPConfig& config)
{
    if (WebPConfigInit(&config) == 0) {
        return false;
    }
    config.lossless = 1;
    config.method = 0;
    config.quality = 0;
    config.exact = 1;
    return WebPValidateConfig(&config) != 0;
}

// The painter's surface for the frames: the picture itself, and the box of
// cells whose pixels changed since the last frame was taken. A cell's state
// is the pixel it shows, with the alpha byte cleared while it carries the
// live mark, so a live cell that dies to white loses its mark and one born
// on a white cell gains it.
class FrameCanvas {
public:
    FrameCanvas(WebPPicture& frame, int scale, bool liveMarks)
        : canvas(frame.argb, frame.argb_stride, scale, liveMarks), marks(liveMarks)
    {
        cells.fill(Unpainted);
    }

    void DrawCell(int x, int y, Colour colour) noexcept
    {
        const std::uint32_t pixel = RgbPixel(colour);
        std::uint32_t& cell = State(x, y);
        if (cell == pixel) {
            return;
        }
        cell = pixel;
        canvas.DrawCell(x, y, colour);
        Grow(x, y);
    }

    void MarkLive(int x, int y) noexcept
    {
        std::uint32_t& cell = State(x, y);
        if (!marks || (cell & 0xFF000000U) == 0) {
            return;
        }
        cell &= 0x00FFFFFFU;
        canvas.MarkLive(x, y);
        Grow(x, y);
    }

    // In cells, right and bottom exclusive; empty when Right <= Left.
    struct Box {
        int Left = WorldSize, Top = WorldSize, Right = 0, Bottom = 0;
    };

    [[nodiscard]] Box TakeChanges() noexcept { return std::exchange(changes, Box{}); }

private:
    // Neither a colour's pixel nor a marked one: the first painting draws every cell.
    static constexpr std::uint32_t Unpainted = 1;

    [[nodiscard]] std::uint32_t& State(int x, int y) noexcept
    {
        return cells[static_cast<std::size_t>(x * WorldSize + y)];
    }

    void Grow(int x, int y) noexcept
    {
        changes.Left = std::min(changes.Left, x);
        changes.Top = std::min(changes.Top, y);
        changes.Right = std::max(changes.Right, x + 1);
        changes.Bottom = std::max(changes.Bottom, y + 1);
    }

    RgbCanvas canvas;
    bool marks;
    std::array<std::uint32_t, static_cast<std::size_t>(WorldSize) * WorldSize> cells{};
    Box changes;
};

// A frame waiting for its duration: frames that change nothing lengthen the
// one before instead of being written.
struct Pending {
    WebPMemoryWriter Bytes{};
    WebPMuxFrameInfo Info{};
    bool Held = false;
};

// WebP's frame durations have 24 bits.
constexpr int LongestFrame = (1 << 24) - 1;

// Encodes the rectangle of picture in pixels as the next frame, left in
// place under the frames after it; the offsets must be even.
std::error_code Encode(WebPPicture& picture, const WebPConfig& config, int left, int top, int width, int height,
                       int duration, Pending& pending)
{
    WebPPicture view;
    if (WebPPictureView(&picture, left, top, width, height, &view) == 0) {
        return {VP8_ENC_ERROR_BAD_DIMENSION, WebpCategory()};
    }
    WebPMemoryWriterInit(&pending.Bytes);
    view.writer = WebPMemoryWrite;
    view.custom_ptr = &pending.Bytes;
    if (WebPEncode(&config, &view) == 0) {
        const std::error_code error = EncoderError(view);
        WebPPictureFree(&view);
        return error;
    }
    WebPPictureFree(&view);
    pending.Info = {};
    pending.Info.bitstream = {pending.Bytes.mem, pending.Bytes.size};
    pending.Info.x_offset = left;
    pending.Info.y_offset = top;
    pending.Info.duration = duration;
    pending.Info.id = WEBP_CHUNK_ANMF;
    pending.Info.dispose_method = WEBP_MUX_DISPOSE_NONE;
    pending.Info.blend_method = WEBP_MUX_NO_BLEND;
    pending.Held = true;
    return {};
}

std::error_code Push(WebPMux& mux, Pending& pending)
{
    if (!pending.Held) {
        return {};
    }
    const WebPMuxError pushed = WebPMuxPushFrame(&mux, &pending.Info, 1);
    WebPMemoryWriterClear(&pending.Bytes);
    pending.Held = false;
    return pushed == WEBP_MUX_OK ? std::error_code() : std::make_error_code(std::errc::not_enough_memory);
}

// libwebp allocates and frees several megabytes for every frame it encodes.
// glibc would hand them back to the system each time (its dynamic mmap
// threshold and the trimming of the heap's top) and fault fresh pages in
// for the next frame, which doubles the time of an export; so freed memory
// up to 64 MB stays with the process, and blocks up to 32 MB come from the
// heap, where they are used again.
void KeepFreedMemory() noexcept
{
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    static_cast<void>(kept);
#endif
}

} // namespace

std::error_code WriteWebpAnimation(const std::filesystem::path& path, const World& current, const World& next,
                                   std::int32_t tailLength, const AnimationOptions& options,
                                   const AnimationProgress& progress)
{
    if (!ValidAnimationOptions(options) || !WebpDurationFits(options) || tailLength < 0 ||
        tailLength > MaxAnimationTail) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    // The worlds of the first frame, and how many frames.
    const auto worlds = std::make_unique<Worlds>();
    worlds->current = current;
    worlds->next = next;
    int total = options.Generations + 1;
    if (options.ClosedLoop) {
        if (const std::error_code error = StartOfLoop(worlds->current, worlds->next, tailLength, options.Rule,
                                                      options.Generations, MaxAnimationGenerations + 1, total)) {
            return error;
        }
    }
    AtomicFile file;
    if (const std::error_code error = file.Open(path)) {
        return error;
    }
    KeepFreedMemory();

    WebPConfig config;
    if (!LosslessConfig(config)) {
        return {VP8_ENC_ERROR_INVALID_CONFIGURATION, WebpCategory()};
    }
    const int side = BoardPixels * options.Scale;
    const std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxNew());
    if (mux == nullptr) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
    const WebPMuxAnimParams animation{0xFF000000U, options.LoopForever ? 0 : 1};
    if (WebPMuxSetCanvasSize(mux.get(), side, side) != WEBP_MUX_OK ||
        WebPMuxSetAnimationParams(mux.get(), &animation) != WEBP_MUX_OK) {
        return std::make_error_code(std::errc::not_enough_memory);
    }

    WebPPicture picture;
    if (WebPPictureInit(&picture) == 0) {
        return {VP8_ENC_ERROR_INVALID_CONFIGURATION, WebpCategory()};
    }
    picture.use_argb = 1;
    picture.width = side;
    picture.height = side;
    if (WebPPictureAlloc(&picture) == 0) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
    const std::unique_ptr<WebPPicture, PictureFreer> ownedPicture(&picture);
    // libwebp's ARGB pixels are 0xAARRGGBB words, as the painter's canvas writes them.
    auto canvas = std::make_unique<FrameCanvas>(picture, options.Scale, options.LiveMarks);
    Pending pending;
    const std::unique_ptr<WebPMemoryWriter, MemoryClearer> ownedBytes(&pending.Bytes);

    const CellColours colours(tailLength);
    PaintWorld(*canvas, worlds->current, colours);

    const int cellSide = CellSize * options.Scale;
    for (int frame = 1; frame <= total; ++frame) {
        if (frame > 1) {
            ComputeNextGeneration(worlds->current, worlds->next, tailLength, options.Rule);
            PaintChanges(*canvas, worlds->current, worlds->next, colours);
            worlds->current = worlds->next;
        }
        const FrameCanvas::Box box = canvas->TakeChanges();
        std::error_code error;
        if (box.Right <= box.Left && pending.Held && pending.Info.duration <= LongestFrame - options.FrameMilliseconds) {
            pending.Info.duration += options.FrameMilliseconds;
        } else {
            error = Push(*mux, pending);
            if (!error && box.Right <= box.Left) {
                // Too long a still stretch for one frame: two unchanged pixels.
                error = Encode(picture, config, 0, 0, 2, 2, options.FrameMilliseconds, pending);
            } else if (!error) {
                // Frame offsets are even: a rectangle at an odd pixel grows by one to the left or up.
                const int left = box.Left * cellSide / 2 * 2;
                const int top = box.Top * cellSide / 2 * 2;
                error = Encode(picture, config, left, top, box.Right * cellSide - left, box.Bottom * cellSide - top,
                               options.FrameMilliseconds, pending);
            }
        }
        if (error) {
            return error;
        }
        if (progress && !progress(frame, total)) {
            return std::make_error_code(std::errc::operation_canceled);
        }
    }
    if (const std::error_code error = Push(*mux, pending)) {
        return error;
    }
    WebPData data;
    WebPDataInit(&data);
    const std::unique_ptr<WebPData, DataClearer> ownedData(&data);
    if (WebPMuxAssemble(mux.get(), &data) != WEBP_MUX_OK) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
    if (const std::error_code error =
            file.Write(std::string_view(reinterpret_cast<const char*>(data.bytes), data.size))) {
        return error;
    }
    return file.Commit();
}
