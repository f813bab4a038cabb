/*
 * Lets the user list, add, edit and delete the transporters of one waste code on a section card. A
 * change of code runs a query whose rows fill the list, each item holding its row's id and
 * bookmark. The form and the list share that recordset and its current row: loading reads the row,
 * deleting removes it, and saving hands the list the row's new bookmark. The list holds the key of
 * the current item, which decides whether a save or a deletion may go on and whether the tax code
 * can be edited. The selector's image for the code is updated when its first transporter is saved
 * and when its last one is deleted.
 */
#include "TE_Sezione.h"

#include "ElencoTrasportatori.h"
#include "Fonts.h"
#include "FrameTeMg.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "Recordset.h"
#include "Twips.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QTreeWidget>

namespace {

constexpr int kLarghezzaTE = 11820, kAltezzaTE = 6600;
constexpr int kHTE = 330;
// Twips, like the sizes above. The list starts 45 twips under the code band: 480 + 495 = 975,
// against 1020.
constexpr int kTopBanda = 480, kAltezzaBanda = 495, kTopLista = 1020, kAltezzaPannello = 1695;

} // namespace

TE_Sezione::TE_Sezione(Sezione sezione, QWidget *parent)
    : ModuloSezione(sezione, TipoModulo::TE, QString::fromUtf8(sezioneModuli(sezione).te.caption),
                    QString::fromUtf8(sezioneModuli(sezione).te.titolo), kLarghezzaTE, kAltezzaTE, parent)
{
    bandaCodice(kTopBanda, kAltezzaBanda, true);

    m_elenco = new ElencoTrasportatori(this, this, 2700, 750);
    m_elenco->lv()->setGeometry(twips(0, kTopLista, kLarghezzaTE, 2000));
    // The boxes named here do not exist yet. They are read through this when the function runs, so
    // it must not be called before the panel below is built.
    m_elenco->preparaNuovo = [this]() {
        if (!conQuantita())
            return;
        m_slt[Quantita]->setValue(Value(0));
        m_kgt->setValue(Value(1));
    };

    m_pannello = ModuloForm::pannello(QStringLiteral("Trasportatore"), 0, kAltezzaPannello);
    slxLabel *etichettaCodice =
        etichetta(m_pannello, QStringLiteral("Codice fiscale:"), 120, 405, 2520, kHTE);
    // The column name is null here, while the name and quantity boxes carry theirs: the tax code
    // is loaded by caricaModulo and written by salvaModulo on its own, outside caricaCampi and
    // scriviCampi.
    m_slt[CodFisc] = casella(m_pannello, {2700, 390, 3000, kHTE, nullptr, CampoTesto::Testo, 10, 16, false, 0,
                                          2, "Attenzione, Codice fiscale richiesto."});
    nominaCampo(etichettaCodice, m_slt[CodFisc]);
    m_slb[Rubrica] = pulsante(m_pannello, QString(), 3, 5880, 390, 375, 375);
    m_slb[Rubrica]->setFont(windowsFont(QStringLiteral("Verdana"), 8.25));
    connect(m_slb[Rubrica], &slxButton::Click, this, &TE_Sezione::apriRubrica);
    etichetta(m_pannello, QStringLiteral("Nome o ragione sociale:"), 120, 825, 2520, kHTE);
    m_slt[RagSoc] = casella(m_pannello, {2700, 810, 8700, kHTE, "RagSoc", CampoTesto::Testo, 58, 60, false, 0,
                                         1, "Attenzione, campo nome o ragione sociale richiesto."});
    slxLabel *etichettaQuantita =
        etichetta(m_pannello, QStringLiteral("Quantità trasportata:"), 120, 1245, 2520, kHTE);
    m_slt[Quantita] = casella(m_pannello, {2700, 1230, 1800, kHTE, "qtaMod", CampoTesto::Decimale, 7, 3, true,
                                           1, 1, "Attenzione, quantità richiesta."});
    nominaCampo(etichettaQuantita, m_slt[Quantita]);
    for (int i : {RagSoc, Quantita}) {
        lega(m_slt[i]);
        controllaAllUscita(m_slt[i]);
    }
    // a switch of unit alone marks the transporter changed, in every section
    m_kgt = unita(m_pannello, 4560, 1230, "umiMod");
    slxText *fine = tappo(m_pannello, sezioneModuli(sezione).sfondo, 5460, 1245, 135, 300);
    // Takes the pointers as they are now, so both boxes and the button must already have been
    // created.
    m_elenco->collega(m_slt[CodFisc], m_slt[RagSoc], m_slb[Rubrica]);
    m_elenco->dopoControparte = m_slt[Quantita];
    contenutoNormale({m_pannello});
    ordineTab({m_slt[CodFisc], m_slt[RagSoc], m_slt[Quantita], m_kgt, fine});

    // Fills the four button pointers through their addresses; the validation settings and the
    // colouring below need them set.
    costruisciPiede(&m_slb[SalvaModulo], &m_slb[NuovoModulo], &m_slb[EliminaModulo], &m_slb[Chiudi]);
    // "Nuovo modulo" and "Elimina modulo" take the box being left first, as "Salva modulo" does: an
    // edit still in it counts before the question or the deletion
    m_slb[NuovoModulo]->setCausesValidation(true);
    m_slb[EliminaModulo]->setCausesValidation(true);
    frame_te_mg::colora(frame_te_mg::colori(sezione, frame_te_mg::Famiglia::Te), bandaTitolo(), bandaPiede(),
                        {m_slb[SalvaModulo], m_slb[NuovoModulo], m_slb[EliminaModulo], m_slb[Chiudi]});
}

TE_Sezione::~TE_Sezione() = default;

QTreeWidget *TE_Sezione::lv() const
{
    return m_elenco->lv();
}

const QString &TE_Sezione::chiaveModulo() const
{
    return m_elenco->chiaveCorrente();
}

bool TE_Sezione::conQuantita() const
{
    return sezione().te.quantitaRichiesta;
}

void TE_Sezione::resizeEvent(QResizeEvent *event)
{
    ModuloSezione::resizeEvent(event);
    dopoCollocazione();
}

// Lays the form out from the bottom up: the button bar is placed first because the panel's top
// depends on its height, and the list takes what is left. At 15 twips per pixel, a form 440 pixels
// high with a bar of 40 puts the panel at 440 - 113 - 40 = 287 and gives the list 287 - 68 - 4 =
// 215.
void TE_Sezione::dopoCollocazione()
{
    bandaTitolo()->setGeometry(0, 0, width(), twips::toPxY(frame_te_mg::kAltezzaTitolo));
    frame_te_mg::disponiBarra(this, bandaPiede(),
                              {m_slb[SalvaModulo], m_slb[NuovoModulo], m_slb[EliminaModulo], m_slb[Chiudi]});
    const int topPannello = height() - twips::toPxY(kAltezzaPannello) - bandaPiede()->height();
    m_pannello->setGeometry(m_pannello->x(), topPannello, width() - 2 * m_pannello->x(),
                            twips::toPxY(kAltezzaPannello));
    const int top = twips::toPxY(kTopLista);
    // On a very low window the difference turns negative; the list then gets height 0.
    lv()->setGeometry(0, top, width(), std::max(0, topPannello - top - 4));
}

bool TE_Sezione::apri()
{
    m_elenco->svuota();
    dittaInRubrica = false;
    selettore()->ricostruisci();
    return true;
}

void TE_Sezione::cambioCodice(const VoceRifiuto &voce)
{
    Q_UNUSED(voce);
    const SezioneModuli &s = sezione();
    // Emptied before the query, so that a failed opening leaves no transporters of the previous
    // code on show.
    m_elenco->svuota();
    if (!apriModuli(QStringLiteral("SELECT * FROM %1 WHERE (%2 = ? AND tipoMod = ? AND rifCod = ?) "
                                   "ORDER BY RagSoc")
                        .arg(QString::fromLatin1(s.moduli), QString::fromLatin1(s.chiaveScheda)),
                    {Value(idScheda), Value(valoreTipoMod(TipoModulo::TE)), Value(codiceRifiuto())}))
        return;
    Recordset &rs = *rsModuli();
    const QString chiave = QString::fromLatin1(s.chiaveModulo);
    // The bookmark ties the item to its row in the open recordset.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        m_elenco->aggiungi(rs.field(chiave).toLong(), nvlStr(rs.field(QStringLiteral("CodFisc"))),
                           nvlStr(rs.field(QStringLiteral("RagSoc"))), rs.bookmark());
    // Added after the loop, so it stays last whatever the names are, and item 0 exists even for a
    // code with no rows.
    m_elenco->aggiungiNuovo();
    m_elenco->completa(lv()->topLevelItem(0));
}

void TE_Sezione::abilitaArea(bool abilitata)
{
    ModuloSezione::abilitaArea(abilitata);
    // a stored transporter keeps its tax code
    const bool nuovo = chiaveModulo() == ElencoTrasportatori::kNuovo;
    m_slt[CodFisc]->setEnabled(abilitata && nuovo);
    m_slb[Rubrica]->setEnabled(abilitata && nuovo);
    // without a code nothing can be entered: the quantity and unit go with the rest, so that no change
    // can turn "Salva modulo" on
    for (slxText *t : {m_slt[RagSoc], m_slt[Quantita]})
        t->setEnabled(abilitata);
    m_kgt->setEnabled(abilitata);
    lv()->setEnabled(abilitata);
}

// Reads the recordset's current row without moving to it: the caller must have placed it on the
// chosen transporter.
void TE_Sezione::caricaModulo(bool conFocus)
{
    Caricamento guard(this);
    Recordset &rs = *rsModuli();
    idModulo = rs.field(QString::fromLatin1(sezione().chiaveModulo)).toLong();
    m_slt[CodFisc]->setValue(rs.field(QStringLiteral("CodFisc")));
    caricaCampi(rs);
    statoCaricato();
    if (conFocus)
        mettiFuoco(m_slt[RagSoc]);
}

void TE_Sezione::nuovoModulo()
{
    Caricamento guard(this);
    // Zero stands for a module with no stored row yet.
    idModulo = 0;
    m_slt[CodFisc]->setValue(Value::null());
    m_slt[RagSoc]->setValue(Value::null());
    // Zero is also the value controllaModulo refuses where the section requires a quantity, so an
    // untouched box cannot be saved there.
    m_slt[Quantita]->setValue(Value(0));
    m_kgt->setValue(Value(1));
    statoNuovo();
}

void TE_Sezione::nuovoDaCapo()
{
    m_elenco->nuovo();
}

bool TE_Sezione::cercaCodFisc()
{
    return m_elenco->cercaCodFisc();
}

void TE_Sezione::apriRubrica()
{
    m_elenco->apriRubrica();
}

// Checks the boxes from top to bottom and stops at the first one refused, so the user gets one
// message at a time.
bool TE_Sezione::controllaModulo()
{
    if (m_slt[CodFisc]->Value().isNull())
        return rifiuta(m_slt[CodFisc], m_slt[CodFisc]->MsgRequired());
    if (m_slt[RagSoc]->Value().isNull())
        return rifiuta(m_slt[RagSoc], m_slt[RagSoc]->MsgRequired());
    if (conQuantita() && m_slt[Quantita]->Value().toDouble() == 0)
        return rifiuta(m_slt[Quantita], m_slt[Quantita]->MsgRequired());
    return true;
}

Salvataggio TE_Sezione::salvaModulo()
{
    // no code listed, or the item gone: nothing to file the transporter under
    if (!haCodici() || !m_elenco->riga(chiaveModulo()))
        return Salvataggio::Rifiutato;
    if (!controllaModulo())
        return Salvataggio::Rifiutato;
    const SezioneModuli &s = sezione();
    // Worked out before the write, while the list still shows the state before saving. With only
    // "[Nuovo]" listed the count is 1 and this is the code's first transporter; with two stored
    // ones it is 3.
    const bool primo = chiaveModulo() == ElencoTrasportatori::kNuovo && lv()->topLevelItemCount() == 1;
    // Asked once and kept, so that the registration inside the write and the report of its outcome
    // follow the same answer.
    const bool registra = m_elenco->registrazioneDovuta();
    const Salvataggio esito = scriviModulo(
        QString::fromLatin1(s.chiaveModulo),
        [this, &s](Recordset &rs) {
            // These columns tie the row to its card, module kind, waste code and transporter;
            // cambioCodice finds it again by the first three.
            rs.setField(QString::fromLatin1(s.chiaveScheda), Value(idScheda));
            rs.setField(QStringLiteral("tipoMod"), Value(valoreTipoMod(TipoModulo::TE)));
            rs.setField(QStringLiteral("rifCod"), Value(codiceRifiuto()));
            rs.setField(QStringLiteral("CodFisc"), m_slt[CodFisc]->Value());
        },
        [&](Recordset &rs) {
            scriviCampi(rs);
            // a new firm goes into the registry with its transporter, in the same transaction
            if (registra)
                m_elenco->registra();
        });
    // Comes before the return on refusal, because the list must hear of a failed write too.
    if (registra)
        m_elenco->esitoRegistrazione(esito);
    if (esito == Salvataggio::Rifiutato)
        return esito;
    // salvato stands on the left so that it runs at every successful save; after primo it would be
    // skipped for all but the first transporter.
    if (m_elenco->salvato(idModulo, rsModuli()->bookmark()) && primo)
        selettore()->impostaImmagine(chiaveRifiuto(), immagineCodice());
    statoCaricato();
    return Salvataggio::Salvato;
}

void TE_Sezione::eliminaModulo()
{
    // "[Nuovo]" has no row behind it, so there is nothing to delete, and the question is not even
    // asked.
    QTreeWidgetItem *item = m_elenco->riga(chiaveModulo());
    if (!haCodici() || !item || chiaveModulo() == ElencoTrasportatori::kNuovo)
        return;
    if (!confermaElimina(QStringLiteral("modulo selezionato")))
        return;
    Recordset &rs = *rsModuli();
    // Deletes the recordset's current row, which must be that of the selected item. The list is
    // touched only once the write has succeeded.
    if (!scrivi(db->vekCnn, rs, [&rs]() { rs.del(); }))
        return;
    // Must precede the count below: one item left then means "[Nuovo]" alone, and the code's image
    // goes back to 0.
    m_elenco->rimuovi(item);
    // the code's last transporter is gone
    if (lv()->topLevelItemCount() == 1)
        selettore()->impostaImmagine(chiaveRifiuto(), 0);
}

void registraModuliTE()
{
    // Registers a factory, not a form: a new form without a parent is built at each call, for the
    // section passed in.
    ModuloSezione::registra("TE", [](Sezione s) { return new TE_Sezione(s); });
}
