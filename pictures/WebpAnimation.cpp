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
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <thread>
#include <utility>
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
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY: return std::make_error_code(std::errc::not_enough_memory);
    default: return {static_cast<int>(picture.error_code), WebpCategory()};
    }
}

struct MuxDeleter {
    void operator()(WebPMux* mux) const noexcept { WebPMuxDelete(mux); }
};

struct DataClearer {
    void operator()(WebPData* data) const noexcept { WebPDataClear(data); }
};

// Lossless, at an effort chosen for each frame by its size and what it
// shows. Effort 0 is the fastest, and does well on a busy picture, but it
// finds no back references and codes a flat one at close to a bit a pixel:
// a glider's tail across the board's edge makes a frame of the whole board,
// nearly all black, that takes 27 KB at effort 0 and 340 bytes at effort 1,
// and a glider's loop came out five times its GIF. So:
// - a frame of at most a quarter of the picture (a spaceship and its tail)
//   costs little at any effort: effort 4 at quality 50, a few per cent
//   smaller than effort 1 (effort 6 at quality 100: 30 times the time for
//   0 to 3 % more);
// - a larger frame that is mostly flat (fewer than one cell in eight
//   differs from the one on its left: a glider's 0.007, a pulsar's 0.011,
//   a soup's 0.05 and up) takes effort 1;
// - a busy one of the whole board at 1x or less takes effort 1 too, half
//   the bytes of effort 0 for a fifth more time;
// - a busy one beyond that (a soup at 2x and 4x, 1 000 000 pixels and more)
//   takes effort 0, which keeps its export within about 1.2 times the
//   GIF's time, at a sixth of its size.
struct Efforts {
    WebPConfig Small;
    WebPConfig Flat;
    WebPConfig Busy;
};

bool LosslessConfig(WebPConfig& config, int method, float quality)
{
    if (WebPConfigInit(&config) == 0) {
        return false;
    }
    config.lossless = 1;
    config.method = method;
    config.quality = quality;
    config.exact = 1;
    return WebPValidateConfig(&config) != 0;
}

bool LosslessConfigs(Efforts& efforts)
{
    return LosslessConfig(efforts.Small, 4, 50) && LosslessConfig(efforts.Flat, 1, 0) &&
           LosslessConfig(efforts.Busy, 0, 0);
}

// A frame's pixels are libwebp's 0xAARRGGBB words, as the painter's RGB canvas writes them.
struct ToArgb {
    [[nodiscard]] std::uint32_t operator()(Colour colour) const noexcept { return RgbPixel(colour); }
};
using ArgbCanvas = FrameCanvas<ToArgb>;

// WebAssembly built without threads has no worker to start (and cannot
// catch the failure): its frames are encoded on the calling thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool HasWorkers = false;
#else
constexpr bool HasWorkers = true;
#endif

// WebP's frame durations have 24 bits.
constexpr int LongestFrame = (1 << 24) - 1;

// A frame on its way into the file: its pixels, copied out of the canvas so
// the painter can go on to the next generation while a worker encodes them,
// and the encoded bytes once the worker is done.
struct FrameJob {
    WebPPicture Pixels{};
    WebPMemoryWriter Bytes{};
    WebPMuxFrameInfo Info{};
    std::error_code Error;
    std::future<void> Encoded;

    FrameJob() = default;
    FrameJob(const FrameJob&) = delete;
    FrameJob& operator=(const FrameJob&) = delete;
    ~FrameJob()
    {
        // The worker writes into this job until it is done, whatever became of the export.
        if (Encoded.valid()) {
            Encoded.wait();
        }
        WebPPictureFree(&Pixels);
        WebPMemoryWriterClear(&Bytes);
    }

    void Encode(const WebPConfig& config) noexcept
    {
        WebPMemoryWriterInit(&Bytes);
        Pixels.writer = WebPMemoryWrite;
        Pixels.custom_ptr = &Bytes;
        if (WebPEncode(&config, &Pixels) == 0) {
            Error = EncoderError(Pixels);
        }
        WebPPictureFree(&Pixels);
    }
};

// The frames in order, encoded by as many workers at once as the machine has
// cores (libwebp's encoder, not the painter, is where an export's time
// goes, and each frame is encoded on its own). The newest frame stays open
// so that unchanged generations after it can lengthen it; the older ones go
// into the muxer in order as their workers finish.
class FrameQueue {
public:
    FrameQueue(const Efforts& encoding, int pictureSide)
        : efforts(encoding), side(pictureSide),
          workers(HasWorkers ? std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4) : 1)
    {
    }

    // Lengthens the newest frame by milliseconds, if there is one and WebP can say so.
    bool Lengthen(int milliseconds) noexcept
    {
        if (jobs.empty() || jobs.back()->Info.duration > LongestFrame - milliseconds) {
            return false;
        }
        jobs.back()->Info.duration += milliseconds;
        return true;
    }

    // Starts encoding the rectangle of picture in pixels as the next frame,
    // left in place under the frames after it; the offsets must be even.
    std::error_code Add(WebPMux& mux, const ArgbCanvas& picture, int left, int top, int width, int height, int duration)
    {
        while (static_cast<int>(jobs.size()) >= workers) {
            if (const std::error_code error = PushOldest(mux)) {
                return error;
            }
        }
        auto job = std::make_unique<FrameJob>();
        if (WebPPictureInit(&job->Pixels) == 0) {
            return {VP8_ENC_ERROR_INVALID_CONFIGURATION, WebpCategory()};
        }
        job->Pixels.use_argb = 1;
        job->Pixels.width = width;
        job->Pixels.height = height;
        if (WebPPictureAlloc(&job->Pixels) == 0) {
            return std::make_error_code(std::errc::not_enough_memory);
        }
        for (int row = 0; row < height; ++row) {
            const std::uint32_t* source = picture.Row(top + row) + left;
            std::copy_n(source, width, job->Pixels.argb + static_cast<std::ptrdiff_t>(row) * job->Pixels.argb_stride);
        }
        job->Info.x_offset = left;
        job->Info.y_offset = top;
        job->Info.duration = duration;
        job->Info.id = WEBP_CHUNK_ANMF;
        job->Info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        job->Info.blend_method = WEBP_MUX_NO_BLEND;
        FrameJob& started = *job;
        jobs.push_back(std::move(job));
        const WebPConfig& config = Effort(picture, left, top, width, height);
        if constexpr (!HasWorkers) {
            started.Encoded = std::async(std::launch::deferred, [&started, &config] { started.Encode(config); });
            return {};
        }
        try {
            started.Encoded = std::async(std::launch::async, [&started, &config] { started.Encode(config); });
        } catch (const std::system_error&) {
            // No thread to be had: this frame is encoded when it is wanted, on this one.
            started.Encoded = std::async(std::launch::deferred, [&started, &config] { started.Encode(config); });
        }
        return {};
    }

    // Puts every frame into the muxer.
    std::error_code Finish(WebPMux& mux)
    {
        while (!jobs.empty()) {
            if (const std::error_code error = PushOldest(mux)) {
                return error;
            }
        }
        return {};
    }

private:
    // The encoder's settings for a frame, as Efforts tells.
    const WebPConfig& Effort(const ArgbCanvas& picture, int left, int top, int width, int height) const noexcept
    {
        const std::int64_t area = std::int64_t{width} * height;
        if (area * 4 <= std::int64_t{side} * side) {
            return efforts.Small;
        }
        if (area <= std::int64_t{BoardPixels} * BoardPixels) {
            return efforts.Flat;
        }
        // The cells' colours, each at its top-left pixel, which no live mark covers.
        const int cell = picture.CellSide();
        std::int64_t cells = 0;
        std::int64_t edges = 0;
        for (int y = top / cell; y < (top + height) / cell; ++y) {
            const std::uint32_t* row = picture.Row(y * cell);
            for (int x = left / cell + 1; x < (left + width) / cell; ++x) {
                ++cells;
                edges += row[x * cell] != row[(x - 1) * cell] ? 1 : 0;
            }
        }
        return edges * 8 < cells ? efforts.Flat : efforts.Busy;
    }

    std::error_code PushOldest(WebPMux& mux)
    {
        const std::unique_ptr<FrameJob> job = std::move(jobs.front());
        jobs.pop_front();
        job->Encoded.get();
        if (job->Error) {
            return job->Error;
        }
        job->Info.bitstream = {job->Bytes.mem, job->Bytes.size};
        return WebPMuxPushFrame(&mux, &job->Info, 1) == WEBP_MUX_OK
                   ? std::error_code()
                   : std::make_error_code(std::errc::not_enough_memory);
    }

    const Efforts& efforts;
    int side;
    int workers;
    std::deque<std::unique_ptr<FrameJob>> jobs;
};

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
    if (!WebpDurationFits(options)) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    AnimationPlan plan;
    if (const std::error_code error = PlanAnimation(current, next, tailLength, options, plan)) {
        return error;
    }
    AtomicFile file;
    if (const std::error_code error = file.Open(path)) {
        return error;
    }
    KeepFreedMemory();

    Efforts efforts;
    if (!LosslessConfigs(efforts)) {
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

    ArgbCanvas canvas(ToArgb{}, options.Scale, options.LiveMarks);
    // Declared after the configs: its workers finish before they go.
    FrameQueue frames(efforts, side);
    const int cellSide = canvas.CellSide();
    const std::error_code error = DriveFrames(
        plan, tailLength, options, canvas,
        [&](const ArgbCanvas& picture, const CellBox& box) {
            if (!box.Empty()) {
                // Frame offsets are even: a rectangle at an odd pixel grows by one to the left or up.
                const int left = box.Left * cellSide / 2 * 2;
                const int top = box.Top * cellSide / 2 * 2;
                return frames.Add(*mux, picture, left, top, box.Right * cellSide - left, box.Bottom * cellSide - top,
                                  options.FrameMilliseconds);
            }
            if (frames.Lengthen(options.FrameMilliseconds)) {
                return std::error_code();
            }
            // Too long a still stretch for one frame: two unchanged pixels.
            return frames.Add(*mux, picture, 0, 0, 2, 2, options.FrameMilliseconds);
        },
        progress);
    if (error) {
        return error;
    }
    if (const std::error_code finished = frames.Finish(*mux)) {
        return finished;
    }
    WebPData data;
    WebPDataInit(&data);
    const std::unique_ptr<WebPData, DataClearer> ownedData(&data);
    if (WebPMuxAssemble(mux.get(), &data) != WEBP_MUX_OK) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
    if (const std::error_code written =
            file.Write(std::string_view(reinterpret_cast<const char*>(data.bytes), data.size))) {
        return written;
    }
    return file.Commit();
}
