/*
 * Feeds RecRif rows to expClass and compares the bytes of the operation cells it writes, or the
 * error it throws. The constructor builds the record layout, scrivi stores a module with its rows
 * and lets addOperazioni fill one record after another, and vuote spells out the cells expected to
 * stay empty. Since scrivi adds its own module at each call and loads by its mrID, the cases of a
 * test share one database without seeing each other's operations.
 */
#include "SubmissionFixture.h"

#include "SubmissionRecord.h"

using namespace submission;

// The operation cells of a DR module, written into a record of the key prefix and the 15 cells.
class ModuleBlocksTest : public SubmissionFixture
{
protected:
    ModuleBlocksTest()
    {
        auto add = [this](FieldKind kind, int width, const char *nome = "campo") {
            // Positions count from 1 and a one-byte separator follows each field: the first four
            // fields take 3 + 5 + 17 + 16 = 41 bytes, so the cells start at position 42.
            m_celle.fields.append({nome, m_celle.length + 1, width, kind, Padding::None, nullptr});
            m_celle.length += width + 1;
        };
        add(FieldKind::Fixed, 2);
        add(FieldKind::Number, 4);
        add(FieldKind::Text, 16);
        add(FieldKind::Fixed, 15);
        for (int n = 1; n <= 15; ++n) {
            add(FieldKind::Quantity, 11, "operazione");
            add(FieldKind::Unit, 1, "operazione");
            // R and D codes share cells 1 to 13, so a letter tells them apart; cells 14 and 15
            // take D codes alone.
            if (n <= 13)
                add(FieldKind::Text, 1, "tipoOperazione");
        }
    }

    // Loads the operation rows into the cells and writes records until no continuation is needed.
    QList<QByteArray> scrivi(const QString &righe)
    {
        exec(QStringLiteral("INSERT INTO SezRif (saID, rifCod) VALUES (5, '150101')"));
        exec(QStringLiteral("INSERT INTO ModRif (rifID, tipoMod) VALUES (%1, %2)")
                 .arg(lastId())
                 .arg(sqlTipoMod(TipoModulo::DR)));
        const qint64 mrID = lastId();
        if (!righe.isEmpty())
            exec(QStringLiteral("INSERT INTO RecRif (mrID, Codice, qta, Umi) VALUES ") +
                 QString(righe).replace(QStringLiteral("#"), QString::number(mrID)));
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        expClass exp(m_cnn, 2014, &SubmissionFixture::clock);
        EXPECT_TRUE(exp.startExport(&buffer));
        expClass::Operazioni op{};
        exp.caricaOperazioni(QStringLiteral("SELECT * FROM RecRif WHERE (mrID = ?) ORDER BY rrID"),
                             {Value(mrID)}, op);
        QList<QByteArray> celle;
        bool seguito = true;
        // A true result means operations are left for another record; the cap of three rounds
        // keeps a writer that never finishes from hanging the test.
        for (int giro = 0; seguito && giro < 3; ++giro) {
            SubmissionRecord r(m_celle, QByteArray(39, ' '));
            seguito = exp.addOperazioni(r, op);
            // Drops the two-byte record type and the 39-byte prefix, leaving just the cells.
            celle << r.line().mid(41);
        }
        return celle;
    }

    static QByteArray vuote(int from, int to)
    {
        QByteArray out;
        for (int n = from; n <= to; ++n)
            out += n <= 13 ? "0000000,000;0; ;" : "0000000,000;0;";
        return out;
    }

    RecordLayout m_celle{"ZZ", -1, 0, {}};
};

TEST_F(ModuleBlocksTest, OperationCells)
{
    struct Case
    {
        const char *what;
        const char *righe;
        QList<QByteArray> expected;
    };
    const Case cases[] = {
        {"no operation rows", "", {vuote(1, 15)}},
        {"R and D of the same number need a second record",
         "(#, 'R13', 5, 2), (#, 'D13', 2, 2), (#, 'R1', 1, 1)",
         {"0000001,000;1;R;" + vuote(2, 12) + "0000005,000;2;R;" + vuote(14, 15),
          vuote(1, 12) + "0000002,000;2;D;" + vuote(14, 15)}},
        {"D14 has no type cell", "(#, 'D14', 1, 1)", {vuote(1, 13) + "0000001,000;1;" + vuote(15, 15)}},
        {"a later row of the same code replaces the earlier",
         "(#, 'D2', 1, 1), (#, 'D2', 4, 2)",
         {vuote(1, 1) + "0000004,000;2;D;" + vuote(3, 15)}}};
    for (const Case &c : cases) {
        const QList<QByteArray> got = scrivi(QString::fromLatin1(c.righe));
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(ModuleBlocksTest, AnOperationOutsideTheCellsIsRefused)
{
    // R14 has a number in range but no cell for its letter, D0 and D16 fall on either side of 1 to
    // 15, and X has no number.
    for (const char *codice : {"R14", "D16", "D0", "X"}) {
        try {
            scrivi(QStringLiteral("(#, '%1', 1, 1)").arg(QString::fromLatin1(codice)));
            ADD_FAILURE() << codice << " accepted";
        } catch (const FieldError &e) {
            EXPECT_EQ(e.value, QString::fromLatin1(codice));
        }
    }
}
