// The window's side of a program built without its window
// (-DTINTWHEEL_WINDOW=OFF): every headless mode runs, and a command line
// that asks for the window is told, in one line, that there is none.
#include "CommandLine.h"

#include <cstdio>

int RunWindow(int&, char**, const CommandLine&)
{
    std::fprintf(stderr, "tintwheel: this tintwheel was built without its window; see tintwheel --help for what it "
                         "does without one\n");
    return 1;
}
