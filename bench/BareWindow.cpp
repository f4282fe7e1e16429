// The yardstick for start-up: a bare Qt window of the main window's size,
// place and background colour, and nothing in it.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setGeometry(183, 77, 682, 526);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(84, 92, 120));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.show();
    return QApplication::exec();
}
