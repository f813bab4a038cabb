// The peer of the start-up probe: a bare Qt main window shown maximised; when the event loop first
// waits with the window painted it writes the moment on its standard output (IdleStamp.h) and quits.
#include "IdleStamp.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    bench::stampWhenPaintedAndIdle();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Finestra"));
    window.showMaximized();
    return app.exec();
}
