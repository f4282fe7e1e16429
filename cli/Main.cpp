// The program's entry, for both front ends: the command line is read whole
// first, with nothing of Qt's made, and then help, a mistake or a headless
// run (an export, --population, --identify) is done here, with no window and
// no display; only with none of them is the window opened, given every
// argument, for Qt's own options are its application's.
#include "CommandLine.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    try {
        // The arguments' own bytes: a file name need not be UTF-8.
        const std::vector<std::string> arguments(argv, argv + argc);
        const CommandLine command = ParseCommandLine(arguments);
        switch (command.Do) {
        case CommandLine::Action::Exit: return PrintExit(command);
        case CommandLine::Action::Window: return RunWindow(argc, argv, command);
        default: return RunHeadless(command);
        }
    } catch (const std::exception& error) {
        // No window to show it in.
        std::fprintf(stderr, "tintwheel: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "tintwheel: unknown error\n");
    }
    return 1;
}
