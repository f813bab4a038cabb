/*
 * Builds plain windows with a single button and registers a factory for each under a form name, so
 * that a lookup in FormRegistry yields one of them. The windows talk to the rest of the program
 * through globals: loading writes the window id to finestraCorrente, and unloading either calls
 * mostraLogo or, for some dialogs, puts 100 back. The tables in registraSostituti decide which id
 * and closing behaviour goes with which name.
 */
#include "StandIns.h"

#include "FormRegistry.h"
#include "Globals.h"
#include "Helpers.h"
#include "WindowSwitching.h"
#include "mainForm.h"
#include "modalClass.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lays out the stand-in: a "Chiudi" button that unloads the form; answers the button.
QPushButton *pulsanteChiudi(QWidget *form, FormBase *unloads)
{
    // Constructing the layout with the form installs it there, and Qt's parent ownership frees
    // both layout and button with the form.
    auto *layout = new QVBoxLayout(form);
    auto *close = new QPushButton(QStringLiteral("Chiudi"), form);
    // The form is also the context object, so the connection ends with it and the captured pointer
    // is not used after the form is gone.
    QObject::connect(close, &QPushButton::clicked, form, [unloads]() { unloads->unload(1); });
    layout->addWidget(close, 0, Qt::AlignRight);
    form->setMinimumSize(420, 110);
    return close;
}

} // namespace

StandInCard::StandInCard(qint32 id, const QString &caption, QWidget *parent) : VekForm(parent), m_id(id)
{
    setWindowTitle(caption);
    // The card is both the widget laid out and the form to unload, hence the same pointer twice.
    pulsanteChiudi(this, this);
}

void StandInCard::formLoad()
{
    finestraCorrente = m_id;
    // Only ids 1 to 11 ask for a menu picture: expList, registered as 12, becomes the current
    // window but gets no icon here.
    if (frmMain && m_id >= 1 && m_id <= 11)
        setWindowIcon(QIcon(frmMain->imgMenu(finestraCorrente)));
}

void StandInCard::formQueryUnload(bool &cancel, int reason)
{
    // chiediSalva receives cancel by reference and can keep the card open through it. The flag is
    // cleared only when it answers true; otherwise the card stays modified and the next close asks
    // again.
    if (chiediSalva(cancel, reason, m_modified,
                    QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?")))
        m_modified = false; // saved
}

void StandInCard::formUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    mostraLogo();
}

StandInDialog::StandInDialog(const QString &caption, qint32 recordsId, bool putsBack, QWidget *parent)
    : VekDialog(parent), m_recordsId(recordsId), m_putsBack(putsBack)
{
    setWindowTitle(caption);
    setCancelButton(pulsanteChiudi(this, this));
}

void StandInDialog::formLoad()
{
    if (m_recordsId == 101) {
        // the checks record their id only when opened from the menu
        if (modal && modal->checkMode == -1)
            finestraCorrente = 101;
        // The results are reset on load so that the caller does not read those of an earlier run.
        // Nothing else in this class sets them.
        if (modal) {
            modal->Status = false;
            modal->checkOk = 0;
        }
    } else if (m_recordsId > 0) {
        // A dialog registered with 0 skips this, so the id of the window beneath it stays current.
        finestraCorrente = m_recordsId;
    }
}

void StandInDialog::formUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    // Verifica is registered with false, so the 101 it may have recorded remains after it closes;
    // Connetti goes from 102 back to 100.
    if (m_putsBack)
        finestraCorrente = 100;
}

void registraSostituti()
{
    struct Card
    {
        const char *name;
        qint32 id;
        const char *caption;
    };
    const Card cards[] = {{"SezAnag", 1, "SA1 - Sezione anagrafica"},
                          {"SA_AUT", 2, "SA-AUT - Autorizzazioni"},
                          {"SA_MAT", 3, "Scheda MAT - Materiali secondari"},
                          {"SezRif", 4, "Scheda RIF - Rifiuti"},
                          {"SK_INT", 5, "Scheda INT - Intermediazione"},
                          {"vfu_AUT", 6, "Scheda AUT - Autodemolitore"},
                          {"vfu_ROT", 7, "Scheda ROT - Rottamatore"},
                          {"vfu_FRA", 8, "Scheda FRA - Frantumatore"},
                          {"raee_TRA", 9, "Scheda TRA-RAEE - Trattamento"},
                          {"raee_CR", 10, "Scheda CR-RAEE - Centri di raccolta"},
                          {"sezImb", 11, "Scheda IMB - Imballaggi"},
                          {"expList", 12, "Lista delle esportazioni effettuate"}};
    for (const Card &c : cards) {
        // Copied out of the row because the factory runs later, when the local table no longer
        // exists.
        const qint32 id = c.id;
        const QString caption = QString::fromUtf8(c.caption);
        FormRegistry::set(QString::fromLatin1(c.name),
                          [id, caption](QWidget *p) { return new StandInCard(id, caption, p); });
    }
    struct Dialog
    {
        const char *name;
        qint32 recordsId;
        bool putsBack;
        const char *caption;
    };
    const Dialog dialogs[] = {{"Verifica", 101, false, "Verifica dati inseriti"},
                              {"Connetti", 102, true, "Collega archivi"},
                              {"Registra", 103, true, "Registrazione dati utente"},
                              {"expForm", 0, false, "Estrazione delle dichiarazioni"},
                              {"Importa", 0, false, "Importazione dichiarazioni"},
                              {"importAnag", 106, true, "Importazione anagrafiche anno precedente"},
                              {"prnDich", 0, false, "Stampa dichiarazione"},
                              {"prnList", 0, false, "Stampa elenco dichiarazioni"},
                              {"Anagrafiche", 0, false, "Anagrafiche"},
                              {"SA2", 0, false, "Scheda riepilogativa"},
                              {"listDic", 0, false, "Lista delle dichiarazioni inserite"},
                              {"listMod", 0, false, "Lista dei moduli"},
                              {"listRegCE", 0, false, "Tabella codici regolamento (CE) 1013/2006"},
                              {"listAtt", 0, false, "Lista dei codici Istat delle attività economiche"}};
    for (const Dialog &d : dialogs) {
        const qint32 id = d.recordsId;
        const bool back = d.putsBack;
        // UTF-8 matters here: the listAtt caption holds an accented letter. The names are plain
        // ASCII, so Latin-1 is enough for them.
        const QString caption = QString::fromUtf8(d.caption);
        FormRegistry::set(QString::fromLatin1(d.name), [id, back, caption](QWidget *p) {
            return new StandInDialog(caption, id, back, p);
        });
    }
}
