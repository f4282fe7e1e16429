// gzip's members inflated without zlib (RFC 1951 and 1952), for the builds
// that have none: the page's. The desktop reads with zlib; the tests hold
// the two to the same answers. No exceptions: the page's build aborts on
// one. The first stop is kept and every step after it does nothing.
#include "Gzip.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace {

// EndsTooSoon and Damaged both leave GunzipPortable as GunzipResult::Damaged and differ only in
// the words of error.
enum class Stop { EndsTooSoon, Damaged, TooLarge };

// The bits of the input, least significant first, as deflate packs them.
class Bits {
public:
    Bits(const unsigned char* from, const unsigned char* to) noexcept : at(from), end(to) {}

    // The first reason to stop; later ones are its consequences.
    void Fail(Stop why) noexcept
    {
        if (!stopped) {
            stopped = why;
        }
    }
    [[nodiscard]] bool Failed() const noexcept { return stopped.has_value(); }
    // Call it only once Failed() is true; before that there is no reason to read.
    [[nodiscard]] Stop Why() const noexcept { return *stopped; }

    // count bits, or 0 once the input has ended.
    unsigned Take(int count) noexcept
    {
        // Bytes are fetched only as needed, so fewer than 8 bits stay held after a successful
        // call. With bits 101 held, Take(5) puts the next byte, B2, above them: the low five bits
        // give 21, and six bits stay held with the value 44.
        std::uint64_t value = held;
        while (heldCount < count) {
            if (at == end) {
                Fail(Stop::EndsTooSoon);
                return 0;
            }
            value |= std::uint64_t{*at++} << heldCount;
            heldCount += 8;
        }
        held = static_cast<std::uint32_t>(value >> count);
        heldCount -= count;
        return static_cast<unsigned>(value & ((std::uint64_t{1} << count) - 1));
    }

    // Drops the bits left of the byte begun: a stored block starts on a byte.
    void ToByte() noexcept
    {
        held = 0;
        heldCount = 0;
    }

    // Reads past any bits still held, so after a Take, ToByte must come first.
    unsigned Byte() noexcept
    {
        if (at == end) {
            Fail(Stop::EndsTooSoon);
            return 0;
        }
        return *at++;
    }

    [[nodiscard]] const unsigned char* Where() const noexcept { return at; }

private:
    const unsigned char* at;
    const unsigned char* end;
    std::uint32_t held = 0;
    int heldCount = 0;
    std::optional<Stop> stopped;
};

constexpr int MaxBits = 15;

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order.
struct Code {
    // count[0] is the number of symbols without a code. symbol runs from the shortest codes to the
    // longest, and by rising symbol within a length.
    std::array<std::uint16_t, MaxBits + 1> count{};
    std::array<std::uint16_t, 320> symbol{};
};

// Builds the code of the lengths given; the codes left unused (0 for a
// complete code), or below 0 for lengths that ask for more codes than exist.
int Build(Code& code, const std::uint8_t* lengths, int symbols)
{
    // DynamicBlock builds lengthCode twice. Old entries of symbol may stay, because Decode reaches
    // only as many as count allows.
    code.count.fill(0);
    for (int s = 0; s < symbols; ++s) {
        ++code.count[lengths[s]];
    }
    // A code with no symbols passes as complete, so a block of literals alone may have no distance
    // code; Decode stops if one is asked for after all.
    if (code.count[0] == symbols) {
        return 0;
    }
    // left is the number of codes still free: each further bit doubles it and each code used takes
    // one. Lengths 2, 1, 3, 3 leave 1, 1 and 0; three codes of one bit give 2 - 3 = -1.
    int left = 1;
    for (int length = 1; length <= MaxBits; ++length) {
        left = left * 2 - code.count[static_cast<std::size_t>(length)];
        if (left < 0) {
            return left;
        }
    }
    // offset is where the codes of each length begin in symbol. Lengths 2, 1, 3, 3 for symbols 0
    // to 3 give offsets 0, 1, 2 for lengths 1 to 3, and symbol becomes 1, 0, 2, 3.
    std::array<std::uint16_t, MaxBits + 1> offset{};
    for (int length = 1; length < MaxBits; ++length) {
        offset[static_cast<std::size_t>(length + 1)] = static_cast<std::uint16_t>(
            offset[static_cast<std::size_t>(length)] + code.count[static_cast<std::size_t>(length)]);
    }
    for (int s = 0; s < symbols; ++s) {
        if (lengths[s] != 0) {
            code.symbol[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
        }
    }
    // left has gone on doubling up to length 15, so callers use only its sign: a single code of
    // one bit returns 16384.
    return left;
}

// A symbol of code, or -1 once stopped.
int Decode(Bits& bits, const Code& code) noexcept
{
    // first is the lowest code of the current length and index its place in symbol. With the
    // lengths 2, 1, 3, 3, the bits 110 pass length 1 (value 1, first 0) and length 2 (value 3,
    // first 2); at length 3 value and first are both 6 and index is 2, giving symbol 2.
    int value = 0, first = 0, index = 0;
    for (int length = 1; length <= MaxBits; ++length) {
        // Huffman codes are packed from their most significant bit, unlike deflate's other fields,
        // so one Take of several bits would give them reversed.
        value |= static_cast<int>(bits.Take(1));
        const int count = code.count[static_cast<std::size_t>(length)];
        if (value - count < first) {
            return code.symbol[static_cast<std::size_t>(index + (value - first))];
        }
        index += count;
        first = (first + count) * 2;
        value *= 2;
    }
    bits.Fail(Stop::Damaged);
    return -1;
}

// Symbols 257 to 285 index these two tables from 0. Symbol 266 is index 9: base 13 and one extra
// bit, so a length of 13 or 14.
constexpr std::array<std::uint16_t, 29> LengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Used in the same way for distances: index 10 has base 33 and four extra bits, so 33 to 48.
constexpr std::array<std::uint16_t, 30> DistanceBase{1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                     33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                     1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> DistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// One block's symbols into out, which holds the member's text so far.
void Symbols(Bits& bits, const Code& lengths, const Code& distances, std::string& out, std::size_t start,
             std::size_t limit)
{
    while (!bits.Failed()) {
        int symbol = Decode(bits, lengths);
        if (symbol < 0) {
            return;
        }
        if (symbol < 256) {
            if (out.size() >= limit) {
                bits.Fail(Stop::TooLarge);
                return;
            }
            out += static_cast<char>(symbol);
            continue;
        }
        if (symbol == 256) {
            return;
        }
        symbol -= 257;
        // The fixed code has 288 symbols, so 286 and 287 can be decoded, but they have no entry in
        // the tables.
        if (symbol >= 29) {
            bits.Fail(Stop::Damaged);
            return;
        }
        const auto s = static_cast<std::size_t>(symbol);
        // The length's extra bits come before the distance code, so this order of reads must stay.
        const std::size_t length = LengthBase[s] + bits.Take(LengthExtra[s]);
        const int d = Decode(bits, distances);
        if (d < 0 || d >= 30) {
            // If the input ended inside the code, EndsTooSoon is already kept and this changes
            // nothing.
            bits.Fail(Stop::Damaged);
            return;
        }
        const auto ds = static_cast<std::size_t>(d);
        const std::size_t distance = DistanceBase[ds] + bits.Take(DistanceExtra[ds]);
        if (bits.Failed()) {
            return;
        }
        // Counting from start keeps a copy from reaching into the text of an earlier member.
        if (distance > out.size() - start) {
            bits.Fail(Stop::Damaged);
            return;
        }
        if (out.size() + length > limit) {
            bits.Fail(Stop::TooLarge);
            return;
        }
        // The copy may overlap what it writes, so it goes byte by byte: after "ab", distance 2 and
        // length 5 give "abababa".
        for (std::size_t i = 0; i < length; ++i) {
            out += out[out.size() - distance];
        }
    }
}

void FixedBlock(Bits& bits, std::string& out, std::size_t start, std::size_t limit)
{
    static const auto codes = [] {
        std::pair<Code, Code> built;
        std::array<std::uint8_t, 288> lengths{};
        for (std::size_t s = 0; s < 288; ++s) {
            lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        }
        Build(built.first, lengths.data(), 288);
        lengths.fill(5);
        // Only 30 of the 32 codes of five bits get a symbol; Decode finds none for the other two.
        Build(built.second, lengths.data(), 30);
        return built;
    }();
    Symbols(bits, codes.first, codes.second, out, start, limit);
}

void DynamicBlock(Bits& bits, std::string& out, std::size_t start, std::size_t limit)
{
    const int lengthCount = static_cast<int>(bits.Take(5)) + 257;
    const int distanceCount = static_cast<int>(bits.Take(5)) + 1;
    const int codeCount = static_cast<int>(bits.Take(4)) + 4;
    // The five-bit fields can reach 288 and 32. These bounds also keep the two counts together at
    // 316 or less, within the 320 places of lengths.
    if (lengthCount > 286 || distanceCount > 30) {
        bits.Fail(Stop::Damaged);
        return;
    }
    constexpr std::array<std::uint8_t, 19> Order{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 320> lengths{};
    // Lengths beyond codeCount are not sent and stay 0, which means no code.
    for (int i = 0; i < codeCount; ++i) {
        lengths[Order[static_cast<std::size_t>(i)]] = static_cast<std::uint8_t>(bits.Take(3));
    }
    Code lengthCode, distanceCode;
    if (Build(lengthCode, lengths.data(), 19) != 0) {
        bits.Fail(Stop::Damaged);
        return;
    }
    // Both sets of lengths are read as one run, so a repeat may cross from the first into the
    // second. total is at least 258, so the loop overwrites the 19 lengths used above.
    const int total = lengthCount + distanceCount;
    for (int i = 0; i < total && !bits.Failed();) {
        const int symbol = Decode(bits, lengthCode);
        if (symbol < 0) {
            return;
        }
        if (symbol < 16) {
            lengths[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t repeated = 0;
        int times = 0;
        // Symbol 16 repeats the previous length 3 to 6 times; 17 and 18 write 3 to 10 and 11 to
        // 138 zeros.
        if (symbol == 16) {
            if (i == 0) {
                bits.Fail(Stop::Damaged);
                return;
            }
            repeated = lengths[static_cast<std::size_t>(i - 1)];
            times = 3 + static_cast<int>(bits.Take(2));
        } else if (symbol == 17) {
            times = 3 + static_cast<int>(bits.Take(3));
        } else {
            times = 11 + static_cast<int>(bits.Take(7));
        }
        if (i + times > total) {
            bits.Fail(Stop::Damaged);
            return;
        }
        while (times-- > 0) {
            lengths[static_cast<std::size_t>(i++)] = repeated;
        }
    }
    if (bits.Failed()) {
        return;
    }
    // Symbol 256 ends a block, so without a code for it the block could not end properly.
    if (lengths[256] == 0) {
        bits.Fail(Stop::Damaged);
        return;
    }
    // Incomplete codes are allowed only where they have one symbol.
    int left = Build(lengthCode, lengths.data(), lengthCount);
    if (left < 0 || (left > 0 && lengthCount - lengthCode.count[0] != 1)) {
        bits.Fail(Stop::Damaged);
        return;
    }
    left = Build(distanceCode, lengths.data() + lengthCount, distanceCount);
    if (left < 0 || (left > 0 && distanceCount - distanceCode.count[0] != 1)) {
        bits.Fail(Stop::Damaged);
        return;
    }
    Symbols(bits, lengthCode, distanceCode, out, start, limit);
}

std::uint32_t Crc32(const char* data, std::size_t size) noexcept
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> built{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            // Each entry holds the eight one-bit steps for one byte value, so the loop below takes
            // a whole byte at a time.
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            built[n] = c;
        }
        return built;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFFU] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFU;
}

// One member, from bits: its header, its deflate stream and its trailer.
void Member(Bits& bits, std::string& out, std::size_t limit)
{
    // The || keeps the reads in order. Past the end Byte gives 0, which matches none of the three,
    // and the reason stays EndsTooSoon.
    if (bits.Byte() != 0x1F || bits.Byte() != 0x8B || bits.Byte() != 8) {
        bits.Fail(Stop::Damaged);
        return;
    }
    const unsigned flags = bits.Byte();
    if ((flags & 0xE0U) != 0) {
        bits.Fail(Stop::Damaged);
        return;
    }
    for (int i = 0; i < 6; ++i) {
        bits.Byte(); // time, extra flags, system
    }
    if ((flags & 4U) != 0) {
        unsigned extra = bits.Byte();
        extra |= bits.Byte() << 8;
        while (extra-- > 0) {
            bits.Byte();
        }
    }
    for (const unsigned text : {8U, 16U}) { // the name, the comment
        if ((flags & text) != 0) {
            // Byte also gives 0 at the end of the input, so a name without its closing zero cannot
            // loop for ever.
            while (bits.Byte() != 0 && !bits.Failed()) {
            }
        }
    }
    if ((flags & 2U) != 0) {
        bits.Byte();
        bits.Byte();
    }
    // Distances, the CRC and the size count from here, while limit applies to the whole of out.
    const std::size_t start = out.size();
    for (bool last = false; !last && !bits.Failed();) {
        last = bits.Take(1) == 1;
        switch (bits.Take(2)) {
        case 0: {
            bits.ToByte();
            unsigned length = bits.Byte();
            length |= bits.Byte() << 8;
            unsigned complement = bits.Byte();
            complement |= bits.Byte() << 8;
            if (bits.Failed()) {
                // This leaves only the switch; the loop's condition then sees the stop.
                break;
            }
            // The length is sent twice, the second time inverted: 5 comes as 0005 and FFFA. The
            // mask drops the upper bits that ~ sets.
            if (length != (~complement & 0xFFFFU)) {
                bits.Fail(Stop::Damaged);
                break;
            }
            if (out.size() + length > limit) {
                bits.Fail(Stop::TooLarge);
                break;
            }
            while (length-- > 0 && !bits.Failed()) {
                out += static_cast<char>(bits.Byte());
            }
            break;
        }
        case 1: FixedBlock(bits, out, start, limit); break;
        case 2: DynamicBlock(bits, out, start, limit); break;
        default: bits.Fail(Stop::Damaged); break;
        }
    }
    if (bits.Failed()) {
        return;
    }
    // The trailer starts on a whole byte, so the bits left from the last block must go first.
    bits.ToByte();
    std::uint32_t crc = 0, size = 0;
    for (int i = 0; i < 4; ++i) {
        crc |= static_cast<std::uint32_t>(bits.Byte()) << (8 * i);
    }
    for (int i = 0; i < 4; ++i) {
        size |= static_cast<std::uint32_t>(bits.Byte()) << (8 * i);
    }
    const std::size_t made = out.size() - start;
    // gzip keeps the size modulo 2^32, hence the cast.
    if (!bits.Failed() && (crc != Crc32(out.data() + start, made) || size != static_cast<std::uint32_t>(made))) {
        bits.Fail(Stop::Damaged);
    }
}

} // namespace

GunzipResult GunzipPortable(std::string_view bytes, std::string& text, std::size_t limit, std::string& error)
{
    text.clear();
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    Bits bits(at, at + bytes.size());
    // Members one after another, as gzip writes concatenated files; bytes
    // after the last that start no member are left aside.
    do {
        // Member has read its trailer by whole bytes, so Where() is exactly the next member's
        // start. At the end of the input substr gives an empty view, which IsGzip turns down.
        Member(bits, text, limit);
    } while (!bits.Failed() && IsGzip(bytes.substr(static_cast<std::size_t>(bits.Where() - at))));
    if (!bits.Failed()) {
        return GunzipResult::Done;
    }
    text.clear();
    switch (bits.Why()) {
    case Stop::EndsTooSoon: error = "The compressed file ends too soon."; return GunzipResult::Damaged;
    case Stop::Damaged: error = "The compressed file is damaged."; return GunzipResult::Damaged;
    case Stop::TooLarge: break;
    }
    error = "The file inflates to more than " + std::to_string(limit >> 20) + " MB, too large for a pattern.";
    return GunzipResult::TooLarge;
}
