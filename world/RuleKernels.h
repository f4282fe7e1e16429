// The generation rule's kernels (Rule.cpp), for ComputeNextGeneration to
// choose from and for the tests to check one by one against a plain
// rendering of the rule. Each writes next from current exactly as
// ComputeNextGeneration describes, for the given live value and tail length.
#pragma once

#include "World.h"

namespace RuleKernels {

// Plain C++ written so that the compiler vectorises it; on x86-64 it is also
// built for AVX2 and AVX-512, and the widest build the processor runs is used.
void Portable(const World& current, World& next, CellValue live, CellValue tail) noexcept;

// Written with AVX-512 instructions; only where Avx512Available().
[[nodiscard]] bool Avx512Available() noexcept;
void Avx512(const World& current, World& next, CellValue live, CellValue tail) noexcept;

} // namespace RuleKernels
