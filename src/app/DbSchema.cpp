#include "DbSchema.h"

#include "Connection.h"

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
