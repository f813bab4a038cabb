/*
 * Shows a read-only summary of one declaration: rows for sections, cards and module kinds, with
 * counts taken from the database. On load, caricaRiepilogo clears the list and walks the sections
 * in a fixed order, letting contaModuli gather module counts into a six-slot array and
 * aggiungiRiga turn them into rows. Slot 0 is used for a card count and the others are indexed by
 * module kind. The array is reused between sections, so it has to be cleared before each new group
 * of cards. Printing is delegated to a callback shared by all instances.
 */
#include "SA2.h"

#include "Fonts.h"
#include "Globals.h"
#include "Format.h"
#include "Helpers.h"
#include "ListBand.h"
#include "Lookups.h"
#include "Recordset.h"
#include "TipiModulo.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "vekClass.h"

#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 600;
constexpr int kBand = 34;
const QColor kHeadingColor(192, 64, 0);

// A function-local static is constructed on first use, so setStampa may run before any dialog
// exists, even during static initialisation.
std::function<void()> &stampa()
{
    static std::function<void()> s;
    return s;
}

} // namespace

void SA2::setStampa(std::function<void()> s)
{
    stampa() = std::move(s);
}

SA2::SA2(QWidget *parent) : VekDialog(parent)
{
    fixedDialog(QStringLiteral("Scheda riepilogativa"), kWidth, kHeight);
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75));

    m_sll = new slxLabel(this);
    m_sll->setCaption(QStringLiteral("Riepilogo delle schede e dei moduli inseriti"));
    m_sll->setFont(windowsFont(QStringLiteral("Verdana"), 11.25, true));
    m_sll->setAlignment(2);
    m_sll->setPosition(1);
    m_sll->setBackColor(0x00008000u);
    m_sll->setForeColor(0x00FFFFFFu);
    m_sll->setGeometry(0, 0, kWidth, kBand);

    m_lv = new QTreeWidget(this);
    lists::preparaListView(m_lv, {{"Scheda / modulo", 0, 0}, {"Qta", 2, 900}});
    m_lv->setGeometry(6, kBand + 6, kWidth - 12, kHeight - kBand - 62);

    const char *captions[2] = {"Stampa scheda", "Chiudi scheda"};
    for (int i = 0; i < 2; ++i) {
        m_slb[i] = new slxButton(this);
        m_slb[i]->setCaption(QString::fromLatin1(captions[i]));
        // Places two buttons of 150 with gaps of 6: the first starts at 500 - 6 - 300 - 6 = 188,
        // the second at 344 and ends at 494, 6 short of the right edge.
        m_slb[i]->setGeometry(kWidth - 6 - 2 * 150 - 6 + i * 156, kHeight - 44, 150, 34);
    }
    // Read once at construction: a callback registered later does not enable the button of a
    // dialog that already exists.
    m_slb[0]->setEnabled(bool(stampa()));
    connect(m_slb[0], &slxButton::Click, this, []() {
        // Tested again at click time, because calling an empty std::function throws and the
        // callback may have been replaced since the dialog was built.
        if (stampa())
            stampa()();
    });
    connect(m_slb[1], &slxButton::Click, this, [this]() { unload(unloadmode::FormCode); });
    setCancelButton(m_slb[1], [this]() { m_slb[1]->click(); });
}

void SA2::formLoad()
{
    caricaRiepilogo();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

// Level 0 rows get the heading colour, while bold comes from either a negative count or the flag,
// so card rows can be bold without being coloured. A count of 0 is not a heading and is shown as a
// number.
void SA2::aggiungiRiga(int livello, const QString &label, qint32 count, bool bold)
{
    const bool heading = count < 0;
    QTreeWidgetItem *item = lists::aggiungiRiga(
        m_lv, {QString(2 * livello, u' ') + label,
               heading ? QStringLiteral(" ") : formatValue(Value(count), QStringLiteral("#,##0"))});
    if (livello == 0)
        for (int c = 0; c < 2; ++c)
            item->setForeground(c, kHeadingColor);
    if (heading || bold) {
        QFont f = m_lv->font();
        f.setBold(true);
        for (int c = 0; c < 2; ++c)
            item->setFont(c, f);
    }
}

// Runs its query on the shared db->listRs, replacing whatever that recordset held, so callers must
// iterate over a recordset of their own. Counts are added, not assigned: two cards with 2 and 3
// modules of one kind leave 5 in its slot. If the query does not open, the counters stay as they
// are after the optional zeroing.
bool SA2::contaModuli(const QString &sql, const Value &id, qint32 (&contatori)[6], bool azzera)
{
    if (azzera)
        std::fill(std::begin(contatori), std::end(contatori), 0);
    if (db->listRsOpen(sql, {id})) {
        for (Recordset &rs = db->listRs; !rs.eof(); rs.moveNext()) {
            // a kind outside the module kinds (a row written by another program) is not counted, and
            // never reaches the card count in slot 0
            const qint64 kind = rs.field(0).toLong();
            if (valoreDiTipoMod(kind))
                contatori[kind] += qint32(rs.field(1).toLong());
        }
    }
    return false;
}

void SA2::caricaRiepilogo()
{
    const Value saID(vek->Sa1ID);
    qint32 n[6] = {0, 0, 0, 0, 0, 0};
    m_lv->clear();

    // Both flags are taken from listRs now, because the contaModuli calls further down reuse that
    // recordset. Without a row for the declaration they stay 0 and the two cards are listed with a
    // zero count.
    int aut = 0, mat = 0;
    if (db->listRsOpen(QStringLiteral("SELECT * FROM SezAnag WHERE (saID = ?)"), {saID})) {
        aut = hasAutorizzazioni(db->listRs) ? 1 : 0;
        mat = hasMateriali(db->listRs) ? 1 : 0;
    }

    aggiungiRiga(0, QStringLiteral("SEZIONE ANAGRAFICA"), -1, true);
    aggiungiRiga(1, QStringLiteral("Scheda SA1"), 1, false);
    aggiungiRiga(1, QStringLiteral("Scheda SA-AUT"), aut, false);
    aggiungiRiga(0, QStringLiteral("COMUNICAZIONE RIFIUTI"), -1, true);

    // A row per module kind, with the count in the kind's slot.
    const auto moduleRows = [&](const auto &kinds, const char *suffix) {
        for (const auto kind : kinds)
            aggiungiRiga(
                2, QStringLiteral("Moduli ") + QLatin1String(siglaTipoMod(kind)) + QLatin1String(suffix),
                n[valoreTipoMod(kind)], false);
    };

    {
        auto rs = db->vekRs(QStringLiteral("SELECT rifID FROM SezRif WHERE (saID = ?)"),
                            Recordset::LockType::ReadOnly, {saID});
        aggiungiRiga(1, QStringLiteral("Schede RIF"), rs->recordCount(), true);
        // True for the first RIF card only: contaModuli returns false, so later cards add to the
        // same totals. With no RIF card the loop does not run and the initial zeros of n are
        // shown.
        bool azzera = true;
        for (; !rs->eof(); rs->moveNext())
            azzera = contaModuli(
                QStringLiteral(
                    "SELECT tipoMod, COUNT(mrID) AS Moduli FROM ModRif WHERE (RifID = ?) GROUP BY tipoMod"),
                rs->field(0), n, azzera);
        // The lambda holds n by reference and reads it when called, so it must run after the
        // counting loop and before n is cleared for the next group.
        moduleRows(std::initializer_list<TipoModulo>{TipoModulo::RT, TipoModulo::DR, TipoModulo::TE,
                                                     TipoModulo::MG, TipoModulo::RE},
                   "");
        aggiungiRiga(1, QStringLiteral("Scheda MAT"), mat, true);
    }
    {
        auto rs = db->vekRs(QStringLiteral("SELECT intID FROM SezInt WHERE (saID = ?)"),
                            Recordset::LockType::ReadOnly, {saID});
        aggiungiRiga(1, QStringLiteral("Schede INT"), rs->recordCount(), true);
        // The slots still hold the RIF totals, and the calls below pass false, which leaves the
        // zeroing to this line.
        std::fill(std::begin(n), std::end(n), 0);
        for (; !rs->eof(); rs->moveNext())
            contaModuli(
                QStringLiteral(
                    "SELECT tipoMod, COUNT(miID) AS Moduli FROM ModInt WHERE (intID = ?) GROUP BY tipoMod"),
                rs->field(0), n, false);
        moduleRows(std::initializer_list<TipoModuloInt>{TipoModuloInt::UO, TipoModuloInt::UD}, "");
    }

    aggiungiRiga(0, QStringLiteral("COMUNICAZIONE VEICOLI FUORI USO"), -1, true);
    {
        auto rs =
            db->vekRs(QStringLiteral("SELECT vfuID, vfuTipo FROM SezVfu WHERE (saID = ?) ORDER BY vfuTipo"),
                      Recordset::LockType::ReadOnly, {saID});
        // Indexed by vfuTipo - 1, so the order of the names must follow the stored types 1, 2 and
        // 3.
        const char *const kinds[] = {"AUT", "ROT", "FRA"};
        // One forward pass over the rows serves the three types, which works only because the
        // query sorts by vfuTipo. With stored types 0, 1, 1, 3 the first round skips 0 and counts
        // the first 1, the second skips the other 1 and shows zero for ROT, and the third counts
        // the 3.
        for (int k = 1; k <= 3; ++k) {
            std::fill(std::begin(n), std::end(n), 0);
            // rows of a kind outside 1 to 3, or a second row of a kind already counted, are passed over
            // so that they do not hide the cards of the kinds after them
            while (!rs->eof() && rs->field(1).toLong() < k)
                rs->moveNext();
            if (!rs->eof() && rs->field(1).toLong() == k) {
                n[0] = 1;
                contaModuli(QStringLiteral("SELECT tipoMod, COUNT(mvID) AS Moduli FROM ModVfu WHERE (vfuID = "
                                           "?) GROUP BY tipoMod"),
                            rs->field(0), n, false);
                rs->moveNext();
            }
            // Added even when no card was found, so that a missing type appears with zeros instead
            // of vanishing from the list.
            aggiungiRiga(1, QStringLiteral("Scheda ") + QString::fromLatin1(kinds[k - 1]), n[0], true);
            moduleRows(kTipiModuloSezione, "-VEIC");
        }
    }

    aggiungiRiga(0, QStringLiteral("COMUNICAZIONE IMBALLAGGI"), -1, true);
    {
        std::fill(std::begin(n), std::end(n), 0);
        auto rs = db->vekRs(QStringLiteral("SELECT siID FROM SezImb WHERE (saID = ?)"),
                            Recordset::LockType::ReadOnly, {saID});
        // One row at most is considered here: the IMB card is either present or absent, and n[0]
        // shows 1 or 0.
        if (!rs->eof()) {
            n[0] = 1;
            contaModuli(
                QStringLiteral(
                    "SELECT tipoMod, COUNT(mbID) AS Moduli FROM ModImb WHERE (siID = ?) GROUP BY tipoMod"),
                rs->field(0), n, false);
        }
        aggiungiRiga(1, QStringLiteral("Scheda IMB"), n[0], true);
        moduleRows(kTipiModuloSezione, "-IMB");
    }

    aggiungiRiga(0, QStringLiteral("COMUNICAZIONE RAEE"), -1, true);
    {
        const char *const kinds[] = {"TRA-RAEE", "CR-RAEE"};
        for (int k = 1; k <= 2; ++k) {
            std::fill(std::begin(n), std::end(n), 0);
            auto rs =
                db->vekRs(QStringLiteral("SELECT srID, srTipo FROM SezRaee WHERE (saID = ? AND srTipo = ?)"),
                          Recordset::LockType::ReadOnly, {saID, Value(k)});
            // Unlike the vehicle cards, several rows of one type are accepted: each raises the
            // card count in n[0], and their modules are summed in the other slots.
            for (; !rs->eof(); rs->moveNext()) {
                ++n[0];
                contaModuli(QStringLiteral("SELECT tipoMod, COUNT(msrID) AS Moduli FROM ModRaee WHERE (srID "
                                           "= ?) GROUP BY tipoMod"),
                            rs->field(0), n, false);
            }
            aggiungiRiga(1, QStringLiteral("Scheda ") + QString::fromLatin1(kinds[k - 1]), n[0], true);
            moduleRows(kTipiModuloSezione, "-RAEE");
        }
    }

    // The last contaModuli call may have left the shared recordset open on its own query.
    db->listRs.close();
    adattaColonna(m_lv, 1, 0, false, 0);
}
