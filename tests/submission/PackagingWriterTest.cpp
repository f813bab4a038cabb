/*
 * Fills the packaging tables of declaration 5, exports it and checks which lines come out and in
 * what order. A test calls scheda first, since riga and modulo attach to the card id it leaves in
 * m_siID, and passes the id returned by modulo to operazione. The output is then read back through
 * sezione, whole, or through sequenza, which cuts each line down to its type, code and kind so
 * that the merge order can be compared without the quantities.
 */
#include "SubmissionFixture.h"

// The packaging card of declaration 5: card rows and module groups merged by code.
class PackagingWriterTest : public SubmissionFixture
{
public:
    // The names in cols and the SQL literals in values must match one to one; text needs its own
    // quotes, as both are pasted into the statement. With neither, the card has only its
    // declaration.
    qint64 scheda(const QString &cols = QString(), const QString &values = QString())
    {
        exec(QStringLiteral("INSERT INTO SezImb (saID%1) VALUES (5%2)")
                 .arg(cols.isEmpty() ? QString() : QStringLiteral(", ") + cols,
                      values.isEmpty() ? QString() : QStringLiteral(", ") + values));
        return m_siID = lastId();
    }
    // The position decides the kind of the IB line: the cases below get RC from 1, RX from 2, and
    // PP from 3 or 7.
    void riga(const char *codice, int posizione, double qta, int umi)
    {
        exec(QStringLiteral("INSERT INTO RecImb (siID, rifCod, Posizione, qta, Umi) VALUES (?, ?, ?, ?, ?)"),
             {Value(m_siID), Value(QString::fromLatin1(codice)), Value(posizione), Value(qta), Value(umi)});
    }
    qint64 modulo(const char *codice, TipoModulo tipo, const QString &cols = QString(),
                  const QString &values = QString())
    {
        exec(QStringLiteral("INSERT INTO ModImb (siID, rifCod, tipoMod%1) VALUES (%2, '%3', %4%5)")
                 .arg(cols.isEmpty() ? QString() : QStringLiteral(", ") + cols)
                 .arg(m_siID)
                 .arg(QString::fromLatin1(codice), sqlTipoMod(tipo))
                 .arg(values.isEmpty() ? QString() : QStringLiteral(", ") + values));
        return lastId();
    }
    void operazione(qint64 mbID, int posizione, const char *codice, double qta, int umi)
    {
        exec(QStringLiteral(
                 "INSERT INTO RecModImb (mbID, Posizione, Codice, qta, Umi) VALUES (?, ?, ?, ?, ?)"),
             {Value(mbID), Value(posizione), Value(QString::fromLatin1(codice)), Value(qta), Value(umi)});
    }

    // The lines of the packaging section (IA to IF and its MA) of an export of declaration 5.
    QList<QByteArray> sezione()
    {
        QList<QByteArray> out;
        bool dentro = false;
        for (const QByteArray &l : righe(esporta({5}))) {
            // Nothing clears the flag after the first IA line, so whatever the export writes
            // behind the section is returned too.
            dentro = dentro || l.startsWith("IA");
            if (dentro)
                out.append(l);
        }
        return out;
    }
    // Type, code and row kind or module type of each line, e.g. "IB 150101 RC", "ID 150101 00001".
    QList<QByteArray> sequenza()
    {
        QList<QByteArray> out;
        // The code starts at 41, after the two-byte type and the 39-byte key, and its separator is
        // at 47. From 48, an IB line has a two-letter kind and an ID line a five-digit number.
        for (const QByteArray &l : sezione())
            out.append(l.left(2) + ' ' + l.mid(41, 6) + ' ' + l.mid(48, l.startsWith("IB") ? 2 : 5));
        return out;
    }

    qint64 m_siID = 0;
};

TEST_F(PackagingWriterTest, GoldenLinesOfACardWithEveryRecordType)
{
    scheda(QStringLiteral(
               "qtaTerzi, umiTerzi, qtaGiac, umiGiac, qtaAll, umiAll, qtaAcc, umiAcc, msQta02, msUmi02"),
           QStringLiteral("12.5, 2, 100, 1, 2, 2, 500, 1, 3, 2"));
    // Rows, modules and operations go in out of order on purpose: code 150104 before 150101,
    // position 3 before 1, circuit 2 before circuit 1. The order in the golden file therefore has
    // to come from the writer, not from insertion.
    riga("150104", 3, 2500, 1);
    riga("150101", 3, 20, 2);
    riga("150102", 2, 4, 1);
    riga("150101", 1, 10, 2);
    modulo("150102", TipoModulo::TE, QStringLiteral("codFisc, ragSoc"),
           QStringLiteral("'IT05', 'VETRI SRL'"));
    const qint64 mg =
        modulo("150101", TipoModulo::MG, QStringLiteral("qtaMod, umiMod, qtaDep, umiDep, discDep"),
               QStringLiteral("0.5, 2, 1, 2, 7"));
    operazione(mg, 2, "D15", 1, 2);
    operazione(mg, 1, "R13", 4, 2);
    modulo("150101", TipoModulo::MG); // no quantity: no line and no number
    modulo("150101", TipoModulo::TE, QStringLiteral("codFisc, ragSoc"),
           QStringLiteral("'IT04', 'TRASPORTI SRL'"));
    const qint64 dr =
        modulo("150101", TipoModulo::DR, QStringLiteral("mbFlag, codFisc, ragSoc, qtaMod, umiMod"),
               QStringLiteral("1, 'IT03', 'RECUPERI SRL', 5, 2"));
    operazione(dr, 1, "R3", 3, 2);
    operazione(dr, 2, "D3", 2, 2);
    modulo("150101", TipoModulo::RT, QStringLiteral("mbFlag, codFisc, ragSoc, qtaMod, umiMod"),
           QStringLiteral("2, 'IT02', 'ALTRO SRL', 1, 2"));
    modulo("150101", TipoModulo::RT,
           QStringLiteral("mbFlag, codFisc, ragSoc, prvIstat, comIstat, via, civico, cap, qtaMod, umiMod"),
           QStringLiteral("1, 'IT01', 'CONAI UNO', 15, 146, 'VIA PO', '1', '20100', 10, 2"));

    EXPECT_TRUE(confrontaGolden(QStringLiteral("imballaggi.righe"), unisci(sezione())));

    // the card counts once in AB
    const QList<QByteArray> tutte = righe(esporta({5}));
    for (const QByteArray &l : tutte) {
        if (l.startsWith("AB")) {
            // The offset adds up to 67. The count stays 1 although the card has four rows over
            // three codes, besides its modules.
            EXPECT_EQ(l.mid(41 + 7 + 7 + 2 + 2 + 2 + 3 + 3, 1), "1") << l.constData();
        }
    }
}

// How the card rows and the module groups of one code interleave.
TEST_F(PackagingWriterTest, RowsAndModuleGroupsMergeByCode)
{
    struct Caso
    {
        const char *nome;
        // Gets the fixture as a parameter because the table is built before any case runs. The
        // helpers it calls have to be public: a TEST_F body is a derived class and could not reach
        // protected members through a base reference.
        std::function<void(PackagingWriterTest &)> dati;
        QList<QByteArray> attese;
    };
    const QList<Caso> casi = {
        {"only a DR module: a zero PP line opens it",
         [](PackagingWriterTest &t) {
             t.modulo("150106", TipoModulo::DR, QStringLiteral("codFisc"), QStringLiteral("'X'"));
         },
         {"IB 150106 PP", "ID 150106 00001"}},
        {"an RC row and a TE module: no PP line between them",
         [](PackagingWriterTest &t) {
             t.riga("150101", 1, 1, 2);
             t.modulo("150101", TipoModulo::TE);
         },
         {"IB 150101 RC", "IC 150101 TE"}},
        {"no rows, RT of circuit 1 and DR: zero RC line only",
         [](PackagingWriterTest &t) {
             t.modulo("150101", TipoModulo::DR, QStringLiteral("codFisc"), QStringLiteral("'X'"));
             t.modulo("150101", TipoModulo::RT, QStringLiteral("mbFlag"), QStringLiteral("1"));
         },
         {"IB 150101 RC", "IC 150101 RT", "ID 150101 00001"}},
        {"no rows, RT of both circuits",
         [](PackagingWriterTest &t) {
             // Circuit 2 is inserted first, yet the RC line and the RT of circuit 1 must precede
             // the RX line and the RT of circuit 2.
             t.modulo("150101", TipoModulo::RT, QStringLiteral("mbFlag"), QStringLiteral("2"));
             t.modulo("150101", TipoModulo::RT, QStringLiteral("mbFlag"), QStringLiteral("1"));
         },
         {"IB 150101 RC", "IC 150101 RT", "IB 150101 RX", "IC 150101 RT"}},
        {"only a PP row and an RT of circuit 1: zero RC line, RT, then the PP row",
         [](PackagingWriterTest &t) {
             t.riga("150101", 3, 1, 2);
             t.modulo("150101", TipoModulo::RT, QStringLiteral("mbFlag"), QStringLiteral("1"));
         },
         {"IB 150101 RC", "IC 150101 RT", "IB 150101 PP"}},
        {"an RT module whose circuit is neither 1 nor 2 still ends the section",
         [](PackagingWriterTest &t) {
             t.riga("150101", 1, 1, 2);
             t.riga("150101", 7, 1, 2);
             // Circuit 0 belongs to neither the RC nor the RX line, so this RT comes after the
             // last row of the code instead of being lost.
             t.modulo("150101", TipoModulo::RT, QStringLiteral("mbFlag"), QStringLiteral("0"));
         },
         {"IB 150101 RC", "IB 150101 PP", "IC 150101 RT"}},
        {"codes in order, rows alone and modules alone",
         [](PackagingWriterTest &t) {
             t.riga("150107", 3, 1, 2);
             t.modulo("150103", TipoModulo::TE);
             t.riga("150101", 2, 1, 2);
         },
         {"IB 150101 RX", "IB 150103 PP", "IC 150103 TE", "IB 150107 PP"}},
    };
    for (const Caso &c : casi) {
        // Each case starts again from SetUp, so that the cards of earlier cases do not add lines
        // to declaration 5.
        m_cnn.close();
        SetUp();
        scheda();
        c.dati(*this);
        QList<QByteArray> got = sequenza();
        // Stops the test here, as first() and removeFirst() need a non-empty list.
        ASSERT_FALSE(got.isEmpty()) << c.nome;
        EXPECT_TRUE(got.first().startsWith("IA")) << c.nome;
        // The card line opens every case and is left out of the expected lists.
        got.removeFirst();
        for (QByteArray &l : got)
            if (l.startsWith("IC"))
                l.truncate(12); // the module type follows the code of an IC line
        EXPECT_EQ(got, c.attese) << c.nome;
    }
}

TEST_F(PackagingWriterTest, ACardWithoutRowsOrModulesWritesOnlyItsCardLine)
{
    scheda();
    const QList<QByteArray> lines = sezione();
    ASSERT_GE(lines.size(), 1);
    // Four five-digit cells and a one-digit cell, separators included, make 4 * 6 + 2 = 26 bytes,
    // all zero for an empty card.
    EXPECT_EQ(lines[0].mid(55, 26), "00000;00000;00000;00000;0;");
    for (const QByteArray &l : lines.mid(1))
        EXPECT_FALSE(l.startsWith("I") || l.startsWith("MA")) << l.constData();
}

TEST_F(PackagingWriterTest, ADeclarationWithoutTheCardWritesNoPackagingLine)
{
    // No scheda call precedes the export. The long MA prefix runs up to IMB, so an MA line of
    // another section would not fail the test.
    for (const QByteArray &l : righe(esporta({5})))
        EXPECT_FALSE(l.startsWith("I") || l.startsWith("MA;2014;RSSMRA80A01H501U;005150207140309;IMB"))
            << l.constData();
}
