// Bounds both front ends keep to, so that a link, a file and the command
// line are refused alike.
#pragma once

#include <cstddef>
#include <cstdint>

// The most bytes a world file or a pattern may have however it comes (a file
// opened, dropped or pasted, a paste, a link, on any front end), and the most
// a gzipped one may inflate to: far beyond any pattern that fits the board,
// and a bound on what a hostile file can make a front end hold.
inline constexpr std::size_t MaxPatternText = std::size_t{64} << 20;

// The most generations run before a picture is taken or a board is shown:
// a few minutes of work.
inline constexpr std::int32_t MaxGeneration = 10'000'000;

// The longest tail, the tail slider's end.
inline constexpr std::int32_t MaxTailLength = 100;

// The longest pause after a generation, in milliseconds: the speed slider's
// Slow end (0 is Fast).
inline constexpr std::int32_t MaxPause = 100;

// How far a board is run to find its cycle when no one says: the last
// generation --identify looks at, and the reach of the search for one whole
// loop of an animation, in the window and on the command line.
inline constexpr std::int32_t DefaultIdentifyGenerations = 100'000;
