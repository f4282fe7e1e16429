/*
 * Keeps the lowest and highest population in buckets of 1 << level generations and resamples them
 * into graph columns. An offset counted from the first generation finds its bucket as offset >>
 * level, and OffsetOf gets that offset by counting back from last, so length and last have to move
 * together. Record extends the history through Append or cuts it and rewrites the final entry
 * through Put; Revisit only rewrites. While cycleEnd is set, length runs ahead of the buckets, and
 * Unfold brings the two back in step before Record cuts or Mark marks again.
 */
#include "PopulationRecord.h"

#include <algorithm>

PopulationRecord::PopulationRecord(std::int32_t generation, int population, std::size_t capacityOfBuckets)
    : capacity(std::max<std::size_t>(capacityOfBuckets, 2)), last(generation)
{
    // One more than the capacity, because Append pushes the extra bucket before it merges.
    buckets.reserve(capacity + 1);
    Append(population, population);
}

std::int64_t PopulationRecord::OffsetOf(std::int32_t generation) const noexcept
{
    // How far back from the newest, through the wrap of the counter.
    const auto back = static_cast<std::int64_t>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(last) - static_cast<std::uint32_t>(generation)));
    // A generation after last gives a negative distance. With last 50 and length 11, generation 47
    // is 3 back, so its offset is 10 - 3 = 7.
    if (back < 0 || static_cast<std::uint64_t>(back) >= length) {
        return -1;
    }
    return static_cast<std::int64_t>(length - 1) - back;
}

void PopulationRecord::Append(int lowest, int highest)
{
    // Returning here also freezes level, so cycleEnd >> level stays the index of the last bucket
    // for as long as the cycle is kept.
    if (cycleEnd >= 0 && length > static_cast<std::uint64_t>(cycleEnd)) {
        // The cycle once more: counted, not kept.
        ++length;
        return;
    }
    const std::uint64_t index = length >> level;
    // The index equals the size just when the last bucket is full: at level 2 with length 8, 8 >>
    // 2 is 2 and two buckets exist. Otherwise it names the last bucket, which is widened.
    if (index == buckets.size()) {
        buckets.push_back({lowest, highest});
    } else {
        Bucket& bucket = buckets.back();
        bucket.Lowest = std::min(bucket.Lowest, lowest);
        bucket.Highest = std::max(bucket.Highest, highest);
    }
    ++length;
    if (buckets.size() > capacity) {
        // Neighbours merge: bucket k now covers what 2k and 2k + 1 did.
        std::size_t into = 0;
        // Merging in place works because into never passes k. With capacity 4, the fifth bucket
        // leaves three, the last holding one generation; length 5 at level 1 then gives index 2,
        // so the next Append fills it up.
        for (std::size_t k = 0; k < buckets.size(); k += 2, ++into) {
            Bucket merged = buckets[k];
            if (k + 1 < buckets.size()) {
                merged.Lowest = std::min(merged.Lowest, buckets[k + 1].Lowest);
                merged.Highest = std::max(merged.Highest, buckets[k + 1].Highest);
            }
            buckets[into] = merged;
        }
        buckets.resize(into);
        ++level;
    }
}

void PopulationRecord::Put(std::uint64_t offset, int population)
{
    if (cycleEnd >= 0 && offset > static_cast<std::uint64_t>(cycleEnd)) {
        return; // a repeat of the cycle, not kept
    }
    Bucket& bucket = buckets[static_cast<std::size_t>(offset >> level)];
    if (level == 0) {
        bucket = {population, population};
    } else {
        // The generation's old population is merged in with the others.
        bucket.Lowest = std::min(bucket.Lowest, population);
        bucket.Highest = std::max(bucket.Highest, population);
    }
}

bool PopulationRecord::Record(std::int32_t generation, int population)
{
    // Added as unsigned, since signed overflow is undefined; the greatest 32-bit value is followed
    // by the least.
    const auto after = static_cast<std::int32_t>(static_cast<std::uint32_t>(last) + 1U);
    if (generation == after) {
        Append(population, population);
        last = generation;
        return true;
    }
    const std::int64_t offset = OffsetOf(generation);
    if (offset < 0) {
        return false;
    }
    // This comes before the cut: Unfold needs the old length, and its appends can raise level,
    // which the resize below uses. The offset stays valid, as it counts from the first generation.
    if (cycleEnd >= 0) {
        Unfold(offset);
    }
    // A new branch from this generation: the ones after it go.
    length = static_cast<std::uint64_t>(offset) + 1;
    if (marked > offset) {
        marked = -1;
    }
    buckets.resize(static_cast<std::size_t>(static_cast<std::uint64_t>(offset) >> level) + 1);
    last = generation;
    Put(static_cast<std::uint64_t>(offset), population);
    return true;
}

void PopulationRecord::Mark(std::int32_t generation, std::int32_t period)
{
    // Gives the recorded repeats buckets again, so the new mark and period can lie anywhere on the
    // record.
    if (cycleEnd >= 0) {
        Unfold(static_cast<std::int64_t>(length) - 1);
    }
    marked = OffsetOf(generation);
    const std::int64_t end = marked + period;
    // The end is inclusive: a mark at offset 100 with period 30 needs offset 130 recorded. Failing
    // that, the mark alone stays, if it was on the record.
    if (marked < 0 || period <= 0 || end >= static_cast<std::int64_t>(length)) {
        return;
    }
    // The cycle's extremes, from the buckets that hold it.
    const auto from = static_cast<std::size_t>(static_cast<std::uint64_t>(marked) >> level);
    const auto to = static_cast<std::size_t>(static_cast<std::uint64_t>(end) >> level);
    cycle = buckets[from];
    for (std::size_t b = from + 1; b <= to; ++b) {
        cycle.Lowest = std::min(cycle.Lowest, buckets[b].Lowest);
        cycle.Highest = std::max(cycle.Highest, buckets[b].Highest);
    }
    // The generations already recorded past the end are repeats too.
    buckets.resize(to + 1);
    cycleEnd = end;
}

void PopulationRecord::Unfold(std::int64_t offset)
{
    const std::uint64_t until = std::min(length, static_cast<std::uint64_t>(offset) + 1);
    length = static_cast<std::uint64_t>(cycleEnd) + 1;
    // Cleared before the loop, or Append would only count. With cycleEnd 130, length 1000 and
    // offset 500, length drops to 131 and 370 appends bring it to 501.
    cycleEnd = -1;
    while (length < until) {
        Append(cycle.Lowest, cycle.Highest);
    }
}

std::int64_t PopulationRecord::EndOf(std::int32_t now) const noexcept
{
    std::int64_t end = OffsetOf(now);
    if (end < 0) {
        end = static_cast<std::int64_t>(length) - 1;
    }
    return cycleEnd >= 0 ? std::min(end, cycleEnd) : end;
}

int PopulationRecord::MarkedColumn(const PopulationView& view, std::int32_t now) const noexcept
{
    if (marked < 0 || view.Columns.empty()) {
        return -1;
    }
    const std::int64_t end = EndOf(now);
    if (marked > end) {
        return -1;
    }
    const auto offset = static_cast<std::uint64_t>(marked);
    // Columns that repeat one bucket share the same range, so the leftmost of them is returned.
    for (std::size_t k = 0; k < view.Columns.size(); ++k) {
        if (view.Columns[k].First <= offset && offset <= view.Columns[k].Last) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

bool PopulationRecord::Revisit(std::int32_t generation, int population)
{
    const std::int64_t offset = OffsetOf(generation);
    if (offset < 0) {
        return false;
    }
    // Neither last nor length changes, so recording the generation after an earlier one still cuts
    // the branch there.
    Put(static_cast<std::uint64_t>(offset), population);
    return true;
}

PopulationView PopulationRecord::View(int width, std::int32_t now) const
{
    const std::int64_t end = EndOf(now);
    const auto generations = static_cast<std::uint64_t>(end) + 1;
    const std::uint64_t bucketsShown = (static_cast<std::uint64_t>(end) >> level) + 1;
    const std::uint64_t columns = std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(width, 1)), generations);

    PopulationView view;
    view.Generations = generations;
    view.Columns.reserve(static_cast<std::size_t>(columns));
    for (std::uint64_t c = 0; c < columns; ++c) {
        // Whole buckets a column; when fewer buckets than columns are shown
        // (a merged record seen far back), neighbouring columns repeat one.
        std::uint64_t from = c * bucketsShown / columns;
        std::uint64_t to = from;
        if (bucketsShown >= columns) {
            // Ends just before the next column's first bucket, so none is skipped or shown twice:
            // 10 buckets in 4 columns give 0-1, 2-4, 5-6 and 7-9.
            to = (c + 1) * bucketsShown / columns - 1;
        }
        // The last bucket may reach past the end shown: at level 2 with 10 generations it spans 8
        // to 11, so Last is held to 9, though the extremes are still the whole bucket's.
        PopulationColumn column{buckets[static_cast<std::size_t>(from)].Lowest,
                                buckets[static_cast<std::size_t>(from)].Highest, from << level,
                                std::min(((to + 1) << level) - 1, generations - 1)};
        for (std::uint64_t b = from + 1; b <= to; ++b) {
            column.Lowest = std::min(column.Lowest, buckets[static_cast<std::size_t>(b)].Lowest);
            column.Highest = std::max(column.Highest, buckets[static_cast<std::size_t>(b)].Highest);
        }
        view.Largest = std::max(view.Largest, column.Highest);
        view.Columns.push_back(column);
    }
    return view;
}
