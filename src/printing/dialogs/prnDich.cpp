/*
 * Lets the user pick a declaration and the parts of it to print, then hands both to
 * printDichiarazione(). caricaDichiarazione() fills the read-only fields, works out which parts
 * have data and enables their boxes. The ticks travel as a text with one character per box, so the
 * order of the boxes, of their captions and of that text must agree. Ticks, declaration id and tax
 * code live in file-level variables and outlast the dialog.
 */
#include "prnDich.h"

#include "Fonts.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "Lookups.h"
#include "PrintDriver.h"
#include "AvvioStampa.h"
#include "dbClass.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

#include <QCheckBox>

namespace {

// What the dialog keeps for the whole program run: the boxes ticked when it last closed and the
// declaration it last showed.
QString g_selezione;
// 0 until a declaration has been found; it is also the id handed to the selection list and to the
// print.
qint32 g_saID = 0;
QString g_codFisc;

// Each box and each button of the dialog has an access letter of its own: a box's letter is one of
// its card's code where it can be.
const char *const didascalie[prnDich::kSezioni] = {"Sezione a&nagrafica", "Scheda S&A-AUT", "Scheda &RIF",
                                                   "Scheda &MAT",         "Schede &INT",    "Scheda A&UT",
                                                   "Scheda R&OT",         "Scheda &FRA",    "Scheda IM&B",
                                                   "Schede &TRA-RAEE",    "Schede CR-RA&EE"};

slxLabel *nuovaEtichetta(QWidget *parent, const QString &caption, int x, int y, int w, int h)
{
    auto *l = new slxLabel(parent);
    l->setCaption(caption);
    l->setGeometry(x, y, w, h);
    return l;
}

} // namespace

QString prnDich::selezione()
{
    return g_selezione;
}

void prnDich::setSelezione(const QString &value)
{
    g_selezione = value;
}

prnDich::prnDich(QWidget *parent) : VekDialog(parent)
{
    fixedDialog(QStringLiteral("Stampa delle dichiarazioni"), 642, 332);
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75));

    m_sll[Titolo] = nuovaEtichetta(this, QStringLiteral("Stampa dichiarazione"), 0, 0, 642, 30);
    m_sll[Titolo]->setAlignment(2);
    m_sll[Titolo]->setAppearance(11);
    m_sll[Titolo]->setFont(windowsFont(QStringLiteral("Verdana"), 12, true));

    m_sll[RagioneSociale] = nuovaEtichetta(this, QStringLiteral("Nome o ragione sociale"), 8, 34, 626, 130);
    m_sll[RagioneSociale]->setAppearance(6);
    m_sll[RagioneSociale]->setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));
    m_slb[SelezionaDichiarazione] = new slxButton(this);
    m_slb[SelezionaDichiarazione]->setCaption(QStringLiteral("&Seleziona dichiarazione"));
    m_slb[SelezionaDichiarazione]->setGeometry(436, 54, 188, 28);

    // The entry with a null label is the name box: it gets no small caption of its own and is 24
    // pixels high instead of 22.
    const struct
    {
        const char *label;
        int x, y, w;
        int alignment;
    } campi[6] = {{nullptr, 18, 56, 410, 0}, {"Comune", 18, 97, 300, 0},  {"Provincia", 326, 97, 80, 2},
                  {"Via", 18, 135, 388, 0},  {"Civico", 414, 135, 90, 0}, {"C.A.P.", 512, 135, 112, 0}};
    for (int i = 0; i < 6; ++i) {
        const auto &c = campi[i];
        m_slt[i] = new slxText(this);
        m_slt[i]->setAppearance(5);
        m_slt[i]->setLocked(true);
        m_slt[i]->setMaxLength(0);
        m_slt[i]->setAlignment(c.alignment);
        if (c.label) {
            m_slt[i]->setToolTip(QString::fromUtf8(c.label));
            auto *l = nuovaEtichetta(this, QString::fromUtf8(c.label), c.x, c.y - 14, c.w, 14);
            l->setFont(windowsFont(QStringLiteral("Verdana"), 7));
            m_slt[i]->setGeometry(c.x, c.y, c.w, 22);
        } else {
            m_slt[i]->setGeometry(c.x, c.y, c.w, 24);
        }
    }

    m_sll[SezioniDaStampare] = nuovaEtichetta(this, QStringLiteral("Sezioni da stampare"), 8, 168, 626, 116);
    m_sll[SezioniDaStampare]->setAppearance(6);
    m_sll[SezioniDaStampare]->setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));
    QFont link = windowsFont(QStringLiteral("Verdana"), 8.25);
    link.setUnderline(true);
    // Counts through the enum, so SelezionaTutte and DeselezionaTutte must stay next to each other
    // in Pulsante.
    for (int i = SelezionaTutte; i <= DeselezionaTutte; ++i) {
        m_slb[i] = new slxButton(this);
        m_slb[i]->setCaption(i == SelezionaTutte ? QStringLiteral("Se&leziona tutte")
                                                 : QStringLiteral("&Deseleziona tutte"));
        m_slb[i]->setFont(link);
        m_slb[i]->setFlatOver(true);
        // flat links: the frame round them shows where the focus is
        m_slb[i]->setFocusRect(false);
        m_slb[i]->setBorderFocus(true);
        m_slb[i]->setCursor(Qt::PointingHandCursor);
        m_slb[i]->setGeometry(i == SelezionaTutte ? 340 : 480, 170, i == SelezionaTutte ? 132 : 146, 20);
    }
    // Four columns filled from the top: boxes 0-1, 2-4, 5-7, 8-10.
    const int firstOfColumn[5] = {0, 2, 5, 8, kSezioni};
    // A column ends where the next begins, which is why the array closes with kSezioni. Box 6
    // falls in column 2 as its second box: x = 18 + 2 * 154 = 326, y = 196 + 28 = 224.
    for (int col = 0; col < 4; ++col) {
        for (int i = firstOfColumn[col]; i < firstOfColumn[col + 1]; ++i) {
            m_chk[i] = new QCheckBox(QString::fromUtf8(didascalie[i]), this);
            m_chk[i]->setGeometry(18 + col * 154, 196 + (i - firstOfColumn[col]) * 28, 152, 24);
        }
    }

    m_sll[Fondo] = nuovaEtichetta(this, QString(), 0, 288, 642, 44);
    m_sll[Fondo]->setAppearance(11);
    m_slb[Stampa] = new slxButton(this);
    m_slb[Stampa]->setCaption(QStringLiteral("Stam&pa"));
    m_slb[Stampa]->setGeometry(376, 294, 124, 32);
    m_slb[Stampa]->setEnabled(false);
    m_slb[Chiudi] = new slxButton(this);
    m_slb[Chiudi]->setCaption(QStringLiteral("&Chiudi"));
    m_slb[Chiudi]->setGeometry(508, 294, 124, 32);
    // The band and these buttons are overlapping siblings, so the buttons must lie above it to be
    // seen and clicked.
    m_slb[Stampa]->raise();
    m_slb[Chiudi]->raise();

    connect(m_slb[SelezionaDichiarazione], &slxButton::Click, this, &prnDich::seleziona);
    connect(m_slb[Stampa], &slxButton::Click, this, &prnDich::stampa);
    connect(m_slb[Chiudi], &slxButton::Click, this, [this] { unload(unloadmode::FormCode); });
    setCancelButton(m_slb[Chiudi], [this]() { m_slb[Chiudi]->click(); });
    connect(m_slb[SelezionaTutte], &slxButton::Click, this, [this] { selezionaTutte(true); });
    connect(m_slb[DeselezionaTutte], &slxButton::Click, this, [this] { selezionaTutte(false); });
}

void prnDich::formLoad()
{
    m_slb[DeselezionaTutte]->setMouseIcon(m_slb[SelezionaTutte]->MouseIcon());
    // On the first opening of the program run every box starts ticked.
    if (g_selezione.isEmpty())
        g_selezione = QString(kSezioni, u'1');
    // mid() past the end gives an empty text, so a selection shorter than the number of boxes
    // leaves the remaining ones clear.
    for (int i = 0; i < kSezioni; ++i)
        m_chk[i]->setChecked(g_selezione.mid(i, 1) == QStringLiteral("1"));
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    // Comes after the ticks are restored, because loading a declaration clears the ticks of the
    // parts it lacks.
    if (vek->Sa1ID > 0)
        caricaDichiarazione(vek->Sa1ID);
}

void prnDich::formUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    // The ticks are kept on unloading whether or not anything was printed.
    componiSelezione();
}

void prnDich::caricaDichiarazione(qint32 saID)
{
    // The inner joins mean that a declaration whose municipality or province has no matching row
    // counts as not found.
    auto rs = db->vekRs(QStringLiteral("SELECT SezAnag.*, Comuni.comDesc, Province.prvSigla FROM (SezAnag "
                                       "INNER JOIN Comuni ON SezAnag.comIstat = Comuni.comIstat AND "
                                       "SezAnag.prvIstat = Comuni.prvIstat) INNER JOIN Province ON "
                                       "SezAnag.prvIstat = Province.prvIstat WHERE SezAnag.saID = ?"),
                        Recordset::LockType::ReadOnly, {saID});
    if (rs->eof()) {
        rs->close();
        for (slxText *t : m_slt)
            t->setValue(Value::null());
        g_codFisc.clear();
        m_slb[Stampa]->setEnabled(false);
        return;
    }
    // Set only once the row is found; after a failed lookup the earlier id stays, but the print
    // button is disabled.
    g_saID = saID;
    g_codFisc = nvlStr(rs->field(QStringLiteral("codFisc")));
    const char *const columns[6] = {"ragSoc", "comDesc", "prvSigla", "via", "civico", "cap"};
    for (int i = 0; i < 6; ++i)
        m_slt[i]->setValue(Value(nvlStr(rs->field(QString::fromLatin1(columns[i])))));
    m_slb[Stampa]->setEnabled(true);

    bool presente[kSezioni] = {};
    presente[0] = true;
    // Both checks read the current row of rs, so they must run before it is closed.
    presente[1] = hasAutorizzazioni(*rs);
    presente[3] = hasMateriali(*rs);
    rs->close();

    auto esiste = [saID](const char *sql) {
        auto r = db->vekRs(QString::fromLatin1(sql), Recordset::LockType::ReadOnly, {saID});
        const bool found = !r->eof();
        r->close();
        return found;
    };
    presente[2] = esiste("SELECT rifID FROM SezRif WHERE saID = ? LIMIT 1");
    presente[4] = esiste("SELECT intID FROM SezInt WHERE saID = ? LIMIT 1");
    presente[8] = esiste("SELECT siID FROM SezImb WHERE saID = ? LIMIT 1");
    // The kinds of card of a section: kind k enables box first + k.
    auto tipi = [saID, &presente](const char *sql, qint32 kinds, int first) {
        auto r = db->vekRs(QString::fromLatin1(sql), Recordset::LockType::ReadOnly, {saID});
        for (; !r->eof(); r->moveNext()) {
            const Value t = r->field(0);
            const qint32 k = t.isNumber() ? t.toLong() : 0;
            if (k >= 1 && k <= kinds)
                presente[first + k] = true;
        }
        r->close();
    };
    // Kinds count from 1, so `first` is the box before the first kind's box: vehicle kinds 1 to 3
    // enable boxes 5 to 7, and equipment kinds 1 and 2 enable boxes 9 and 10.
    tipi("SELECT DISTINCT vfuTipo FROM SezVfu WHERE saID = ?", 3, 4);
    tipi("SELECT DISTINCT srTipo FROM SezRaee WHERE saID = ?", 2, 8);

    // Box 0 is left out because the general section belongs to any declaration. A part found again
    // in a later declaration has its box enabled but not ticked, since the tick was cleared when
    // the part was missing.
    for (int i = 1; i < kSezioni; ++i) {
        m_chk[i]->setEnabled(presente[i]);
        if (!presente[i])
            m_chk[i]->setChecked(false);
    }
    m_chk[SezioneAnagrafica]->setEnabled(true);
}

void prnDich::componiSelezione()
{
    QString s;
    for (QCheckBox *c : m_chk)
        s += c->isChecked() ? u'1' : u'0';
    g_selezione = s;
}

void prnDich::seleziona()
{
    // When the list returns false the declaration on display stays. An empty key becomes id 0 and
    // goes through the same lookup.
    if (modal->showDichiarazioni(g_saID, QString()))
        // the list hands the chosen declaration back as text
        caricaDichiarazione(modal->Key.isNull() || modal->Key.isEmpty() ? 0 : modal->Key.toLong());
}

void prnDich::stampa()
{
    setClessidra(true);
    // Read again just before printing, because g_selezione otherwise holds the ticks of the last
    // closing or print.
    componiSelezione();
    PrintState ps = statoStampa();
    mostraEsito(printDichiarazione(ps, g_saID, g_codFisc, g_selezione));
    setClessidra(false);
}

void prnDich::selezionaTutte(bool tick)
{
    // Ticking skips disabled boxes, so a part the declaration lacks cannot be selected; clearing
    // reaches every box.
    for (QCheckBox *c : m_chk)
        if (!tick || c->isEnabled())
            c->setChecked(tick);
}
