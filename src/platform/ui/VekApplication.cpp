#include "VekApplication.h"

#include "AppError.h"
#include "ErrorBoundary.h"
#include "Fonts.h"
#include "FocusValidator.h"
#include "Format.h"
#include "MessageBoxes.h"

#include <QLibraryInfo>
#include <QTranslator>

VekApplication::VekApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installFontSubstitutions();
    installItalianQtTexts();
    fontWarmupApplicationReady();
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
        if (FocusValidator::instance().preNotify(receiver, event))
            return true;
        return QApplication::notify(receiver, event);
    } catch (...) {
        errorboundary::reportCurrent();
    }
    return false;
}
