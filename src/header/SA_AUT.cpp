/*
 * Edits the part of the declaration's row that holds authorisation dates, certifications and plant
 * capacities. costruisci lays out the fixed form and two tabbed panels from the tables below and
 * binds boxes and check boxes to columns; apri then fetches the row and fills them, and
 * salvaScheda or eliminaScheda write back through the same recordset. The landfill classes are
 * handled by hand: three exclusive check boxes per row stand for one stored number. The recordset
 * lives from apri to chiudi, so saving and deleting need a successful apri first.
 */
#include "SA_AUT.h"

#include "FocusValidator.h"
#include "Fonts.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "Lookups.h"
#include "Recordset.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "slxTextEdit.h"

#include <QCheckBox>
#include <QTabBar>

namespace {

constexpr int kHAut = 345;
// The label is 1560 wide, so it ends at 9720 and leaves 60 before the date box at 9780.
constexpr int kDataLab = 8160, kDataBox = 9780;

using C = CampoTesto;
constexpr CampoTesto data(int left, int top, const char *field)
{
    return {left, top, 1500, kHAut, field, C::Data, 0, 0, false, 0, 0, nullptr};
}
constexpr CampoTesto capacita(int left, int top, const char *field)
{
    return {left, top, 1800, kHAut, field, C::Intero, 9, 0, true, 1, 0, nullptr};
}

// The boxes, in the order of SA_AUT::Casella; the capacities lie on the two panels (positions inside the
// panel).
const CampoTesto kCampiAut[SA_AUT::NumeroCaselle] = {
    data(kDataBox, 900, "vfuAut208"),
    data(kDataBox, 1260, "vfuAut216"),
    data(kDataBox, 2040, "raeeAut208"),
    data(kDataBox, 2400, "raeeAut216"),
    data(4200, 3180, "emasData"),
    {6900, 3180, 1500, kHAut, "emasNumb", C::Intero, 9, 0, false, 1, 0, nullptr},
    data(4200, 3540, "iso14000"),
    capacita(6000, 840, "incQta"),
    capacita(6000, 1230, "incRifP"),
    capacita(6000, 1620, "incRifNP"),
    capacita(6000, 2460, "conQta"),
    capacita(6000, 2850, "conRifP"),
    capacita(6000, 3240, "conRifNP"),
    capacita(7200, 600, "crQta1"),
    capacita(7200, 1200, "crQta2"),
    capacita(7200, 1800, "crQta3"),
    capacita(7200, 2400, "crQta4"),
    capacita(7200, 3000, "crQta5"),
};

// These strings serve both as captions and as the column names the check boxes are bound to, so
// rewording a caption here would change the binding.
const char *const kIncenerimento[2] = {"Incenerimento", "Coincenerimento"};
// The position gives the stored class: 6 for the first, 7 for the second, 8 for the third.
// Reordering the captions would change the meaning of rows already saved.
const char *const kClassi[3] = {"Rifiuti pericolosi", "Rifiuti non pericolosi", "Inerti"};
const char *const kCapacita[3] = {"Capacità autorizzata complessiva in ton/anno",
                                  "Di cui relativa ai rifiuti pericolosi",
                                  "Di cui relativa ai rifiuti non pericolosi"};

// Kept apart from the numbers because eliminaScheda empties dates to null but resets numbers to 0.
const char *const kDate[] = {"vfuAut208", "vfuAut216", "raeeAut208", "raeeAut216", "emasData", "iso14000"};
const char *const kNumeri[] = {"emasNumb", "incQta", "incRifP", "incRifNP", "conQta", "conRifP", "conRifNP"};

// The columns of the declaration's row that hold the card.
QStringList colonneScheda()
{
    // Used for both saving and deleting, so a column added to the card must be listed here as well
    // as written in those methods. The result has 25 names: 6 dates, 7 numbers, 2 flags and a
    // class and capacity for each of 5 landfills.
    QStringList colonne;
    for (const char *c : kDate)
        colonne << QLatin1String(c);
    for (const char *c : kNumeri)
        colonne << QLatin1String(c);
    colonne << QStringLiteral("Incenerimento") << QStringLiteral("Coincenerimento");
    for (int r = 1; r <= 5; ++r)
        colonne << QStringLiteral("crClass%1").arg(r) << QStringLiteral("crQta%1").arg(r);
    return colonne;
}

} // namespace

SA_AUT::SA_AUT(QWidget *parent) : CardForm(2, QStringLiteral("Scheda SA-AUT"), 12000, 8760, parent)
{
    costruisci();
}

SA_AUT::~SA_AUT() = default;

void SA_AUT::costruisci()
{
    banda(this, QStringLiteral("Scheda SA-AUT - Autorizzazioni"), 0, 480);
    const QString art208 = QStringLiteral(
        "Aut. art. 208,209,211,213 del D.Lgs.152/2006, così come modificato dal D.Lgs.205/2010");
    const QString art216 =
        QStringLiteral("Aut. art. 216 del D.Lgs.152/2006, così come modificato dal D.Lgs.205/2010");
    const char *gruppi[2] = {"Gestione veicoli fuori uso", "Gestione rifiuti elettrici ed elettronici"};
    const QFont piccolo = windowsFont(QStringLiteral("Verdana"), 8.25);
    for (int g = 0; g < 2; ++g) {
        const int top = 540 + g * 1140;
        cornice(this, QString::fromUtf8(gruppi[g]), 60, top, 11880, 1080);
        for (int l = 0; l < 2; ++l) {
            // Must agree with the tops of the date boxes in kCampiAut: the first group gives 900
            // and 1260, the second, starting at 1680, gives 2040 and 2400.
            const int y = top + 360 + l * 360;
            etichetta(this, l == 0 ? art208 : art216, 180, y, 7920, kHAut)->setFont(piccolo);
            etichetta(this, QStringLiteral("Data rilascio:"), kDataLab, y, 1560, kHAut, 1);
        }
    }
    cornice(this, QStringLiteral("Certificazioni"), 60, 2820, 11880, 1080);
    etichetta(this, QStringLiteral("Certificazione EMAS"), 180, 3180, 3000, kHAut);
    etichetta(this, QStringLiteral("Data:"), 3240, 3180, 900, kHAut, 1);
    etichetta(this, QStringLiteral("N° reg.:"), 5760, 3180, 1080, kHAut, 1);
    etichetta(this, QStringLiteral("Certificazione Iso 14000"), 180, 3540, 3000, kHAut);
    etichetta(this, QStringLiteral("Data:"), 3240, 3540, 900, kHAut, 1);

    m_ts = new QTabBar(this);
    m_ts->addTab(QStringLiteral("Capacità autorizzate per impianti di incenerimento"));
    m_ts->addTab(QStringLiteral("Capacità residua della discarica al 31/12"));
    m_ts->setGeometry(twips(60, 3990, 11880, 390));
    m_ts->setExpanding(false);
    schedeDaTastiera(m_ts);
    // Connected after the tabs are added, because adding the first tab emits currentChanged and
    // the panels that mostraPannello switches are created only further down.
    connect(m_ts, &QTabBar::currentChanged, this, &SA_AUT::mostraPannello);

    const char *didascalie[2] = {
        "da compilarsi esclusivamente da parte dei gestori di impianti di incenerimento o coincenerimento",
        "da compilarsi esclusivamente da parte dei gestori di impianti di discarica"};
    // The panels have to exist before the box loop below, which uses them as parents for the
    // capacities.
    for (int p = 0; p < 2; ++p) {
        m_slPan[p] = cornice(this, QString::fromUtf8(didascalie[p]), 60, 4380, 11880, 3720);
        m_slPan[p]->setFont(piccolo);
        setSfondo(m_slPan[p], syscolor::ButtonFaceColor);
        tappo(m_slPan[p], syscolor::ButtonFaceColor, 11700, 3300, 90, kHAut);
    }
    m_slPan[1]->setVisible(false);

    for (int i = 0; i < NumeroCaselle; ++i) {
        // The order of Casella decides the parent: boxes 0 to 6 lie on the form, 7 to 12 on the
        // incineration panel and 13 to 17 on the landfill panel. A box inserted in the wrong
        // stretch of the enum would land on the wrong panel.
        QWidget *parent = i < IncQta ? static_cast<QWidget *>(this) : m_slPan[i < CrQta1 ? 0 : 1];
        m_slt[i] = casella(parent, kCampiAut[i]);
        lega(m_slt[i]);
        controllaAllUscita(m_slt[i]);
    }
    for (int i = 0; i < 2; ++i) {
        m_chk[i] = spunta(m_slPan[0], QString::fromUtf8(kIncenerimento[i]), 240, 420 + i * 1620, 3000, kHAut);
        lega(m_chk[i], QString::fromLatin1(kIncenerimento[i]));
        for (int r = 0; r < 3; ++r) {
            // The label tops repeat the arithmetic behind kCampiAut: for the second group and last
            // row, 840 + 1620 + 780 = 3240, the top of conRifNP.
            etichetta(m_slPan[0], QString::fromUtf8(kCapacita[r]), 600, 840 + i * 1620 + r * 390, 5340, kHAut,
                      1);
            // Capacities start closed; clickIncenerimento opens them according to the check box of
            // their group.
            m_slt[IncQta + i * 3 + r]->setEnabled(false);
        }
        // QCheckBox emits clicked for a user's click but not for setChecked, which is why apri
        // calls clickIncenerimento itself after loading.
        connect(m_chk[i], &QCheckBox::clicked, this, [this, i]() {
            setModificato();
            clickIncenerimento(i);
        });
    }
    // The 15 boxes are numbered row by row, three classes to a row: k = 7 is row 2, class 1, both
    // counted from 0.
    for (int k = 0; k < 15; ++k) {
        const int r = k / 3, c = k % 3;
        m_ckc[k] =
            spunta(m_slPan[1], QString::fromUtf8(kClassi[c]), 240 + c * 2280, 600 + r * 600, 2220, kHAut);
        connect(m_ckc[k], &QCheckBox::clicked, this, [this, k]() { clickClasse(k); });
    }
    for (int r = 0; r < 5; ++r) {
        etichetta(m_slPan[1], QStringLiteral("t"), 9060, 600 + r * 600, 300, kHAut);
        // a row's class is one field: Return on its box goes on to the row's capacity
        FocusValidator::setGroup({m_ckc[3 * r], m_ckc[3 * r + 1], m_ckc[3 * r + 2]});
    }

    // Tab goes down the card as it reads: the dates, the tab strip, then on each page a check box
    // before the capacities it opens
    ordineTab({m_slt[EmasData], m_slt[EmasNumero], m_slt[Iso14000], m_ts,          m_chk[0],
               m_slt[IncQta],   m_slt[IncRifP],    m_slt[IncRifNP], m_chk[1],      m_slt[ConQta],
               m_slt[ConRifP],  m_slt[ConRifNP],   m_ckc[0],        m_ckc[1],      m_ckc[2],
               m_slt[CrQta1],   m_ckc[3],          m_ckc[4],        m_ckc[5],      m_slt[CrQta2],
               m_ckc[6],        m_ckc[7],          m_ckc[8],        m_slt[CrQta3], m_ckc[9],
               m_ckc[10],       m_ckc[11],         m_slt[CrQta4],   m_ckc[12],     m_ckc[13],
               m_ckc[14],       m_slt[CrQta5]});

    banda(this, QString(), 8160, 600);
    const char *captions[3] = {"Salva", "Chiudi", "Elimina"};
    const int pictures[3] = {6, 2, 7};
    // Screen order differs from index order: Elimina, index 2, sits at 8700 between Salva at 7020
    // and Chiudi at 10380.
    const int lefts[3] = {7020, 10380, 8700};
    for (int i = 0; i < 3; ++i)
        m_slb[i] = pulsante(this, QString::fromUtf8(captions[i]), pictures[i], lefts[i], 8235, 1560, 450);
    m_slb[1]->setCausesValidation(false);
    m_slb[0]->setEnabled(false);
    m_slb[2]->setEnabled(false);
    setPulsanteSalva(m_slb[0]);
    connect(m_slb[0], &slxButton::Click, this, [this]() { salvaScheda(); });
    connect(m_slb[1], &slxButton::Click, this, [this]() { unload(unloadmode::FormCode); });
    connect(m_slb[2], &slxButton::Click, this, &SA_AUT::eliminaScheda);
}

bool SA_AUT::apri()
{
    // Held until the method returns, so that clickClasse, which tests inCaricamento, ignores calls
    // made while the card is being filled.
    Caricamento guard(this);
    m_pannelloCorrente = 0;
    m_rs = apriDichiarazione();
    // Without a row nothing is filled in, and the false result reports that the card could not be
    // opened.
    if (!m_rs)
        return false;
    caricaCampi(*m_rs);
    // Has to follow caricaCampi, since the enabled state of the capacities is derived from the
    // check boxes.
    for (int i = 0; i < 2; ++i)
        clickIncenerimento(i);
    // The loop below only ticks boxes, so ticks left from earlier content must be removed first.
    for (QCheckBox *c : m_ckc)
        c->setChecked(false);
    for (int r = 1; r <= 5; ++r) {
        const Value v = m_rs->field(QStringLiteral("crClass%1").arg(r));
        const qint32 classe = v.isNull() ? 0 : v.toLong();
        // Row 2 with class 7 ticks box 3 * 1 + 7 - 6 = 4. The range test also keeps the index
        // inside the row; null has already become 0 and leaves the row without a tick.
        if (classe >= 6 && classe <= 8) // another stored value is no class
            m_ckc[3 * (r - 1) + classe - 6]->setChecked(true);
    }
    // Deleting is offered only when the row already holds authorisation data.
    m_slb[2]->setEnabled(hasAutorizzazioni(*m_rs));
    return true;
}

void SA_AUT::chiudi()
{
    // Destroys the recordset that salvaScheda and eliminaScheda dereference, so neither may run
    // after this until apri has succeeded again.
    m_rs.reset();
}

void SA_AUT::clickIncenerimento(int i)
{
    // Changes only the enabled state: figures typed before the box was unticked stay visible, and
    // come back into use if it is ticked again before saving.
    for (int r = 0; r < 3; ++r)
        m_slt[IncQta + i * 3 + r]->setEnabled(m_chk[i]->isChecked());
}

void SA_AUT::clickClasse(int k)
{
    if (inCaricamento())
        return;
    // Makes the three boxes of a row exclusive while still allowing none. Ticking k = 7 gives
    // first = 6 and clears boxes 6 and 8; unticking a box clears nothing else and leaves the row
    // without a class.
    if (m_ckc[k]->isChecked()) {
        Caricamento guard(this);
        const int first = k - k % 3;
        for (int j = first; j < first + 3; ++j)
            if (j != k)
                m_ckc[j]->setChecked(false);
    }
    // Called after the guard's block has ended, so the change is recorded outside the loading
    // state.
    setModificato();
}

void SA_AUT::mostraPannello(int index)
{
    // Ends the recursion as well as refusing bad indexes, such as the -1 QTabBar reports when it
    // has no current tab.
    if (index == m_pannelloCorrente || index < 0 || index > 1)
        return;
    m_slPan[m_pannelloCorrente]->setVisible(false);
    m_slPan[index]->setVisible(true);
    // Must be set before the tab strip is moved: setCurrentIndex emits currentChanged, which calls
    // this method again, and the second call stops because the index already matches.
    m_pannelloCorrente = index;
    if (m_ts->currentIndex() != index)
        m_ts->setCurrentIndex(index);
}

bool SA_AUT::controllaScheda()
{
    for (int r = 0; r < 5; ++r) {
        slxText *qta = m_slt[CrQta1 + r];
        const int first = 3 * r;
        // The check runs one way: a positive capacity without a class is refused, while a class
        // with an empty or zero capacity passes. The first offending row stops the check, so the
        // user corrects one row at a time.
        if (qta->Value().toLong() > 0 && !m_ckc[first]->isChecked() && !m_ckc[first + 1]->isChecked() &&
            !m_ckc[first + 2]->isChecked()) {
            msgInfo(
                QStringLiteral("Attenzione,\ril tipo di discarica è obbligatorio se è presente la capacità "
                               "residua della discarica."));
            mostraPannello(1); // the capacity lies on the landfill panel: bring it into view
            qta->setFocus();
            return false;
        }
    }
    return true;
}

Salvataggio SA_AUT::salvaScheda()
{
    // Checked before any box or field is altered, so a refused card keeps exactly what the user
    // typed.
    if (!controllaScheda())
        return Salvataggio::Rifiutato;
    // An unticked plant must not keep capacities from earlier input, so its three boxes are zeroed
    // before scriviCampi copies the boxes to the row. For i = 1 these are boxes 10 to 12.
    for (int i = 0; i < 2; ++i)
        if (!m_chk[i]->isChecked())
            for (int r = 0; r < 3; ++r)
                m_slt[IncQta + i * 3 + r]->setValue(Value(0));
    Recordset &rs = *m_rs;
    // The fields are set inside the callback handed to aggiornaParteDellaRiga, together with the
    // list of columns the card owns; the rest of the row belongs to other cards.
    const bool scritto = aggiornaParteDellaRiga(rs, colonneScheda(), [&]() {
        scriviCampi(rs);
        for (int r = 1; r <= 5; ++r) {
            // 0 stands for no class. A tick on the third box stores 6 + 2 = 8, the reverse of the
            // mapping in apri.
            qint32 classe = 0;
            for (int c = 0; c < 3; ++c)
                if (m_ckc[3 * (r - 1) + c]->isChecked())
                    classe = 6 + c;
            rs.setField(QStringLiteral("crClass%1").arg(r), Value(classe));
        }
    });
    if (!scritto)
        return Salvataggio::Rifiutato;
    // Reached only after a successful write: there is nothing left to save, and the row can now be
    // deleted from. On failure both buttons keep their state.
    m_slb[0]->setEnabled(false);
    m_slb[2]->setEnabled(true);
    return Salvataggio::Salvato;
}

void SA_AUT::eliminaScheda()
{
    if (!confermaElimina(QStringLiteral("scheda autorizzazioni")))
        return;
    Recordset &rs = *m_rs;
    const QStringList colonne = colonneScheda();
    // Writes empty values straight to the recordset without touching the boxes, which is enough
    // because the card closes afterwards. The fields set here must cover the names in
    // colonneScheda.
    const bool scritto = azzeraColonne(rs, colonne, [&]() {
        for (const char *c : kDate)
            rs.setField(QLatin1String(c), Value::null());
        for (const char *c : kNumeri)
            rs.setField(QLatin1String(c), Value(0));
        rs.setField(QStringLiteral("Incenerimento"), Value(false));
        rs.setField(QStringLiteral("Coincenerimento"), Value(false));
        for (int r = 1; r <= 5; ++r) {
            rs.setField(QStringLiteral("crClass%1").arg(r), Value(0));
            rs.setField(QStringLiteral("crQta%1").arg(r), Value(0));
        }
    });
    // When the write fails the card stays open with its contents still on screen.
    if (scritto)
        unload(unloadmode::FormCode);
}

QString SA_AUT::nomeCampo(const QString &colonna) const
{
    // Turns a landfill column into a place the user can find: crQta3 becomes the second tab's text
    // followed by "riga 3". The ampersand is removed because in tab text it marks a keyboard
    // shortcut. Other columns are left to the base class.
    for (int r = 1; r <= 5; ++r)
        if (colonna.compare(QStringLiteral("crClass%1").arg(r), Qt::CaseInsensitive) == 0 ||
            colonna.compare(QStringLiteral("crQta%1").arg(r), Qt::CaseInsensitive) == 0)
            return m_ts->tabText(1).remove(u'&') + QStringLiteral(", riga %1").arg(r);
    return CardForm::nomeCampo(colonna);
}
