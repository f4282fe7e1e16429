// Gzipped patterns: Golly's collection, and many a web site, keep patterns
// as .rle.gz or .cells.gz. A file or a text whose bytes start with gzip's
// magic number is inflated first and then read as any other.
//
// The inflated text is held to the same bound as a pattern's own file, so a
// small file that would inflate to gigabytes (a gzip bomb) is refused after
// at most that many bytes of work.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether bytes start as a gzip stream does (1F 8B, then deflate).
[[nodiscard]] bool IsGzip(std::string_view bytes) noexcept;

enum class GunzipResult {
    Done,     // text holds the inflated bytes
    TooLarge, // it inflates to more than limit bytes
    Damaged,  // not a whole gzip stream
};

// Inflates bytes (one gzip member, or several one after another, as gzip
// writes them) into text, at most limit bytes; error gets a one-line reason
// when it is not Done.
GunzipResult Gunzip(std::string_view bytes, std::string& text, std::size_t limit, std::string& error);

// Gunzip's reading without zlib, for a build that has none (the page): the
// same answers for the same bytes.
GunzipResult GunzipPortable(std::string_view bytes, std::string& text, std::size_t limit, std::string& error);
