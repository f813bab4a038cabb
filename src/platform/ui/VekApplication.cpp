#include "VekApplication.h"

#include "AppError.h"
#include "Connection.h"
#include "ErrorBoundary.h"
#include "Fonts.h"
#include "FocusValidator.h"
#include "Format.h"
#include "KeyQueue.h"
#include "MessageBoxes.h"
#include "SystemServices.h"
#include "TastoNonPreso.h"

#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

namespace {

// While a statement waits for the database that another program holds (up to some seconds), the
// pointer is the hourglass: until the wait gives up and the error is shown, or, when the lock comes,
// until the program is back at its event loop.
void attesaDatabase(bool waiting)
{
    static bool inAttesa = false;
    static bool prima = false;
    if (waiting == inAttesa)
        return;
    inAttesa = waiting;
    if (!waiting) {
        SystemServices::setHourglass(prima);
        return;
    }
    prima = SystemServices::setHourglass(true);
    QTimer::singleShot(0, qApp, []() { attesaDatabase(false); });
}

} // namespace

VekApplication::VekApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installFontSubstitutions();
    installItalianQtTexts();
    fontWarmupApplicationReady();
    Connection::setBusyObserver(attesaDatabase);
    KeyQueue::install();
}

VekApplication::~VekApplication()
{
    endFontWarmup(); // its thread uses Qt's font database, which goes with the application object
}

bool VekApplication::installItalianQtTexts()
{
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    auto *t = new QTranslator(qApp);
    if (!t->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

void VekApplication::reportError(const AppError &error)
{
    MessageBoxes::beep();
    MessageBoxes::show(error.description() + u'\r' + error.source(), 16,
                       QStringLiteral("Errore codice: ") + hexString(error.number()));
}

void errorboundary::reportCurrent()
{
    try {
        throw;
    } catch (const AppError &e) {
        VekApplication::reportError(e);
    } catch (const std::exception &e) {
        VekApplication::reportError(
            AppError(AppError::DbUnspecified, QString::fromLocal8Bit(e.what()), QStringLiteral("Vek")));
    } catch (...) {
        // an exception of no known kind carries no text: the box says so, and the program goes on
        VekApplication::reportError(
            AppError(AppError::DbUnspecified, QStringLiteral("Errore non previsto"), QStringLiteral("Vek")));
    }
}

bool VekApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        KeyQueue::deliverPendingBefore(event); // the moves the program asked for come before the user's input
        if (FocusValidator::instance().preNotify(receiver, event))
            return true;
        const bool preso = QApplication::notify(receiver, event);
        TastoNonPreso::dopo(receiver, event); // a key no control of a window took is said
        return preso;
    } catch (...) {
        errorboundary::reportCurrent();
    }
    return false;
}
