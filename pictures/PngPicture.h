// PNG pictures of a world: what the window's Ctrl+E and the command line's
// --export-png write. The board painter draws the world on an RGB canvas
// (PixelCanvas.h) at 1, 2 or 4 picture pixels per board pixel, with or
// without live-cell marks, exactly as the window shows the board at 1, and
// libpng encodes it: 8-bit RGB, no interlacing, libpng's own filters and
// compression, and a resolution chunk of 100 dots per inch. The file is
// written through AtomicFile, so a failed export leaves nothing behind and
// an existing file untouched.
#pragma once

#include "BoardPainter.h"
#include "World.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

// The board painter's picture: Side x Side pixels 0xFFRRGGBB, row by row.
struct PixelPicture {
    int Side = 0;
    std::vector<std::uint32_t> Pixels;
};

// Throws std::bad_alloc when there is no memory for it.
[[nodiscard]] PixelPicture PaintPicture(const World& world, const CellColours& colours, int scale, bool liveMarks);

// libpng gave up on a picture: never for one of the painter's, short of memory.
enum class PngError { EncoderFailed = 1 };

[[nodiscard]] const std::error_category& PngErrorCategory() noexcept;
[[nodiscard]] std::error_code make_error_code(PngError error) noexcept;

template <>
struct std::is_error_code_enum<PngError> : std::true_type {
};

// The PNG file of picture, in bytes, or the reason not (not_enough_memory,
// PngError::EncoderFailed).
[[nodiscard]] std::error_code EncodePng(const PixelPicture& picture, std::string& bytes);

// Paints world and writes its PNG to path, replacing a file there only once
// the whole picture is written; the reason when it could not
// (FileErrorText words it).
[[nodiscard]] std::error_code WritePngPicture(const std::filesystem::path& path, const World& world,
                                              const CellColours& colours, int scale, bool liveMarks);
