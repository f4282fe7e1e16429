// PopulationRecord: the live-cell count of every generation since a new
// board, for a graph of the board's history.
//
// Memory stays bounded however long a run goes: the record keeps buckets of
// generations, each with the lowest and highest population in it. A bucket
// starts as one generation; when there are more than the capacity, neighbours
// merge pairwise and every bucket covers twice as many generations. Up to the
// capacity the record is exact; after that a graph column of many
// generations still gets its true extremes, as a column covers whole buckets.
//
// Generations are the board's 32-bit counter, which wraps: the record counts
// from its last generation back, so a run may pass the wrap without
// confusing it.
//
// Undo moves the board back along the record and redo forward again, so the
// record keeps the generations after the one shown until an action starts a
// new branch. A bucket cut by the end of a branch, or a generation whose
// population an edit replaced, keeps the extremes it had: exact in a record
// of single generations, at most one bucket's worth too wide after merging.
//
// Once the board has settled (Mark with a period), the generations after
// one whole cycle only repeat it: the record counts them but keeps its
// buckets as they were at the cycle's end, so a graph shows the way there at
// the resolution it had, not squeezed into a column by an hour at Fast. A
// new branch past that end first fills the buckets up to it with the
// cycle's lowest and highest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PopulationColumn {
    int Lowest = 0, Highest = 0;
    // The generations the column covers, as offsets from the record's first.
    std::uint64_t First = 0, Last = 0;
};

struct PopulationView {
    std::vector<PopulationColumn> Columns; // the oldest first
    int Largest = 0;                       // over every column
    std::uint64_t Generations = 0;         // from the record's first to the one shown
};

class PopulationRecord {
public:
    static constexpr std::size_t DefaultCapacity = 4096;

    // A record whose first generation is generation. A capacity below two
    // is taken as two.
    PopulationRecord(std::int32_t generation, int population, std::size_t capacity = DefaultCapacity);

    // Records the population of generation: one after the last (a step),
    // or one recorded (an edit or a step after an undo), when the generations
    // after it go. Returns false, changing nothing, for a generation off the
    // record.
    bool Record(std::int32_t generation, int population);

    // Puts back the population of a recorded generation, keeping those after
    // it: undo and redo come back to it. False for a generation off the
    // record.
    bool Revisit(std::int32_t generation, int population);

    // Marks generation, on the record, as where the board's cycle starts
    // (the graph shows it); a new branch from before it takes it away. With
    // a period, and the record at or past generation + period, views end
    // there (the record's end of the cycle) until a new branch.
    void Mark(std::int32_t generation, std::int32_t period = 0);
    // The column of view (as View gave it up to now) that holds the marked
    // generation; -1 when none is marked or it is off the view.
    [[nodiscard]] int MarkedColumn(const PopulationView& view, std::int32_t now) const noexcept;

    // Whether generation is on the record.
    [[nodiscard]] bool Holds(std::int32_t generation) const noexcept { return OffsetOf(generation) >= 0; }

    // Columns for a graph width columns wide (at least one) over the record's
    // first generation to now, or to the end of the cycle when the record
    // has one and now is past it: one a generation while they fit, otherwise
    // width columns of whole buckets. A now off the record shows all of it.
    [[nodiscard]] PopulationView View(int width, std::int32_t now) const;

    [[nodiscard]] std::uint64_t Length() const noexcept { return length; }
    [[nodiscard]] std::int32_t LastGeneration() const noexcept { return last; }
    [[nodiscard]] std::size_t BucketCount() const noexcept { return buckets.size(); }
    // Generations a bucket covers.
    [[nodiscard]] std::uint64_t BucketSpan() const noexcept { return std::uint64_t{1} << level; }

private:
    struct Bucket {
        int Lowest, Highest;
    };

    // The offset of generation from the first, or -1 off the record.
    [[nodiscard]] std::int64_t OffsetOf(std::int32_t generation) const noexcept;
    void Append(int lowest, int highest);
    // The generations after the cycle's end up to offset, filled in with the
    // cycle's extremes; the cycle's end goes, and the record ends at offset.
    void Unfold(std::int64_t offset);
    // Where views end: the offset of now, or the record's end; at most the cycle's end.
    [[nodiscard]] std::int64_t EndOf(std::int32_t now) const noexcept;
    void Put(std::uint64_t offset, int population);

    std::size_t capacity;
    std::vector<Bucket> buckets;
    unsigned level = 0;
    std::uint64_t length = 0;   // generations recorded
    std::int32_t last = 0;      // the newest generation recorded
    std::int64_t marked = -1;   // the marked generation's offset; -1: none
    std::int64_t cycleEnd = -1; // the offset one period after marked, while kept; -1: none
    Bucket cycle{0, 0};         // the populations from marked to cycleEnd
};
