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

#include <QKeyEvent>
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

// A key (the platform first asks the focus whether it overrides a shortcut, then hands the key over)
// or a click: input of the user's that goes where the focus or the pointer is at that moment.
bool inputUtente(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const int k = static_cast<const QKeyEvent *>(event)->key();
        return k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Meta &&
               k != Qt::Key_AltGr && k != Qt::Key_CapsLock && k != Qt::Key_NumLock;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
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
        if (event->spontaneous() && inputUtente(event))
            KeyQueue::deliverPending(); // the moves the program asked for come before the user's next input
        if (FocusValidator::instance().preNotify(receiver, event))
            return true;
        return QApplication::notify(receiver, event);
    } catch (...) {
        errorboundary::reportCurrent();
    }
    return false;
}
