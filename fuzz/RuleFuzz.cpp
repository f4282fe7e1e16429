// libFuzzer target for the rule parser: any bytes at all, as a rule typed,
// pasted, named by a file or given on the command line. Beyond the
// sanitizers' own checks: a refusal leaves the rule as it was and gives one
// short line of valid UTF-8 with no control character in it, ending in one
// full stop; a rule read came from a text of at most MaxRuleTextLength
// characters (blanks around it aside) with no control character, and its
// spelling and its name, if it has one, read back as the same rule.
#include "FuzzChecks.h"
#include "LifeRule.h"
#include "ShownText.h"
#include "TextScan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

LifeRule ReadBack(std::string_view text)
{
    LifeRule rule = LifeRule::Totalistic(0x1FF, 0);
    std::string error;
    Check(ParseRule(text, rule, error));
    return rule;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LifeRule untouched = LifeRule::Totalistic(0x1FF, 0);
    LifeRule rule = untouched;
    std::string error;
    if (!ParseRule(text, rule, error)) {
        Check(rule == untouched);
        Check(!error.empty() && error.size() < 1000);
        Check(std::none_of(error.begin(), error.end(), IsControl));
        Check(IsUtf8(error));
        Check(error.back() == '.' && error.compare(error.size() - 2, 2, "..") != 0);
        return 0;
    }
    const std::string_view body = TextScan::Trim(text, TextScan::RuleBlanks);
    Check(body.size() <= MaxRuleTextLength);
    Check(std::none_of(body.begin(), body.end(), IsControl));
    Check(ReadBack(RuleSpelling(rule)) == rule);
    if (const std::string_view name = RuleName(rule); !name.empty()) {
        Check(ReadBack(name) == rule);
    }
    return 0;
}
