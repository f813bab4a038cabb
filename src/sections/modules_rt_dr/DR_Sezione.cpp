#include "DR_Sezione.h"

#include "AppError.h"
#include "Connection.h"
#include "FocusValidator.h"
#include "Fonts.h"
#include "Globals.h"
#include "GriglieOperazioni.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "Recordset.h"
#include "Twips.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "hNav.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QScopedValueRollback>
#include <QTabBar>

namespace {

// Design, in twips: the code band, the tab strip, the destination block below it; the form's size.
constexpr int kTopCodice = 480, kAltezzaCodice = 495, kTopTab = 1020, kAltezzaTab = 420, kTopBlocco = 1500;
constexpr int kLarghezza = 14010, kAltezza = 6900;
// The descriptions of the operation codes in dark blue.
constexpr OleColor kBluScuro = 0x400000;
// The code whose packaging may be aluminium.
const QString kCodiceAlluminio = QStringLiteral("150104");

// The code chosen when the form last closed, per section: the next opening chooses it again.
QString s_chiave[3];

// The tables whose rows name a firm by its tax code: the user's own firm, the declarations and the
// modules of every card.
const char *const kTabelleConDitta[] = {"Setup",  "SezAnag", "ModRif", "ModInt",
                                        "ModVfu", "ModImb",  "ModRaee"};

bool dittaInRegistro(const QString &codFisc)
{
    if (codFisc.isEmpty())
        return false;
    Recordset rs;
    rs.open(QStringLiteral("SELECT 1 FROM Ditte WHERE (CodFisc = ?)"), db->vekCnn,
            Recordset::LockType::ReadOnly, {Value(codFisc)});
    return !rs.eof();
}

// Removes the registry's firm of `codFisc` unless a row of any table still names it.
void eliminaDittaSenzaRighe(const QString &codFisc)
{
    for (const char *tabella : kTabelleConDitta) {
        Recordset rs;
        rs.open(QStringLiteral("SELECT 1 FROM %1 WHERE (codFisc = ?)").arg(QLatin1String(tabella)),
                db->vekCnn, Recordset::LockType::ReadOnly, {Value(codFisc)});
        if (!rs.eof())
            return;
    }
    db->vekCnn.execute(QStringLiteral("DELETE FROM Ditte WHERE (CodFisc = ?)"), {Value(codFisc)});
}

} // namespace

DR_Sezione::DR_Sezione(Sezione sezione, QWidget *parent)
    : ModuloRtDr(sezione, TipoModulo::DR,
                 QStringLiteral("Modulo DR-") + QString::fromLatin1(sezioneModuli(sezione).sigla),
                 QString::fromUtf8(sezioneModuli(sezione).dr.titolo), kLarghezza, kAltezza, parent,
                 &s_chiave[static_cast<int>(sezione)], false, false)
{
    bandaCodice(kTopCodice, kAltezzaCodice, true);

    m_ts = new QTabBar(this);
    for (const char *t : {"Destinazione del rifiuto", "Operazioni di recupero", "Operazioni di smaltimento"})
        m_ts->addTab(QString::fromUtf8(t));
    m_ts->setExpanding(false);
    m_ts->setGeometry(twips(0, kTopTab, kLarghezza, kAltezzaTab));
    schedeDaTastiera(m_ts);
    connect(m_ts, &QTabBar::currentChanged, this, [this](int i) { mostraPagina(i + 1); });

    const QString sigla = QString::fromLatin1(this->sezione().sigla);
    costruisciBlocco(
        kTopBlocco,
        {QStringLiteral("Destinazione del rifiuto:"), QStringLiteral("Soggetto destinatario del rifiuto"),
         // "provenienza" in a destination caption: the form's text as it has always stood
         QStringLiteral("Sede impianto di destinazione (se di provenienza nazionale):"),
         QStringLiteral("Nel caso in cui il rifiuto sia di destinazione non nazionale indicare:"),
         QStringLiteral("Quantità conferita nell'anno:"), QStringLiteral("Lista dei moduli DR-") + sigla});
    if (!this->sezione().dr.suggerimentoElimina)
        slb(EliminaModulo)->setToolTip(QString());

    if (this->sezione().dr.conAlluminio) {
        slxLabel *banda = sll(BandaQuantita);
        m_alluminio =
            spunta(banda, QStringLiteral("Barrare se si tratta di Alluminio"), 6180, 240, 3495, 300);
        // the caption stands left of the box
        m_alluminio->setLayoutDirection(Qt::RightToLeft);
        m_alluminio->setFont(font());
        m_alluminio->hide();
        connect(m_alluminio, &QCheckBox::toggled, this, [this]() {
            if (!inCaricamento())
                setModificato();
        });
        // the block's last focus stop comes after the box
        slxText *fine = tappoFinale();
        fine->move(twips(9960, 0, 0, 0).x(), fine->y());
        setTabOrder(kgt(), m_alluminio);
        setTabOrder(m_alluminio, fine);
    }

    costruisciGriglia(0, QStringLiteral("Operazioni di recupero"));
    costruisciGriglia(1, QStringLiteral("Operazioni di smaltimento"));
    // the operations are entered after the quantity: Return goes on to them
    FocusValidator::setNextField(slt(Quantita), [this]() { return dopoQuantita(slt(Quantita)); });
    if (m_alluminio)
        FocusValidator::setNextField(m_alluminio, [this]() { return dopoQuantita(m_alluminio); });
    m_operazioni = std::make_unique<GriglieOperazioni>(QVector<slxGrid *>{m_slg[0], m_slg[1]});
    dopoOgniScrittura([this]() { m_operazioni->rinfresca(); });
}

DR_Sezione::~DR_Sezione() = default;

void DR_Sezione::dimenticaCodici()
{
    for (QString &k : s_chiave)
        k.clear();
}

void DR_Sezione::costruisciGriglia(int i, const QString &titolo)
{
    auto *g = new slxGrid(this);
    m_slg[i] = g;
    g->setFont(windowsFont(QStringLiteral("Verdana"), 9.75));
    g->setFontFixed(windowsFont(QStringLiteral("Verdana"), 9.75, true));
    g->setGridLines(2); // inset
    g->setFocusRect(0);
    g->setAllowBigSelection(false);
    g->setAllowInsert(false);
    g->setAllowDelete(false);
    GriglieOperazioni::prepara(g, titolo, 3000, 2100, 1200);
    g->hide();
    // a new module takes no operation before its first save: the first edit of an operation in a
    // module filled in saves it, and the key typed goes on into the cell; a module that cannot be
    // saved yet says why (its check's message, or that it is to be saved first) and the cell takes
    // nothing
    connect(g, &slxGrid::RequestEdit, this, [this](bool &cancel, int &, Value &valore) {
        m_valoreCella = valore;
        if (idModulo != 0)
            return;
        const int boxes = MessageBoxes::shownCount();
        // a firm that this store puts into the registry belongs to the module stored: dropped with it
        const QString codFisc = codFiscModulo.trimmed();
        bool dittaNuova = false;
        try {
            dittaNuova = !codFisc.isEmpty() && !dittaInRegistro(codFisc);
        } catch (const AppError &) {
            dittaNuova = false;
        }
        if (modificato() && salvaModulo() == Salvataggio::Salvato && idModulo != 0) {
            // stored for the grid, not saved by the user: still a module to be saved
            m_idProvvisorio = idModulo;
            m_dittaProvvisoria.clear();
            try {
                if (dittaNuova && codFiscModulo.trimmed() == codFisc && dittaInRegistro(codFisc))
                    m_dittaProvvisoria = codFisc;
            } catch (const AppError &) {
                m_dittaProvvisoria.clear();
            }
            setModificato();
            return;
        }
        cancel = true;
        if (MessageBoxes::shownCount() == boxes)
            msgInfo(QStringLiteral("Salvare il modulo prima di indicare le operazioni"));
    });
    connect(g, &slxGrid::ValidateEdit, this, [this](bool &, Value &valore) {
        if (valore != m_valoreCella)
            setModificato();
    });
    controllaAllUscita(g);
}

int DR_Sezione::rigaOperazione(int posizione, const QString &codice) const
{
    return m_operazioni->riga(posizione, codice);
}

// --- opening and layout ---

bool DR_Sezione::apri()
{
    m_tabCorrente = 1;
    dittaInRubrica = false;
    cmbNaz()->Refresh();
    try {
        m_operazioni->riempi(
            QStringLiteral("SELECT codType, codAlfa, codDesc FROM Codici "
                           "WHERE (codType > 10 AND codType < 13) ORDER BY codType, codNumb"),
            [](int tipo) { return QVector<int>{tipo - 11}; }, kBluScuro);
    } catch (const AppError &e) {
        // the modules can still be entered, without operations
        msgErrore(QString(), e);
    }
    selettore()->ricostruisci();
    return true;
}

void DR_Sezione::resizeEvent(QResizeEvent *event)
{
    ModuloRtDr::resizeEvent(event);
    const int w = width();
    m_ts->setGeometry(0, twips::toPxY(kTopTab), w, twips::toPxY(kAltezzaTab));
    // the grids cover the pages' area, from the destination row down to four pixels above the buttons
    const int top = sll(BandaOrigine)->y();
    const int h = std::max(0, height() - top - bandaPiede()->height() - 4);
    for (slxGrid *g : m_slg) {
        g->setGeometry(0, top, w, h);
        g->expandCol(1);
    }
    // "Nuovo modulo" centred on the line at a third of the width, "Elimina modulo" on two thirds
    const int bw = slb(SalvaModulo)->width();
    slb(NuovoModulo)->move(w / 3 - bw / 2, slb(SalvaModulo)->y());
    slb(EliminaModulo)->move(2 * w / 3 - bw / 2, slb(SalvaModulo)->y());
    slb(Chiudi)->move(w - slb(SalvaModulo)->x() - bw, slb(SalvaModulo)->y());
}

// --- pages ---

void DR_Sezione::mostraPagina(int indice)
{
    if (indice == m_tabCorrente || indice < 1 || indice > 3)
        return;
    if (m_tabCorrente == 1 && !lasciaDestinazione(m_slg[indice - 2])) {
        // the field left refused its value: the destination page stays
        const QSignalBlocker blocco(m_ts);
        m_ts->setCurrentIndex(0);
        return;
    }
    if (m_tabCorrente == 1) {
        for (int i = BandaOrigine; i <= BandaQuantita; ++i)
            sll(i)->hide();
    } else {
        m_slg[m_tabCorrente - 2]->hide();
    }
    m_tabCorrente = indice;
    // The navigator stands beside the origin band, where the operation grids cover it: it is shown
    // with the destination page only, so that Tab never stops at it under a grid.
    if (nav())
        nav()->setVisible(indice == 1);
    if (indice == 1) {
        for (int i : {BandaOrigine, BandaControparte, BandaQuantita})
            sll(i)->show();
        const bool estero = origine() == Estero;
        sll(BandaSede)->setVisible(!compatto() || !estero);
        sll(BandaEstero)->setVisible(!compatto() || estero);
        return;
    }
    slxGrid *g = m_slg[indice - 2];
    g->show();
    g->raise();
    if (sezione().dr.fuocoAllaGriglia && !m_paginaPerInvio)
        g->setFocus();
}

QWidget *DR_Sezione::dopoQuantita(QWidget *lasciato)
{
    if (m_alluminio && lasciato != m_alluminio && m_alluminio->isVisible() && m_alluminio->isEnabled())
        return m_alluminio;
    if (m_tabCorrente != 1 || !m_ts->isEnabled())
        return nullptr;
    // the field left was checked already: the page is switched with the focus nowhere, and the grid
    // takes it as a Tab gives it, on its first cell
    if (QWidget *f = QApplication::focusWidget())
        f->clearFocus();
    {
        const QScopedValueRollback<bool> perInvio(m_paginaPerInvio, true);
        m_ts->setCurrentIndex(1);
    }
    return m_tabCorrente == 2 ? m_slg[0] : lasciato;
}

// A field of the destination page that has the focus is checked as when it is left for the grid: the
// page is about to hide it.
bool DR_Sezione::lasciaDestinazione(QWidget *griglia)
{
    QWidget *fuoco = QApplication::focusWidget();
    bool inPagina = false;
    for (int i = BandaOrigine; i <= BandaQuantita; ++i)
        inPagina = inPagina || (fuoco && sll(i)->isAncestorOf(fuoco));
    return !inPagina || inCaricamento() || FocusValidator::instance().validateMove(fuoco, griglia);
}

void DR_Sezione::applicaOrigine(Origine o)
{
    ModuloRtDr::applicaOrigine(o);
    // the address bands belong to the first page
    if (m_tabCorrente != 1) {
        sll(BandaSede)->hide();
        sll(BandaEstero)->hide();
    }
}

void DR_Sezione::primoTab()
{
    if (m_tabCorrente != 1)
        m_ts->setCurrentIndex(0);
}

void DR_Sezione::pulisciGriglie()
{
    m_operazioni->pulisci();
}

// --- code list ---

void DR_Sezione::cambioCodice(const VoceRifiuto &voce)
{
    dittaInRubrica = false;
    {
        Caricamento guard(this);
        slt(Controparte::CodFisc)->setValue(Value::null());
    }
    if (m_alluminio)
        m_alluminio->setVisible(voce.testo == kCodiceAlluminio);
    const SezioneModuli &s = sezione();
    const QString sql =
        QStringLiteral("SELECT * FROM %1 WHERE (%2 = ? AND tipoMod = ? AND rifCod = ?) ORDER BY %3")
            .arg(QString::fromLatin1(s.moduli), QString::fromLatin1(s.chiaveScheda),
                 QString::fromLatin1(s.chiaveModulo));
    if (apriModuli(sql, {Value(idScheda), Value(valoreTipoMod(TipoModulo::DR)), Value(voce.testo)}))
        mostraModuliCodice();
}

void DR_Sezione::abilitaArea(bool abilitata)
{
    ModuloRtDr::abilitaArea(abilitata);
    m_ts->setEnabled(abilitata);
    if (m_alluminio && !abilitata)
        m_alluminio->hide();
}

// --- record ---

void DR_Sezione::caricaModulo(bool conFocus)
{
    Caricamento guard(this);
    const QString chiave = QString::fromLatin1(sezione().chiaveModulo);
    caricaBlocco(chiave, false, false);
    if (m_alluminio)
        m_alluminio->setChecked(rsModuli()->field(QStringLiteral("mbFlag")).toLong() != 0);
    m_operazioni->carica(QString::fromLatin1(sezione().operazioni), chiave, idModulo);
    primoTab();
    if (m_alluminio)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (conFocus) {
        mettiFuoco(slt(Controparte::CodFisc));
        slt(Controparte::CodFisc)->SelectAll();
    }
}

void DR_Sezione::nuovoModulo()
{
    Caricamento guard(this);
    // a new module is delivered in Italy until the user says otherwise: a tax code typed for a new
    // module after "Estero" was chosen keeps that choice
    const bool sceltaEstero = idModulo == 0 && origine() == Estero && !slt(Controparte::CodFisc)->isEmpty();
    selezionaOrigine(sceltaEstero ? Estero : Italia);
    ModuloRtDr::nuovoModulo();
    if (m_alluminio)
        m_alluminio->setChecked(false);
    pulisciGriglie();
    primoTab();
}

Salvataggio DR_Sezione::salvaModulo()
{
    if (!controllaModulo())
        return Salvataggio::Rifiutato;
    const SezioneModuli &s = sezione();
    const QString chiave = QString::fromLatin1(s.chiaveModulo);
    const bool nuovo = idModulo == 0;
    // the module row, its operation rows and a counterpart new to the registry: one transaction
    const Salvataggio esito = salvaBlocco(
        chiave,
        [&](Recordset &rs) {
            rs.setField(QString::fromLatin1(s.chiaveScheda), Value(idScheda));
            rs.setField(QStringLiteral("tipoMod"), Value(valoreTipoMod(TipoModulo::DR)));
            rs.setField(QStringLiteral("rifCod"), Value(codiceRifiuto()));
        },
        [&](Recordset &rs) {
            if (m_alluminio)
                rs.setField(QStringLiteral("mbFlag"), Value(m_alluminio->isChecked() ? 1 : 0));
        },
        {},
        // the operation rows first compared with the stored ones (a clash refuses the save before the
        // module's row is written), then written under its key
        [&](const std::function<qint32()> &riga) {
            return m_operazioni->salva(QString::fromLatin1(s.operazioni), chiave, riga);
        });
    if (esito == Salvataggio::Rifiutato)
        return esito;
    m_idProvvisorio = 0;
    m_dittaProvvisoria.clear();
    if (nuovo && nav()->Max() == 1)
        marcaCodice();
    if (m_tabCorrente != 1)
        m_slg[m_tabCorrente - 2]->setFocus();
    return Salvataggio::Salvato;
}

void DR_Sezione::modificheScartate()
{
    eliminaProvvisorio();
}

void DR_Sezione::chiudi()
{
    // a closing without the question (the program's own, or with nothing changed since) drops it too
    eliminaProvvisorio();
    ModuloRtDr::chiudi();
}

void DR_Sezione::eliminaProvvisorio()
{
    const qint64 id = m_idProvvisorio;
    const QString ditta = m_dittaProvvisoria;
    m_idProvvisorio = 0;
    m_dittaProvvisoria.clear();
    Recordset *rs = rsModuli();
    if (id == 0 || id != idModulo || !rs || !rs->isOpen() || rs->eof() || rs->bof())
        return;
    // the module row and, by its cascade, its operation rows, and the firm it put into the registry
    // when no other row names it: one transaction
    if (!scrivi(db->vekCnn, *rs, [rs, &ditta]() {
            rs->del();
            if (!ditta.isEmpty())
                eliminaDittaSenzaRighe(ditta);
        }))
        return;
    if (!ditta.isEmpty())
        // the next module looks the firm up again
        dittaInRubrica = false;
    idModulo = 0;
    hNav *n = nav();
    n->setMax(n->Max() - 1);
    if (n->Value() > n->Max())
        n->setValue(n->Max());
    if (n->Max() == 0)
        // the code has no module left
        selettore()->impostaImmagine(chiaveRifiuto(), 0);
}

// The first module of the code: its item tells whether the card holds the code with a quantity, by
// the same rule as the list (the card total of the code), so that the mark does not change when the
// list is built again.
void DR_Sezione::marcaCodice()
{
    const SezioneModuli &s = sezione();
    int immagine = 21;
    if (db->listRsOpen(QStringLiteral("SELECT SUM(qta) FROM %1 WHERE (%2 = ? AND rifCod = ?)")
                           .arg(QString::fromLatin1(s.righe), QString::fromLatin1(s.chiaveScheda)),
                       {Value(idScheda), Value(codiceRifiuto())})) {
        const Value totale = db->listRs.field(0);
        if (s.verdeSeTotaleNonZero ? !nvlCur(totale).isZero() : !totale.isNull())
            immagine = 20;
    }
    db->listRs.close();
    selettore()->impostaImmagine(chiaveRifiuto(), immagine);
}
