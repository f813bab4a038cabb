// Two copies of the program, each with the same grid-backed window open on one database, saving in
// turns: a module MG, a DR module of a section, the packaging card IMB, a vehicle card and an
// electrical-equipment card. Each save writes only the grid rows its own user changed: a row the other
// copy added stays, and shows in this copy once it saves; a quantity typed over a row whose unit the
// other copy changed, and a line both copies changed, are refused as a clash said in words (the row
// named, the error's number in the title), with the value typed kept on the screen; the stored rows the
// window does not show stay as they are.
#include "CardTestSupport.h"
#include "WasteHarness.h"
#include "modules_rt_dr/SchedeSezione.h"

#include "CardForm.h"
#include "DR_Sezione.h"
#include "FormBase.h"
#include "Globals.h"
#include "MG_Sezione.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "Recordset.h"
#include "RegistraModuliDR.h"
#include "SecondaCopia.h"
#include "SezImb.h"
#include "SchedaRaee.h"
#include "WindowSwitching.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxGrid.h"

namespace {

enum class Finestra { MG_VEIC, DR_VEIC, IMB, AUT, TRA_RAEE };

// A line of a grid: the grid and the code shown in its code column.
struct Linea
{
    int griglia;
    const char *codice;
};

struct Forma
{
    const char *nome;
    Finestra finestra;
    QStringList preparazione; // rows the test adds before the window opens (one of them not shown)
    int colCodice;            // columns of the grids
    int colQta;
    int colUmi;
    const char *righe; // the stored rows: "Posizione code qta Umi" of the parent, ordered
    Linea x;           // a line with a stored row: B changes its unit, A its quantity (refused)
    int umiB;
    Linea y; // a line with no stored row: B enters it, A sees it and later changes it too (the clash)
    Linea z; // another line A enters
    QStringList finali;
};

void PrintTo(const Forma &f, std::ostream *os)
{
    *os << f.nome;
}

class RigheDueCopie : public WasteTest, public ::testing::WithParamInterface<Forma>
{
protected:
    // Starts on the fixture of the section modules (declaration 10), runs `sql`, then opens the window.
    CardForm *apri(const Forma &f, const QStringList &sql)
    {
        DR_Sezione::dimenticaCodici();
        start("Sa1ID=10\r\n", QStringLiteral("drmodules"));
        for (const QString &s : sql)
            esegui(s);
        registraSchedeSezioni();
        registraModuliDR();
        registraModuliMG();
        switch (f.finestra) {
        case Finestra::MG_VEIC:
            return apriModuloDi<MG_Sezione>(apriSchedaSezione(Sezione::Veic), 6);
        case Finestra::DR_VEIC:
            return apriModuloDi<DR_Sezione>(apriSchedaSezione(Sezione::Veic), 4);
        case Finestra::IMB:
            return apriSchedaSezione(Sezione::Imb);
        case Finestra::AUT:
            return apriSchedaSezione(Sezione::Veic);
        case Finestra::TRA_RAEE:
            return apriSchedaSezione(Sezione::Raee);
        }
        return nullptr;
    }

    static slxGrid *griglia(CardForm *w, int g)
    {
        if (auto *m = dynamic_cast<MG_Sezione *>(w))
            return m->slg(g);
        if (auto *m = dynamic_cast<DR_Sezione *>(w))
            return m->slg(g);
        if (auto *c = dynamic_cast<SezImb *>(w))
            return c->slg(g);
        if (auto *c = dynamic_cast<SchedaVfu *>(w))
            return c->slg(g);
        if (auto *c = dynamic_cast<SchedaRaee *>(w))
            return c->slg(g);
        return nullptr;
    }

    // The row of a line in its grid, 0 when none.
    static int riga(CardForm *w, const Forma &f, int g, const QString &codice)
    {
        slxGrid *grid = griglia(w, g);
        for (int r = 1; grid && r <= grid->Rows(); ++r)
            if (nvlStr(grid->TextMatrix(r, f.colCodice)) == codice)
                return r;
        return 0;
    }

    // Puts a value into a cell of a line as the grid's editor leaves it, and marks the window changed.
    static bool metti(CardForm *w, const Forma &f, int g, const QString &codice, int colonna, double valore)
    {
        const int r = riga(w, f, g, codice);
        if (r == 0)
            return false;
        griglia(w, g)->setTextMatrix(r, colonna, Value(valore));
        w->setModificato();
        return true;
    }

    // The other copy's commands: "qta <grid> <code> <value>", "umi <grid> <code> <value>", "salva".
    static QString comando(CardForm *w, const Forma &f, const QString &c)
    {
        const QStringList p = c.split(u' ');
        if (p.value(0) == QLatin1String("salva"))
            return w->salvaScheda() == Salvataggio::Salvato ? QStringLiteral("salvato")
                                                            : QStringLiteral("rifiutato");
        if (p.size() == 4 && (p[0] == QLatin1String("qta") || p[0] == QLatin1String("umi")))
            return metti(w, f, p[1].toInt(), p[2], p[0] == QLatin1String("qta") ? f.colQta : f.colUmi,
                         p[3].toDouble())
                       ? QStringLiteral("ok")
                       : QStringLiteral("nessuna riga ") + p[2];
        return QStringLiteral("comando sconosciuto: ") + c;
    }

    static QString cmd(const char *verbo, const Linea &l, double v)
    {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(QLatin1String(verbo))
            .arg(l.griglia)
            .arg(QLatin1String(l.codice))
            .arg(v);
    }

    // The stored rows the window writes: "Posizione code qta Umi".
    static QStringList salvate(const char *sql)
    {
        Recordset rs;
        rs.open(QString::fromLatin1(sql), db->vekCnn);
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(rs.field(0).toLong())
                       .arg(nvlStr(rs.field(1)))
                       .arg(rs.field(2).toDouble())
                       .arg(rs.field(3).toLong());
        return out;
    }
};

TEST_P(RigheDueCopie, SavingInTurnsKeepsEachOthersRowsAndRefusesAClash)
{
    const Forma &f = GetParam();
    if (!SecondaCopia::archivio().isEmpty()) {
        // the other copy
        m_archivio = SecondaCopia::archivio();
        CardForm *b = apri(f, {});
        ASSERT_TRUE(b);
        SecondaCopia::servi([b, &f](const QString &c) { return comando(b, f, c); });
        b->pulsanteSalva()->setEnabled(false);
        apriFinestra(100);
        return;
    }
    CardForm *a = apri(f, f.preparazione);
    ASSERT_TRUE(a);
    const QStringList prima = salvate(f.righe);
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();

    // B changes the unit of a stored row and enters a line
    EXPECT_EQ(b.comando(cmd("umi", f.x, f.umiB)), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(cmd("qta", f.y, 7)), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    // A, still showing the grid as it read it, changes the quantity of that row: a quantity and its
    // unit are one value, so the save is refused in words naming the row, and the typed value stays
    const int rx = riga(a, f, f.x.griglia, QLatin1String(f.x.codice));
    const Value letta = griglia(a, f.x.griglia)->TextMatrix(rx, f.colQta);
    ASSERT_TRUE(metti(a, f, f.x.griglia, QLatin1String(f.x.codice), f.colQta, 6));
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Rifiutato);
    QString messaggio = m_app.boxes.count() > 0 ? m_app.boxes.last().text : QString();
    EXPECT_TRUE(messaggio.startsWith(QStringLiteral("Attenzione, un'altra finestra del programma o un altro "
                                                    "utente ha modificato")))
        << messaggio.toStdString();
    EXPECT_TRUE(messaggio.contains(QLatin1String(f.x.codice))) << messaggio.toStdString();
    EXPECT_EQ(m_app.boxes.count() > 0 ? m_app.boxes.last().title : QString(),
              QStringLiteral("Errore codice: 80040E38"));
    EXPECT_EQ(griglia(a, f.x.griglia)->TextMatrix(rx, f.colQta).toDouble(), 6.0);
    // the line A left alone shows what B stored
    const int ry = riga(a, f, f.y.griglia, QLatin1String(f.y.codice));
    EXPECT_EQ(griglia(a, f.y.griglia)->TextMatrix(ry, f.colQta).toDouble(), 7.0);
    // A gives its change up and enters another line: saved, and the row B changed shows B's unit
    griglia(a, f.x.griglia)->setTextMatrix(rx, f.colQta, letta);
    ASSERT_TRUE(metti(a, f, f.z.griglia, QLatin1String(f.z.codice), f.colQta, 4));
    m_app.boxes.clear();
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(griglia(a, f.x.griglia)->TextMatrix(rx, f.colUmi).toLong(), f.umiB);
    // B's second save changes its own line again
    EXPECT_EQ(b.comando(cmd("qta", f.y, 9)), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();

    // A's next save changes the line B changed again: a clash, refused, the typed value kept
    ASSERT_TRUE(metti(a, f, f.y.griglia, QLatin1String(f.y.codice), f.colQta, 8));
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Rifiutato);
    messaggio = m_app.boxes.count() > 0 ? m_app.boxes.last().text : QString();
    EXPECT_TRUE(messaggio.contains(QLatin1String(f.y.codice))) << messaggio.toStdString();
    m_app.boxes.clear();
    EXPECT_EQ(griglia(a, f.y.griglia)->TextMatrix(ry, f.colQta).toDouble(), 8.0);
    EXPECT_TRUE(a->modificato());

    EXPECT_EQ(salvate(f.righe), f.finali) << "before: " << prima.join(QStringLiteral(" | ")).toStdString();
    shot(QStringLiteral("due-copie-") + QString::fromLatin1(f.nome));
    a->pulsanteSalva()->setEnabled(false);
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(
    Finestre, RigheDueCopie,
    ::testing::Values(
        // MG-VEIC of card AUT, code 160104: a recovery row, and one of position 4, which no grid shows
        Forma{"MG_VEIC",
              Finestra::MG_VEIC,
              {QStringLiteral(
                   "INSERT INTO ModVfu (mvID, vfuID, tipoMod, rifCod, qtaMod, umiMod) VALUES (10, 1, %1, "
                   "'160104', 0, 1)")
                   .arg(sqlTipoMod(TipoModulo::MG)),
               "INSERT INTO RecModVfu (mvID, Posizione, Codice, qta, Umi) VALUES (10, 1, 'R13', 2, 2)",
               "INSERT INTO RecModVfu (mvID, Posizione, Codice, qta, Umi) VALUES (10, 4, 'R1', 1, 1)"},
              0,
              2,
              3,
              "SELECT Posizione, Codice, qta, Umi FROM RecModVfu WHERE mvID = 10 ORDER BY Posizione, Codice",
              {0, "R13"},
              1,
              {0, "R1"},
              {1, "D1"},
              {"1 R1 9 1", "1 R13 2 1", "2 D1 4 1", "4 R1 1 1"}},
        // DR-VEIC of card AUT, module 2 of code 160104: a row of a code no grid lists
        Forma{"DR_VEIC",
              Finestra::DR_VEIC,
              {"INSERT INTO RecModVfu (mvID, Posizione, Codice, qta, Umi) VALUES (2, 1, 'R99', 1, 1)"},
              0,
              2,
              3,
              "SELECT Posizione, Codice, qta, Umi FROM RecModVfu WHERE mvID = 2 ORDER BY Posizione, Codice",
              {0, "R1"},
              2,
              {0, "R4"},
              {1, "D1"},
              {"1 R1 1 2", "1 R3 1 1", "1 R4 9 1", "1 R99 1 1", "2 D1 4 1", "2 D15 0.5 1"}},
        // card IMB: a row of position 5, which the card has no block for; 150104 stands in the card's
        // own aluminium and steel parts and stays as stored
        Forma{"IMB",
              Finestra::IMB,
              {"INSERT INTO RecImb (siID, Posizione, rifCod, qta, Umi) VALUES (1, 5, '150101', 2, 1)"},
              1,
              3,
              4,
              "SELECT Posizione, rifCod, qta, Umi FROM RecImb WHERE siID = 1 ORDER BY Posizione, rifCod",
              {0, "150101"},
              2,
              {0, "150103"},
              {1, "150106"},
              {"1 150101 5 2", "2 150102 0 1", "2 150103 9 1", "3 150104 1500 1", "3 150106 4 1",
               "5 150101 2 1"}},
        // card AUT: a received row of a code its grid does not list
        Forma{"AUT",
              Finestra::AUT,
              {"INSERT INTO RecVfu (vfuID, Posizione, rifCod, qta, Umi) VALUES (1, 1, '160119', 2, 1)"},
              1,
              3,
              4,
              "SELECT Posizione, rifCod, qta, Umi FROM RecVfu WHERE vfuID = 1 ORDER BY Posizione, rifCod",
              {0, "160104"},
              1,
              {1, "160103"},
              {1, "160117"},
              {"1 160104 10.5 1", "1 160106 3 1", "1 160119 2 1", "2 160103 9 1", "2 160107 0 1",
               "2 160117 4 1"}},
        // card TRA-RAEE, category 3: rows of the professional and produced positions for which the
        // layout has neither a line nor an insertion row
        Forma{"TRA_RAEE",
              Finestra::TRA_RAEE,
              {},
              1,
              3,
              4,
              "SELECT Posizione, rifCod, qta, Umi FROM RecRaee WHERE srID = 1 ORDER BY Posizione, rifCod",
              {0, "200123"},
              2,
              {0, "160213"},
              {0, "200136"},
              {"1 200123 10 2", "1 200136 4 1", "2 160213 9 1", "2 200136 3 1", "3 160214 0 1"}}),
    [](const ::testing::TestParamInfo<Forma> &i) { return std::string(i.param.nome); });

} // namespace
