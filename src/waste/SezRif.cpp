/*
 * Lays out the card of one waste code from tables of settings, quantities and module buttons, and
 * adds what the shared card logic leaves open: a check on the quantities and the opening of the
 * modules. The constructor creates the bands first, then hangs boxes and buttons on them by band
 * index. To open a module, the card is first saved if module MG needs a stored row, then its id
 * goes into vek->RifID and the base opens the child; module TE, for one, reads its rows by that
 * id.
 */
#include "SezRif.h"

#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "Lookups.h"
#include "MessageBoxes.h"
#include "comboKgt.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"

namespace {

// Save, New and Delete take slb 7, 8 and 9, between the module buttons 3 to 6 and 10 of kModuli,
// so a new button must avoid those indices. The codes 80 and 90 must differ from the module codes
// 1 to 5, since apriModulo receives them in the same parameter.
const ImpostazioniScheda kRif = {4,
                                 "Scheda RIF - Rifiuti",
                                 "SezRif",
                                 "rifID",
                                 &vekClass::RifID,
                                 "Scheda RIF",
                                 "Nuova scheda RIF",
                                 "Attenzione, scheda rifiuto già presente,",
                                 "scheda RIF e relativi moduli,",
                                 "Lista delle schede RIF inserite",
                                 "Apre lista delle schede RIF inserite",
                                 80,
                                 90,
                                 7,
                                 8,
                                 9,
                                 false};

// The quantities slt(2) to slt(10) with their units kgt(0) to kgt(8): band, row, caption, columns.
struct Quantita
{
    int band;
    int top;
    int captionLeft;
    const char *caption;
    const char *qta;
    const char *umi;
};
// The position in this table fixes both indices: entry 5, qtaGiacRec, becomes slt(7) with kgt(5).
// Reordering entries therefore renumbers the boxes for whoever reaches them by index.
const Quantita kQuantita[9] = {
    {1, 300, 180, "Rifiuto prodotto nell'Unità Locale", "qtaProd", "umiProd"},
    {1, 660, 180, "Rifiuto ricevuto da terzi", "qtaTerzi", "umiTerzi"},
    {1, 1020, 180, "Rifiuto prodotto fuori dall'Unità Locale", "qtaFuori", "umiFuori"},
    {2, 300, 180, "Rifiuto trasportato dal dichiarante", "qtaTras", "umiTras"},
    {3, 300, 180, "Rifiuto consegnato a terzi per operazioni di recupero o smaltimento", "qtaCons",
     "umiCons"},
    {3, 1020, 780, "da avviare a recupero", "qtaGiacRec", "umiGiacRec"},
    {3, 1380, 780, "da avviare a smaltimento", "qtaGiacSmalt", "umiGiacSmalt"},
    {4, 300, 180, "Quantità complessiva di rifiuto avviato a recupero", "qtaRec", "umiRec"},
    {4, 660, 180, "Quantità complessiva di rifiuto avviato a smaltimento", "qtaSmalt", "umiSmalt"},
};

// Module buttons: index, band, row, caption, open-child code.
struct Modulo
{
    int indice;
    int band;
    int top;
    const char *caption;
    qint32 codice;
};
const Modulo kModuli[5] = {{3, 1, 660, "Moduli RT", 1},
                           {10, 1, 1020, "Moduli RE", 5},
                           {4, 2, 660, "Moduli TE", 3},
                           {5, 3, 300, "Moduli DR", 2},
                           {6, 4, 300, "Modulo MG", 4}};

} // namespace

SezRif::SezRif(QWidget *parent) : SchedaRifiuto(kRif, 8000, parent)
{
    const int fineStato = costruisciTestata(0, 6, 0);
    struct B
    {
        int indice;
        const char *caption;
        int height;
    };
    const B bande[4] = {{1, "ORIGINE DEL RIFIUTO", 1380},
                        {2, "TRASPORTO DEL RIFIUTO", 1020},
                        {3, "DESTINAZIONE DEL RIFIUTO", 1740},
                        {4, "OPERAZIONI DI RECUPERO O SMALTIMENTO SVOLTE NELL'UNITA' LOCALE", 1020}};
    int top = fineStato + 60;
    // Stacks the bands with gaps of 60 twips. If the physical states end at f, the bands start at
    // f + 60, f + 1500, f + 2580 and f + 4380. Index 6 belongs to the physical states although
    // they stand above bands 1 to 4.
    for (const B &b : bande) {
        banda(QString::fromUtf8(b.caption), b.indice, top, b.height);
        top += b.height + 60;
    }
    for (int i = 0; i < 9; ++i) {
        const Quantita &q = kQuantita[i];
        quantita(sll(q.band), i + 2, QString::fromUtf8(q.caption), q.captionLeft, q.top, q.qta, q.umi,
                 &m_kgt[i]);
    }
    etichetta(sll(2), QStringLiteral("Rifiuto trasportato da terzi"), 180, 675, 6000, 330);
    etichetta(sll(3),
              QStringLiteral("Rifiuto in giacenza presso il produttore al 31/12/2014 in attesa di essere "
                             "conferito a terzi"),
              180, 675, 9600, 330);
    for (const Modulo &m : kModuli)
        pulsanteModulo(sll(m.band), m.indice, QString::fromUtf8(m.caption), -1, m.top, m.codice);
    costruisciPulsanti(5);
}

SezRif::~SezRif() = default;

bool SezRif::controllaScheda()
{
    if (!controllaCodice() || !controllaStato())
        return false;
    // One quantity above zero is enough to pass. If there is none the user decides, and No is the
    // default button, so a hasty Enter does not save an empty card.
    for (int i = 2; i <= 10; ++i) {
        if (nvlCur(slt(i)->Value()) > Currency())
            return true;
    }
    return showMsg(QStringLiteral("Attenzione, nessuna quantità inserita, salvo lo stesso la scheda?"),
                   mbstyle::YesNo + mbstyle::Question + mbstyle::DefaultButton2) == answer::Yes;
}

Salvataggio SezRif::salvaScheda()
{
    // Salvato here means that nothing stands in the caller's way, not that a row exists:
    // m_idCorrente can still be 0.
    if (m_codiceCorrente.isEmpty())
        return Salvataggio::Salvato;
    return SchedaRifiuto::salvaScheda();
}

void SezRif::dopoNuovaScheda()
{
    // a new card with a code may open module MG, which saves it first
    if (!m_codiceCorrente.isEmpty())
        slb(6)->setEnabled(true);
}

QString SezRif::nomeModulo(qint32 codice) const
{
    // Ordered by code, not by the order of kModuli: code 2 gives "DR_SP" and code 5 gives "RE_SP".
    // The codes 80 and 90 of the list and the tree get an empty name.
    static const char *const kNomi[5] = {"RT_SP", "DR_SP", "TE_SP", "MG_SP", "RE_SP"};
    return codice >= 1 && codice <= 5 ? QString::fromLatin1(kNomi[codice - 1]) : QString();
}

void SezRif::apriModulo(qint32 codice)
{
    // Leaves before the reminder and the save, so asking again for the module already open repeats
    // neither.
    if (moduloAperto == codice)
        return;
    if (codice == 4) {
        avvisoImballaggiRaee();
        // module MG works on a stored card
        if (m_idCorrente == 0 && salvaScheda() == Salvataggio::Rifiutato)
            return;
    }
    // Set after the save, so that the child gets m_idCorrente as the save left it and not the 0 of
    // a new card.
    vek->RifID = m_idCorrente;
    SchedaRifiuto::apriModulo(codice);
}

// The packaging test comes first and the two texts exclude each other. It only informs: apriModulo
// goes on to open module MG afterwards.
void SezRif::avvisoImballaggiRaee()
{
    QStringList righe;
    if (isImballaggio(m_codiceCorrente)) {
        righe << QStringLiteral("ATTENZIONE:")
              << QStringLiteral("soggetti che effettuano attività di gestione di rifiuti di imballaggio")
              << QStringLiteral("non devono compilare la scheda RIF, ma sono tenuti alla compilazione della")
              << QStringLiteral("\"Comunicazione Imballaggi - Sezione gestori rifiuti di imballaggio\"");
    } else if (isRaee(m_codiceCorrente)) {
        righe << QStringLiteral("ATTENZIONE:")
              << QStringLiteral("si ricorda che i soggetti che effettuano attività di gestione dei rifiuti "
                                "di apparecchiature")
              << QStringLiteral(
                     "elettriche ed elettroniche rientranti nel campo di applicazione del D.Lgs. 151/2005")
              << QStringLiteral("devono compilare la \"Comunicazione RAEE\"");
    }
    if (!righe.isEmpty())
        showMsg(righe.join(u'\r'), mbstyle::Information);
}

void SezRif::chiudi()
{
    vek->RifID = m_idCorrente;
    SchedaRifiuto::chiudi();
}
