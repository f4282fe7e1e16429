// The population record against a plain list of every generation's
// population: the graph's columns, their extremes after merging, the wrap of
// the generation counter, a new branch after undo, and its bounded size.
#include "PopulationRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// A population that wanders up and down with a few spikes, like a soup.
std::vector<int> Populations(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<int> populations;
    populations.reserve(count);
    int population = 2000;
    for (std::size_t k = 0; k < count; ++k) {
        population = std::clamp(population + static_cast<int>(random() % 41) - 20, 0, 10000);
        populations.push_back(random() % 997 == 0 ? static_cast<int>(random() % 10001) : population);
    }
    return populations;
}

std::int32_t After(std::int32_t generation, std::uint64_t steps)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(generation) + static_cast<std::uint32_t>(steps));
}

PopulationRecord Recorded(std::int32_t first, const std::vector<int>& populations, std::size_t capacity)
{
    PopulationRecord record(first, populations[0], capacity);
    for (std::size_t k = 1; k < populations.size(); ++k) {
        EXPECT_TRUE(record.Record(After(first, k), populations[k]));
    }
    return record;
}

// Every column against the populations it says it covers: the columns cover
// the generations in order without gaps or overlaps, and each one's extremes
// are those of its generations.
void ExpectColumnsOf(const PopulationView& view, const std::vector<int>& truth, int width)
{
    const std::size_t columns = std::min<std::size_t>(truth.size(), static_cast<std::size_t>(width));
    ASSERT_EQ(view.Columns.size(), columns);
    ASSERT_EQ(view.Generations, truth.size());
    std::uint64_t next = 0;
    int largest = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        const PopulationColumn& column = view.Columns[c];
        ASSERT_EQ(column.First, next) << "column " << c;
        ASSERT_GE(column.Last, column.First) << "column " << c;
        const auto from = truth.begin() + static_cast<std::ptrdiff_t>(column.First);
        const auto to = truth.begin() + static_cast<std::ptrdiff_t>(column.Last) + 1;
        EXPECT_EQ(column.Lowest, *std::min_element(from, to)) << "column " << c;
        EXPECT_EQ(column.Highest, *std::max_element(from, to)) << "column " << c;
        largest = std::max(largest, column.Highest);
        next = column.Last + 1;
    }
    EXPECT_EQ(next, truth.size());
    EXPECT_EQ(view.Largest, *std::max_element(truth.begin(), truth.end()));
    EXPECT_EQ(view.Largest, largest);
}

TEST(PopulationRecordTest, ColumnsMatchEveryGenerationRecorded)
{
    const struct {
        std::size_t generations, capacity;
        int width;
    } cases[] = {
        {1, 64, 131},       // a new board
        {100, 64, 131},     // fewer generations than columns, merged once
        {131, 4096, 131},   // exactly one a column
        {132, 4096, 131},   // one too many: two share a column
        {4096, 4096, 131},  // full, not merged
        {4097, 4096, 131},  // merged once
        {50000, 4096, 131}, // merged several times, odd bucket at the end
        {99999, 300, 131},  // a small capacity, buckets barely more than columns
        {100000, 4096, 1},  // one column
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.generations << " generations, capacity " << c.capacity);
        const std::vector<int> truth = Populations(c.generations, static_cast<unsigned>(c.generations));
        const PopulationRecord record = Recorded(-17, truth, c.capacity);
        ASSERT_EQ(record.Length(), c.generations);
        EXPECT_LE(record.BucketCount(), c.capacity);
        const PopulationView view = record.View(c.width, record.LastGeneration());
        if (c.generations <= static_cast<std::size_t>(c.width) && record.BucketSpan() == 1) {
            // One generation a column, exactly.
            for (std::size_t k = 0; k < truth.size(); ++k) {
                EXPECT_EQ(view.Columns[k].Lowest, truth[k]);
                EXPECT_EQ(view.Columns[k].Highest, truth[k]);
            }
        }
        if (record.BucketCount() >= static_cast<std::size_t>(c.width) || record.BucketSpan() == 1) {
            ExpectColumnsOf(view, truth, c.width);
        }
        // Columns share the generations fairly: none is more than two
        // buckets wider than the average.
        const std::uint64_t fair = c.generations / view.Columns.size() + 2 * record.BucketSpan();
        for (const PopulationColumn& column : view.Columns) {
            EXPECT_LE(column.Last - column.First + 1, fair);
        }
    }
}

TEST(PopulationRecordTest, MergedRecordSeenFarBackRepeatsItsBuckets)
{
    // Undo to early in a long run: fewer buckets than columns, so columns
    // repeat a bucket, in order, never past the generation shown.
    const std::vector<int> truth = Populations(20000, 5);
    const PopulationRecord record = Recorded(0, truth, 64);
    const std::uint64_t span = record.BucketSpan();
    ASSERT_GT(span, 64U);
    const auto now = static_cast<std::int32_t>(10 * span + 3);
    const PopulationView view = record.View(131, now);
    ASSERT_EQ(view.Generations, 10 * span + 4);
    ASSERT_EQ(view.Columns.size(), 131U);
    EXPECT_EQ(view.Columns.front().First, 0U);
    EXPECT_EQ(view.Columns.back().Last, 10 * span + 3);
    for (std::size_t c = 0; c < view.Columns.size(); ++c) {
        const PopulationColumn& column = view.Columns[c];
        EXPECT_EQ(column.First % span, 0U);
        if (c > 0) {
            EXPECT_GE(column.First, view.Columns[c - 1].First);
        }
        // Whole buckets: the truth over the whole bucket, even past now.
        const auto from = truth.begin() + static_cast<std::ptrdiff_t>(column.First);
        const auto to = truth.begin() + static_cast<std::ptrdiff_t>(column.First + span);
        EXPECT_EQ(column.Lowest, *std::min_element(from, to));
        EXPECT_EQ(column.Highest, *std::max_element(from, to));
    }
}

TEST(PopulationRecordTest, GenerationsWrapAroundTheCounter)
{
    const struct {
        const char* name;
        std::int32_t first;
    } cases[] = {
        {"through the wrap", INT32_MAX - 40},
        {"ending on the highest", INT32_MAX - 99},
        {"from the lowest", INT32_MIN},
        {"through zero", -50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> truth = Populations(100, 9);
        PopulationRecord record = Recorded(c.first, truth, 4096);
        EXPECT_EQ(record.Length(), 100U);
        EXPECT_EQ(record.LastGeneration(), After(c.first, 99));
        ExpectColumnsOf(record.View(131, After(c.first, 99)), truth, 131);
        // Part of the way: the columns end at the generation shown.
        const PopulationView part = record.View(131, After(c.first, 59));
        ExpectColumnsOf(part, std::vector<int>(truth.begin(), truth.begin() + 60), 131);
        // Generations around the record are off it.
        EXPECT_TRUE(record.Holds(c.first));
        EXPECT_FALSE(record.Holds(After(c.first, 100)));
        EXPECT_FALSE(record.Holds(After(c.first, static_cast<std::uint64_t>(UINT32_MAX))));
        EXPECT_FALSE(record.Record(After(c.first, 101), 1));
        EXPECT_FALSE(record.Revisit(After(c.first, static_cast<std::uint64_t>(UINT32_MAX)), 1));
        EXPECT_EQ(record.Length(), 100U);
    }
}

TEST(PopulationRecordTest, UndoShowsLessAndANewBranchDropsTheRest)
{
    std::vector<int> truth = Populations(200, 3);
    PopulationRecord record = Recorded(1000, truth, 4096);

    // Undo to 1120 and redo to 1199 again: the record stays.
    ASSERT_TRUE(record.Revisit(1120, truth[120]));
    ExpectColumnsOf(record.View(131, 1120), std::vector<int>(truth.begin(), truth.begin() + 121), 131);
    ExpectColumnsOf(record.View(131, 1199), truth, 131);

    // An edit at 1120 after undoing to it: the generations after it go and
    // its own population changes.
    ASSERT_TRUE(record.Record(1120, 12345));
    truth.resize(121);
    truth[120] = 12345;
    EXPECT_EQ(record.Length(), 121U);
    EXPECT_FALSE(record.Holds(1121));
    ExpectColumnsOf(record.View(131, 1120), truth, 131);

    // A step after undoing to 1100: a new branch from 1100.
    ASSERT_TRUE(record.Record(1100, truth[100]));
    ASSERT_TRUE(record.Record(1101, 5));
    truth.resize(101);
    truth.push_back(5);
    EXPECT_EQ(record.LastGeneration(), 1101);
    ExpectColumnsOf(record.View(131, 1101), truth, 131);

    // Undoing an edit puts the old population back, keeping what follows.
    ASSERT_TRUE(record.Revisit(1050, 77));
    truth[50] = 77;
    ExpectColumnsOf(record.View(131, 1101), truth, 131);
}

TEST(PopulationRecordTest, MergedBranchKeepsItsEarlierExtremes)
{
    const std::vector<int> truth = Populations(30000, 11);
    PopulationRecord record = Recorded(0, truth, 512);
    const std::uint64_t span = record.BucketSpan();
    ASSERT_GT(span, 1U);
    // A new branch on a bucket boundary loses nothing of what stays.
    const std::uint64_t cut = 100 * span - 1;
    ASSERT_TRUE(record.Record(static_cast<std::int32_t>(cut), truth[static_cast<std::size_t>(cut)]));
    EXPECT_EQ(record.Length(), cut + 1);
    EXPECT_EQ(record.BucketCount(), 100U);
    std::vector<int> kept(truth.begin(), truth.begin() + static_cast<std::ptrdiff_t>(cut) + 1);
    ExpectColumnsOf(record.View(50, static_cast<std::int32_t>(cut)), kept, 50);
    // Steps go on from there.
    for (std::uint64_t k = cut + 1; k < truth.size(); ++k) {
        ASSERT_TRUE(record.Record(static_cast<std::int32_t>(k), truth[static_cast<std::size_t>(k)]));
    }
    ExpectColumnsOf(record.View(131, static_cast<std::int32_t>(truth.size() - 1)), truth, 131);
}

TEST(PopulationRecordTest, AMillionGenerationsStayWithinTheCapacity)
{
    const std::vector<int> truth = Populations(1000000, 1);
    PopulationRecord record(0, truth[0]);
    std::size_t most = record.BucketCount();
    for (std::size_t k = 1; k < truth.size(); ++k) {
        record.Record(static_cast<std::int32_t>(k), truth[k]);
        most = std::max(most, record.BucketCount());
    }
    EXPECT_LE(most, PopulationRecord::DefaultCapacity);
    EXPECT_GE(record.BucketCount(), PopulationRecord::DefaultCapacity / 2);
    EXPECT_EQ(record.BucketSpan(), 256U); // 4096 buckets of 128 hold 524 288, of 256 over 10^6
    ExpectColumnsOf(record.View(131, 999999), truth, 131);
}

} // namespace

namespace {

// A soup's way to its cycle, then the cycle (period 3) over and over: a
// long run at full speed must not squeeze the way there into a column.
TEST(PopulationRecordTest, ASettledRecordShowsTheWayThereHoweverLongItRuns)
{
    constexpr std::int32_t First = 40;
    constexpr std::size_t Start = 2500; // where the cycle starts, from the first generation
    constexpr std::int32_t Period = 3;
    constexpr int Width = 131;
    const int cycle[Period] = {1500, 1480, 1530};
    std::vector<int> truth = Populations(Start, 3);
    for (std::size_t k = 0; k <= static_cast<std::size_t>(Period); ++k) {
        truth.push_back(cycle[k % Period]);
    }
    PopulationRecord record = Recorded(First, truth, 4096);
    record.Mark(After(First, Start), Period);
    const PopulationView atTheEnd = record.View(Width, record.LastGeneration());
    ExpectColumnsOf(atTheEnd, truth, Width);
    const int markedColumn = record.MarkedColumn(atTheEnd, record.LastGeneration());
    ASSERT_GE(markedColumn, 0);

    // A million generations more of the cycle.
    constexpr std::size_t More = 1'000'000;
    std::vector<int> all = truth;
    for (std::size_t k = 0; k < More; ++k) {
        all.push_back(cycle[(truth.size() - Start + k) % Period]);
        ASSERT_TRUE(record.Record(After(First, all.size() - 1), all.back()));
    }
    EXPECT_EQ(record.Length(), all.size());
    const PopulationView later = record.View(Width, record.LastGeneration());
    ExpectColumnsOf(later, truth, Width);
    EXPECT_EQ(record.MarkedColumn(later, record.LastGeneration()), markedColumn);

    // Back before the cycle's end (undo): the view ends there, as always.
    const std::size_t back = Start - 100;
    ExpectColumnsOf(record.View(Width, After(First, back)), std::vector<int>(truth.begin(), truth.begin() + back + 1),
                    Width);

    // A new branch far past the end (an edit after undo to there): the
    // generations up to it count again, with the cycle's extremes.
    const std::size_t branch = Start + 600'001;
    ASSERT_TRUE(record.Record(After(First, branch), all[branch]));
    EXPECT_EQ(record.Length(), branch + 1);
    ExpectColumnsOf(record.View(Width, record.LastGeneration()),
                    std::vector<int>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(branch) + 1), Width);
}

} // namespace
