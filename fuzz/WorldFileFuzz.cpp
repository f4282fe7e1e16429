// libFuzzer target for the world file reader: any bytes at all, as a file the
// user might open. Beyond the sanitizers' own checks, the reader must take at
// most 10 000 values and leave every cell after the last one taken as it was.
#include "WorldFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr CellValue Untouched = 424242;

World Target;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (auto& column : Target) {
        column.fill(Untouched);
    }
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const int taken = ReadWorldValues(Target, in);
    if (taken < 0 || taken > WorldSize * WorldSize) {
        std::abort();
    }
    int k = 0;
    for (const auto& column : Target) {
        for (const CellValue cell : column) {
            if (k++ >= taken && cell != Untouched) {
                std::abort();
            }
        }
    }
    return 0;
}
