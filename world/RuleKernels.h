// The generation rule's kernels (RuleKernels.cpp, RuleAvx512.cpp,
// RuleWasmSimd.cpp), for ComputeNextGeneration to choose from and for the
// tests to check one by one against a plain rendering of the rule. Each
// writes next from current exactly as ComputeNextGeneration describes, for
// any LifeRule, with its own code for Conway's rule, for the other
// outer-totalistic rules and for the rest, and counts the live cells it
// leaves in next.
#pragma once

#include "LifeRule.h"
#include "World.h"

namespace RuleKernels {

enum class Kernel {
    Automatic, // the fastest this processor runs: AVX-512, else AVX2, else WasmSimd, else Portable
    Portable,  // plain C++ that the compiler vectorises for the base x86-64 (or any) processor
    Avx2,      // the same C++ built for AVX2
    Avx512,    // written with AVX-512 instructions
    WasmSimd,  // written with WebAssembly's 128-bit vectors (the web build only)
};

[[nodiscard]] bool Available(Kernel kernel) noexcept;

// Runs one kernel; one the processor lacks (see Available) runs Portable.
// Returns the number of cells of next equal to the live value afterwards.
int Run(Kernel kernel, const World& current, World& next, std::int32_t tailLength, const LifeRule& rule) noexcept;

// A hook for tests and measurements: ComputeNextGeneration uses this kernel
// from now on (Automatic: the fastest). At start the environment variable
// TINTWHEEL_RULE_KERNEL=portable|avx2|avx512|wasm chooses; a kernel the processor
// lacks falls back to Automatic.
void Force(Kernel kernel) noexcept;
[[nodiscard]] Kernel Forced() noexcept;

} // namespace RuleKernels
