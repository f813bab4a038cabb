#include "MG_SP.h"

#include "AppError.h"
#include "Fonts.h"
#include "Globals.h"
#include "GridTable.h"
#include "GriglieOperazioni.h"
#include "Helpers.h"
#include "ListBand.h"
#include "Recordset.h"
#include "SystemColors.h"
#include "Twips.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "hNav.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTreeWidget>

namespace {

constexpr qint32 kTipoMG = 4;
constexpr int kH = 330;
constexpr int kTitolo = 480, kRigaImpianto = 540, kTabTop = 1020, kTabH = 390, kBandaH = 540;
constexpr int kDiscaricaH = 1260;

struct TipoImpianto
{
    qint32 codice;
    const char *testo;
};
// The plant types in the order of the combo; there is no code 8.
const TipoImpianto kImpianti[] = {
    {0, ""},
    {1, "Discarica (D1,D5,D12)"},
    {2, "Impianto di compostaggio"},
    {3, "Inceneritore (D10)"},
    {4, "Impianto di trattamento chimico fisico biologico (D8,D9,D14)"},
    {5, "Impianto di coincenerimento (R1)"},
    {6, "Impianto di digestione anaerobica"},
    {7, "Recupero di materia (R2,R3,R4,R5,R6,R7,R8,R9,R13)"},
    {9, "Impianto che effettua più operaz. di smaltim. (D2, D4, D13)"},
    {10, "Impianto per il deposito preliminare (D15)"},
    {11, "Impianto per la messa in riserva (R13)"},
};

// Landfill classes of the three boxes of a group.
constexpr qint32 kClassi[3] = {6, 7, 8};

const QString kPrefisso = QStringLiteral("Attenzione,\r");
const QString kClasseSenzaQuantita =
    QStringLiteral("è stata indicata la classificazione della discarica, ma non la quantità depositata.");

} // namespace

MG_SP::MG_SP(QWidget *parent)
    : ModuloForm(QStringLiteral("Modulo MG"),
                 QStringLiteral("Modulo MG - Operazioni di gestione rifiuti svolte nell'unità locale"), 11820,
                 7200, parent)
{
    bandaTitolo()->resize(bandaTitolo()->width(), twips::toPxY(kTitolo));

    etichetta(this, QStringLiteral("Tipologia impianto:"), 120, kRigaImpianto + 45, 2040, kH);
    m_impianto = new QComboBox(this);
    m_impianto->setEditable(false);
    m_impianto->setGeometry(twips(2220, kRigaImpianto, 5640, 345));
    for (const TipoImpianto &i : kImpianti)
        m_impianto->addItem(QString::fromUtf8(i.testo), i.codice);
    connect(m_impianto, QOverload<int>::of(&QComboBox::activated), this, [this]() { setModificato(); });

    m_slb[4] = pulsante(this, QString(), 5, 7920, kRigaImpianto, 420, 345);
    m_slb[4]->setToolTip(QStringLiteral("Apre lista dei moduli MG inseriti"));
    connect(m_slb[4], &slxButton::Click, this, &MG_SP::apriLista);

    navigatore(this, 8400, kRigaImpianto - 30, 3360, 405)->setText(QStringLiteral("Modulo MG"));

    m_ts = new QTabBar(this);
    for (const char *t : {"Recupero", "Smaltimento", "Smaltimento art. 191", "Giacenza al 31/12"})
        m_ts->addTab(QString::fromUtf8(t));
    m_ts->setExpanding(false);
    m_ts->setGeometry(twips(60, kTabTop, 11700, kTabH));
    connect(m_ts, &QTabBar::currentChanged, this, &MG_SP::mostraPannello);

    for (int i = 0; i < 4; ++i) {
        m_pan[i] = new slxLabel(this);
        m_pan[i]->setAppearance(0);
        m_pan[i]->setVisible(i == 0);
    }
    costruisciGriglia(0, m_pan[0], QStringLiteral("Operazioni di recupero"));
    costruisciGriglia(1, m_pan[1], QStringLiteral("Operazioni di smaltimento"));
    costruisciGriglia(2, m_pan[2], QStringLiteral("Smaltimento art. 191"));
    m_operazioni = std::make_unique<GriglieOperazioni>(QVector<slxGrid *>{m_slg[0], m_slg[1], m_slg[2]});
    costruisciDiscarica(0, m_pan[1], m_chkDisc);
    costruisciDiscarica(1, m_pan[2], m_chk191);

    m_frmGiac = cornice(m_pan[3], QStringLiteral("Giacenza al 31/12"), 60, 120, 11640, 1260);
    const char *giacenze[2] = {"Quantità in giacenza al 31/12 da avviare a recupero",
                               "Quantità in giacenza al 31/12 da avviare a smaltimento"};
    const char *colonne[2][2] = {{"qtaMod", "umiMod"}, {"qtaSmalt", "umiSmalt"}};
    for (int i = 2; i <= 3; ++i) {
        const int top = 360 + (i - 2) * 420;
        etichetta(m_frmGiac, QString::fromUtf8(giacenze[i - 2]), 120, top + 15, 6300, kH);
        m_slt[i] = casella(m_frmGiac, {6480, top, 1500, kH, colonne[i - 2][0], CampoTesto::Decimale, 7, 3,
                                       true, 1, 0, nullptr});
        controllaAllUscita(m_slt[i]);
        m_kgt[i] = new comboKgt(m_frmGiac);
        m_kgt[i]->setGeometry(twips(8040, top, 780, kH));
        m_kgt[i]->setField(QString::fromLatin1(colonne[i - 2][1]));
        comboKgt *unita = m_kgt[i];
        connect(unita, &comboKgt::Validate, this, [this, unita](bool &) {
            if (unita->Changed())
                setModificato();
        });
    }
    m_tappo = tappo(m_frmGiac, syscolor::ButtonFaceColor, 8880, 780, 60, kH);

    costruisciPiede(&m_slb[0], &m_slb[1], &m_slb[2], &m_slb[3]);
    // "Nuovo modulo" checks the box left, as "Salva modulo" does
    m_slb[1]->setCausesValidation(true);
    m_slb[4]->setCausesValidation(false);

    // the list of modules, over the rest of the form while it is open
    m_panList = cornice(this, QStringLiteral("Elenco dei moduli MG"), 0, 0, 6000, 3600);
    m_panList->setAppearance(1);
    setSfondo(m_panList, syscolor::ButtonFaceColor);
    m_lv = new QTreeWidget(m_panList);
    lists::preparaListView(m_lv, {{"Tipologia impianto", 0, 4200}, {"Nr.", 1, 600}});
    lists::spostaInTesta(m_lv, 1);
    m_lv->setGeometry(twips(120, 360, 5760, 2580));
    m_slb[5] = pulsante(m_panList, QStringLiteral("Seleziona"), 9, 1200, 3060, 1560, 420);
    m_slb[6] = pulsante(m_panList, QStringLiteral("Chiudi"), 2, 3240, 3060, 1560, 420);
    for (int i : {5, 6})
        m_slb[i]->setCausesValidation(false);
    connect(m_slb[5], &slxButton::Click, this, &MG_SP::selezionaDaLista);
    connect(m_slb[6], &slxButton::Click, this, [this]() {
        chiudiLista();
        m_impianto->setFocus();
    });
    connect(m_lv, &QTreeWidget::itemDoubleClicked, this, &MG_SP::selezionaDaLista);
    m_lv->installEventFilter(this);
    m_panList->hide();

    // what the bands contain is in the regular weight
    contenutoNormale({m_frmDep[0], m_frmDep[1], m_frmGiac, m_panList});
}

MG_SP::~MG_SP() = default;

void MG_SP::costruisciGriglia(int i, slxLabel *pannello, const QString &titolo)
{
    auto *g = new slxGrid(pannello);
    m_slg[i] = g;
    GriglieOperazioni::prepara(g, titolo, 6000, 1500, 700, QStringLiteral("Cod."));
    connect(g, &slxGrid::RequestEdit, this, [this](bool &, int &, Value &valore) { m_valoreCella = valore; });
    connect(g, &slxGrid::ValidateEdit, this, [this](bool &, Value &valore) {
        if (valore != m_valoreCella)
            setModificato();
    });
}

void MG_SP::costruisciDiscarica(int i, slxLabel *pannello, QCheckBox **classi)
{
    slxLabel *f = cornice(
        pannello, QStringLiteral("Deposito definitivo effettuato nell'unità locale (operazioni D1, D5, D12)"),
        60, 0, 11640, kDiscaricaH);
    m_frmDep[i] = f;
    etichetta(f, QStringLiteral("Quantità depositata in discarica nell'anno:"), 120, 375, 4500, kH);
    m_slt[i] = casella(f, {4680, 360, 1500, kH, i == 0 ? "qtaDep" : "qta191", CampoTesto::Decimale, 7, 3,
                           true, 1, 0, nullptr});
    controllaAllUscita(m_slt[i]);
    etichetta(f, QStringLiteral("t"), 6240, 375, 300, kH);
    etichetta(f, QStringLiteral("Classificazione della discarica (D.Lgs. 36/2003):"), 120, 825, 4920, kH);
    const char *captions[3] = {"rifiuti pericolosi", "rifiuti non pericolosi", "rifiuti inerti"};
    for (int k = 0; k < 3; ++k) {
        classi[k] = spunta(f, QString::fromUtf8(captions[k]), 5160 + k * 2340, 810, 2300, 300);
        connect(classi[k], &QCheckBox::clicked, this,
                [this, classi, k](bool spuntata) { classeCliccata(classi, k, spuntata); });
    }
}

// --- layout ---

void MG_SP::resizeEvent(QResizeEvent *event)
{
    ModuloForm::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int px4 = 4;
    const int bandaH = bandaPiede()->height();
    m_ts->setGeometry(twips::toPxX(60), twips::toPxY(kTabTop), w - 2 * twips::toPxX(60), twips::toPxY(kTabH));
    const int panTop = m_ts->geometry().bottom() + 1;
    const int panH = std::max(0, h - bandaH - panTop);
    for (slxLabel *p : m_pan)
        p->setGeometry(0, panTop, w, panH);
    const int margine = twips::toPxX(60);
    m_slg[0]->setGeometry(margine, px4, w - 2 * margine, std::max(0, panH - 2 * px4));
    const int depH = twips::toPxY(kDiscaricaH);
    for (int i = 0; i < 2; ++i) {
        m_frmDep[i]->setGeometry(margine, std::max(0, panH - depH - px4), w - 2 * margine, depH);
        m_slg[i + 1]->setGeometry(margine, px4, w - 2 * margine, std::max(0, m_frmDep[i]->y() - 2 * px4));
    }
    m_frmGiac->resize(w - 2 * margine, m_frmGiac->height());
    for (slxGrid *g : m_slg)
        g->expandCol(1);
    m_panList->move((w - m_panList->width()) / 2, std::max(0, (h - m_panList->height()) / 2));
}

// --- opening and closing ---

bool MG_SP::apri()
{
    leggiCodici();
    moduloAperto = 4;
    m_tabCorrente = 0;
    if (!apriModuli(
            QStringLiteral("SELECT mrID, rifID, tipoMod, Privati, qtaMod, umiMod, qtaSmalt, umiSmalt, "
                           "qtaDep, umiDep, discDep, qta191, umi191, disc191 FROM ModRif "
                           "WHERE (rifID = ? AND tipoMod = ?) ORDER BY mrID"),
            {Value(vek->RifID), Value(kTipoMG)}))
        return false;
    Recordset &rs = *rsModuli();
    if (!rs.eof()) {
        int k = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            lists::aggiungiRiga(
                m_lv, {nomeImpianto(rs.field(QStringLiteral("Privati")).toLong()), QString::number(++k)});
        adattaColonna(m_lv, 1, 0, false, 0);
        rs.moveFirst();
    }
    primoModulo();
    return true;
}

void MG_SP::leggiCodici()
{
    // recovery codes in the first grid, disposal codes in both disposal grids
    m_operazioni->riempi(
        QStringLiteral("SELECT codType, codAlfa, codDesc FROM Codici WHERE (codType > 0 AND codType < 3) "
                       "ORDER BY codType, codNumb"),
        [](int tipo) {
            return tipo == 1 ? QVector<int>{0} : QVector<int>{1, 2};
        },
        OleColor(64));
}

// --- plant types ---

qint32 MG_SP::codiceImpianto() const
{
    return m_impianto->currentIndex() < 0 ? 0 : m_impianto->currentData().toInt();
}

void MG_SP::selezionaImpianto(qint32 codice)
{
    const int i = m_impianto->findData(codice);
    m_impianto->setCurrentIndex(i < 0 ? 0 : i);
}

QString MG_SP::nomeImpianto(qint32 codice) const
{
    const int i = m_impianto->findData(codice);
    return i < 0 ? QString() : m_impianto->itemText(i);
}

// --- tabs and boxes ---

void MG_SP::mostraPannello(int indice)
{
    if (indice == m_tabCorrente || indice < 0 || indice > 3)
        return;
    m_pan[m_tabCorrente]->hide();
    m_tabCorrente = indice;
    m_pan[indice]->show();
}

void MG_SP::primaScheda()
{
    if (m_tabCorrente != 0)
        m_ts->setCurrentIndex(0);
}

void MG_SP::classeCliccata(QCheckBox **gruppo, int indice, bool spuntata)
{
    if (inCaricamento())
        return;
    if (spuntata) {
        Caricamento guard(this);
        for (int k = 0; k < 3; ++k) {
            if (k != indice)
                gruppo[k]->setChecked(false);
        }
    }
    setModificato();
}

qint32 MG_SP::classe(QCheckBox *const *gruppo)
{
    for (int k = 0; k < 3; ++k) {
        if (gruppo[k]->isChecked())
            return kClassi[k];
    }
    return 0;
}

void MG_SP::spuntaClasse(QCheckBox **gruppo, const Value &codice)
{
    const qint32 c = codice.isNull() ? 0 : codice.toLong();
    for (int k = 0; k < 3; ++k)
        gruppo[k]->setChecked(c == kClassi[k]);
}

int MG_SP::rigaOperazione(int posizione, const QString &codice) const
{
    return m_operazioni->riga(posizione, codice);
}

// --- record logic ---

void MG_SP::pulisciGriglie()
{
    m_operazioni->pulisci();
}

void MG_SP::caricaModulo(bool focus)
{
    Caricamento guard(this);
    primaScheda();
    pulisciGriglie();
    Recordset &rs = *rsModuli();
    idModulo = rs.field(QStringLiteral("mrID")).toLong();
    const Value privati = rs.field(QStringLiteral("Privati"));
    selezionaImpianto(privati.isNull() ? 0 : privati.toLong());
    m_slt[0]->setValue(Value(nvlCur(rs.field(QStringLiteral("qtaDep")))));
    m_slt[1]->setValue(Value(nvlCur(rs.field(QStringLiteral("qta191")))));
    m_slt[2]->setValue(Value(nvlCur(rs.field(QStringLiteral("qtaMod")))));
    m_kgt[2]->setValue(rs.field(QStringLiteral("umiMod")));
    m_slt[3]->setValue(Value(nvlCur(rs.field(QStringLiteral("qtaSmalt")))));
    m_kgt[3]->setValue(rs.field(QStringLiteral("umiSmalt")));
    spuntaClasse(m_chkDisc, rs.field(QStringLiteral("discDep")));
    spuntaClasse(m_chk191, rs.field(QStringLiteral("disc191")));
    m_operazioni->carica(QStringLiteral("RecRif"), QStringLiteral("mrID"), idModulo);
    m_slb[0]->setEnabled(false);
    m_slb[2]->setEnabled(true);
    if (focus)
        mettiFuoco(m_impianto);
}

void MG_SP::nuovoModulo(bool focus)
{
    Caricamento guard(this);
    idModulo = 0;
    primaScheda();
    nav()->setCaption(QStringLiteral("Nuovo modulo MG"));
    m_impianto->setCurrentIndex(0);
    pulisciGriglie();
    for (int i = 0; i < 4; ++i)
        m_slt[i]->setValue(Value(0));
    m_kgt[2]->setValue(Value(1));
    m_kgt[3]->setValue(Value(1));
    for (int k = 0; k < 3; ++k) {
        m_chkDisc[k]->setChecked(false);
        m_chk191[k]->setChecked(false);
    }
    m_slb[0]->setEnabled(false);
    m_slb[2]->setEnabled(false);
    if (focus)
        mettiFuoco(m_impianto);
}

bool MG_SP::rifiutaDiscarica(int tab, slxText *qta, QCheckBox *const *gruppo, const QString &senzaClasse)
{
    const bool quantita = nvlCur(qta->Value()) > Currency();
    const bool conClasse = classe(gruppo) != 0;
    if (quantita == conClasse)
        return false;
    if (m_tabCorrente != tab)
        m_ts->setCurrentIndex(tab);
    msgInfo(kPrefisso + (quantita ? senzaClasse : kClasseSenzaQuantita));
    qta->setFocus();
    return true;
}

bool MG_SP::controllaModulo()
{
    if (rifiutaDiscarica(
            1, m_slt[0], m_chkDisc,
            QStringLiteral("è stata inserita una quantità in discarica senza indicare la relativa "
                           "classificazione.")))
        return false;
    if (rifiutaDiscarica(
            2, m_slt[1], m_chk191,
            QStringLiteral("è stata inserita una quantità in discarica art. 191 senza indicare la "
                           "relativa classificazione.")))
        return false;
    for (slxText *t : m_slt) {
        if (nvlCur(t->Value()) > Currency())
            return true;
    }
    if (m_operazioni->conQuantita())
        return true;
    msgInfo(kPrefisso + QStringLiteral("inserire almeno una quantità") +
            (idModulo != 0 ? QStringLiteral(" o eliminare il modulo") : QString()) + u'.');
    return false;
}

bool MG_SP::salvaModulo()
{
    if (!controllaModulo())
        return true;
    Recordset &rs = *rsModuli();
    const bool nuovo = idModulo == 0;
    qint32 id = idModulo;
    // the module row and its operation rows are written together or not at all
    const bool scritto = scrivi(db->vekCnn, rs, [&]() {
        if (nuovo) {
            rs.addNew();
            rs.setField(QStringLiteral("rifID"), Value(vek->RifID));
            rs.setField(QStringLiteral("tipoMod"), Value(kTipoMG));
        }
        rs.setField(QStringLiteral("Privati"), Value(codiceImpianto()));
        rs.setField(QStringLiteral("qtaDep"), Value(nvlCur(m_slt[0]->Value())));
        rs.setField(QStringLiteral("qta191"), Value(nvlCur(m_slt[1]->Value())));
        rs.setField(QStringLiteral("qtaMod"), Value(nvlCur(m_slt[2]->Value())));
        rs.setField(QStringLiteral("qtaSmalt"), Value(nvlCur(m_slt[3]->Value())));
        rs.setField(QStringLiteral("umiDep"), Value(2));
        rs.setField(QStringLiteral("umi191"), Value(2));
        rs.setField(QStringLiteral("umiMod"), Value(int(m_kgt[2]->Value())));
        rs.setField(QStringLiteral("umiSmalt"), Value(int(m_kgt[3]->Value())));
        rs.setField(QStringLiteral("discDep"), Value(classe(m_chkDisc)));
        rs.setField(QStringLiteral("disc191"), Value(classe(m_chk191)));
        rs.update();
        id = rs.field(QStringLiteral("mrID")).toLong();
        m_operazioni->scrivi(QStringLiteral("RecRif"), QStringLiteral("mrID"), id);
    });
    if (!scritto) {
        riallineaModuli();
        return true;
    }
    const QString impianto = m_impianto->currentText();
    if (nuovo) {
        idModulo = id;
        nav()->setMax(nav()->Max() + 1);
        nav()->setValue(nav()->Max());
        lists::aggiungiRiga(m_lv, {impianto, QString::number(nav()->Max())});
        m_slb[2]->setEnabled(true);
    } else if (QTreeWidgetItem *voce = m_lv->topLevelItem(nav()->Value() - 1)) {
        voce->setText(0, impianto);
    }
    m_slb[0]->setEnabled(false);
    return false;
}

void MG_SP::eliminaModulo()
{
    if (!confermaElimina(QStringLiteral("modulo MG")))
        return;
    Recordset &rs = *rsModuli();
    if (!scrivi(db->vekCnn, rs, [&rs]() { rs.del(); }))
        return;
    const int pos = nav()->Value();
    delete m_lv->takeTopLevelItem(pos - 1);
    for (int i = pos - 1; i < m_lv->topLevelItemCount(); ++i)
        m_lv->topLevelItem(i)->setText(1, QString::number(i + 1));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!dopoEliminazione(nav(), rs)) {
        nuovoModulo(true);
        return;
    }
    caricaModulo(true);
}

// --- list of modules ---

void MG_SP::apriLista()
{
    if (nav()->Max() <= 0)
        return;
    m_panList->show();
    m_panList->raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    lists::rendiCorrente(m_lv, m_lv->topLevelItem(nav()->Value() - 1));
    m_lv->setFocus();
    for (QWidget *w :
         {static_cast<QWidget *>(m_impianto), static_cast<QWidget *>(m_slb[4]), static_cast<QWidget *>(m_ts),
          static_cast<QWidget *>(m_pan[m_tabCorrente]), static_cast<QWidget *>(bandaPiede())})
        w->setEnabled(false);
    nav()->setEnabled(false);
}

void MG_SP::chiudiLista()
{
    for (QWidget *w :
         {static_cast<QWidget *>(m_impianto), static_cast<QWidget *>(m_slb[4]), static_cast<QWidget *>(m_ts),
          static_cast<QWidget *>(m_pan[m_tabCorrente]), static_cast<QWidget *>(bandaPiede())})
        w->setEnabled(true);
    nav()->setEnabled(true);
    m_panList->hide();
}

void MG_SP::selezionaDaLista()
{
    chiudiLista();
    QTreeWidgetItem *voce = m_lv->currentItem();
    if (!voce)
        return;
    const int i = m_lv->indexOfTopLevelItem(voce) + 1;
    if (i == nav()->Value())
        return;
    // changes of the module on screen are saved or dropped by the user's choice first
    if (!askSave())
        return;
    Recordset &rs = *rsModuli();
    for (int pos = nav()->Value(); pos < i; ++pos)
        rs.moveNext();
    for (int pos = nav()->Value(); pos > i; --pos)
        rs.movePrevious();
    nav()->setValue(i);
    nav()->refreshBarra();
    caricaModulo(true);
}

bool MG_SP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lv && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            selezionaDaLista();
            return true;
        }
        if (key == Qt::Key_Escape) {
            chiudiLista();
            m_impianto->setFocus();
            return true;
        }
    }
    return ModuloForm::eventFilter(watched, event);
}
