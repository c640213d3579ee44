// The yardstick for the window's start-up cost: an empty Qt window of the same size, started
// and ended the same way (WENDALUX_QUIT_AFTER_FIRST_PAINT=1 ends it after the first paint).
#include <QApplication>
#include <QWidget>

#include "ui/first_paint_quit.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.setFixedSize(653, 785);
    wendalux::FirstPaintQuit::InstallIfRequested(&window);
    window.show();
    return application.exec();
}
