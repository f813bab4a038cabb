#include "Impronta.h"

#include "AppError.h"
#include "Connection.h"
#include "ReadTransaction.h"
#include "Recordset.h"
#include "RowReader.h"

#include <QCryptographicHash>
#include <QSet>

namespace {

QString nome(const QString &n)
{
    return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A table that hangs from another through a foreign key: its column and the parent's.
struct Legame
{
    QString figlio, colonna, genitore, chiaveGenitore;
};

} // namespace

ImprontaRighe::ImprontaRighe(Connection &cnn, const QString &tabella, const QStringList &escluse)
    : m_cnn(cnn), m_escluse(escluse)
{
    // the primary key of the row's table
    QString chiave = QStringLiteral("rowid");
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE (pk = 1)"), cnn,
                Recordset::LockType::ReadOnly, {Value(tabella)});
        if (!rs.eof())
            chiave = rs.field(0).toString();
    }
    // every foreign key of the schema
    QVector<Legame> legami;
    {
        Recordset t;
        t.open(QStringLiteral(
                   "SELECT name FROM sqlite_master WHERE (type = 'table') AND (name NOT LIKE 'sqlite_%') "
                   "ORDER BY name"),
               cnn);
        for (; !t.eof(); t.moveNext()) {
            const QString figlio = t.field(0).toString();
            Recordset fk;
            fk.open(QStringLiteral(
                        "SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?) ORDER BY id"),
                    cnn, Recordset::LockType::ReadOnly, {Value(figlio)});
            for (; !fk.eof(); fk.moveNext())
                legami << Legame{figlio, fk.field(1).toString(), fk.field(0).toString(),
                                 fk.field(2).isNull() ? QStringLiteral("rowid") : fk.field(2).toString()};
        }
    }
    // the row itself, then the tables that hang from it, level by level: each read through the chain
    // of its parents up to the row's key
    Livello radice;
    radice.sql = QStringLiteral("SELECT * FROM %1 WHERE (%2 = ?)").arg(nome(tabella), nome(chiave));
    m_livelli << radice;
    struct Nodo
    {
        QString tabella;
        QString catena; // the joins from the table (alias T<profondita>) up to the row's (T0)
        int profondita;
    };
    QVector<Nodo> coda{{tabella, QString(), 0}};
    QSet<QString> visti{tabella.toLower()};
    for (int i = 0; i < coda.size(); ++i) {
        const Nodo n = coda[i];
        for (const Legame &l : std::as_const(legami)) {
            if (l.genitore.compare(n.tabella, Qt::CaseInsensitive) != 0 || visti.contains(l.figlio.toLower()))
                continue;
            visti.insert(l.figlio.toLower());
            const int p = n.profondita + 1;
            const QString catena = QStringLiteral(" INNER JOIN %1 AS T%2 ON T%3.%4 = T%2.%5")
                                       .arg(nome(n.tabella))
                                       .arg(n.profondita)
                                       .arg(p)
                                       .arg(nome(l.colonna), nome(l.chiaveGenitore)) +
                                   n.catena;
            Livello liv;
            liv.sql = QStringLiteral("SELECT T%1.* FROM %2 AS T%1%3 WHERE (T0.%4 = ?) ORDER BY T%1.rowid")
                          .arg(p)
                          .arg(nome(l.figlio), catena, nome(chiave));
            m_livelli << liv;
            coda << Nodo{l.figlio, catena, p};
        }
    }
}

QByteArray ImprontaRighe::calcola(qint64 chiave)
{
    const ReadTransaction lettura(m_cnn);
    QCryptographicHash h(QCryptographicHash::Sha256);
    bool trovata = false;
    for (int l = 0; l < m_livelli.size(); ++l) {
        RowReader rs(m_cnn, m_livelli[l].sql, {Value(chiave)});
        QVector<bool> fuori;
        for (int c = 0; c < rs.fieldCount(); ++c)
            fuori << false;
        if (l == 0) {
            for (const QString &e : std::as_const(m_escluse)) {
                const int i = rs.fieldIndex(e);
                if (i >= 0)
                    fuori[i] = true;
            }
            trovata = !rs.eof();
        }
        h.addData(QByteArray::number(l) + '|');
        for (; !rs.eof(); rs.moveNext()) {
            for (int c = 0; c < rs.fieldCount(); ++c) {
                if (fuori[c])
                    continue;
                const Value &v = rs.field(c);
                const char tipo = char('A' + int(v.type()));
                const bool vuoto = v.isNull() || v.isEmpty();
                h.addData(QByteArray(1, tipo) + (vuoto ? QByteArray() : v.toString().toUtf8()) + '\x1f');
            }
            h.addData(QByteArrayLiteral("\x1e"));
        }
    }
    return trovata ? h.result() : QByteArray();
}
