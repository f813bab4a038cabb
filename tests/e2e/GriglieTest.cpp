// The grids of every card and module of a whole declaration, with real keys and clicks on a real display
// (scripts/e2e-shots.sh), each at a person's pace (the screen painted between keys) and typed ahead:
// where the rules of a grid meet, a value typed lands in the cell the user meant, or is refused with a
// word, and no other cell changes. The windows are the cards of the menu "Schede" and the modules their
// buttons open; the grids are the windows' own, page by page. Offscreen the walk is skipped: the
// clicks, the focus and the keys that matter are the display's (the grid's rules alone are proven
// offscreen in tests/controls).
#include "Percorso.h"

#include "CardForm.h"
#include "GridTable.h"
#include "Globals.h"
#include "mainForm.h"
#include "slxGrid.h"
#include "slxModule.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSet>
#include <QTest>

#include <iostream>
#include <optional>

namespace {

// A marker typed into a grid and the cell the user meant for it (none: no cell may take it).
struct Segno
{
    double valore;
    std::optional<QPair<int, int>> cella;
};

// What one grid did with the markers typed into it.
struct Conto
{
    QString griglia;
    int provati = 0;
    int scritti = 0;   // stored where typed
    int rifiutati = 0; // refused with a word
};

class Griglie : public Percorso
{
protected:
    void SetUp() override
    {
        Percorso::SetUp();
        if (!schermoReale())
            GTEST_SKIP() << "needs a real X display (scripts/e2e-shots.sh)";
    }

    // Every cell's text, by row and column.
    static QVector<QStringList> celle(const slxGrid *g)
    {
        QVector<QStringList> out;
        const GridTable *t = g->hfg();
        for (int r = 0; r < t->Rows(); ++r) {
            QStringList riga;
            for (int c = 0; c < t->Cols(); ++c)
                riga << t->TextMatrix(r, c);
            out << riga;
        }
        return out;
    }

    // The keys as the X server gives them, named as xdotool names them: "<Name>" a key, anything else
    // text, a key for each character. Typed ahead they go in one xdotool command, right after the
    // click that comes before them; at a person's pace each one goes alone, after the screen painted
    // what the one before did.
    static QStringList nomiTasti(const QStringList &tasti)
    {
        QStringList nomi;
        for (const QString &t : tasti) {
            if (t.startsWith(u'<')) {
                nomi << t.mid(1, t.size() - 2);
                continue;
            }
            for (const QChar c : t)
                nomi << (c == u','   ? QStringLiteral("comma")
                         : c == u'.' ? QStringLiteral("period")
                                     : QString(c));
        }
        return nomi;
    }
    static void dipinto()
    {
        inputArrivato();
        QGuiApplication::sync();
        QApplication::processEvents();
        QTest::qWait(30);
    }
    void premiTasti(slxGrid *g, std::optional<QPair<int, int>> clic, const QStringList &tasti, bool ritmo)
    {
        GridTable *t = g->hfg();
        attiva();
        QStringList inizio;
        if (clic) {
            t->showCell(clic->first, clic->second);
            flushEvents();
            const QPoint p = t->mapToGlobal(t->cellRect(clic->first, clic->second).center());
            inizio << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y())
                   << QStringLiteral("click") << QStringLiteral("1");
        }
        const QStringList nomi = nomiTasti(tasti);
        if (!ritmo) {
            xdotool(inizio +
                    QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} +
                    nomi);
            dipinto();
            return;
        }
        if (clic) {
            xdotool(inizio);
            EXPECT_TRUE(QTest::qWaitFor([t]() { return t->hasFocus(); }, 3000));
            dipinto();
        }
        for (const QString &k : nomi) {
            xdotool({QStringLiteral("key"), k});
            dipinto();
        }
    }

    // One case: `tasti` after a click on `clic`; each marker lands in its cell or is refused with a word,
    // and no other cell changes.
    void caso(slxGrid *g, const QString &nome, std::optional<QPair<int, int>> clic, const QStringList &tasti,
              const QList<Segno> &segni, bool ritmo, Conto &conto)
    {
        SCOPED_TRACE(
            (nome + (ritmo ? QStringLiteral(", at a person's pace") : QStringLiteral(", typed ahead")))
                .toStdString());
        const QVector<QStringList> prima = celle(g);
        const qsizetype avvisi = m_app.boxes.notices().size();
        const int domande = m_app.boxes.count();
        premiTasti(g, clic, tasti, ritmo);
        (void)QTest::qWaitFor([g]() { return !g->Editing(); }, 1000);
        dipinto();
        const QVector<QStringList> dopo = celle(g);
        int nonScritti = 0;
        QSet<QPair<int, int>> attese;
        for (const Segno &s : segni) {
            ++conto.provati;
            if (s.cella && g->TextMatrix(s.cella->first, s.cella->second).toDouble() == s.valore) {
                ++conto.scritti;
                attese.insert(*s.cella);
            } else {
                ++nonScritti;
            }
        }
        const qsizetype detti = m_app.boxes.notices().size() - avvisi + (m_app.boxes.count() - domande);
        EXPECT_GE(detti, nonScritti) << nonScritti
                                     << " markers neither stored where typed nor refused with a word";
        if (nonScritti > 0 && detti >= nonScritti)
            conto.rifiutati += nonScritti;
        for (int r = 0; r < prima.size() && r < dopo.size(); ++r)
            for (int c = 0; c < prima[r].size() && c < dopo[r].size(); ++c)
                if (prima[r][c] != dopo[r][c] && !attese.contains({r, c}))
                    ADD_FAILURE()
                        << "row " << r << " ("
                        << g->hfg()->TextMatrix(r, g->CodeCol() < 0 ? 1 : g->CodeCol()).toStdString()
                        << "), column " << c << ": \"" << prima[r][c].toStdString() << "\" became \""
                        << dopo[r][c].toStdString() << "\", where nothing was meant";
        ASSERT_EQ(dopo.size(), prima.size()) << "rows added or taken away";
    }

    // The table of cases over one grid, at both paces.
    void griglia(slxGrid *g, const QString &dove)
    {
        const int q = colonnaQuantita(g);
        if (q <= 0 || g->Rows() < 2)
            return;
        int u = 0, descrizione = -1;
        const int codice = g->CodeCol();
        for (int c = 0; c <= g->Cols(); ++c) {
            const std::shared_ptr<gridColumn> col = g->ColumnHeader(c);
            const bool visibile = g->hfg()->ColWidth(c) / twipsPerPixelX > 0;
            if (col && col->Visible && col->FieldType == TipoCampo::Unita && u == 0)
                u = c;
            if (visibile && c != codice && descrizione < 0 && (!col || !col->Editable) && c > 0)
                descrizione = c;
        }
        // the rows a code names (no heading, no insertion row), and the code column by keys
        QList<int> righe;
        for (int r = 1; r <= g->Rows(); ++r) {
            const QString cod = codice >= 0 ? g->hfg()->TextMatrix(r, codice).trimmed() : QString::number(r);
            if (!cod.isEmpty() && !cod.startsWith(u'[') && g->hfg()->RowHeight(r) > 0)
                righe << r;
        }
        if (righe.size() < 2)
            return;
        const auto cod = [g, codice](int r) { return g->hfg()->TextMatrix(r, codice).trimmed(); };
        // a code finds the first row that holds it (of the three rows of 160104, or of a code listed in
        // two blocks, the first)
        QList<int> unici;
        QSet<QString> visti;
        for (int r : std::as_const(righe))
            if (codice < 0 || !visti.contains(cod(r))) {
                visti.insert(cod(r));
                unici << r;
            }
        if (unici.size() < 2)
            return;
        const bool codiceDaTasti = codice >= g->hfg()->FixedCols();
        const QString nome = dove + QStringLiteral(": ") + g->ColumnHeader(1)->Caption.simplified();
        Conto conto{nome};
        int segno = 100;
        for (const bool ritmo : {false, true}) {
            const auto marcatore = [&segno]() { return segno += 11; };
            if (codice >= 0) {
                // a code followed by digits meant as its quantity: a code that goes on into another
                // (R1 into R13) if there is one
                const auto [t, seguito] = codiceCheProsegue(g, codice, unici);
                const int m = marcatore();
                const QString cifre = seguito.isEmpty() ? QString::number(m) : seguito + QStringLiteral("40");
                QStringList tasti;
                if (codiceDaTasti)
                    tasti << QStringLiteral("<Home>");
                tasti << cod(t) + cifre << QStringLiteral("<Return>");
                caso(g, QStringLiteral("code ") + cod(t) + QStringLiteral(" then ") + cifre,
                     QPair<int, int>{righe[0], q}, tasti, {{cifre.toDouble(), QPair<int, int>{t, q}}}, ritmo,
                     conto);
                // the code ended by Return, then its quantity
                const int t2 = unici[1];
                const int m2 = marcatore();
                tasti.clear();
                if (codiceDaTasti)
                    tasti << QStringLiteral("<Home>");
                tasti << cod(t2) << QStringLiteral("<Return>") << QString::number(m2)
                      << QStringLiteral("<Return>");
                caso(g, QStringLiteral("code ") + cod(t2) + QStringLiteral(", Return, quantity"),
                     QPair<int, int>{righe[0], q}, tasti, {{double(m2), QPair<int, int>{t2, q}}}, ritmo,
                     conto);
            }
            // two quantities, each ended by Return: the second is the next row's (a row below it)
            const int t3 = righe[1] < g->Rows() ? righe[1] : righe[0], dopo = t3 + 1;
            const int m3 = marcatore(), m4 = marcatore();
            caso(g, QStringLiteral("two quantities one Return after the other"), QPair<int, int>{t3, q},
                 {QString::number(m3), QStringLiteral("<Return>"), QString::number(m4),
                  QStringLiteral("<Return>")},
                 {{double(m3), QPair<int, int>{t3, q}}, {double(m4), QPair<int, int>{dopo, q}}}, ritmo,
                 conto);
            // a click on a row's code, or its description, then a number: that row's quantity
            for (const int c : {codice, descrizione}) {
                if (c < 0 || g->hfg()->ColWidth(c) / twipsPerPixelX <= 0)
                    continue;
                const int r = righe[(c == codice ? 3 : 4) % righe.size()];
                const int m5 = marcatore();
                caso(g, QStringLiteral("a click on column %1 of row %2, then a number").arg(c).arg(r),
                     QPair<int, int>{r, c}, {QString::number(m5), QStringLiteral("<Return>")},
                     {{double(m5), QPair<int, int>{r, q}}}, ritmo, conto);
            }
            // a number on the unit of a quantity that holds a value: it never replaces it
            if (u > 0 && g->TextMatrix(t3, q).toDouble() != 0) {
                const int m6 = marcatore();
                caso(g, QStringLiteral("a number on the unit of a filled quantity"), QPair<int, int>{t3, u},
                     {QString::number(m6), QStringLiteral("<Escape>")}, {{double(m6), std::nullopt}}, ritmo,
                     conto);
            }
        }
        m_conti << conto;
        sulloSchermo(g->window(), QStringLiteral("griglie-") +
                                      QString(nome).replace(u'/', u'-').replace(u' ', u'-').remove(u':'));
    }

    void griglieDi(QWidget *finestra, const QString &dove)
    {
        const QList<slxGrid *> tutte = finestra->findChildren<slxGrid *>();
        for (slxGrid *g : tutte)
            if (g->isVisible() && g->Rows() > 0) {
                ASSERT_NO_FATAL_FAILURE(griglia(g, dove));
            }
    }

    QList<Conto> m_conti;
};

TEST_F(Griglie, EveryGridTakesEachValueWhereTypedOrSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(dichiarazioneIntera());
    QSet<QString> finestre;
    for (QAction *voce : vociSchede())
        schedaEModuli(voce->objectName().toLatin1().constData(), [&](CardForm *finestra, const QString &t) {
            const qsizetype prima = m_conti.size();
            griglieDi(finestra, t);
            if (m_conti.size() > prima)
                finestre << finestra->windowTitle();
        });
    // every window that shows a grid of codes was walked
    for (const char *f : {"Modulo MG", "Modulo MG-VEIC", "Modulo DR-VEIC", "Modulo MG-IMB", "Modulo DR-IMB",
                          "Modulo MG-RAEE", "Modulo DR-RAEE"})
        EXPECT_TRUE(finestre.contains(QString::fromLatin1(f))) << f << " was not walked";
    std::cout << "Grids walked: " << m_conti.size()
              << " (markers tried, stored where typed, refused with a word)\n";
    for (const Conto &c : std::as_const(m_conti))
        std::cout << "  " << c.griglia.toStdString() << ": " << c.provati << ", " << c.scritti << ", "
                  << c.rifiutati << "\n";
}

} // namespace
