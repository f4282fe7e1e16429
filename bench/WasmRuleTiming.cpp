// The rule kernels in WebAssembly, timed under Node: Google Benchmark is not
// built for the web, so this is a plain loop (docs/performance.md says how to
// build and run it). As BM_Rule does natively, every rule steps the same
// random soup, started afresh every 64 generations so that it stays a soup.
#include "LifeRule.h"
#include "RuleKernels.h"
#include "World.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

int main()
{
    // Life, two-state rules beside it, then Generations rules.
    const char* const rules[] = {"B3/S23",  "B36/S23",       "B2n3/S23-q", "/2/3",  "345/2/4",
                                 "2/13/21", "12345/45678/8", "2ae3/2-a/5", "/2/256"};
    constexpr int Tail = 50, Generations = 6400, Restart = 64;
    auto soup = std::make_unique<World>();
    std::mt19937_64 random(7);
    FillRandom(*soup, LiveValueFor(Tail), random);
    for (int round = 1; round <= 3; ++round) {
        for (const char* text : rules) {
            LifeRule rule;
            std::string error;
            if (!ParseRule(text, rule, error)) {
                std::printf("%s\n", error.c_str());
                return 1;
            }
            auto current = std::make_unique<World>(*soup), next = std::make_unique<World>(*soup);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 1; i <= Generations; ++i) {
                RuleKernels::Run(RuleKernels::Kernel::WasmSimd, *current, *next, Tail, rule);
                std::swap(current, next);
                if (i % Restart == 0) {
                    *current = *soup;
                }
            }
            const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
            std::printf("round %d  %-14s %6.2f us a generation\n", round, text, spent.count() / Generations);
        }
    }
}
