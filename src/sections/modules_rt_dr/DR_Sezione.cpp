#include "DR_Sezione.h"

#include "Controparte.h"
#include "Fonts.h"
#include "Globals.h"
#include "GriglieOperazioni.h"
#include "Helpers.h"
#include "Recordset.h"
#include "Twips.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "hNav.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabBar>

namespace {

constexpr int kTipoDR = 2;
constexpr int kH = 330;
// Design, in twips, of an inner area of 14010 x 7335.
constexpr int kLarghezza = 14010, kAltezza = 7335;
constexpr int kTopCodice = 480, kAltezzaCodice = 495;
constexpr int kTopTab = 1020, kAltezzaTab = 420;
constexpr int kTopDestinazione = 1500, kAltezzaDestinazione = 375;
constexpr int kTopControparte = 1920, kAltezzaControparte = 1275;
constexpr int kTopSede = 3240, kAltezzaSede = 1635;
constexpr int kTopEstero = 4920, kAltezzaEstero = 1335;
constexpr int kTopQuantita = 6300, kAltezzaQuantita = 495;
// The descriptions of the operation codes in dark blue.
constexpr OleColor kBluScuro = 0x400000;
// The code whose packaging may be aluminium.
const QString kCodiceAlluminio = QStringLiteral("150104");

struct Testi
{
    const char *sigla, *titolo;
};
const Testi kTesti[3] = {
    {"VEIC", "Modulo DR-VEIC - Rifiuto destinato a terzi"},
    {"RAEE", "Modulo DR-RAEE - Rifiuti da apparecchiature elettriche ed elettroniche conferiti a terzi"},
    {"IMB", "Modulo DR-IMB - Rifiuti da imballaggi conferiti a terzi"},
};

const Testi &testi(Sezione s)
{
    return kTesti[static_cast<int>(s)];
}

// The code chosen when the form last closed, per section: the next opening chooses it again.
QString s_chiave[3];

} // namespace

DR_Sezione::DR_Sezione(Sezione sezione, QWidget *parent)
    : ModuloSezione(sezione, kTipoDR,
                    QStringLiteral("Modulo DR-") + QString::fromLatin1(testi(sezione).sigla),
                    QString::fromUtf8(testi(sezione).titolo), kLarghezza, kAltezza, parent,
                    &s_chiave[static_cast<int>(sezione)])
{
    const OleColor sfondo = this->sezione().sfondo;
    m_sll[0] = bandaTitolo();
    m_sll[1] = bandaCodice(kTopCodice, kAltezzaCodice, true);

    m_ts = new QTabBar(this);
    for (const char *t : {"Destinazione del rifiuto", "Operazioni di recupero", "Operazioni di smaltimento"})
        m_ts->addTab(QString::fromUtf8(t));
    m_ts->setExpanding(false);
    m_ts->setGeometry(twips(0, kTopTab, kLarghezza, kAltezzaTab));
    m_ts->setFocusPolicy(Qt::NoFocus);
    connect(m_ts, &QTabBar::currentChanged, this, [this](int i) { mostraPagina(i + 1); });

    // destination options, beside them the navigator
    m_sll[2] = new slxLabel(this);
    m_sll[2]->setGeometry(twips(60, kTopDestinazione, 5055, kAltezzaDestinazione));
    m_sll[2]->setProperty("BackColor", property("BackColor"));
    etichetta(m_sll[2], QStringLiteral("Destinazione del rifiuto:"), 60, 45, 2580, kH);
    const char *destinazioni[2] = {"Italia", "Estero"};
    for (int i = 0; i < 2; ++i) {
        m_opt[i] = new QRadioButton(QString::fromUtf8(destinazioni[i]), m_sll[2]);
        m_opt[i]->setGeometry(twips(2700 + i * 1200, 30, 1150, kH));
        enterComeTab(m_opt[i]);
        connect(m_opt[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                cambiaDestinazione(i == 1);
        });
    }
    navigatore(this, 5160, kTopDestinazione, 4755, kAltezzaDestinazione);

    Controparte::Campi campi;
    m_sll[3] =
        pannello(QStringLiteral("Soggetto destinatario del rifiuto"), kTopControparte, kAltezzaControparte);
    m_slb[0] = righeControparte(m_sll[3], campi);
    connect(m_slb[0], &slxButton::Click, this, &DR_Sezione::listaModuli);
    m_sll[4] = pannello(QStringLiteral("Sede impianto di destinazione (se di provenienza nazionale):"),
                        kTopSede, kAltezzaSede);
    righeSede(m_sll[4], campi);
    m_slt[0] = campi.codFisc;
    m_slb[1] = campi.rubrica;
    m_slt[1] = campi.ragSoc;
    m_cmbCom = campi.comune;
    m_slt[2] = campi.provincia;
    m_slt[3] = campi.via;
    m_slt[4] = campi.civico;
    m_slt[5] = campi.cap;

    m_sll[5] =
        pannello(QStringLiteral("Nel caso in cui il rifiuto sia di destinazione non nazionale indicare:"),
                 kTopEstero, kAltezzaEstero);
    m_cmbNaz = comboNazione(m_sll[5], 300);
    m_slt[6] = rigaRegCE(m_sll[5], 720, &m_slb[3]);

    m_sll[6] = pannello(QString(), kTopQuantita, kAltezzaQuantita);
    etichetta(m_sll[6], QStringLiteral("Quantità conferita nell'anno:"), 120, 105, 3000, kH);
    m_slt[7] = casella(m_sll[6], {3240, 90, 1500, kH, "qtaMod", CampoTesto::Decimale, 7, 3, true, 1, 1,
                                  "Attenzione, quantità richiesta."});
    lega(m_slt[7]);
    controllaAllUscita(m_slt[7]);
    m_kgt = unita(m_sll[6], 4800, 90, "umiMod");
    if (this->sezione().sezione == Sezione::Imb) {
        m_alluminio =
            spunta(m_sll[6], QStringLiteral("Barrare se si tratta di Alluminio"), 6180, 120, 3495, 255);
        // the caption stands left of the box
        m_alluminio->setLayoutDirection(Qt::RightToLeft);
        m_alluminio->hide();
        connect(m_alluminio, &QCheckBox::toggled, this, [this]() {
            if (!inCaricamento())
                setModificato();
        });
        m_tappo = tappo(m_sll[6], sfondo, 9960, 90, 60, kH);
    } else {
        m_tappo = tappo(m_sll[6], sfondo, 5760, 90, 60, kH);
    }
    for (int i = 0; i < 8; ++i)
        enterComeTab(m_slt[i]);

    costruisciGriglia(0, QStringLiteral("Operazioni di recupero"));
    costruisciGriglia(1, QStringLiteral("Operazioni di smaltimento"));
    m_operazioni = std::make_unique<GriglieOperazioni>(QVector<slxGrid *>{m_slg[0], m_slg[1]});

    costruisciPiede(&m_slb[4], &m_slb[5], &m_slb[2], &m_slb[6]);
    m_sll[7] = bandaPiede();
    if (this->sezione().sezione == Sezione::Raee)
        m_slb[2]->setToolTip(QString());

    m_controparte = new Controparte(this, campi);
    m_controparte->italiana = [this]() { return !estero(); };
    m_controparte->collegaRegCE(m_slt[6], m_slb[3]);

    contenutoNormale({m_sll[2], m_sll[3], m_sll[4], m_sll[5], m_sll[6]});
    if (m_alluminio)
        ordineTab({m_opt[0], m_opt[1], m_slt[0], m_slt[1], m_cmbCom, m_slt[3], m_slt[4], m_slt[5], m_cmbNaz,
                   m_slt[6], m_slt[7], m_kgt, m_alluminio, m_tappo});
    else
        ordineTab({m_opt[0], m_opt[1], m_slt[0], m_slt[1], m_cmbCom, m_slt[3], m_slt[4], m_slt[5], m_cmbNaz,
                   m_slt[6], m_slt[7], m_kgt, m_tappo});

    Caricamento guard(this);
    m_opt[0]->setChecked(true);
    applicaDestinazione(false);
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
    // a new module takes no operation before its first save
    connect(g, &slxGrid::RequestEdit, this, [this](bool &cancel, int &, Value &valore) {
        m_valoreCella = valore;
        if (idModulo == 0)
            cancel = true;
    });
    connect(g, &slxGrid::ValidateEdit, this, [this](bool &, Value &valore) {
        if (valore != m_valoreCella)
            setModificato();
    });
}

bool DR_Sezione::estero() const
{
    return m_opt[1]->isChecked();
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
    m_cmbNaz->Refresh();
    m_operazioni->riempi(
        QStringLiteral("SELECT codType, codAlfa, codDesc FROM Codici "
                       "WHERE (codType > 10 AND codType < 13) ORDER BY codType, codNumb"),
        [](int tipo) { return QVector<int>{tipo - 11}; }, kBluScuro);
    selettore()->ricostruisci();
    return true;
}

void DR_Sezione::dopoCollocazione()
{
    // the height below the card, as the window's outer height
    const auto *sub = qobject_cast<const QMdiSubWindow *>(parentWidget());
    const int altezza = sub ? sub->height() * twips::perPixelY() : altezzaModulo();
    m_compatto = altezza < kAltezzaCompatta;
    if (m_compatto) {
        // the foreign band lies over the Italian one, the quantity band moves up
        m_sll[5]->setGeometry(m_sll[5]->x(), m_sll[4]->y(), m_sll[5]->width(), m_sll[4]->height());
        m_sll[6]->move(m_sll[6]->x(), twips::toPxY(kTopQuantita - kAltezzaEstero));
        m_sll[5]->hide();
    }
    mostraBandeDestinazione();
}

void DR_Sezione::resizeEvent(QResizeEvent *event)
{
    ModuloSezione::resizeEvent(event);
    const int w = width();
    m_ts->setGeometry(0, twips::toPxY(kTopTab), w, twips::toPxY(kAltezzaTab));
    // the grids cover the pages' area, from the destination row down to four pixels above the buttons
    const int top = twips::toPxY(kTopDestinazione);
    const int h = std::max(0, height() - top - bandaPiede()->height() - 4);
    for (slxGrid *g : m_slg) {
        g->setGeometry(0, top, w, h);
        g->expandCol(1);
    }
    // "Nuovo modulo" centred on the first third of the width, "Elimina modulo" on the second
    const int bw = m_slb[4]->width();
    m_slb[5]->move(w / 3 - bw / 2, m_slb[4]->y());
    m_slb[2]->move(2 * w / 3 - bw / 2, m_slb[4]->y());
    m_slb[6]->move(w - m_slb[4]->x() - bw, m_slb[4]->y());
}

// --- pages ---

void DR_Sezione::mostraPagina(int indice)
{
    if (indice == m_tabCorrente || indice < 1 || indice > 3)
        return;
    if (m_tabCorrente == 1) {
        for (int i = 2; i <= 6; ++i)
            m_sll[i]->hide();
    } else {
        m_slg[m_tabCorrente - 2]->hide();
    }
    m_tabCorrente = indice;
    if (indice == 1) {
        m_sll[2]->show();
        m_sll[3]->show();
        m_sll[6]->show();
        mostraBandeDestinazione();
        return;
    }
    slxGrid *g = m_slg[indice - 2];
    g->show();
    g->raise();
    if (sezione().sezione == Sezione::Veic)
        g->setFocus();
}

void DR_Sezione::mostraBandeDestinazione()
{
    if (m_tabCorrente != 1)
        return;
    m_sll[4]->setVisible(!m_compatto || !estero());
    m_sll[5]->setVisible(!m_compatto || estero());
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

// --- destination ---

void DR_Sezione::cambiaDestinazione(bool versoEstero)
{
    if (!inCaricamento()) {
        Caricamento guard(this);
        if (versoEstero) {
            m_cmbCom->setValue(Value(0));
            for (int i : {2, 3, 4, 5})
                m_slt[i]->setValue(Value::null());
        } else {
            m_cmbNaz->setValue(Value(0));
            m_slt[6]->setValue(Value::null());
            if (idModulo == 0)
                m_slt[0]->setValue(Value::null());
        }
    }
    if (!inCaricamento() && idModulo != 0)
        setModificato();
    applicaDestinazione(versoEstero);
}

void DR_Sezione::applicaDestinazione(bool versoEstero)
{
    m_cmbCom->setEnabled(!versoEstero);
    for (int i : {2, 3, 4, 5})
        m_slt[i]->setEnabled(!versoEstero);
    m_cmbNaz->setEnabled(versoEstero);
    m_slt[6]->setEnabled(versoEstero);
    m_slb[0]->setEnabled(true);
    m_slb[1]->setEnabled(!versoEstero);
    m_slb[3]->setEnabled(versoEstero);
    m_slt[0]->setRequired(versoEstero ? 0 : 2);
    mostraBandeDestinazione();
}

// --- code list ---

void DR_Sezione::cambioCodice(const VoceRifiuto &voce)
{
    dittaInRubrica = false;
    {
        Caricamento guard(this);
        m_slt[0]->setValue(Value::null());
    }
    if (m_alluminio)
        m_alluminio->setVisible(voce.testo == kCodiceAlluminio);
    const SezioneModuli &s = sezione();
    const QString sql =
        QStringLiteral("SELECT * FROM %1 WHERE (%2 = ? AND tipoMod = ? AND rifCod = ?) ORDER BY %3")
            .arg(QString::fromLatin1(s.moduli), QString::fromLatin1(s.chiaveScheda),
                 QString::fromLatin1(s.chiaveModulo));
    if (!apriModuliCodice(sql, {Value(idScheda), Value(kTipoDR), Value(voce.testo)}))
        return;
    if (rsModuli()->eof()) {
        nav()->setMax(0);
        nav()->setValue(0);
    }
    primoModulo();
}

void DR_Sezione::abilitaArea(bool abilitata)
{
    ModuloSezione::abilitaArea(abilitata);
    for (int i = 2; i <= 5; ++i)
        m_sll[i]->setEnabled(abilitata);
    m_slt[7]->setEnabled(abilitata);
    m_kgt->setEnabled(abilitata);
    m_ts->setEnabled(abilitata);
    if (m_alluminio && !abilitata)
        m_alluminio->hide();
}

// --- record ---

void DR_Sezione::caricaModulo(bool conFocus)
{
    Caricamento guard(this);
    const bool versoEstero =
        caricaUnita(QString::fromLatin1(sezione().chiaveModulo), m_controparte, m_cmbNaz);
    m_opt[versoEstero ? 1 : 0]->setChecked(true);
    applicaDestinazione(versoEstero);
    if (m_alluminio)
        m_alluminio->setChecked(rsModuli()->field(QStringLiteral("mbFlag")).toLong() != 0);
    m_operazioni->carica(QString::fromLatin1(sezione().operazioni),
                         QString::fromLatin1(sezione().chiaveModulo), idModulo);
    statoCaricato();
    primoTab();
    if (m_alluminio)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (conFocus) {
        m_slt[0]->SelectAll();
        mettiFuoco(m_slt[0]);
    }
}

void DR_Sezione::nuovoModulo()
{
    Caricamento guard(this);
    statoNuovo();
    m_opt[0]->setChecked(true);
    applicaDestinazione(false);
    codFiscModulo = m_slt[0]->Text().trimmed();
    m_controparte->riempi();
    if (m_alluminio)
        m_alluminio->setChecked(false);
    m_cmbNaz->setValue(Value(0));
    m_slt[6]->setValue(Value::null());
    m_slt[7]->setValue(Value(0));
    m_kgt->setValue(Value(1));
    pulisciGriglie();
    primoTab();
}

void DR_Sezione::nuovoDaCapo()
{
    daCapoUnita(m_controparte, m_opt);
}

bool DR_Sezione::controllaModulo()
{
    return controllaUnita(m_controparte->campi(), estero(), m_cmbNaz, m_slt[7]);
}

bool DR_Sezione::salvaModulo()
{
    if (!controllaModulo())
        return true;
    const SezioneModuli &s = sezione();
    const QString chiave = QString::fromLatin1(s.chiaveModulo);
    const bool nuovo = idModulo == 0;
    // the module row, its operation rows and a counterpart new to the registry: one transaction
    const bool rifiutato = salvaConControparte(
        m_controparte, chiave,
        [this, &s](Recordset &rs) {
            rs.setField(QString::fromLatin1(s.chiaveScheda), Value(idScheda));
            rs.setField(QStringLiteral("tipoMod"), Value(kTipoDR));
            rs.setField(QStringLiteral("rifCod"), Value(codiceRifiuto()));
        },
        [this](Recordset &rs) {
            rs.setField(QStringLiteral("nazID"), Value(m_cmbNaz->Value().toLong()));
            if (m_alluminio)
                rs.setField(QStringLiteral("mbFlag"), Value(m_alluminio->isChecked() ? 1 : 0));
        },
        [this, &s, &chiave](Recordset &rs) {
            m_operazioni->scrivi(QString::fromLatin1(s.operazioni), chiave, rs.field(chiave).toLong());
        });
    if (rifiutato) {
        riallineaModuli();
        return true;
    }
    if (nuovo && nav()->Max() == 1)
        marcaCodice();
    if (m_tabCorrente != 1)
        m_slg[m_tabCorrente - 2]->setFocus();
    return false;
}

// The first module of the code: its item tells whether the card has the code with a quantity.
void DR_Sezione::marcaCodice()
{
    const SezioneModuli &s = sezione();
    int immagine = 21;
    if (db->listRsOpen(QStringLiteral("SELECT qta FROM %1 WHERE (%2 = ? AND rifCod = ?)")
                           .arg(QString::fromLatin1(s.righe), QString::fromLatin1(s.chiaveScheda)),
                       {Value(idScheda), Value(codiceRifiuto())})) {
        if (!s.verdeSeTotaleNonZero || nvlCur(db->listRs.field(0)) > Currency())
            immagine = 20;
    }
    db->listRs.close();
    selettore()->impostaImmagine(chiaveRifiuto(), immagine);
}

void DR_Sezione::eliminaModulo()
{
    const int prima = nav()->Max();
    ModuloSezione::eliminaModulo();
    // the code has no module left
    if (prima > 0 && nav()->Max() == 0)
        selettore()->impostaImmagine(chiaveRifiuto(), 0);
}

void DR_Sezione::listaModuli()
{
    ModuloForm::listaModuli(QStringLiteral("Lista dei moduli DR-") + QString::fromLatin1(sezione().sigla),
                            false);
    m_slt[0]->SelectAll();
    mettiFuoco(m_slt[0]);
}
