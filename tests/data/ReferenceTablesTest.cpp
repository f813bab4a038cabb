#include "RefDataSupport.h"

#include <QRegularExpression>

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

} // namespace
