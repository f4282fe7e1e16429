// libFuzzer target for the page's link reader: any bytes at all as a link's
// query, as a hostile or mangled address brings it. Beyond the sanitizers'
// own checks: every value read is within the bounds the desktop keeps to
// (the tail, the generation, a pattern no longer than a link's part), a
// rule read came from a text the rule parser takes; and every problem is one
// short line of valid UTF-8 without a control character and without a full
// stop of its own, for the page to join into one sentence.
#include "FuzzChecks.h"
#include "Limits.h"
#include "LinkQuery.h"
#include "ShownText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view query(reinterpret_cast<const char*>(data), size);
    const LinkQuery link = ReadLinkQuery(query);
    if (link.Tail) {
        Check(*link.Tail >= 0 && *link.Tail <= MaxTailLength);
    }
    if (link.Generation) {
        Check(*link.Generation >= 0 && *link.Generation <= MaxGeneration);
    }
    if (link.Pattern) {
        Check(link.Pattern->size() <= MaxLinkPart);
    }
    if (link.Rule) {
        LifeRule again;
        std::string error;
        Check(ParseRule(RuleSpelling(*link.Rule), again, error) && again == *link.Rule);
    }
    for (const std::string& problem : link.Problems) {
        Check(!problem.empty() && problem.size() < 1000);
        Check(std::none_of(problem.begin(), problem.end(), IsControl));
        Check(IsUtf8(problem));
        Check(problem.back() != '.');
    }
    return 0;
}
