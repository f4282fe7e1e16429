// Times a program's start to a visible, painted window, the way a person
// sees it: starts the program and watches the screen (X11, polled every
// millisecond) until given pixels show given colours.
//
//   startup_probe X Y R G B [--lit X Y W H] -- PROGRAM [ARGS...]
//
// Waits until the screen pixel (X, Y) is R G B and, with --lit, until the
// rectangle holds a pixel that is not black; prints the milliseconds from the
// start of the program, then ends the program. Exits 1 after 10 s.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Free {
    void operator()(void* p) const noexcept { std::free(p); }
};

// The 32-bit pixels of a screen rectangle (a 24-bit visual in ZPixmap
// format stores one pixel in four bytes, blue first).
std::unique_ptr<xcb_get_image_reply_t, Free> Grab(xcb_connection_t* connection, xcb_window_t root, int x, int y,
                                                  int width, int height)
{
    const auto cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(x),
                                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                                      static_cast<std::uint16_t>(height), ~0U);
    return std::unique_ptr<xcb_get_image_reply_t, Free>(xcb_get_image_reply(connection, cookie, nullptr));
}

bool PixelIs(xcb_connection_t* connection, xcb_window_t root, int x, int y, int red, int green, int blue)
{
    const auto image = Grab(connection, root, x, y, 1, 1);
    if (!image || xcb_get_image_data_length(image.get()) < 4) {
        return false;
    }
    const std::uint8_t* bytes = xcb_get_image_data(image.get());
    return bytes[2] == red && bytes[1] == green && bytes[0] == blue;
}

bool AnyLit(xcb_connection_t* connection, xcb_window_t root, int x, int y, int width, int height)
{
    const auto image = Grab(connection, root, x, y, width, height);
    if (!image) {
        return false;
    }
    const std::uint8_t* bytes = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    for (int i = 0; i + 3 < length; i += 4) {
        if ((bytes[i] | bytes[i + 1] | bytes[i + 2]) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    int program = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            program = i + 1;
            break;
        }
    }
    if (argc < 7 || program == 0 || program >= argc) {
        std::fprintf(stderr, "usage: startup_probe X Y R G B [--lit X Y W H] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    auto number = [&](int i) { return std::atoi(argv[i]); };
    const bool lit = std::strcmp(argv[6], "--lit") == 0;

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "startup_probe: no X server\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[program], argv + program);
        std::_Exit(127);
    }
    int result = 1;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        if (PixelIs(connection, root, number(1), number(2), number(3), number(4), number(5)) &&
            (!lit || AnyLit(connection, root, number(7), number(8), number(9), number(10)))) {
            const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
            std::printf("%.1f\n", elapsed.count());
            result = 0;
            break;
        }
        ::usleep(1000);
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    return result;
}
