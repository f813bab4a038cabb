#pragma once

#include "PrintHarness.h"

// A declaration in a database that holds the layout lists of the section cards, with helpers that
// add cards, waste rows, modules and operation rows of the vehicle, packaging and electrical
// equipment sections.
class SectionsTest : public PrintTest
{
protected:
    QString fixtureName() const override { return QStringLiteral("sections"); }
    void SetUp() override
    {
        PrintTest::SetUp();
        dichiarazione();
    }

    // INSERT INTO table (columns) VALUES (values).
    void riga(const QString &table, const QString &columns, const QString &values)
    {
        sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values));
    }
    void veicoli(int vfuID, int tipo, const QString &extra = QString())
    {
        riga(QStringLiteral("SezVfu"), QStringLiteral("vfuID, saID, vfuTipo"),
             QStringLiteral("%1, 1, %2").arg(vfuID).arg(tipo));
        if (!extra.isEmpty())
            sql(QStringLiteral("UPDATE SezVfu SET %1 WHERE vfuID = %2").arg(extra).arg(vfuID));
    }
    void imballaggi(int siID, const QString &extra = QString())
    {
        riga(QStringLiteral("SezImb"), QStringLiteral("siID, saID"), QStringLiteral("%1, 1").arg(siID));
        if (!extra.isEmpty())
            sql(QStringLiteral("UPDATE SezImb SET %1 WHERE siID = %2").arg(extra).arg(siID));
    }
    void raee(int srID, int tipo, int categoria, const QString &extra = QString())
    {
        riga(QStringLiteral("SezRaee"), QStringLiteral("srID, saID, srTipo, srRAEE"),
             QStringLiteral("%1, 1, %2, %3").arg(srID).arg(tipo).arg(categoria));
        if (!extra.isEmpty())
            sql(QStringLiteral("UPDATE SezRaee SET %1 WHERE srID = %2").arg(extra).arg(srID));
    }
    // A waste row of a card: table RecVfu, RecImb or RecRaee, with its card key column.
    void rifiuto(const char *table, int card, int position, const QString &code, double qta, int umi)
    {
        const QString t = QString::fromLatin1(table);
        const QString key = t == QStringLiteral("RecVfu")   ? QStringLiteral("vfuID")
                            : t == QStringLiteral("RecImb") ? QStringLiteral("siID")
                                                            : QStringLiteral("srID");
        riga(t, key + QStringLiteral(", Posizione, rifCod, qta, Umi"),
             QStringLiteral("%1, %2, '%3', %4, %5").arg(card).arg(position).arg(code).arg(qta).arg(umi));
    }
    // A module: table ModVfu, ModImb or ModRaee.
    void modulo(const char *table, int id, int card, TipoModulo tipo, const QString &code,
                const QString &extra = QString())
    {
        const QString t = QString::fromLatin1(table);
        const QString key = chiaveModulo(t);
        const QString cardKey = t == QStringLiteral("ModVfu")   ? QStringLiteral("vfuID")
                                : t == QStringLiteral("ModImb") ? QStringLiteral("siID")
                                                                : QStringLiteral("srID");
        riga(t, key + u',' + cardKey + QStringLiteral(", tipoMod, rifCod"),
             QStringLiteral("%1, %2, %3, '%4'").arg(id).arg(card).arg(valoreTipoMod(tipo)).arg(code));
        if (!extra.isEmpty())
            sql(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4").arg(t, extra, key).arg(id));
    }
    // An operation row of a module: table RecModVfu, RecModImb or RecModRaee.
    void operazione(const char *table, int module, int position, const QString &code, double qta, int umi)
    {
        const QString t = QString::fromLatin1(table);
        riga(t, chiaveModulo(t) + QStringLiteral(", Posizione, Codice, qta, Umi"),
             QStringLiteral("%1, %2, '%3', %4, %5").arg(module).arg(position).arg(code).arg(qta).arg(umi));
    }

    static QString chiaveModulo(const QString &table)
    {
        return table.contains(QStringLiteral("Vfu"))   ? QStringLiteral("mvID")
               : table.contains(QStringLiteral("Imb")) ? QStringLiteral("mbID")
                                                       : QStringLiteral("msrID");
    }
};
