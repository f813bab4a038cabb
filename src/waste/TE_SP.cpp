#include "TE_SP.h"

#include "CodFisc.h"
#include "FocusValidator.h"
#include "Format.h"
#include "Globals.h"
#include "Helpers.h"
#include "Recordset.h"
#include "Twips.h"
#include "dbClass.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

constexpr int kLarghezza = 11820, kAltezza = 6000;
constexpr int kH = 330;
constexpr int kAltezzaPannello = 1200, kAltezzaPiede = 540, kTopLista = 480;
constexpr int kRuoloChiave = Qt::UserRole, kRuoloSegnalibro = Qt::UserRole + 1;
const QString kNuovo = QStringLiteral("K0");

// The module shown last, kept for the next opening in this run.
qint32 s_idModulo = 0;

QString numero(int posizione)
{
    return formatValue(Value(posizione), QStringLiteral("#,###"));
}

} // namespace

TE_SP::TE_SP(QWidget *parent)
    : ModuloForm(QStringLiteral("Modulo TE"), QStringLiteral("Modulo TE - Rifiuti trasportati da terzi"),
                 kLarghezza, kAltezza, parent)
{
    m_lv = new QTreeWidget(this);
    m_lv->setColumnCount(3);
    m_lv->setHeaderLabels(
        {QStringLiteral("Codice fiscale"), QStringLiteral("Ragione sociale"), QStringLiteral("N°")});
    m_lv->setRootIsDecorated(false);
    m_lv->setUniformRowHeights(true);
    m_lv->setAllColumnsShowFocus(true);
    m_lv->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lv->header()->setStretchLastSection(false);
    m_lv->header()->setSectionsMovable(true);
    m_lv->setColumnWidth(0, twips::toPxX(2400));
    m_lv->setColumnWidth(2, twips::toPxX(900));
    // the number comes first
    m_lv->header()->moveSection(2, 0);
    m_lv->setGeometry(twips(0, kTopLista, kLarghezza, 3000));
    // choosing a row does not make the field being edited check itself
    FocusValidator::setCausesValidation(m_lv, false);
    connect(m_lv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *cur, QTreeWidgetItem *) {
        if (!m_selezionando && cur)
            selezionaRiga(cur);
    });

    m_pannello = cornice(this, QStringLiteral("Trasportatore"), 0, 0, kLarghezza, kAltezzaPannello);
    etichetta(m_pannello, QStringLiteral("Codice fiscale:"), 120, 375, 2520, kH);
    m_slt[0] = casella(m_pannello, {2700, 360, 2200, kH, nullptr, CampoTesto::Testo, 10, 16, false, 0, 2,
                                    "Attenzione, Codice fiscale richiesto."});
    connect(m_slt[0], &slxText::Validate, this, &TE_SP::validaCodFisc);
    m_slb[0] = pulsante(m_pannello, QString(), 3, 4980, 350, 420, 350);
    m_slb[0]->setToolTip(QStringLiteral("Apre lista delle anagrafiche"));
    m_slb[0]->setCausesValidation(false);
    connect(m_slb[0], &slxButton::Click, this, &TE_SP::apriRubrica);
    etichetta(m_pannello, QStringLiteral("Nome o ragione sociale:"), 120, 795, 2520, kH);
    m_slt[1] = casella(m_pannello, {2700, 780, 8700, kH, nullptr, CampoTesto::Testo, 58, 60, false, 0, 1,
                                    "Attenzione, campo nome o ragione sociale richiesto."});
    controllaAllUscita(m_slt[1]);
    slxText *fine = tappo(m_pannello, syscolor::ButtonFaceColor, 11520, 780, 60, kH);
    for (slxText *t : {m_slt[0], m_slt[1]})
        enterComeTab(t);
    contenutoNormale({m_pannello});
    ordineTab({m_slt[0], m_slt[1], fine});

    costruisciPiede(&m_slb[1], &m_slb[2], &m_slb[3], &m_slb[4]);
    pulsanteNuovo()->setEnabled(true);
    pulsanteElimina()->setEnabled(true);
}

TE_SP::~TE_SP() = default;

qint32 TE_SP::ultimoModulo()
{
    return s_idModulo;
}

void TE_SP::setUltimoModulo(qint32 id)
{
    s_idModulo = id;
}

void TE_SP::dopoCollocazione()
{
    const int piede = twips::toPxY(kAltezzaPiede);
    const int topPannello = height() - m_pannello->height() - piede;
    m_pannello->setGeometry(0, topPannello, width(), m_pannello->height());
    const int top = twips::toPxY(kTopLista);
    m_lv->setGeometry(0, top, width(), std::max(0, topPannello - top - 4));
}

bool TE_SP::apri()
{
    m_chiaveCorrente.clear();
    dittaInRubrica = false;
    if (!apriModuli(QStringLiteral("SELECT * FROM ModRif WHERE (rifID = ? AND tipoMod = 3) ORDER BY mrID"),
                    {Value(vek->RifID)}))
        return false;
    Recordset &rs = *rsModuli();
    QTreeWidgetItem *ricordata = nullptr;
    m_selezionando = true;
    int pos = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const qint32 id = rs.field(QStringLiteral("mrID")).toLong();
        auto *item = new QTreeWidgetItem(m_lv);
        item->setText(0, nvlStr(rs.field(QStringLiteral("codFisc"))));
        item->setText(1, nvlStr(rs.field(QStringLiteral("ragSoc"))));
        item->setText(2, numero(++pos));
        item->setData(0, kRuoloChiave, QStringLiteral("K%1").arg(id));
        item->setData(0, kRuoloSegnalibro, rs.bookmark());
        if (id == s_idModulo && s_idModulo != 0)
            ricordata = item;
    }
    QTreeWidgetItem *nuovo = aggiungiNuovo();
    m_selezionando = false;
    QTreeWidgetItem *prima = ricordata ? ricordata : nuovo;
    m_selezionando = true;
    m_lv->setCurrentItem(prima);
    m_selezionando = false;
    m_lv->scrollToItem(prima);
    selezionaRiga(prima);
    m_righeVisibili = adattaColonna(m_lv, 2, 0, true, 0);
    return true;
}

QTreeWidgetItem *TE_SP::aggiungiNuovo()
{
    auto *item = new QTreeWidgetItem(m_lv);
    item->setText(0, QStringLiteral("[Nuovo]"));
    item->setText(1, QStringLiteral(" "));
    item->setText(2, QStringLiteral("*"));
    item->setData(0, kRuoloChiave, kNuovo);
    return item;
}

QTreeWidgetItem *TE_SP::riga(const QString &chiave) const
{
    for (int i = 0; i < m_lv->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_lv->topLevelItem(i);
        if (item->data(0, kRuoloChiave).toString() == chiave)
            return item;
    }
    return nullptr;
}

void TE_SP::mostra(QTreeWidgetItem *r)
{
    m_selezionando = true;
    m_lv->setCurrentItem(r);
    m_selezionando = false;
    m_lv->scrollToItem(r);
}

void TE_SP::selezionaRiga(QTreeWidgetItem *r)
{
    const QString chiave = r->data(0, kRuoloChiave).toString();
    if (chiave == m_chiaveCorrente)
        return;
    if (!askSave()) {
        if (QTreeWidgetItem *corrente = riga(m_chiaveCorrente))
            mostra(corrente);
        return;
    }
    mostra(r);
    {
        Caricamento guard(this);
        if (chiave != kNuovo) {
            rsModuli()->setBookmark(r->data(0, kRuoloSegnalibro).toInt());
            caricaModulo(false);
        } else {
            nuovoModulo();
        }
        pulsanteSalva()->setEnabled(false);
    }
    dittaInRubrica = true;
    m_chiaveCorrente = chiave;
}

void TE_SP::caricaModulo(bool conFocus)
{
    Caricamento guard(this);
    Recordset &rs = *rsModuli();
    idModulo = rs.field(QStringLiteral("mrID")).toLong();
    s_idModulo = idModulo;
    m_slt[0]->setValue(rs.field(QStringLiteral("codFisc")));
    m_slt[1]->setValue(rs.field(QStringLiteral("ragSoc")));
    m_slt[0]->setEnabled(false);
    m_slb[0]->setEnabled(false);
    statoCaricato();
    if (conFocus)
        mettiFuoco(m_slt[1]);
}

void TE_SP::nuovoModulo()
{
    Caricamento guard(this);
    idModulo = 0;
    s_idModulo = 0;
    m_slt[0]->setValue(Value::null());
    m_slt[1]->setValue(Value::null());
    m_slt[0]->setEnabled(true);
    m_slb[0]->setEnabled(true);
    pulsanteNuovo()->setEnabled(false);
    pulsanteElimina()->setEnabled(false);
    pulsanteSalva()->setEnabled(false);
}

void TE_SP::nuovoDaCapo()
{
    // the button's own question is the row change's
    if (m_chiaveCorrente == kNuovo)
        return;
    selezionaRiga(riga(kNuovo));
    if (m_chiaveCorrente == kNuovo)
        mettiFuoco(m_slt[0]);
}

void TE_SP::validaCodFisc(bool &cancel)
{
    if (inCaricamento())
        return;
    slxText *cf = m_slt[0];
    bool cambiato = false;
    if (!cf->Match(cambiato)) {
        cancel = true;
        return;
    }
    if (!cambiato)
        return;
    if (!checkCodFisc(cf->Value(), false, true)) {
        // the same text is checked again at the next exit
        cf->oldValue = Value::null();
        cancel = true;
        return;
    }
    cercaCodFisc();
}

bool TE_SP::cercaCodFisc()
{
    const QString codice = m_slt[0]->Text().trimmed();
    const int moduli = m_lv->topLevelItemCount() - 1;
    for (int i = 0; i < moduli; ++i) {
        QTreeWidgetItem *item = m_lv->topLevelItem(i);
        if (item->text(0) == codice) {
            // the transporter is listed: what was typed on the new row is not saved as a second
            // module for it
            if (m_chiaveCorrente == kNuovo)
                pulsanteSalva()->setEnabled(false);
            selezionaRiga(item);
            mostra(item);
            return true;
        }
    }
    mostra(riga(kNuovo));
    m_chiaveCorrente = kNuovo;
    if (codice.size() == 11 || codice.size() == 16) {
        dittaInRubrica = modal->getDitta(Value(codice));
        Caricamento guard(this);
        m_slt[1]->setValue(dittaInRubrica ? modal->ragioneSociale : Value::null());
    } else {
        // a code of unusual length counts as known and is never registered
        dittaInRubrica = true;
    }
    pulsanteSalva()->setEnabled(true);
    pulsanteNuovo()->setEnabled(false);
    pulsanteElimina()->setEnabled(false);
    return false;
}

void TE_SP::apriRubrica()
{
    if (modal->showDitte(m_slt[0]->Value())) {
        {
            Caricamento guard(this);
            m_slt[0]->setValue(modal->Key);
        }
        cercaCodFisc();
        mettiFuoco(m_slt[1]);
    } else {
        mettiFuoco(m_slt[0]);
    }
}

bool TE_SP::controllaModulo()
{
    for (slxText *t : {m_slt[0], m_slt[1]}) {
        if (t->isEmpty()) {
            msgInfo(t->MsgRequired());
            mettiFuoco(t);
            return false;
        }
    }
    return true;
}

bool TE_SP::salvaModulo()
{
    if (!controllaModulo())
        return true;
    QTreeWidgetItem *r = riga(m_chiaveCorrente);
    if (!r)
        return true;
    const bool nuovo = m_chiaveCorrente == kNuovo;
    const bool registra = !dittaInRubrica;
    const Value cfPrima = modal->CodiceFiscale, nomePrima = modal->ragioneSociale;
    const bool scritto = scriviModulo(
        QStringLiteral("mrID"),
        [this](Recordset &rs) {
            rs.setField(QStringLiteral("RifID"), Value(vek->RifID));
            rs.setField(QStringLiteral("tipoMod"), Value(3));
            rs.setField(QStringLiteral("codFisc"), m_slt[0]->Value());
        },
        [&](Recordset &rs) {
            rs.setField(QStringLiteral("ragSoc"), m_slt[1]->Value());
            if (registra) {
                // the transporter goes into the registry with its module, in the same transaction
                modal->CodiceFiscale = m_slt[0]->Value();
                modal->ragioneSociale = m_slt[1]->Value();
                modal->salvaDitta(0);
            }
        });
    if (!scritto) {
        if (registra) {
            modal->CodiceFiscale = cfPrima;
            modal->ragioneSociale = nomePrima;
        }
        return true;
    }
    s_idModulo = idModulo;
    if (nuovo) {
        m_chiaveCorrente = QStringLiteral("K%1").arg(idModulo);
        r->setData(0, kRuoloChiave, m_chiaveCorrente);
        r->setData(0, kRuoloSegnalibro, rsModuli()->bookmark());
        r->setText(0, nvlStr(m_slt[0]->Value()));
        r->setText(2, numero(m_lv->indexOfTopLevelItem(r) + 1));
        m_selezionando = true;
        aggiungiNuovo();
        m_selezionando = false;
        m_righeVisibili = adattaColonna(m_lv, 2, m_righeVisibili, true, 0);
        m_slt[0]->setEnabled(false);
        m_slb[0]->setEnabled(false);
    }
    r->setText(1, nvlStr(m_slt[1]->Value()));
    if (registra)
        dittaInRubrica = true;
    statoCaricato();
    return false;
}

void TE_SP::numera()
{
    const int moduli = m_lv->topLevelItemCount() - 1;
    for (int i = 0; i < moduli; ++i)
        m_lv->topLevelItem(i)->setText(2, numero(i + 1));
}

void TE_SP::eliminaModulo()
{
    if (!confermaElimina(QStringLiteral("modulo selezionato")))
        return;
    QTreeWidgetItem *r = riga(m_chiaveCorrente);
    if (!r || m_chiaveCorrente == kNuovo)
        return;
    Recordset &rs = *rsModuli();
    if (!scrivi(db->vekCnn, rs, [&rs]() { rs.del(); }))
        return;
    const int pos = m_lv->indexOfTopLevelItem(r);
    m_selezionando = true;
    delete r;
    m_selezionando = false;
    numera();
    // the deleted module's unsaved changes go with it
    pulsanteSalva()->setEnabled(false);
    m_chiaveCorrente.clear();
    s_idModulo = 0;
    selezionaRiga(m_lv->topLevelItem(pos));
    m_righeVisibili = adattaColonna(m_lv, 2, m_righeVisibili, false, 0);
}
