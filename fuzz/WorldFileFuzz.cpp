// libFuzzer target for the world file reader: any bytes at all, as a file the
// user might open. Beyond the sanitizers' own checks, the reader must take at
// most 10 000 values and leave every cell after the last one taken as it was;
// and the open the window and the page use (BoardFile.h) must read the same
// cells, say exactly when it read fewer than all of them, and refuse damaged
// text after them with a one-line reason that names its line.
#include "BoardFile.h"
#include "FuzzChecks.h"
#include "Gzip.h"
#include "Limits.h"
#include "ShownText.h"
#include "WorldFile.h"

#include <cstddef>
#include <cstdint>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr CellValue Untouched = 424242;

World Target;
World Opened;

void Fill(World& world)
{
    for (auto& column : world) {
        column.fill(Untouched);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Fill(Target);
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    const int taken = ReadWorldValues(Target, in);
    Check(taken >= 0 && taken <= WorldSize * WorldSize);
    int k = 0;
    for (const auto& column : Target) {
        for (const CellValue cell : column) {
            Check(k++ < taken || cell == Untouched);
        }
    }

    Fill(Opened);
    Pattern pattern;
    std::string error;
    std::optional<WorldNote> note;
    const FileKind kind = ReadWorldOrPatternText(text, Opened, pattern, error, &note);
    for (const char c : error) {
        Check(!IsControl(c));
    }
    if (!IsWorldFileText(text) || IsGzip(text) || text.size() > MaxPatternText) {
        return 0;
    }
    if (taken == 0) {
        Check(kind == FileKind::Damaged);
        return 0;
    }
    if (kind == FileKind::WorldValues) {
        Check(Opened == Target);
        if (taken < WorldSize * WorldSize) {
            Check(error.starts_with("Read " + GroupedNumber(taken) + " of 10\u2009000 values: line "));
            Check(!note.has_value());
        } else {
            Check(error.empty());
            Check(!note || (note->Tail >= 0 && note->Tail <= MaxTailLength));
        }
    } else {
        // Only what follows a whole world's values refuses a world file.
        Check(kind == FileKind::Damaged && taken == WorldSize * WorldSize);
        Check(error.starts_with("World file, line "));
        Check(!note.has_value());
        for (const auto& column : Opened) {
            for (const CellValue cell : column) {
                Check(cell == Untouched);
            }
        }
    }
    return 0;
}
