/*
 * Prints the list of declarations for one chamber of commerce, or for all of them when no province
 * is chosen. avviaStampaElenco() turns the chosen province into the one its chamber belongs to,
 * asking the user first if the two differ, and passes the resulting code to printElenco().
 */
#include "prnList.h"

#include "Fonts.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "MessageBoxes.h"
#include "AvvioStampa.h"
#include "Stampe.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxLabel.h"

prnList::prnList(QWidget *parent) : VekDialog(parent)
{
    fixedDialog(QStringLiteral("Stampa elenco delle dichiarazioni"), 510, 134);
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75));

    auto *title = new slxLabel(this);
    title->setCaption(QStringLiteral("Provincia CCIAA di competenza"));
    title->setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));
    title->setGeometry(10, 10, 240, 22);
    m_slc = new slxCombo(this);
    m_slc->setConnection(db ? &db->vekCnn : nullptr);
    m_slc->setGeometry(250, 8, 250, 24);
    m_slc->setMatchEntry(1);
    m_slc->sqlString = QStringLiteral("SELECT prvIstat, prvDesc FROM Province ORDER BY prvDesc");
    auto *note = new slxLabel(this);
    note->setCaption(QStringLiteral("se vuota stampa tutte le dichiarazioni in archivio"));
    note->setGeometry(10, 42, 490, 22);

    m_slb[0] = new slxButton(this);
    m_slb[0]->setCaption(QStringLiteral("Stampa"));
    m_slb[0]->setGeometry(250, 90, 124, 32);
    m_slb[1] = new slxButton(this);
    m_slb[1]->setCaption(QStringLiteral("Chiudi"));
    m_slb[1]->setGeometry(376, 90, 124, 32);
    // Closing must not run the combo's validation, or a text that matches no province could keep
    // the user in the dialog.
    m_slb[1]->setCausesValidation(false);

    connect(m_slc, &slxCombo::Validate, this, [this](bool &cancel) {
        // Match() needs this argument, but only its return value counts here: a refused text
        // cancels leaving the combo.
        bool changed = false;
        cancel = !m_slc->Match(changed);
    });
    connect(m_slb[0], &slxButton::Click, this, &prnList::avviaStampaElenco);
    connect(m_slb[1], &slxButton::Click, this, [this] { unload(unloadmode::FormCode); });
    setCancelButton(m_slb[1], [this]() { m_slb[1]->click(); });
}

void prnList::formLoad()
{
    m_slc->Refresh();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void prnList::avviaStampaElenco()
{
    const Value chosen = m_slc->Value();
    // An empty or non-numeric choice becomes 0, which printElenco() takes as all declarations.
    qint32 province = chosen.isNumber() ? chosen.toLong() : 0;
    if (province > 0) {
        // prvCCIAA holds the code of the province whose chamber is competent. The self-join
        // fetches that province's name for the question below.
        const bool found = db->listRsOpen(
            QStringLiteral("SELECT Province.prvIstat, Province.prvCCIAA, Province_1.prvDesc FROM Province "
                           "INNER JOIN Province AS Province_1 ON Province.prvCCIAA = Province_1.prvIstat "
                           "WHERE Province.prvIstat = ?"),
            {province});
        if (found) {
            const qint32 chamber = db->listRs.field(QStringLiteral("prvCCIAA")).toLong();
            if (chamber != province) {
                QString prompt = QStringLiteral("Attenzione, la CCIAA di competenza per ") + m_slc->Text() +
                                 QStringLiteral(" è: ") + nvlStr(db->listRs.field(QStringLiteral("prvDesc")));
                if (province == 104)
                    prompt +=
                        QStringLiteral("\r(ad eccezione di Budoni e San Teodoro per i quali la CCIAA di "
                                       "competenza è NUORO)");
                prompt += QStringLiteral("\rproseguo con la stampa?");
                if (showMsg(prompt, mbstyle::Information + mbstyle::YesNo) != answer::Yes) {
                    // listRs is shared through db, so it is closed on this early exit as well as
                    // on the normal path.
                    db->listRs.close();
                    return;
                }
                // From here on the list is for the chamber's province, no longer for the one
                // picked in the combo.
                province = chamber;
            }
        }
        db->listRs.close();
    }
    PrintState ps = statoStampa();
    mostraEsito(printElenco(ps, province));
}
