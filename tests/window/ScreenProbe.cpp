// A small X11 helper for the end-to-end tests: reads the screen the way a
// person sees it, and asks a window to close the way a window manager does.
//
//   screen_probe save FILE [X Y W H]    save the screen (or a part) as PNG
//   screen_probe count X Y W H R G B    print how many pixels are not R G B
//   screen_probe hash X Y W H           print a checksum of the pixels
//   screen_probe pixel X Y              print "R G B"
//   screen_probe compare FILE X Y       print "WIDTHxHEIGHT N": the picture's size and how
//                                       many of its pixels differ from the screen at X Y
//   screen_probe close WINDOW           send WM_DELETE_WINDOW to a window id
//   screen_probe drag X Y file PATH     a 60 x 60 window titled "drag source" at X Y: a
//   screen_probe drag X Y text TEXT     press in it starts a real drag of the file or text;
//                                       ends 2 s after the drag, 0 if it was dropped
#include <QDrag>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <algorithm>

namespace {

QImage Grab(int x, int y, int w, int h)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, x, y, w, h).toImage().convertToFormat(QImage::Format_RGB32);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return atom;
}

int Close(std::uint32_t window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        return 2;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // A round trip: the server has handled the send-event before we disconnect;
    // a bare flush and disconnect sometimes loses it.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return 0;
}

// Where a drag starts, as a file manager's icon or an editor's selection
// would: a press hands the data to the window system's drag and drop.
class DragSource final : public QRasterWindow {
public:
    explicit DragSource(QMimeData* data) : mime(data) { setTitle(QStringLiteral("drag source")); }

    int Result() const noexcept { return result; }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkGreen);
    }

    void mousePressEvent(QMouseEvent* /*event*/) override
    {
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        result = drag->exec(Qt::CopyAction) == Qt::IgnoreAction ? 1 : 0;
        // The drop only names the data: the target asks for it afterwards,
        // so the source answers for a while before it goes.
        QTimer::singleShot(2000, [] { QGuiApplication::quit(); });
    }

private:
    QMimeData* mime;
    int result = 1;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "close") == 0) {
        return Close(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0)));
    }
    QGuiApplication application(argc, argv);
    auto number = [&](int i) { return std::atoi(argv[i]); };
    const char* command = argc >= 2 ? argv[1] : "";
    if (std::strcmp(command, "save") == 0 && (argc == 3 || argc == 7)) {
        const QImage image = argc == 7 ? Grab(number(3), number(4), number(5), number(6)) : Grab(0, 0, -1, -1);
        return image.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    }
    if (std::strcmp(command, "count") == 0 && argc == 9) {
        const QImage image = Grab(number(2), number(3), number(4), number(5));
        const QRgb colour = qRgb(number(6), number(7), number(8));
        long other = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                other += image.pixel(x, y) != colour ? 1 : 0;
            }
        }
        std::printf("%ld\n", other);
        return 0;
    }
    if (std::strcmp(command, "hash") == 0 && argc == 6) {
        const QImage image = Grab(number(2), number(3), number(4), number(5));
        std::uint64_t hash = 1469598103934665603ULL;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                hash = (hash ^ (image.pixel(x, y) & 0xFFFFFFU)) * 1099511628211ULL;
            }
        }
        std::printf("%016llx\n", static_cast<unsigned long long>(hash));
        return 0;
    }
    if (std::strcmp(command, "pixel") == 0 && argc == 4) {
        const QRgb pixel = Grab(number(2), number(3), 1, 1).pixel(0, 0);
        std::printf("%d %d %d\n", qRed(pixel), qGreen(pixel), qBlue(pixel));
        return 0;
    }
    if (std::strcmp(command, "drag") == 0 && argc == 6) {
        auto* data = new QMimeData;
        if (std::strcmp(argv[4], "file") == 0) {
            data->setUrls({QUrl::fromLocalFile(QString::fromLocal8Bit(argv[5]))});
        } else {
            data->setText(QString::fromLocal8Bit(argv[5]));
        }
        DragSource source(data);
        source.setGeometry(number(2), number(3), 60, 60);
        source.show();
        QGuiApplication::exec();
        return source.Result();
    }
    if (std::strcmp(command, "compare") == 0 && argc == 5) {
        const QImage picture = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
        if (picture.isNull()) {
            std::fprintf(stderr, "screen_probe: cannot read %s\n", argv[2]);
            return 1;
        }
        const QImage screen = Grab(number(3), number(4), picture.width(), picture.height());
        // Where some of it lies off the screen, nothing can match.
        const bool onScreen = screen.size() == picture.size();
        long other = onScreen ? 0 : static_cast<long>(picture.width()) * picture.height();
        for (int y = 0; onScreen && y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                other += (picture.pixel(x, y) & 0xFFFFFFU) != (screen.pixel(x, y) & 0xFFFFFFU) ? 1 : 0;
            }
        }
        std::printf("%dx%d %ld\n", picture.width(), picture.height(), other);
        return 0;
    }
    if (std::strcmp(command, "record") == 0 && argc == 9) {
        // The screen's area as often as it can be grabbed for SECONDS, every
        // STEP-th pixel each way, into FILE: a line "W H", then per frame the
        // milliseconds since the start (8 bytes, little-endian) and its RGB
        // bytes row by row (tools/flash_count.py reads it).
        const int step = std::max(1, number(6));
        std::FILE* out = std::fopen(argv[8], "wb");
        if (out == nullptr) {
            std::fprintf(stderr, "screen_probe: cannot write %s\n", argv[8]);
            return 1;
        }
        const int width = number(4) / step, height = number(5) / step;
        std::fprintf(out, "%d %d\n", width, height);
        QElapsedTimer clock;
        clock.start();
        std::vector<unsigned char> frame(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        while (clock.elapsed() < 1000LL * number(7)) {
            const auto at = static_cast<std::uint64_t>(clock.elapsed());
            const QImage image = Grab(number(2), number(3), number(4), number(5));
            std::size_t i = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const QRgb pixel = image.pixel(x * step + step / 2, y * step + step / 2);
                    frame[i++] = static_cast<unsigned char>(qRed(pixel));
                    frame[i++] = static_cast<unsigned char>(qGreen(pixel));
                    frame[i++] = static_cast<unsigned char>(qBlue(pixel));
                }
            }
            unsigned char stamp[8];
            for (int b = 0; b < 8; ++b) {
                stamp[b] = static_cast<unsigned char>(at >> (8 * b));
            }
            std::fwrite(stamp, 1, sizeof stamp, out);
            std::fwrite(frame.data(), 1, frame.size(), out);
        }
        return std::fclose(out) == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "usage: screen_probe save FILE [X Y W H] | count X Y W H R G B | hash X Y W H | pixel X Y | "
                         "compare FILE X Y | close WINDOW | drag X Y file|text DATA | record X Y W H STEP SECONDS "
                         "FILE\n");
    return 2;
}
