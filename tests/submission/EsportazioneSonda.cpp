// One copy of the program that exports a declaration through its export dialog to a file of the user's
// choice and is killed at an instant of the export's last steps, as a power cut or a crash would stop it:
// "<program folder> <file> <instant>" (the program folder holds the INI file and the database, the
// instant is the number of the step, 0 to 3). It chooses declaration 5, which the checks (replaced
// here) find exportable, and answers every message box with OK. It ends with status 2 when the instant
// was never reached.
#include "AppHarness.h"
#include "ChiusuraEsportazione.h"
#include "FormRegistry.h"
#include "Impronta.h"
#include "Globals.h"
#include "ModalDriver.h"
#include "RegistraEsportazioni.h"
#include "dbClass.h"
#include "expForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "vekClass.h"

#include <QApplication>

#include <csignal>

namespace {

class SempreOk : public MessageBoxResponder
{
public:
    int respond(const MessageBoxRecord &) override { return answer::Ok; }
};

class Percorso : public FileDialogResponder
{
public:
    explicit Percorso(QString path) : m_path(std::move(path)) {}
    QString respond(const FileDialogRequest &) override { return m_path; }

private:
    QString m_path;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int istante = std::atoi(argv[3]);
    AppHarness harness;
    vekClass::setProgramFolderForTests(folder);
    SempreOk ok;
    MessageBoxes::setResponder(&ok);
    Percorso percorso(QString::fromLocal8Bit(argv[2]));
    FileDialogs::setResponder(&percorso);
    registraEsportazioni();
    harness.fake(QStringLiteral("listDic"), []() {
        modal->Status = true;
        modal->Key = Value(5);
        modal->Codice = Value(QStringLiteral("RSSMRA80A01H501U"));
        modal->ragioneSociale = Value(QStringLiteral("ROSSI & FIGLI SRL"));
    });
    harness.fake(QStringLiteral("Verifica"), []() {
        db->vekCnn.execute(QStringLiteral("UPDATE SezAnag SET saExp = False"));
        db->vekCnn.execute(QStringLiteral("UPDATE SezAnag SET saExp = True WHERE saID = 5"));
        modal->Status = true;
        modal->checkOk = 1;
        modal->checkKo = 0;
        // what the checks passed, as they read it
        ImprontaRighe impronta(db->vekCnn, QStringLiteral("SezAnag"), {QStringLiteral("saExp")});
        modal->checkPassate = {DichiarazioneVerificata{5, QStringLiteral("RSSMRA80A01H501U"),
                                                       QStringLiteral("ROSSI & FIGLI SRL"),
                                                       impronta.calcola(5), PuntoArchivio()}};
    });
    if (!harness.start())
        return 3;
    submission::setOsservatoreChiusura([istante](submission::FaseChiusura fase) {
        if (int(fase) == istante)
            ::raise(SIGKILL);
    });
    ModalDriver driver;
    driver.on(QStringLiteral("expForm"), [](QWidget *d) {
        auto *f = static_cast<expForm *>(d);
        for (int pulsante : {2, 0, 4}) // "Lista", "Procedi", "Estrai"
            emit f->slb(pulsante)->Click();
        f->unload(1);
    });
    modal->showExport();
    return 2;
}
