// The peer of the start-up probe: a bare Qt main window shown maximised; when the event loop first
// goes idle it writes the moment on its standard output (IdleStamp.h) and quits.
#include "IdleStamp.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Finestra"));
    window.showMaximized();
    QTimer::singleShot(0, &app, []() {
        bench::writeIdleStamp();
        QCoreApplication::quit();
    });
    return app.exec();
}
