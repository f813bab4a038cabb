/*
 * Shows the transporters of one waste card in a list and edits the selected one in a panel below
 * it. apri reads the card's rows and gives the list one item per row with its id and bookmark;
 * caricaModulo and nuovoModulo then fill the panel from the current row or clear it. Selection,
 * lookup by tax code and the registry are left to ElencoTrasportatori, while this form owns the
 * boxes and the writing of rows. After a save or a deletion the list is updated only once the
 * write has succeeded. The id in s_idModulo outlives the form and decides which row the next
 * opening starts on.
 */
#include "TE_SP.h"

#include "ElencoTrasportatori.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "Recordset.h"
#include "TipiModulo.h"
#include "Twips.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

#include <QTreeWidget>

namespace {

// These measures are in twips and must go through twips() or twips::toPxY() before they meet
// widget sizes in pixels.
constexpr int kLarghezzaTE = 11820, kAltezza = 6000;
constexpr int kHTE = 330;
constexpr int kAltezzaPannello = 1200, kAltezzaPiedeTE = 540, kTopLista = 480;

// The module shown last, kept for the next opening in this run.
qint32 s_idModulo = 0;

} // namespace

TE_SP::TE_SP(QWidget *parent)
    : ModuloForm(QStringLiteral("Modulo TE"), QStringLiteral("Modulo TE - Rifiuti trasportati da terzi"),
                 kLarghezzaTE, kAltezza, parent)
{
    m_elenco = new ElencoTrasportatori(this, this, 2400, 900);
    m_elenco->lv()->setGeometry(twips(0, kTopLista, kLarghezzaTE, 3000));
    // a code typed on the new row that the list holds shows that transporter: what was typed on the
    // new row is not saved as a second module for it
    m_elenco->scartaNuovoSeElencato = true;

    m_pannello = cornice(this, QStringLiteral("Trasportatore"), 0, 0, kLarghezzaTE, kAltezzaPannello);
    slxLabel *etichettaCodice =
        etichetta(m_pannello, QStringLiteral("Codice fiscale:"), 120, 375, 2520, kHTE);
    // The null column leaves the box unbound, so caricaModulo has to fill it and salvaModulo has
    // to write it. A new box of this kind needs a line in both, and one in nomeCampo.
    m_slt[CodFisc] = casella(m_pannello, {2700, 360, 2200, kHTE, nullptr, CampoTesto::Testo, 10, 16, false, 0,
                                          2, "Attenzione, Codice fiscale richiesto."});
    nominaCampo(etichettaCodice, m_slt[CodFisc]);
    m_slb[Rubrica] = pulsante(m_pannello, QString(), 3, 4980, 350, 420, 350);
    connect(m_slb[Rubrica], &slxButton::Click, this, &TE_SP::apriRubrica);
    etichetta(m_pannello, QStringLiteral("Nome o ragione sociale:"), 120, 795, 2520, kHTE);
    m_slt[RagSoc] = casella(m_pannello, {2700, 780, 8700, kHTE, nullptr, CampoTesto::Testo, 58, 60, false, 0,
                                         1, "Attenzione, campo nome o ragione sociale richiesto."});
    controllaAllUscita(m_slt[RagSoc]);
    // Must follow the creation of both boxes and of the registry button, whose pointers are null
    // until then.
    m_elenco->collega(m_slt[CodFisc], m_slt[RagSoc], m_slb[Rubrica]);
    slxText *fine = tappo(m_pannello, syscolor::ButtonFaceColor, 11520, 780, 60, kHTE);
    contenutoNormale({m_pannello});
    ordineTab({m_slt[CodFisc], m_slt[RagSoc], fine});

    costruisciPiede(&m_slb[SalvaModulo], &m_slb[NuovoModulo], &m_slb[EliminaModulo], &m_slb[Chiudi]);
    pulsanteNuovo()->setEnabled(true);
    pulsanteElimina()->setEnabled(true);
}

TE_SP::~TE_SP() = default;

QTreeWidget *TE_SP::lv() const
{
    return m_elenco->lv();
}

const QString &TE_SP::chiaveCorrente() const
{
    return m_elenco->chiaveCorrente();
}

// Lets a caller choose the row before the form opens: apri selects this id if it is among the
// card's modules. An id of 0 stands for none and leads to the "[Nuovo]" row.
void TE_SP::setUltimoModulo(qint32 id)
{
    s_idModulo = id;
}

void TE_SP::dopoCollocazione()
{
    const int piede = twips::toPxY(kAltezzaPiedeTE);
    // Works upwards from the bottom edge: the footer keeps its height, the panel sits on it and
    // the list takes what remains. In a window 6000 twips high the panel would start at 6000 - 540
    // - 1200 = 4260. On a very short window std::max stops the list's height from turning
    // negative.
    const int topPannello = height() - m_pannello->height() - piede;
    m_pannello->setGeometry(0, topPannello, width(), m_pannello->height());
    const int top = twips::toPxY(kTopLista);
    lv()->setGeometry(0, top, width(), std::max(0, topPannello - top - 4));
}

bool TE_SP::apri()
{
    // Emptied before the query, so rows of an earlier opening, with bookmarks into the earlier row
    // set, do not remain even when apriModuli fails.
    m_elenco->svuota();
    dittaInRubrica = false;
    if (!apriModuli(QStringLiteral("SELECT * FROM ModRif WHERE (rifID = ? AND tipoMod = ?) ORDER BY mrID"),
                    {Value(vek->RifID), Value(valoreTipoMod(TipoModulo::TE))}))
        return false;
    Recordset &rs = *rsModuli();
    QTreeWidgetItem *ricordata = nullptr;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const qint32 id = rs.field(QStringLiteral("mrID")).toLong();
        QTreeWidgetItem *item = m_elenco->aggiungi(id, nvlStr(rs.field(QStringLiteral("codFisc"))),
                                                   nvlStr(rs.field(QStringLiteral("ragSoc"))), rs.bookmark());
        // The remembered id may belong to another card and then matches no row here. With rows 12
        // and 15 and 15 remembered, the second item is chosen; with 40 or 0 remembered, the
        // opening falls back to "[Nuovo]".
        if (id == s_idModulo && s_idModulo != 0)
            ricordata = item;
    }
    QTreeWidgetItem *nuovo = m_elenco->aggiungiNuovo();
    m_elenco->completa(ricordata ? ricordata : nuovo);
    return true;
}

void TE_SP::selezionaRiga(QTreeWidgetItem *r)
{
    m_elenco->seleziona(r);
}

void TE_SP::caricaModulo(bool conFocus)
{
    // The guard marks the form as loading while the boxes are filled. The values come from the row
    // the record set stands on, so it must be positioned before this call.
    Caricamento guard(this);
    Recordset &rs = *rsModuli();
    idModulo = rs.field(QStringLiteral("mrID")).toLong();
    s_idModulo = idModulo;
    m_slt[CodFisc]->setValue(rs.field(QStringLiteral("codFisc")));
    m_slt[RagSoc]->setValue(rs.field(QStringLiteral("ragSoc")));
    statoCaricato();
    if (conFocus)
        mettiFuoco(m_slt[RagSoc]);
}

void TE_SP::nuovoModulo()
{
    Caricamento guard(this);
    idModulo = 0;
    // Forgets the last module too, so that the next opening starts on the "[Nuovo]" row unless
    // another module is shown before then.
    s_idModulo = 0;
    m_slt[CodFisc]->setValue(Value::null());
    m_slt[RagSoc]->setValue(Value::null());
    pulsanteNuovo()->setEnabled(false);
    pulsanteElimina()->setEnabled(false);
    pulsanteSalva()->setEnabled(false);
}

void TE_SP::nuovoDaCapo()
{
    m_elenco->nuovo();
}

bool TE_SP::cercaCodFisc()
{
    return m_elenco->cercaCodFisc();
}

void TE_SP::apriRubrica()
{
    m_elenco->apriRubrica();
}

QString TE_SP::nomeCampo(const QString &colonna) const
{
    // The boxes carry no column name, so these two columns are matched here by hand, whatever
    // their case; other columns go to the base.
    if (colonna.compare(QLatin1String("codFisc"), Qt::CaseInsensitive) == 0)
        return etichettaAccanto(m_slt[CodFisc]);
    if (colonna.compare(QLatin1String("ragSoc"), Qt::CaseInsensitive) == 0)
        return etichettaAccanto(m_slt[RagSoc]);
    return ModuloForm::nomeCampo(colonna);
}

bool TE_SP::controllaModulo()
{
    // Stops at the first empty box, tax code before name, so the user gets one message and the
    // focus lands on the box it speaks of.
    for (slxText *t : {m_slt[CodFisc], m_slt[RagSoc]}) {
        if (t->isEmpty()) {
            msgInfo(t->MsgRequired());
            mettiFuoco(t);
            return false;
        }
    }
    return true;
}

Salvataggio TE_SP::salvaModulo()
{
    if (!controllaModulo() || !m_elenco->riga(chiaveCorrente()))
        return Salvataggio::Rifiutato;
    // Asked once before the write, so that the registration inside the transaction and the report
    // of its outcome below follow the same answer.
    const bool registra = m_elenco->registrazioneDovuta();
    const Salvataggio esito = scriviModulo(
        QStringLiteral("mrID"),
        [this](Recordset &rs) {
            // the card holds one module per transporter: one another copy stored since is not doubled
            moduloDelCodiceNuovo(QStringLiteral("mrID"), m_slt[CodFisc]->Text());
            rs.setField(QStringLiteral("RifID"), Value(vek->RifID));
            rs.setField(QStringLiteral("tipoMod"), Value(valoreTipoMod(TipoModulo::TE)));
            rs.setField(QStringLiteral("codFisc"), m_slt[CodFisc]->Value());
        },
        [&](Recordset &rs) {
            rs.setField(QStringLiteral("ragSoc"), m_slt[RagSoc]->Value());
            // the transporter goes into the registry with its module, in the same transaction
            if (registra)
                m_elenco->registra();
        });
    // Stands before the return for a refused save, because the list must learn of a failed
    // registration as well.
    if (registra)
        m_elenco->esitoRegistrazione(esito);
    if (esito == Salvataggio::Rifiutato && giaPresente() != 0) {
        MessageBoxes::beep();
        showMsg(QStringLiteral("Attenzione, un'altra finestra del programma o un altro utente ha inserito lo "
                               "stesso trasportatore dopo che questo modulo è stato aperto.\rIl modulo non è "
                               "stato salvato e i valori digitati sono ancora sullo schermo.\rPer vedere il "
                               "trasportatore salvato dall'altra finestra chiudere il modulo senza salvare e "
                               "riaprirlo."),
                mbstyle::Exclamation);
    }
    if (esito == Salvataggio::Rifiutato)
        return esito;
    // From here the row is stored: the list item takes its id and bookmark, which a new row did
    // not have before. A refused save never gets this far, so the list and the typed values stay
    // as they were.
    s_idModulo = idModulo;
    m_elenco->salvato(idModulo, rsModuli()->bookmark());
    statoCaricato();
    return Salvataggio::Salvato;
}

void TE_SP::eliminaModulo()
{
    if (!confermaElimina(QStringLiteral("modulo selezionato")))
        return;
    QTreeWidgetItem *r = m_elenco->riga(chiaveCorrente());
    // The "[Nuovo]" row has no record behind it. Without this test rs.del() would act on whatever
    // row the record set stands on.
    if (!r || chiaveCorrente() == ElencoTrasportatori::kNuovo)
        return;
    Recordset &rs = *rsModuli();
    if (!scrivi(db->vekCnn, rs, [&rs]() { rs.del(); }))
        return;
    // Cleared before rimuovi and not after it, so that an id set by caricaModulo, should the list
    // move on to another row, is not wiped.
    s_idModulo = 0;
    m_elenco->rimuovi(r);
}
