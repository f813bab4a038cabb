// One copy of the program as far as its start-up settles its folder and asks whether another copy runs,
// for the tests of copies started together: "<program folder> [Qt platform]" (offscreen when not given)
// prints "pronta" once Qt is up, waits for
// a line on its standard input, and then goes through those checks. It prints each message box they
// show on a line "messaggio <text>" (answered OK), then "prima" (this copy runs, holding the lock),
// "seconda" (another copy ran and confirmed it came to the front: it ends), "avvisata" (it runs without a
// lock, having said so) or "rifiutata" (it ends, having said why: its folder refused, or another copy that
// cannot be brought to the front). A copy that runs keeps running until its standard input closes.
#include "Globals.h"
#include "MessageBoxes.h"
#include "Startup.h"
#include "vekClass.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

namespace {

class Stampa : public MessageBoxResponder
{
public:
    int respond(const MessageBoxRecord &box) override
    {
        QString testo = box.text;
        testo.replace(u'\r', QStringLiteral(" | "));
        std::printf("messaggio %s\n", testo.toUtf8().constData());
        std::fflush(stdout);
        ++mostrati;
        return answer::Ok;
    }
    int mostrati = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    // offscreen, or the platform named after the folder (a copy showing its windows elsewhere)
    qputenv("QT_QPA_PLATFORM", argc == 3 ? argv[2] : "offscreen");
    QApplication app(argc, argv);
    vekClass::setProgramFolderForTests(QString::fromLocal8Bit(argv[1]));
    Stampa stampa;
    MessageBoxes::setResponder(&stampa);
    std::puts("pronta");
    std::fflush(stdout);
    if (std::getchar() == EOF)
        return 3;
    const bool finisce = controlliAvvio();
    const bool detto = stampa.mostrati > 0;
    std::puts(finisce ? (detto ? "rifiutata" : "seconda") : (detto ? "avvisata" : "prima"));
    std::fflush(stdout);
    if (!finisce) {
        // running, it answers later copies (its events run) until its standard input closes
        QSocketNotifier ingresso(0, QSocketNotifier::Read);
        QObject::connect(&ingresso, &QSocketNotifier::activated, &app, [&]() {
            char c;
            if (::read(0, &c, 1) <= 0)
                app.quit();
        });
        app.exec();
    }
    MessageBoxes::setResponder(nullptr);
    return 0;
}
