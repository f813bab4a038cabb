/*
 * Builds the form of one module and moves its data between the `ModRif` recordset, the plant combo
 * and the controls held by `m_mg`. `apri` opens the card's modules and fills the pop-up list,
 * `caricaModulo` or `nuovoModulo` fills the controls, and `salvaModulo` writes them back in one
 * transaction. Record position, navigator value and list entry count the same modules: value n is
 * the nth record and list item n - 1, so save, delete and selection must keep the three in step.
 * `idModulo` is 0 while the module on screen has no stored row.
 */
#include "MG_SP.h"

#include "AppError.h"
#include "FocusValidator.h"
#include "Fonts.h"
#include "Globals.h"
#include "GridTable.h"
#include "Helpers.h"
#include "ListBand.h"
#include "Recordset.h"
#include "TipiModulo.h"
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
#include "ReturnKey.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTreeWidget>

namespace {

constexpr int kHMG = 330;
constexpr int kTitolo = 480, kRigaImpianto = 540, kTabTop = 1020, kTabH = 390, kBandaH = 540;
// Used when the landfill frames are built and again in `resizeEvent`, which pins them to the foot
// of their panels.
constexpr int kDiscaricaH = 1260;

// The code, not the combo index, is what `Privati` stores; the two differ after the gap, so code 9
// sits at index 8.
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

// The operation grids: the column widths and the code column's caption.
GestioneMG::DisegnoGriglia griglie()
{
    GestioneMG::DisegnoGriglia d{};
    d.descrizione = 6000;
    d.quantita = CardForm::kLarghezzaQuantita;
    d.umi = 700;
    d.intestazioneCodice = "Cod.";
    d.testoDescrizione = OleColor(64);
    return d;
}

// The landfill frames across their panels, the classes on one row below the quantity.
GestioneMG::DisegnoDiscarica discariche()
{
    GestioneMG::DisegnoDiscarica d{};
    d.left = 60;
    d.width = 11640;
    d.height = kDiscaricaH;
    d.xEtichetta = 120;
    d.yEtichetta = 375;
    d.xQuantita = 4560;
    d.yQuantita = 360;
    d.wQuantita = CardForm::kLarghezzaQuantita;
    d.xT = 6240;
    d.yClasse = 825;
    d.yCaselle = 810;
    d.hCaselle = 300;
    const int xCaselle[3] = {5160, 7500, 9840};
    for (int k = 0; k < 3; ++k) {
        d.xCaselle[k] = xCaselle[k];
        d.wCaselle[k] = 2300;
    }
    return d;
}

// A stock row of the frame "Giacenza al 31/12", its boxes at `top`.
GestioneMG::DisegnoGiacenza giacenza(int top)
{
    // The label sits 15 twips lower than the boxes: for the row at 360 it is at 375. The row at
    // 780 ends at 1110 with its 330 high unit box, within the frame's 1260.
    GestioneMG::DisegnoGiacenza d{};
    d.xEtichetta = 120;
    d.yEtichetta = top + 15;
    d.wEtichetta = 6180;
    d.xQuantita = 6360;
    d.yQuantita = top;
    d.wQuantita = CardForm::kLarghezzaQuantita;
    d.xUnita = 8040;
    d.yUnita = top;
    d.wUnita = 780;
    d.hUnita = kHMG;
    return d;
}

} // namespace

MG_SP::MG_SP(QWidget *parent)
    : ModuloForm(QStringLiteral("Modulo MG"),
                 QStringLiteral("Modulo MG - Operazioni di gestione rifiuti svolte nell'unità locale"), 11820,
                 7200, parent),
      m_mg(this)
{
    bandaTitolo()->resize(bandaTitolo()->width(), twips::toPxY(kTitolo));

    etichetta(this, QStringLiteral("Tipologia impianto:"), 120, kRigaImpianto + 45, 2040, kHMG);
    m_impianto = new QComboBox(this);
    m_impianto->setEditable(false);
    m_impianto->setGeometry(twips(2220, kRigaImpianto, 5640, 345));
    for (const TipoImpianto &i : kImpianti)
        m_impianto->addItem(QString::fromUtf8(i.testo), i.codice);
    // `activated` fires on the user's choice and not on `setCurrentIndex`, so selecting the plant
    // of a loaded module does not mark it as changed.
    connect(m_impianto, QOverload<int>::of(&QComboBox::activated), this, [this]() { setModificato(); });
    // Return in the list of plants goes on to the operations of the page shown
    returnkey::watch(m_impianto, returnkey::Control::Picker);

    m_slb[ListaModuli] = pulsante(this, QString(), 5, 7920, kRigaImpianto, 420, 345);
    m_slb[ListaModuli]->setToolTip(QStringLiteral("Apre lista dei moduli MG inseriti"));
    FocusValidator::setNoValue(m_slb[ListaModuli]);
    connect(m_slb[ListaModuli], &slxButton::Click, this, &MG_SP::apriLista);

    navigatore(this, 8400, kRigaImpianto - 30, 3360, 405)->setText(QStringLiteral("Modulo MG"));

    m_mg.costruisciSchede(60, kTabTop, 11700, kTabH);
    m_mg.costruisciGriglie(griglie());
    m_mg.costruisciDiscariche(discariche());

    m_frmGiac = cornice(m_mg.sllPan(3), QStringLiteral("Giacenza al 31/12"), 60, 120, 11640, 1260);
    m_mg.rigaGiacenza(m_frmGiac, GestioneMG::GiacenzaRecupero, giacenza(360));
    m_mg.rigaGiacenza(m_frmGiac, GestioneMG::GiacenzaSmaltimento, giacenza(780));
    m_tappo = tappo(m_frmGiac, syscolor::ButtonFaceColor, 8880, 780, 60, kHMG);

    costruisciPiede(&m_slb[SalvaModulo], &m_slb[NuovoModulo], &m_slb[EliminaModulo], &m_slb[Chiudi]);
    // "Nuovo modulo" checks the box left, as "Salva modulo" does
    m_slb[NuovoModulo]->setCausesValidation(true);
    m_slb[ListaModuli]->setCausesValidation(false);

    // the list of modules, over the rest of the form while it is open
    m_panList = cornice(this, QStringLiteral("Elenco dei moduli MG"), 0, 0, 6000, 3600);
    m_panList->setAppearance(1);
    setSfondo(m_panList, syscolor::ButtonFaceColor);
    m_lv = new QTreeWidget(m_panList);
    lists::preparaListView(m_lv, {{"Tipologia impianto", 0, 4200}, {"Nr.", 1, 600}});
    // The column indexes stay as they are, 0 the plant and 1 the number; save and delete rewrite
    // the texts by these indexes.
    lists::spostaInTesta(m_lv, 1);
    m_lv->setGeometry(twips(120, 360, 5760, 2580));
    m_slb[SelezionaLista] = pulsante(m_panList, QStringLiteral("Seleziona"), 9, 1200, 3060, 1560, 420);
    m_slb[ChiudiLista] = pulsante(m_panList, QStringLiteral("Chiudi"), 2, 3240, 3060, 1560, 420);
    // 5 and 6 are `SelezionaLista` and `ChiudiLista`; a change in the enum's order must be carried
    // over here.
    for (int i : {5, 6})
        m_slb[i]->setCausesValidation(false);
    connect(m_slb[SelezionaLista], &slxButton::Click, this, &MG_SP::selezionaDaLista);
    connect(m_slb[ChiudiLista], &slxButton::Click, this, [this]() {
        chiudiLista();
        // Comes after `chiudiLista`, because a combo still disabled cannot take the focus.
        m_impianto->setFocus();
    });
    connect(m_lv, &QTreeWidget::itemDoubleClicked, this, &MG_SP::selezionaDaLista);
    m_lv->installEventFilter(this);
    m_panList->hide();

    // what the bands contain is in the regular weight
    contenutoNormale({m_mg.frmDep(0), m_mg.frmDep(1), m_frmGiac, m_panList});
}

MG_SP::~MG_SP() = default;

// --- layout ---

void MG_SP::resizeEvent(QResizeEvent *event)
{
    ModuloForm::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int px4 = 4;
    const int bandaH = bandaPiede()->height();
    QTabBar *ts = m_mg.ts();
    ts->setGeometry(twips::toPxX(60), twips::toPxY(kTabTop), w - 2 * twips::toPxX(60), twips::toPxY(kTabH));
    // `bottom()` of a Qt rectangle is its last pixel row, so adding 1 gives the first free one
    // below the tabs.
    const int panTop = ts->geometry().bottom() + 1;
    const int panH = std::max(0, h - bandaH - panTop);
    for (int i = 0; i < 4; ++i)
        m_mg.sllPan(i)->setGeometry(0, panTop, w, panH);
    const int margine = twips::toPxX(60);
    m_mg.slg(0)->setGeometry(margine, px4, w - 2 * margine, std::max(0, panH - 2 * px4));
    const int depH = twips::toPxY(kDiscaricaH);
    for (int i = 0; i < 2; ++i) {
        slxLabel *dep = m_mg.frmDep(i);
        // The frame is placed first, since the grid takes its height from the frame's top. With a
        // panel of 400 px and a frame of 84, the frame starts at 400 - 84 - 4 = 312 and the grid
        // is 312 - 8 = 304 high, from 4 to 308, which leaves 4 px between them.
        dep->setGeometry(margine, std::max(0, panH - depH - px4), w - 2 * margine, depH);
        m_mg.slg(i + 1)->setGeometry(margine, px4, w - 2 * margine, std::max(0, dep->y() - 2 * px4));
    }
    m_frmGiac->resize(w - 2 * margine, m_frmGiac->height());
    for (int i = 0; i < 3; ++i)
        m_mg.slg(i)->expandCol(1);
    m_panList->move((w - m_panList->width()) / 2, std::max(0, (h - m_panList->height()) / 2));
}

// --- opening and closing ---

bool MG_SP::apri()
{
    m_mg.leggiCodici();
    moduloAperto = 4;
    // The order by `mrID` is the numbering the user sees: list numbers, navigator value and record
    // position follow it.
    if (!apriModuli(
            QStringLiteral("SELECT mrID, rifID, tipoMod, Privati, qtaMod, umiMod, qtaSmalt, umiSmalt, "
                           "qtaDep, umiDep, discDep, qta191, umi191, disc191 FROM ModRif "
                           "WHERE (rifID = ? AND tipoMod = ?) ORDER BY mrID"),
            {Value(vek->RifID), Value(valoreTipoMod(TipoModulo::MG))}))
        return false;
    Recordset &rs = *rsModuli();
    if (!rs.eof()) {
        int k = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            lists::aggiungiRiga(
                m_lv, {nomeImpianto(rs.field(QStringLiteral("Privati")).toLong()), QString::number(++k)});
        adattaColonna(m_lv, 1, 0, false, 0);
        // The loop has left the recordset past its end, so it goes back before the first module is
        // shown.
        rs.moveFirst();
    }
    primoModulo();
    return true;
}

// --- plant types ---

qint32 MG_SP::codiceImpianto() const
{
    return m_impianto->currentIndex() < 0 ? 0 : m_impianto->currentData().toInt();
}

void MG_SP::selezionaImpianto(qint32 codice)
{
    // A code absent from the table, such as 8, selects the empty entry at index 0.
    const int i = m_impianto->findData(codice);
    m_impianto->setCurrentIndex(i < 0 ? 0 : i);
}

QString MG_SP::nomeImpianto(qint32 codice) const
{
    const int i = m_impianto->findData(codice);
    return i < 0 ? QString() : m_impianto->itemText(i);
}

// --- record logic ---

void MG_SP::caricaModulo(bool focus)
{
    Caricamento guard(this);
    m_mg.primaScheda();
    Recordset &rs = *rsModuli();
    // Set before the operations are loaded, which are looked up by this key. The recordset must
    // stand on a record here.
    idModulo = rs.field(QStringLiteral("mrID")).toLong();
    const Value privati = rs.field(QStringLiteral("Privati"));
    selezionaImpianto(privati.isNull() ? 0 : privati.toLong());
    m_mg.caricaValori(rs);
    m_mg.caricaOperazioni(QStringLiteral("RecRif"), QStringLiteral("mrID"), idModulo);
    m_slb[SalvaModulo]->setEnabled(false);
    m_slb[EliminaModulo]->setEnabled(true);
    if (focus)
        mettiFuoco(m_impianto);
}

void MG_SP::nuovoModulo(bool focus)
{
    Caricamento guard(this);
    // No record is added yet: 0 makes `salvaModulo` call `addNew` when the module is first saved.
    idModulo = 0;
    m_mg.primaScheda();
    nav()->setCaption(QStringLiteral("Nuovo modulo MG"));
    m_impianto->setCurrentIndex(0);
    m_mg.azzera();
    m_slb[SalvaModulo]->setEnabled(false);
    m_slb[EliminaModulo]->setEnabled(false);
    if (focus)
        mettiFuoco(m_impianto);
}

QString MG_SP::nomeCampo(const QString &colonna) const
{
    // Names are looked for in three steps: the plant column here, then `GestioneMG`, then the base
    // class when that answers an empty name.
    if (colonna.compare(QLatin1String("Privati"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Tipologia impianto");
    const QString nome = GestioneMG::nomeCampo(colonna);
    return nome.isEmpty() ? ModuloForm::nomeCampo(colonna) : nome;
}

bool MG_SP::controllaModulo()
{
    return m_mg.controlla(idModulo != 0);
}

Salvataggio MG_SP::salvaModulo()
{
    if (!controllaModulo())
        return Salvataggio::Rifiutato;
    Recordset &rs = *rsModuli();
    // Kept in a local because `idModulo` changes below. The new key reaches `idModulo` after the
    // write has succeeded, so a refused save leaves the module new and the next try adds it again.
    const bool nuovo = idModulo == 0;
    qint32 id = idModulo;
    // the module row and its operation rows are written together or not at all
    const bool scritto = scrivi(db->vekCnn, rs, [&]() {
        if (nuovo) {
            rs.addNew();
            rs.setField(QStringLiteral("rifID"), Value(vek->RifID));
            rs.setField(QStringLiteral("tipoMod"), Value(valoreTipoMod(TipoModulo::MG)));
        }
        rs.setField(QStringLiteral("Privati"), Value(codiceImpianto()));
        id = m_mg.scriviModulo(rs, QStringLiteral("mrID"), QStringLiteral("RecRif"));
    });
    if (!scritto)
        return Salvataggio::Rifiutato;
    const QString impianto = m_impianto->currentText();
    if (nuovo) {
        idModulo = id;
        // The new module becomes the last: with 3 modules the maximum turns 4 first, so that value
        // 4 is within range, and the list gets entry 4.
        nav()->setMax(nav()->Max() + 1);
        nav()->setValue(nav()->Max());
        lists::aggiungiRiga(m_lv, {impianto, QString::number(nav()->Max())});
        m_slb[EliminaModulo]->setEnabled(true);
    } else if (QTreeWidgetItem *voce = m_lv->topLevelItem(nav()->Value() - 1)) {
        voce->setText(0, impianto);
    }
    m_slb[SalvaModulo]->setEnabled(false);
    return Salvataggio::Salvato;
}

void MG_SP::eliminaModulo()
{
    if (!confermaElimina(QStringLiteral("modulo MG")))
        return;
    Recordset &rs = *rsModuli();
    if (!scrivi(db->vekCnn, rs, [&rs]() { rs.del(); }))
        return;
    const int pos = nav()->Value();
    // Qt hands over ownership of an item taken from the tree, so it is deleted here.
    delete m_lv->takeTopLevelItem(pos - 1);
    // Entries after the deleted one move up: with 2 of 4 gone, the former 3 and 4, now at indexes
    // 1 and 2, become 2 and 3.
    for (int i = pos - 1; i < m_lv->topLevelItemCount(); ++i)
        m_lv->topLevelItem(i)->setText(1, QString::number(i + 1));
    // Keys and clicks are held back, as the list is already shorter while the navigator has not
    // been updated yet.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // False means no module is left to show, so the form goes over to a new one.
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
    // The focus goes to the list before the other controls are disabled, as Qt moves it on from a
    // control being disabled.
    m_lv->setFocus();
    for (QWidget *w :
         {static_cast<QWidget *>(m_impianto), static_cast<QWidget *>(m_slb[ListaModuli]),
          static_cast<QWidget *>(m_mg.ts()), static_cast<QWidget *>(m_mg.sllPan(m_mg.pannelloCorrente())),
          static_cast<QWidget *>(bandaPiede())})
        w->setEnabled(false);
    nav()->setEnabled(false);
}

void MG_SP::chiudiLista()
{
    // Must name the same controls as `apriLista`. `pannelloCorrente` finds the same panel again
    // because the disabled tab bar keeps the user from changing page meanwhile.
    for (QWidget *w :
         {static_cast<QWidget *>(m_impianto), static_cast<QWidget *>(m_slb[ListaModuli]),
          static_cast<QWidget *>(m_mg.ts()), static_cast<QWidget *>(m_mg.sllPan(m_mg.pannelloCorrente())),
          static_cast<QWidget *>(bandaPiede())})
        w->setEnabled(true);
    nav()->setEnabled(true);
    m_panList->hide();
}

void MG_SP::selezionaDaLista()
{
    // Closed first, so the plant combo is enabled again when `caricaModulo` gives it the focus.
    chiudiLista();
    QTreeWidgetItem *voce = m_lv->currentItem();
    if (!voce)
        return;
    const int i = m_lv->indexOfTopLevelItem(voce) + 1;
    // Choosing the module already shown reloads nothing, so its unsaved entries stay on screen.
    if (i == nav()->Value())
        return;
    // changes of the module on screen are saved or dropped by the user's choice first
    if (!askSave())
        return;
    Recordset &rs = *rsModuli();
    // Steps from the navigator's value, which must match the record position: from 2 to 5 takes
    // three `moveNext`. The value is read after `askSave`, because saving a new module moves it to
    // the end; `i` stays right, as the new entry is appended.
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
    // Answering true stops the key here, so the tree does not handle it as well; other keys go on
    // to the base class.
    if (watched == m_lv && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (returnkey::isKey(key) &&
            returnkey::move(returnkey::Control::ChoiceList) == returnkey::Move::Choose) {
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
