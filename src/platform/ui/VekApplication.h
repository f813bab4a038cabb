#pragma once

#include <QApplication>

#include <functional>

class AppError;

// The application object. It is also the program's error boundary: an error that escapes an event
// handler is caught here once, shown in an error box, and the program goes on.
class VekApplication : public QApplication
{
    Q_OBJECT
public:
    VekApplication(int &argc, char **argv);
    ~VekApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // Qt's own texts (file dialogs, context menus, standard buttons) in Italian, from the translations
    // installed with Qt; false when they are not installed, and the texts stay in English.
    static bool installItalianQtTexts();

    // Shows an error the way the program's error box does.
    static void reportError(const AppError &error);
};
