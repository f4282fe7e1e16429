// The rule in AVX-512, one board column at a time: a column of 100 cells is
// six vectors of 16 and one of 4. The live cells of a column become 0/1
// vectors, the three-cell vertical strips come from shifting those across
// vector boundaries in registers (wrapping the column's ends), and three
// columns of strips are kept in a ring, so every cell is read once for the
// count and once for the rule. The selects are NextValue's (RuleParams.h),
// written here in mask registers: through NextValue's vector masks the
// kernel took about a quarter longer. The live cells written are tallied per lane
// with one masked add. Outer-totalistic rules shift their block mask
// right by each lane's block sum (vpsrlvd); other rules pick each lane's word
// of the 512 outcomes, which fill exactly one vector, with vpermd and shift
// it the same way.
#include "RuleKernels.h"
#include "RuleParams.h"

#if TINTWHEEL_X86_TARGETS

#include <immintrin.h>

namespace {

using RuleKernels::Family;
using RuleKernels::Params;

constexpr int Vectors = 7; // 6 x 16 + 4 cells
constexpr __mmask16 LastLanes = 0xF;
// The layout above, and the spare lane 4 of the last vector that holds the
// wrapped-around row 0, fit a column of exactly 100 cells.
static_assert(WorldSize == 16 * (Vectors - 1) + 4, "a column must be six whole vectors and four cells");
using ColumnStrips = __m512i[Vectors];

// The zero-masking forms with every lane kept: GCC 12's plain shifts and
// permutes, like its _mm512_alignr_epi32, trip its own -Wuninitialized.
constexpr __mmask16 All = 0xFFFF;

[[gnu::target("avx512f")]] __mmask16 LanesOf(int vector) noexcept
{
    return vector == Vectors - 1 ? LastLanes : static_cast<__mmask16>(0xFFFF);
}

// The strip y - 1 .. y + 1 of every cell of a column: its live cells counted,
// or for the general rule weighed as bits 0, 3 and 6.
template <Family F>
[[gnu::target("avx512f")]] void SumStrips(const CellValue* column, CellValue live, ColumnStrips& strips) noexcept
{
    const __m512i liveValue = _mm512_set1_epi32(live);
    const __m512i one = _mm512_set1_epi32(1);
    __m512i isLive[Vectors];
    for (int k = 0; k < Vectors; ++k) {
        const __m512i cells = _mm512_maskz_loadu_epi32(LanesOf(k), column + 16 * k);
        isLive[k] = _mm512_maskz_mov_epi32(_mm512_mask_cmpeq_epi32_mask(LanesOf(k), cells, liveValue), one);
    }
    // The column wraps: above row 0 is row 99, below row 99 is row 0, which
    // sits in the spare lane 4 of the last vector.
    const __m512i top = column[0] == live ? one : _mm512_setzero_si512();
    const __m512i bottom = column[WorldSize - 1] == live ? one : _mm512_setzero_si512();
    isLive[Vectors - 1] = _mm512_mask_mov_epi32(isLive[Vectors - 1], 1U << 4, top);
    for (int k = 0; k < Vectors; ++k) {
        const __m512i above = _mm512_maskz_alignr_epi32(All, isLive[k], k == 0 ? bottom : isLive[k - 1], 15);
        const __m512i below =
            _mm512_maskz_alignr_epi32(All, k == Vectors - 1 ? isLive[k] : isLive[k + 1], isLive[k], 1);
        if constexpr (F == Family::General) {
            strips[k] = _mm512_add_epi32(_mm512_add_epi32(above, _mm512_maskz_slli_epi32(All, isLive[k], 3)),
                                         _mm512_maskz_slli_epi32(All, below, 6));
        } else {
            strips[k] = _mm512_add_epi32(_mm512_add_epi32(above, isLive[k]), below);
        }
    }
}

template <Family F, bool Dying = false, bool Below = false>
[[gnu::target("avx512f")]] int RunGeneration(const World& current, World& next, const Params& params) noexcept
{
    const CellValue live = params.live;
    const __m512i liveValue = _mm512_set1_epi32(live);
    const __m512i tailValue = _mm512_set1_epi32(params.tail);
    __m512i tally = _mm512_setzero_si512();
    const __m512i three = _mm512_set1_epi32(3);
    const __m512i four = _mm512_set1_epi32(4);
    const __m512i sixteen = _mm512_set1_epi32(16);
    const __m512i low5 = _mm512_set1_epi32(31);
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i blockMask = _mm512_set1_epi32(static_cast<int>(params.blockMask));
    const __m512i outcomes = _mm512_loadu_si512(params.table->data());
    const __m512i dyingLow = _mm512_set1_epi32(params.dyingLow);
    const __m512i afterOne = _mm512_set1_epi32(params.afterOne);
    // How many values the dying cells span (up to below live), and how many
    // of them lie below 0.
    const auto span = [](CellValue from, CellValue to) {
        return static_cast<int>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
    };
    const __m512i dyingSpan = _mm512_set1_epi32(span(params.dyingLow, live));
    const __m512i belowSpan = _mm512_set1_epi32(params.dyingLow < 0 ? span(params.dyingLow, 0) : 0);

    ColumnStrips ring[3];
    ColumnStrips firstColumn;
    SumStrips<F>(current[WorldSize - 1].data(), live, ring[0]);
    SumStrips<F>(current[0].data(), live, ring[1]);
    for (int k = 0; k < Vectors; ++k) {
        firstColumn[k] = ring[1][k];
    }
    int left = 0, middle = 1, right = 2;
    for (int x = 0; x < WorldSize; ++x) {
        if (x + 1 < WorldSize) {
            SumStrips<F>(current[x + 1].data(), live, ring[right]);
        } else {
            for (int k = 0; k < Vectors; ++k) {
                ring[right][k] = firstColumn[k];
            }
        }
        const CellValue* now = current[x].data();
        CellValue* then = next[x].data();
        for (int k = 0; k < Vectors; ++k) {
            const __mmask16 lanes = LanesOf(k);
            const __m512i value = _mm512_maskz_loadu_epi32(lanes, now + 16 * k);
            const __m512i previous = _mm512_maskz_loadu_epi32(lanes, then + 16 * k);
            const __mmask16 isLive = _mm512_cmpeq_epi32_mask(value, liveValue);
            __mmask16 livesOn;
            if constexpr (F == Family::Conway) {
                const __m512i block =
                    _mm512_add_epi32(_mm512_add_epi32(ring[left][k], ring[middle][k]), ring[right][k]);
                livesOn = static_cast<__mmask16>(_mm512_cmpeq_epi32_mask(block, three) |
                                                 (isLive & _mm512_cmpeq_epi32_mask(block, four)));
            } else if constexpr (F == Family::Totalistic) {
                const __m512i block =
                    _mm512_add_epi32(_mm512_add_epi32(ring[left][k], ring[middle][k]), ring[right][k]);
                const __m512i shift = _mm512_mask_add_epi32(block, isLive, block, sixteen);
                livesOn = _mm512_test_epi32_mask(_mm512_maskz_srlv_epi32(All, blockMask, shift), one);
            } else {
                const __m512i index =
                    _mm512_add_epi32(_mm512_add_epi32(ring[left][k], _mm512_maskz_slli_epi32(All, ring[middle][k], 1)),
                                     _mm512_maskz_slli_epi32(All, ring[right][k], 2));
                const __m512i word =
                    _mm512_maskz_permutexvar_epi32(All, _mm512_maskz_srli_epi32(All, index, 5), outcomes);
                livesOn =
                    _mm512_test_epi32_mask(_mm512_maskz_srlv_epi32(All, word, _mm512_and_si512(index, low5)), one);
            }
            // NextValue: previous - 1 where previous > 0, else 0; tail
            // where live; live where the rule says; previous above live.
            const __m512i faded = _mm512_maskz_sub_epi32(_mm512_cmpgt_epi32_mask(previous, zero), previous, one);
            __m512i result;
            if constexpr (Dying) {
                // NextDyingValue: a fading 1 goes on to afterOne, a dying
                // cell below 0 counts up, and no dying cell is born. Each
                // range is one unsigned compare of the distance from its
                // lowest value; without values below 0 (a tail as long as
                // the dying states) 0 is outside the dying range already.
                result = faded;
                __mmask16 dying = _mm512_cmplt_epu32_mask(_mm512_sub_epi32(value, dyingLow), dyingSpan);
                if constexpr (Below) {
                    result = _mm512_mask_mov_epi32(result, _mm512_cmpeq_epi32_mask(previous, one), afterOne);
                    const __mmask16 dyingBelow =
                        _mm512_cmplt_epu32_mask(_mm512_sub_epi32(previous, dyingLow), belowSpan);
                    result = _mm512_mask_add_epi32(result, dyingBelow, previous, one);
                    dying = static_cast<__mmask16>(dying & _mm512_cmpneq_epi32_mask(value, zero));
                }
                result = _mm512_mask_mov_epi32(result, isLive, tailValue);
                result = _mm512_mask_mov_epi32(result, static_cast<__mmask16>(livesOn & ~dying), liveValue);
            } else {
                result = _mm512_mask_mov_epi32(faded, isLive, tailValue);
                result = _mm512_mask_mov_epi32(result, livesOn, liveValue);
            }
            result = _mm512_mask_mov_epi32(result, _mm512_cmpgt_epi32_mask(value, liveValue), previous);
            _mm512_mask_storeu_epi32(then + 16 * k, lanes, result);
            // TallyLive, over the lanes that hold cells.
            tally = _mm512_mask_add_epi32(tally, _mm512_mask_cmpeq_epi32_mask(lanes, result, liveValue), tally, one);
        }
        const int used = left;
        left = middle;
        middle = right;
        right = used;
    }
    // Lane by lane: GCC 12's _mm512_reduce_add_epi32 trips its own
    // -Wuninitialized, and this runs once a generation.
    int count = 0;
    alignas(64) std::int32_t lanes[16];
    _mm512_store_si512(lanes, tally);
    for (const std::int32_t lane : lanes) {
        count += lane;
    }
    return count;
}

} // namespace

int RuleKernels::Avx512Conway(const World& current, World& next, const Params& params) noexcept
{
    return RunGeneration<Family::Conway>(current, next, params);
}

int RuleKernels::Avx512Totalistic(const World& current, World& next, const Params& params) noexcept
{
    return RunGeneration<Family::Totalistic>(current, next, params);
}

int RuleKernels::Avx512General(const World& current, World& next, const Params& params) noexcept
{
    return RunGeneration<Family::General>(current, next, params);
}

// Below: the tail is shorter than the dying states, which go on below 0.
int RuleKernels::Avx512DyingTotalistic(const World& current, World& next, const Params& params) noexcept
{
    return params.dyingLow < 0 ? RunGeneration<Family::Totalistic, true, true>(current, next, params)
                               : RunGeneration<Family::Totalistic, true>(current, next, params);
}

int RuleKernels::Avx512DyingGeneral(const World& current, World& next, const Params& params) noexcept
{
    return params.dyingLow < 0 ? RunGeneration<Family::General, true, true>(current, next, params)
                               : RunGeneration<Family::General, true>(current, next, params);
}

#endif
