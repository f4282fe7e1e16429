/*
 * Tells a gzip stream by its first three bytes and inflates it into a string held to the caller's
 * limit. With TINTWHEEL_ZLIB defined, Gunzip runs zlib's inflate over one fixed chunk again and
 * again and checks the total before each append; without it, the call goes straight to
 * GunzipPortable. A failure leaves text empty, so a partial result never reaches the caller.
 */
#include "Gzip.h"

#ifdef TINTWHEEL_ZLIB
#include <zlib.h>
#endif

#include <algorithm>
#include <climits>

bool IsGzip(std::string_view bytes) noexcept
{
    // The size is tested first to keep the indices in range. Where char is signed, 8B reads as
    // -117 and would not match without the cast.
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B && bytes[2] == 8;
}

#ifdef TINTWHEEL_ZLIB

namespace {

// zlib's state, ended whichever way the inflating ends.
class Inflater {
public:
    // Adding 16 makes zlib expect gzip's header and trailer and check the trailer's CRC and
    // length.
    Inflater() noexcept { ok = inflateInit2(&stream, 16 + MAX_WBITS) == Z_OK; }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream stream{};
    bool ok = false;
};

} // namespace

GunzipResult Gunzip(std::string_view bytes, std::string& text, std::size_t limit, std::string& error)
{
    text.clear();
    Inflater inflater;
    if (!inflater.ok) {
        error = "The compressed file could not be inflated.";
        return GunzipResult::Damaged;
    }
    z_stream& stream = inflater.stream;
    // zlib counts in unsigned int; a larger input is longer than any limit
    // a pattern has anyway.
    if (bytes.size() > UINT_MAX) {
        error = "The compressed file is too large.";
        return GunzipResult::TooLarge;
    }
    // zlib's interface is C's: it takes a pointer to non-const input it
    // never writes.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    char chunk[1 << 16];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t made = sizeof chunk - stream.avail_out;
        if (text.size() + made > limit) {
            error = "The file inflates to more than " + std::to_string(limit >> 20) + " MB, too large for a pattern.";
            text.clear();
            return GunzipResult::TooLarge;
        }
        text.append(chunk, made);
        if (status == Z_STREAM_END) {
            // gzip writes concatenated files as members one after another.
            if (stream.avail_in > 0 &&
                IsGzip(std::string_view(reinterpret_cast<const char*>(stream.next_in), stream.avail_in))) {
                // The reset leaves next_in and avail_in alone, so the next member is read from
                // where this one ended.
                inflateReset(&stream);
                continue;
            }
            return GunzipResult::Done;
        }
        // A stream cut short can give Z_OK for what it holds; the next call then makes no progress
        // and returns Z_BUF_ERROR with made at 0, which stops here.
        if (status != Z_OK && !(status == Z_BUF_ERROR && made > 0)) {
            error = stream.avail_in == 0 && (status == Z_BUF_ERROR || status == Z_OK)
                        ? "The compressed file ends too soon."
                        : "The compressed file is damaged.";
            text.clear();
            return GunzipResult::Damaged;
        }
        if (made == 0 && stream.avail_in == 0) {
            error = "The compressed file ends too soon.";
            text.clear();
            return GunzipResult::Damaged;
        }
    }
}

#else

GunzipResult Gunzip(std::string_view bytes, std::string& text, std::size_t limit, std::string& error)
{
    return GunzipPortable(bytes, text, limit, error);
}

#endif
