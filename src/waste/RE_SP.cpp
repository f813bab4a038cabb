/*
 * Edits the `ModRif` rows of one card through a list and a panel kept in step by m_chiaveCorrente,
 * the key of the row on screen. A click goes through cliccaRiga, which asks about unsaved changes
 * before mostraRiga moves the recordset and fills the panel. Saving and deleting find their list
 * row again by that key, write through the recordset, then patch the list in place instead of
 * reloading it. The "[Nuovo]" row stays last throughout, and the loops over stored modules rely on
 * that by stopping one row short. Selections made by code raise m_selezioneDaCodice so that they
 * do not count as clicks.
 */
#include "RE_SP.h"

#include "AppError.h"
#include "FocusValidator.h"
#include "Fonts.h"
#include "Format.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "ListBand.h"
#include "Recordset.h"
#include "TipiModulo.h"
#include "SystemColors.h"
#include "Twips.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

#include <QCheckBox>
#include <QTreeWidget>

// 0 stands for no remembered module: apri() then falls back to the "[Nuovo]" row.
qint32 RE_SP::s_idModulo = 0;

namespace {

constexpr int kHRE = 330;
constexpr int kTitoloRE = 480, kPannelloH = 2520, kBandaHRE = 540;
const QString kNuovo = QStringLiteral("K0");

// Columns of the list, in creation order.
enum Colonna { Comune = 0, Provincia = 1, Numero = 2, Attivita = 3 };
// All three are stored on column 0: the row's identity, the text compared for duplicates and the
// recordset position. The "[Nuovo]" row carries only the first until it is saved.
constexpr int kChiave = Qt::UserRole, kMarca = Qt::UserRole + 1, kSegnalibro = Qt::UserRole + 2;

// Ties the code stored in the field `Privati` to the long caption of its box and the short text of
// the list. Codes must stay distinct and non-zero, because 0 means that no activity is ticked.
struct Voce
{
    qint32 codice;
    const char *casella;
    const char *etichetta;
};
// The activities in the order of the boxes chk(0) to chk(3).
const Voce kAttivita[4] = {
    {4, "attività di bonifica amianto", "Bonifica amianto"},
    {2, "manutenzioni", "Manutenzioni"},
    {5, "assistenza sanitaria", "Assistenza sanitaria"},
    {6, "cantieri temporanei e mobili (anche di bonifica)", "Cantieri temporanei e mobili"}};

// Joins province, municipality and activity into one comparable text: 15, 146 and 4 give
// "15;146;4". The separators keep 1 and 23 apart from 12 and 3.
QString marca(qint32 prv, qint32 com, qint32 attivita)
{
    return QStringLiteral("%1;%2;%3").arg(prv).arg(com).arg(attivita);
}

QString numeroRE(int n)
{
    return formatValue(Value(n), QStringLiteral("#,###"));
}

} // namespace

RE_SP::RE_SP(QWidget *parent)
    : ModuloForm(QStringLiteral("Modulo RE"),
                 QStringLiteral("Modulo RE - Rifiuti prodotti fuori dall'unità locale"), 11820, 6000, parent)
{
    bandaTitolo()->resize(bandaTitolo()->width(), twips::toPxY(kTitoloRE));

    m_lv = new QTreeWidget(this);
    lists::preparaListView(
        m_lv, {{"Comune", 0, 4800}, {"Provincia", 0, 3000}, {"N°", 1, 600}, {"Attività", 0, 3000}});
    // The later setText calls still address the columns by the creation order of Colonna, wherever
    // this one is displayed.
    lists::spostaInTesta(m_lv, Numero);
    FocusValidator::setCausesValidation(m_lv, false);
    // The current item is null when the list has no current row, and a change made by code is
    // followed by an explicit load where one is wanted; neither may start a load here.
    connect(m_lv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *riga) {
        if (!m_selezioneDaCodice && riga)
            cliccaRiga(riga);
    });

    m_pannello = cornice(this, QStringLiteral("Area di provenienza del rifiuto"), 60, 0, 11700, kPannelloH);
    etichetta(m_pannello, QStringLiteral("Comune:"), 120, 375, 1320, kHRE);
    m_cmbComune = new comboCom(m_pannello);
    m_cmbComune->setConnection(db ? &db->vekCnn : nullptr);
    m_cmbComune->setGeometry(twips(1500, 360, 4200, kHRE));
    m_cmbComune->Required = 1;
    m_cmbComune->MsgRequired = QStringLiteral("Attenzione, comune di provenienza del rifiuto richiesto.");
    connect(m_cmbComune, &comboCom::Validate, this, [this](bool &cancel) {
        if (chiusuraInCorso != 0 || !isLoaded())
            return; // the windows are closing: nothing is checked
        bool cambiato = false;
        if (!m_cmbComune->Match(cambiato)) {
            cancel = true;
            return;
        }
        // The province box is filled from the municipality and locked against typing, so it has to
        // be refreshed here whenever the municipality changes.
        if (cambiato) {
            m_slt[SiglaProvincia]->setValue(strToVar(m_cmbComune->Provincia()));
            setModificato();
        }
    });
    etichetta(m_pannello, QStringLiteral("Provincia di:"), 6000, 375, 1500, kHRE);
    m_slt[SiglaProvincia] = casella(
        m_pannello, {7560, 360, 3960, kHRE, nullptr, CampoTesto::Testo, 63, 60, false, 0, 0, nullptr});
    m_slt[SiglaProvincia]->setLocked(true);

    m_frame1 =
        cornice(m_pannello, QStringLiteral("Attività che ha originato il rifiuto"), 120, 780, 11460, 1020);
    for (int i = 0; i < 4; ++i) {
        // Two columns by two rows, in twips: box 3 has column 1 and row 1, so it lands at x = 240
        // + 5520 = 5760 and y = 330 + 330 = 660.
        m_chk[i] = spunta(m_frame1, QString::fromUtf8(kAttivita[i].casella), 240 + (i % 2) * 5520,
                          330 + (i / 2) * 330, 5400, 300);
        connect(m_chk[i], &QCheckBox::clicked, this,
                [this, i](bool spuntata) { spuntaAttivita(i, spuntata); });
    }
    // one activity of the four: Return on a box goes on to the quantity
    FocusValidator::setGroup(QList<QWidget *>(std::begin(m_chk), std::end(m_chk)));

    etichetta(m_pannello, QStringLiteral("Quantità prodotta fuori dell'unità locale:"), 120, 1995, 4800,
              kHRE);
    m_slt[Quantita] =
        casella(m_pannello, {4920, 1980, CardForm::kLarghezzaQuantita, kHRE, "qtaMod", CampoTesto::Decimale,
                             7, 3, true, 1, 1, "Attenzione, quantità richiesta."});
    controllaAllUscita(m_slt[Quantita]);
    m_kgt = new comboKgt(m_pannello);
    m_kgt->setGeometry(twips(6600, 1980, 780, kHRE));
    connect(m_kgt, &comboKgt::Validate, this, [this](bool &) {
        if (m_kgt->Changed())
            setModificato();
    });
    tappo(m_pannello, syscolor::ButtonFaceColor, 7440, 1980, 60, kHRE);

    costruisciPiede(&m_slb[SalvaModulo], &m_slb[NuovoModulo], &m_slb[EliminaModulo], &m_slb[Chiudi]);
    // "Nuovo modulo" and "Elimina modulo" check the box left first
    m_slb[NuovoModulo]->setCausesValidation(true);
    m_slb[EliminaModulo]->setCausesValidation(true);

    contenutoNormale({m_pannello, m_frame1}, m_frame1);
}

RE_SP::~RE_SP() = default;

void RE_SP::resizeEvent(QResizeEvent *event)
{
    ModuloForm::resizeEvent(event);
    disponi();
}

// Works from the bottom up: the foot band and the panel keep their heights and the list takes what
// is left. With a height of 600 pixels, a band of 36 and a panel of 168, the panel starts at 396.
// In a window too low for both, the limits at 0 keep the panel's top and the list's height from
// going negative.
void RE_SP::disponi()
{
    const int w = width();
    const int h = height();
    const int bandaH = twips::toPxY(kBandaHRE);
    const int pannelloH = twips::toPxY(kPannelloH);
    const int pannelloTop = std::max(0, h - bandaH - pannelloH);
    const int margine = twips::toPxX(60);
    m_pannello->setGeometry(margine, pannelloTop, w - 2 * margine, pannelloH);
    m_frame1->resize(m_pannello->width() - 2 * m_frame1->x(), m_frame1->height());
    const int listaTop = bandaTitolo()->height() + 4;
    m_lv->setGeometry(margine, listaTop, w - 2 * margine, std::max(0, pannelloTop - listaTop - 4));
}

// --- activities ---

qint32 RE_SP::codiceAttivita() const
{
    for (int i = 0; i < 4; ++i) {
        if (m_chk[i]->isChecked())
            return kAttivita[i].codice;
    }
    return 0;
}

// An unknown code, 0 included, gives a single blank, the same filler that the "[Nuovo]" row uses
// for its empty columns.
QString RE_SP::nomeAttivita(qint32 codice)
{
    for (const Voce &v : kAttivita) {
        if (v.codice == codice)
            return QString::fromUtf8(v.etichetta);
    }
    return QStringLiteral(" ");
}

// Makes the four boxes exclusive while still letting the user untick the last one, which leaves no
// activity and code 0. That is why they are not handled as radio buttons are.
void RE_SP::spuntaAttivita(int indice, bool spuntata)
{
    if (inCaricamento())
        return;
    if (spuntata) {
        Caricamento guard(this);
        for (int i = 0; i < 4; ++i) {
            if (i != indice)
                m_chk[i]->setChecked(false);
        }
    }
    setModificato();
}

// --- the list ---

QString RE_SP::chiaveDi(qint32 bookmark)
{
    // bookmarks count from 0; "K0" is the row of a new module
    return QStringLiteral("K%1").arg(qint64(bookmark) + 1);
}

QTreeWidgetItem *RE_SP::rigaDi(const QString &chiave) const
{
    for (int i = 0; i < m_lv->topLevelItemCount(); ++i) {
        if (m_lv->topLevelItem(i)->data(0, kChiave).toString() == chiave)
            return m_lv->topLevelItem(i);
    }
    return nullptr;
}

QTreeWidgetItem *RE_SP::aggiungiNuovo()
{
    QTreeWidgetItem *r = lists::aggiungiRiga(
        m_lv, {QStringLiteral("[Nuovo]"), QStringLiteral(" "), QStringLiteral("*"), QStringLiteral(" ")});
    r->setData(0, kChiave, kNuovo);
    return r;
}

// The flag must be up while the current row changes, because the signal arrives during that call.
// Nothing is loaded here: callers that want the panel to follow call cliccaRiga or mostraRiga
// themselves.
void RE_SP::selezionaRiga(QTreeWidgetItem *riga)
{
    m_selezioneDaCodice = true;
    lists::rendiCorrente(m_lv, riga);
    m_selezioneDaCodice = false;
}

// --- opening and closing ---

bool RE_SP::apri()
{
    disponi();
    // A key left from an earlier opening could equal that of the row selected below, and
    // cliccaRiga would then return without loading it.
    m_chiaveCorrente.clear();
    if (!apriModuli(
            QStringLiteral("SELECT mrID, rifID, tipoMod, Privati, prvIstat, comIstat, qtaMod, umiMod "
                           "FROM ModRif WHERE (rifID = ? AND ModRif.tipoMod = ?) ORDER BY  ModRif.mrID"),
            {Value(vek->RifID), Value(valoreTipoMod(TipoModulo::RE))}))
        return false;
    try {
        QTreeWidgetItem *ricordata = nullptr;
        Recordset &rs = *rsModuli();
        int n = 0;
        for (; !rs.eof(); rs.moveNext()) {
            const qint32 prv = rs.field(QStringLiteral("prvIstat")).toLong();
            const qint32 com = rs.field(QStringLiteral("comIstat")).toLong();
            Recordset nomi;
            nomi.open(
                QStringLiteral("SELECT Comuni.comDesc, Province.prvDesc FROM Comuni INNER JOIN Province ON "
                               "Comuni.prvIstat = Province.prvIstat WHERE (Comuni.prvIstat = ? AND "
                               "Comuni.comIstat = ?)"),
                db->vekCnn, Recordset::LockType::ReadOnly, {Value(prv), Value(com)});
            if (nomi.eof())
                continue; // a municipality no longer listed: the module is not shown
            const Value privati = rs.field(QStringLiteral("Privati"));
            // In these rows `Privati` holds the activity code, not a yes or no; NULL is read as no
            // activity.
            const qint32 attivita = privati.isNull() ? 0 : privati.toLong();
            // The counter advances only for rows that are shown, so a skipped module leaves no gap
            // in the numbers.
            QTreeWidgetItem *r = lists::aggiungiRiga(
                m_lv, {nvlStr(nomi.field(0)), nvlStr(nomi.field(1)), numeroRE(++n), nomeAttivita(attivita)});
            r->setData(0, kChiave, chiaveDi(rs.bookmark()));
            // The position is kept on the row because list index and recordset position part ways
            // as soon as a module is skipped above.
            r->setData(0, kSegnalibro, rs.bookmark());
            r->setData(0, kMarca, marca(prv, com, attivita));
            if (s_idModulo != 0 && rs.field(QStringLiteral("mrID")).toLong() == s_idModulo)
                ricordata = r;
        }
        QTreeWidgetItem *nuovo = aggiungiNuovo();
        // The remembered module may belong to another card or have been skipped; then no row
        // matches and the panel opens on "[Nuovo]".
        selezionaRiga(ricordata ? ricordata : nuovo);
        cliccaRiga(ricordata ? ricordata : nuovo);
    } catch (const AppError &e) {
        msgErrore(QString(), e);
        return false;
    }
    m_righeVisibili = adattaColonna(m_lv, 1, 0, true, 0);
    return true;
}

void RE_SP::chiudi()
{
    ModuloForm::chiudi();
}

// --- record logic ---

void RE_SP::cliccaRiga(QTreeWidgetItem *riga)
{
    const QString chiave = riga->data(0, kChiave).toString();
    if (chiave == m_chiaveCorrente)
        return;
    // The question comes before the recordset moves, since saving still needs the old row's key. A
    // save of a new module turns its row into a stored one and appends another "[Nuovo]"; it
    // removes no row, so `riga` stays valid.
    if (!askSave()) {
        selezionaRiga(rigaDi(m_chiaveCorrente));
        return;
    }
    mostraRiga(riga);
}

// Positions the recordset before caricaModulo, which reads whatever row is current. The key is set
// last, once the panel shows the row.
void RE_SP::mostraRiga(QTreeWidgetItem *riga)
{
    const QString chiave = riga->data(0, kChiave).toString();
    if (chiave != kNuovo) {
        rsModuli()->setBookmark(riga->data(0, kSegnalibro).toInt());
        caricaModulo(false);
    } else {
        nuovoModulo();
    }
    m_chiaveCorrente = chiave;
}

void RE_SP::caricaModulo(bool conFocus)
{
    Caricamento guard(this);
    Recordset &rs = *rsModuli();
    ricorda(rs.field(QStringLiteral("mrID")).toLong());
    m_cmbComune->letValue(rs.field(QStringLiteral("prvIstat")), rs.field(QStringLiteral("comIstat")));
    // The province is taken from the combo, not from the record, so letValue must have run first.
    m_slt[SiglaProvincia]->setValue(strToVar(m_cmbComune->Provincia()));
    const Value privati = rs.field(QStringLiteral("Privati"));
    const qint32 attivita = privati.isNull() ? 0 : privati.toLong();
    // Ticks the box whose code matches: 2 ticks only the second one. A code outside the table,
    // such as 0, clears all four.
    for (int i = 0; i < 4; ++i)
        m_chk[i]->setChecked(kAttivita[i].codice == attivita);
    m_slt[Quantita]->setValue(Value(nvlCur(rs.field(QStringLiteral("qtaMod")))));
    m_kgt->setValue(rs.field(QStringLiteral("umiMod")));
    statoCaricato();
    if (conFocus)
        mettiFuoco(m_cmbComune);
}

void RE_SP::nuovoModulo()
{
    Caricamento guard(this);
    // Id 0 marks the panel as a new module and also drops the remembered one, so the next opening
    // starts on "[Nuovo]" unless a module is shown or saved in between.
    ricorda(0);
    m_cmbComune->setValue(Value(0));
    m_slt[SiglaProvincia]->setValue(Value::null());
    for (QCheckBox *c : m_chk)
        c->setChecked(false);
    m_slt[Quantita]->setValue(Value(0));
    m_kgt->setValue(Value(1));
    statoNuovo();
}

bool RE_SP::controllaModulo()
{
    if (m_cmbComune->Value().toLong() == 0) {
        msgInfo(m_cmbComune->MsgRequired);
        m_cmbComune->setFocus();
        return false;
    }
    const QString chiave = marca(m_cmbComune->istatProvincia(), m_cmbComune->istatComune(), codiceAttivita());
    // The bound leaves out the last row, "[Nuovo]", and the row being edited is skipped by its
    // key; otherwise saving a module unchanged would find itself as a duplicate. No activity
    // counts as a value too: two modules without one for the same municipality are refused.
    for (int i = 0; i + 1 < m_lv->topLevelItemCount(); ++i) {
        QTreeWidgetItem *r = m_lv->topLevelItem(i);
        if (r->data(0, kChiave).toString() != m_chiaveCorrente && r->data(0, kMarca).toString() == chiave) {
            msgInfo(QStringLiteral("Attenzione, comune ed attività già presente nella lista"));
            m_cmbComune->setFocus();
            return false;
        }
    }
    if (!(nvlCur(m_slt[Quantita]->Value()) != Currency())) {
        msgInfo(QStringLiteral("Attenzione, quantità richiesta."));
        m_slt[Quantita]->setFocus();
        return false;
    }
    return true;
}

Salvataggio RE_SP::salvaModulo()
{
    if (!controllaModulo())
        return Salvataggio::Rifiutato;
    QTreeWidgetItem *riga = rigaDi(m_chiaveCorrente);
    if (!riga)
        return Salvataggio::Rifiutato;
    const bool nuovo = m_chiaveCorrente == kNuovo;
    Recordset &rs = *rsModuli();
    // The recordset is put back on the row being edited before writing; a new module gets its row
    // from addNew() instead.
    if (!nuovo)
        rs.setBookmark(riga->data(0, kSegnalibro).toInt());
    const qint32 attivita = codiceAttivita();
    const bool scritto = scrivi(db->vekCnn, rs, [&]() {
        // The card and the kind are written only at creation. They are the two values that apri()
        // filters on, so a row without them would not come back at the next opening.
        if (nuovo) {
            rs.addNew();
            rs.setField(QStringLiteral("rifID"), Value(vek->RifID));
            rs.setField(QStringLiteral("tipoMod"), Value(valoreTipoMod(TipoModulo::RE)));
        }
        rs.setField(QStringLiteral("prvIstat"), Value(m_cmbComune->istatProvincia()));
        rs.setField(QStringLiteral("comIstat"), Value(m_cmbComune->istatComune()));
        rs.setField(QStringLiteral("Privati"), Value(attivita));
        rs.setField(QStringLiteral("qtaMod"), Value(nvlCur(m_slt[Quantita]->Value())));
        rs.setField(QStringLiteral("umiMod"), Value(int(m_kgt->Value())));
        rs.update();
    });
    if (!scritto)
        return Salvataggio::Rifiutato;
    if (nuovo) {
        ricorda(rs.field(QStringLiteral("mrID")).toLong());
        // The saved row must give up "K0" before aggiungiNuovo adds another holder of it, since
        // rigaDi returns the first match and would find the wrong row.
        m_chiaveCorrente = chiaveDi(rs.bookmark());
        riga->setData(0, kChiave, m_chiaveCorrente);
        riga->setData(0, kSegnalibro, rs.bookmark());
        // The row keeps its place in the list: saved at index 3, it is shown as number 4 instead
        // of "*".
        riga->setText(Numero, numeroRE(m_lv->indexOfTopLevelItem(riga) + 1));
        aggiungiNuovo();
        m_righeVisibili = adattaColonna(m_lv, 1, m_righeVisibili, true, 0);
    }
    // The duplicate check reads this mark, so it has to follow each save, also when only the
    // municipality or the activity of an existing module changed.
    riga->setData(0, kMarca, marca(m_cmbComune->istatProvincia(), m_cmbComune->istatComune(), attivita));
    riga->setText(Comune, m_cmbComune->Text());
    riga->setText(Provincia, m_cmbComune->Provincia());
    riga->setText(Attivita, nomeAttivita(attivita));
    statoCaricato();
    return Salvataggio::Salvato;
}

void RE_SP::nuovoDaCapo()
{
    if (m_chiaveCorrente == kNuovo)
        return;
    QTreeWidgetItem *nuovo = rigaDi(kNuovo);
    // Calls mostraRiga directly, as going through cliccaRiga would ask the save question a second
    // time.
    selezionaRiga(nuovo);
    mostraRiga(nuovo);
    mettiFuoco(m_cmbComune);
}

void RE_SP::eliminaModulo()
{
    if (!confermaElimina(QStringLiteral("modulo selezionato")))
        return;
    QTreeWidgetItem *riga = rigaDi(m_chiaveCorrente);
    if (!riga || m_chiaveCorrente == kNuovo)
        return;
    Recordset &rs = *rsModuli();
    rs.setBookmark(riga->data(0, kSegnalibro).toInt());
    if (!scrivi(db->vekCnn, rs, [&rs]() { rs.del(); }))
        return;
    const int indice = m_lv->indexOfTopLevelItem(riga);
    // Removing the current row makes the tree pick another one; without the flag that would run
    // cliccaRiga in the middle of the deletion. The removed item belongs to the caller, hence the
    // delete.
    m_selezioneDaCodice = true;
    delete m_lv->takeTopLevelItem(indice);
    m_selezioneDaCodice = false;
    // Rows after the removed one move up by one: with index 2 gone, the former number 4 is now at
    // index 2 and becomes 3. The last row keeps its "*".
    for (int i = indice; i + 1 < m_lv->topLevelItemCount(); ++i)
        m_lv->topLevelItem(i)->setText(Numero, numeroRE(i + 1));
    // the deleted module's unsaved changes go with it
    m_slb[SalvaModulo]->setEnabled(false);
    m_chiaveCorrente.clear();
    // There is always a row at this index, because "[Nuovo]" follows the stored modules: deleting
    // the last of them opens an empty panel.
    QTreeWidgetItem *segue = m_lv->topLevelItem(indice);
    selezionaRiga(segue);
    cliccaRiga(segue);
    m_righeVisibili = adattaColonna(m_lv, 1, m_righeVisibili, false, 0);
}
