#include "DbSchema.h"

#include "AppError.h"
#include "Connection.h"
#include "Recordset.h"

#include <QSet>

QStringList tabelleRichieste(int kind)
{
    QStringList names = {QStringLiteral("attivita"), QStringLiteral("codici"),  QStringLiteral("comuni"),
                         QStringLiteral("config"),   QStringLiteral("ditte"),   QStringLiteral("sezanag"),
                         QStringLiteral("sezint"),   QStringLiteral("sezraee"), QStringLiteral("sezrif"),
                         QStringLiteral("sezvfu"),   QStringLiteral("sezimb")};
    if (kind == 1)
        names.removeLast();
    // Start-up, registration and the dialog hub read the user's firm from Setup (this year's and
    // last year's): a file without it would pass the check and fail there.
    names.append(QStringLiteral("setup"));
    return names;
}

bool tabelleRichiestePresenti(Connection &cnn, int kind)
{
    const QStringList required = tabelleRichieste(kind);
    QSet<QString> found;
    for (const Connection::TableInfo &t : cnn.tables()) {
        if (t.type != QLatin1String("TABLE"))
            continue;
        const QString name = t.name.toLower();
        if (required.contains(name))
            found.insert(name);
        if (found.size() == required.size())
            return true;
    }
    return false;
}

const QVector<IndiceUnico> &indiciUnici()
{
    static const QVector<IndiceUnico> indici = {
        {"ux_SezVfu_tipo", "SezVfu", "saID, vfuTipo"},
        {"ux_SezImb_dichiarazione", "SezImb", "saID"},
        {"ux_SezRaee_categoria", "SezRaee", "saID, srTipo, srRAEE"},
    };
    return indici;
}

QStringList aggiornaSchema(Connection &cnn)
{
    QStringList lasciati;
    try {
        Recordset v;
        v.open(QStringLiteral("PRAGMA user_version"), cnn);
        if (v.field(0).toLong() >= 2)
            return lasciati;
        v.close();
        Transaction transazione(cnn);
        for (const IndiceUnico &i : indiciUnici()) {
            const QString tabella = QString::fromLatin1(i.tabella);
            const QString colonne = QString::fromLatin1(i.colonne);
            Recordset doppie;
            doppie.open(QStringLiteral("SELECT 1 FROM %1 GROUP BY %2 HAVING COUNT(*) > 1 LIMIT 1")
                            .arg(tabella, colonne),
                        cnn);
            if (!doppie.eof()) {
                lasciati << QString::fromLatin1(i.nome);
                continue;
            }
            doppie.close();
            cnn.execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                            .arg(QString::fromLatin1(i.nome), tabella, colonne));
        }
        if (lasciati.isEmpty())
            cnn.execute(QStringLiteral("PRAGMA user_version = 2"));
        transazione.commit();
    } catch (const AppError &) {
        // another program holds the database, or it cannot be written now: the next opening tries
        // again, and the saves look for the rows they must not make twice anyway
    }
    return lasciati;
}
