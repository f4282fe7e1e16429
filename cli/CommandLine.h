// The command line: a file to start from, --help and --version, and what
// runs with no window and no display at all. Nothing here needs Qt, so the
// headless modes run without any of the window's machinery (and in a
// program built without the window).
//
//   tintwheel [--rule RULE] [FILE]
//   tintwheel --export-gif OUT.gif [--generations N] [--scale S] [--frame-ms MS] [--tail T] [--rule RULE] [--seed N] [FILE]
//   tintwheel --export-webp OUT.webp [the same options as --export-gif]
//   tintwheel --export-gif|--export-webp OUT --loop [--generations N] [...]
//   tintwheel --export-png OUT.png [--scale S] [--tail T] [--generation N] [--rule RULE] [--seed N] [FILE]
//   tintwheel --export-rle OUT.rle [--generation N] [--rule RULE] [--seed N] [FILE]
//   tintwheel --population N [--rule RULE] [--tail T] [--seed N] [FILE]
//   tintwheel --identify [--generations N] [--rule RULE] [--seed N] [FILE]
//
// FILE is a world file or a pattern, "-" for standard input; without one the
// board starts at random (--seed makes it repeatable). An export's OUT "-"
// is standard output; a pipe, a FIFO or a device is written straight to,
// regular files are replaced whole (AtomicFile.h). A pattern brings its rule; --rule takes its
// place. The board runs on the same session as the window's. An export
// prints nothing when it succeeds; --population prints N + 1 lines "G P",
// the generation and its live cells, and nothing else on standard output;
// --identify prints one line, "settled G period P" (and " moves DX DY every
// Q" for a lone spaceship) or "unsettled N", both with status 0.
// With --loop an export is one whole period of the settled board, found
// within N generations (100 000); a board with no loop in reach writes no
// file and fails.
// A failure is one line on standard error, with a non-zero exit status. An
// export ended by Ctrl+C, SIGTERM, SIGHUP or SIGQUIT leaves no temporary
// file and the old output as it was (AtomicFile.h).
#pragma once

#include "GifAnimation.h"
#include "WebpAnimation.h"
#include "LifeRule.h"
#include "TailColour.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    enum class Action { Window, ExportGif, ExportWebp, ExportPng, ExportRle, Population, Identify, Exit };
    Action Do = Action::Window;

    // Action::Exit: what to print, where, and the exit status.
    std::string Message; // UTF-8
    bool ToStandardError = false;
    int ExitStatus = 0;

    std::filesystem::path File;      // the board to start from; empty for none
    std::optional<std::string> Link; // or the query of a link to the page that FILE was
    std::filesystem::path Output;    // the export's file
    AnimationOptions Animation;      // Generations, Scale, FrameMilliseconds for a GIF or WebP
    int Scale = 1;                   // for a PNG
    std::int32_t Tail = 50;
    int Generation = 0; // generations run before a PNG or RLE is taken, counted, or looked at
    std::optional<std::uint64_t> Seed;
    std::optional<LifeRule> Rule;         // in place of FILE's
    TailRamp Colours = TailRamp::Rainbow; // the window's and the pictures' tail colours
    bool Calm = false;                    // the window starts in calm mode
    // Whether a world file with fewer than 10 000 values, or values no state
    // stands for, is taken (and said) rather than refused.
    bool AcceptPartial = false;
};

// Reads the arguments (the program's name first) as the bytes they are,
// whole, so that a mistake is reported before any window system is touched.
// A file name keeps its bytes, UTF-8 or not. Options are read as Qt's
// QCommandLineParser reads them, which this program used once and whose
// words its users and scripts know: --name VALUE or --name=VALUE, -h and -v
// (compacted, "-hv"), "--" before a FILE that starts with a dash. Qt's own
// options (-platform, -style, -display, -geometry and the rest that
// QApplication takes out) are passed over, left for the window's
// application. An error is Action::Exit with a one-line message on standard
// error and status 2.
[[nodiscard]] CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Runs an export, the population count or --identify; returns the exit
// status, having printed one line on standard error when it failed.
int RunHeadless(const CommandLine& command);

// Prints an Action::Exit's message where it goes; returns its status.
int PrintExit(const CommandLine& command);

// The window's side of the program, for Action::Window: the application
// (which takes Qt's own options out of argc and argv), the main form with
// command's FILE and rule, and the event loop; returns the exit status. A
// program built without its window says so instead.
int RunWindow(int& argc, char** argv, const CommandLine& command);
