#include "RefDataSupport.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The builder writes the lists straight into the file, past the data layer that enforces the
// widths of Text(n) columns: each value fits its column.
TEST(ReferenceTables, TextsFitTheirColumns)
{
    const QStringList tables{
        QStringLiteral("Province"), QStringLiteral("Comuni"),   QStringLiteral("Nazioni"),
        QStringLiteral("ComConv"),  QStringLiteral("Attivita"), QStringLiteral("CodRegCE"),
        QStringLiteral("Rifiuti"),  QStringLiteral("Codici"),   QStringLiteral("Config")};
    for (const QString &table : tables) {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM %1 WHERE 0 = 1").arg(table), deliveredDb());
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QString column = rs.fieldName(i);
            const FieldTypeInfo info = deliveredDb().columnType(table, column);
            if (info.type != FieldType::Text || info.width == 0)
                continue;
            const QList<QList<Value>> over =
                queryRows(QStringLiteral("SELECT %1 FROM %2 WHERE length(%1) > ?").arg(column, table),
                          {Value(info.width)});
            for (const QList<Value> &r : over)
                ADD_FAILURE() << table.toStdString() << "." << column.toStdString() << " wider than "
                              << info.width << ": " << r[0].toString().toStdString();
        }
    }
}

// Card SA1 takes the activity code as six digits (shown as 01.11.10) and looks it up as typed.
TEST(ReferenceTables, ActivityCodesAreSixDigitsWithADescription)
{
    static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
    const QList<QList<Value>> rows = queryRows(QStringLiteral("SELECT attCod, attDesc FROM Attivita"));
    ASSERT_FALSE(rows.isEmpty());
    for (const QList<Value> &r : rows) {
        EXPECT_TRUE(sixDigits.match(r[0].toString()).hasMatch()) << r[0].toString().toStdString();
        EXPECT_FALSE(textOf(r[1]).trimmed().isEmpty()) << r[0].toString().toStdString();
    }
}

// The modules look a typed shipment code up as it stands: codes hold letters and digits only.
TEST(ReferenceTables, ShipmentCodesAreLettersAndDigitsWithADescription)
{
    static const QRegularExpression code(QStringLiteral("^[A-Z0-9]+$"));
    const QList<QList<Value>> rows = queryRows(QStringLiteral("SELECT crcCod, crcDesc FROM CodRegCE"));
    ASSERT_FALSE(rows.isEmpty());
    for (const QList<Value> &r : rows) {
        EXPECT_TRUE(code.match(r[0].toString()).hasMatch()) << r[0].toString().toStdString();
        EXPECT_FALSE(textOf(r[1]).trimmed().isEmpty()) << r[0].toString().toStdString();
    }
}

// ATECO 2007 as in force for 2014: every sub-category, each with its own title.
TEST(ReferenceTables, ActivityCodesAreThoseOfAteco2007)
{
    EXPECT_EQ(queryTexts(QStringLiteral("SELECT count(*) FROM Attivita")).join(u','), QStringLiteral("1224"));
    struct Pin
    {
        const char *code;
        const char *title; // nullptr: not a code of the classification
    };
    const Pin pins[] = {
        {"212009", "Fabbricazione di medicinali ed altri preparati farmaceutici"},
        {"619010", "Erogazione di servizi di accesso ad internet (ISP)"},
        {"461904", "Gruppi di acquisto; mandatari agli acquisti; buyer"},
        {"522201", "Liquefazione e rigassificazione di gas a scopo di trasporto marittimo e per vie d'acqua "
                   "effettuata al di fuori del sito di estrazione"},
        {"011320",
         "Coltivazione di ortaggi (inclusi i meloni) in foglia, a fusto, a frutto, in radici, bulbi e "
         "tuberi in colture protette (escluse barbabietola da zucchero e patate)"},
        // codes that a list of another edition lacks
        {"461507", "Mediatori in mobili, articoli per la casa e ferramenta"},
        {"641940", "Cassa Depositi e Prestiti"},
        // codes of other editions
        {"273100", nullptr},
        {"461208", nullptr},
        {"649202", nullptr},
        {"011321", nullptr},
    };
    for (const Pin &p : pins) {
        const QStringList title =
            queryTexts(QStringLiteral("SELECT attDesc FROM Attivita WHERE attCod = ?"), {Value(p.code)});
        if (p.title)
            EXPECT_EQ(title.join(u'|').toStdString(), p.title) << p.code;
        else
            EXPECT_TRUE(title.isEmpty()) << p.code;
    }
}

// The submission file carries a country in 20 characters and its reader finds the country by the
// whole name: every name fits and names one country.
TEST(ReferenceTables, CountryNamesFitTheSubmissionFieldAndAreUnique)
{
    QSet<QString> seen;
    const QList<QList<Value>> rows = queryRows(QStringLiteral("SELECT nazID, nazDesc FROM Nazioni"));
    ASSERT_GT(rows.size(), 200);
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9 .,'-]*[A-Z.']$"));
    for (const QList<Value> &r : rows) {
        const QString name = textOf(r[1]);
        EXPECT_LE(name.size(), 20) << name.toStdString();
        EXPECT_TRUE(plain.match(name).hasMatch()) << name.toStdString();
        EXPECT_FALSE(seen.contains(name)) << name.toStdString() << " twice";
        EXPECT_GT(r[0].toLong(), 0) << name.toStdString() << ": 0 stands for Italy";
        seen.insert(name);
    }
    EXPECT_FALSE(seen.contains(QStringLiteral("ITALIA")));
}

// Names of 2014 with ISTAT's codes: later renamings absent, Kosovo present, long names shortened.
TEST(ReferenceTables, CountriesAsOf2014)
{
    struct Pin
    {
        int id;
        const char *name;
    };
    const Pin pins[] = {{272, "KOSOVO"},
                        {351, "TURCHIA"},
                        {257, "REPUBBLICA CECA"},
                        {253, "REP. DI MACEDONIA"},
                        {456, "SWAZILAND"},
                        {536, "STATI UNITI AMERICA"},
                        {314, "REP. POP. CINESE"},
                        {319, "REP. POP. DEM. COREA"},
                        {320, "REPUBBLICA DI COREA"},
                        {246, "STATO DEL VATICANO"}};
    for (const Pin &p : pins)
        EXPECT_EQ(queryTexts(QStringLiteral("SELECT nazDesc FROM Nazioni WHERE nazID = ?"), {Value(p.id)})
                      .join(u'|')
                      .toStdString(),
                  p.name);
    for (const char *later : {"TURKIYE", "CECHIA", "MACEDONIA DEL NORD", "ESWATINI"})
        EXPECT_TRUE(queryTexts(QStringLiteral("SELECT nazID FROM Nazioni WHERE nazDesc LIKE ?"),
                               {Value(QString::fromLatin1(later) + u'%')})
                        .isEmpty())
            << later;
}

} // namespace
