// The animations the exports write, read back by giflib's and libwebp's own
// decoders, so that a test sees what a viewer shows rather than what the
// writer meant.
#pragma once

#include "FolderTest.h"
#include "TailColour.h"

#include <gif_lib.h>
#include <webp/demux.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------- GIF

struct DecodedFrame {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::vector<GifByteType> Raster;
    bool HasControl = false;
    GraphicsControlBlock Control{};
    bool LocalPalette = false;
};

struct DecodedGif {
    bool Read = false;
    int Width = 0, Height = 0, Background = 0;
    std::vector<Colour> Palette; // the global colour table
    std::vector<DecodedFrame> Frames;
    int LoopExtensions = 0;
    int LoopCount = -1; // of the last NETSCAPE2.0 extension
};

// What giflib's own decoder makes of the file.
inline DecodedGif DecodeGif(const std::filesystem::path& path)
{
    DecodedGif decoded;
    int error = D_GIF_SUCCEEDED;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(error);
        return decoded;
    }
    if (DGifSlurp(gif) == GIF_ERROR) {
        ADD_FAILURE() << "cannot decode " << path << ": " << GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return decoded;
    }
    decoded.Read = true;
    decoded.Width = gif->SWidth;
    decoded.Height = gif->SHeight;
    decoded.Background = gif->SBackGroundColor;
    if (gif->SColorMap != nullptr) {
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType c = gif->SColorMap->Colors[i];
            decoded.Palette.push_back({c.Red, c.Green, c.Blue});
        }
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        DecodedFrame frame;
        frame.Left = image.ImageDesc.Left;
        frame.Top = image.ImageDesc.Top;
        frame.Width = image.ImageDesc.Width;
        frame.Height = image.ImageDesc.Height;
        frame.LocalPalette = image.ImageDesc.ColorMap != nullptr;
        frame.Raster.assign(image.RasterBits,
                            image.RasterBits + static_cast<std::ptrdiff_t>(frame.Width) * frame.Height);
        for (int k = 0; k < image.ExtensionBlockCount; ++k) {
            const ExtensionBlock& block = image.ExtensionBlocks[k];
            if (block.Function == GRAPHICS_EXT_FUNC_CODE) {
                frame.HasControl = DGifExtensionToGCB(static_cast<std::size_t>(block.ByteCount), block.Bytes,
                                                      &frame.Control) == GIF_OK;
            }
            const bool netscape = block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                                  std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0;
            if (netscape && k + 1 < image.ExtensionBlockCount) {
                const ExtensionBlock& data = image.ExtensionBlocks[k + 1];
                ++decoded.LoopExtensions;
                if (data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount == 3 && data.Bytes[0] == 1) {
                    decoded.LoopCount = data.Bytes[1] | (data.Bytes[2] << 8);
                }
            }
        }
        decoded.Frames.push_back(std::move(frame));
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

// Shows the frames in order as a viewer does: each drawn over what the ones
// before it left, after the one before is disposed of as its control block
// says. shown(frame, screen) sees every picture.
inline void Play(const DecodedGif& gif, const std::function<void(std::size_t, const std::vector<Colour>&)>& shown)
{
    const auto colourOf = [&](int index) {
        return static_cast<std::size_t>(index) < gif.Palette.size() ? gif.Palette[static_cast<std::size_t>(index)]
                                                                    : Colour{7, 7, 7};
    };
    const auto at = [&](int px, int py) {
        return static_cast<std::size_t>(py) * static_cast<std::size_t>(gif.Width) + static_cast<std::size_t>(px);
    };
    std::vector<Colour> screen(static_cast<std::size_t>(gif.Width) * static_cast<std::size_t>(gif.Height),
                               colourOf(gif.Background));
    std::vector<Colour> saved;
    for (std::size_t f = 0; f < gif.Frames.size(); ++f) {
        const DecodedFrame& frame = gif.Frames[f];
        const int disposal = frame.HasControl ? frame.Control.DisposalMode : DISPOSAL_UNSPECIFIED;
        const int transparent = frame.HasControl ? frame.Control.TransparentColor : NO_TRANSPARENT_COLOR;
        if (disposal == DISPOSE_PREVIOUS) {
            saved = screen;
        }
        for (int j = 0; j < frame.Height; ++j) {
            for (int i = 0; i < frame.Width; ++i) {
                const int index = frame.Raster[static_cast<std::size_t>(j * frame.Width + i)];
                const int px = frame.Left + i;
                const int py = frame.Top + j;
                if (index != transparent && px < gif.Width && py < gif.Height) {
                    screen[at(px, py)] = colourOf(index);
                }
            }
        }
        shown(f, screen);
        if (disposal == DISPOSE_BACKGROUND) {
            for (int j = 0; j < frame.Height; ++j) {
                for (int i = 0; i < frame.Width; ++i) {
                    screen[at(std::min(frame.Left + i, gif.Width - 1), std::min(frame.Top + j, gif.Height - 1))] =
                        colourOf(gif.Background);
                }
            }
        } else if (disposal == DISPOSE_PREVIOUS) {
            screen = saved;
        }
    }
}

// ---------------------------------------------------------------- WebP

// What libwebp's own animation decoder shows: each frame's whole canvas and
// the time it ends at.
struct DecodedWebp {
    bool Read = false;
    int Width = 0, Height = 0, LoopCount = -1, Frames = 0;
    std::vector<std::vector<std::uint8_t>> Canvases; // RGBA
    std::vector<int> Ends;                           // milliseconds
};

inline DecodedWebp DecodeWebp(const std::filesystem::path& path)
{
    DecodedWebp decoded;
    const std::string bytes = ReadBytes(path);
    WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    if (WebPAnimDecoderOptionsInit(&options) == 0) {
        ADD_FAILURE() << "no decoder options";
        return decoded;
    }
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) {
        ADD_FAILURE() << "libwebp cannot read " << path;
        return decoded;
    }
    WebPAnimInfo info;
    if (WebPAnimDecoderGetInfo(decoder, &info) != 0) {
        decoded.Width = static_cast<int>(info.canvas_width);
        decoded.Height = static_cast<int>(info.canvas_height);
        decoded.LoopCount = static_cast<int>(info.loop_count);
        decoded.Frames = static_cast<int>(info.frame_count);
        decoded.Read = true;
    }
    const std::size_t size = static_cast<std::size_t>(decoded.Width) * static_cast<std::size_t>(decoded.Height) * 4;
    while (decoded.Read && WebPAnimDecoderHasMoreFrames(decoder) != 0) {
        std::uint8_t* pixels = nullptr;
        int end = 0;
        if (WebPAnimDecoderGetNext(decoder, &pixels, &end) == 0) {
            ADD_FAILURE() << "a frame of " << path << " cannot be decoded";
            decoded.Read = false;
            break;
        }
        decoded.Canvases.emplace_back(pixels, pixels + size);
        decoded.Ends.push_back(end);
    }
    WebPAnimDecoderDelete(decoder);
    return decoded;
}
