#include "RigheGriglia.h"

#include "AppError.h"
#include "Conflitto.h"
#include "Connection.h"
#include "Recordset.h"
#include "ValoriUniti.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

namespace {

const QString kFonte = QStringLiteral("Recordset");

QString quotato(const QString &nome)
{
    return u'"' + QString(nome).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Identities compare as the database compares its texts, without regard to case.
QString chiaveIdentita(const QVector<Value> &identita)
{
    QString k;
    for (const Value &v : identita) {
        if (v.isNull() || v.isEmpty())
            k += QStringLiteral("\x01");
        else if (v.type() == Value::Type::Text)
            k += u'T' + v.textValue().toLower();
        else if (v.isNumber())
            k += u'N' + QString::number(v.toDouble(), 'g', 17);
        else
            k += u'X' + v.toString();
        k += u'\x1f';
    }
    return k;
}

} // namespace

struct RigheGriglia::Stato
{
    struct Letta
    {
        qint64 chiave = 0;
        QVector<Value> identita;
        QVector<Value> celle;
    };
    struct Passo
    {
        enum Tipo { Aggiorna, Inserisci, Elimina } tipo;
        qint64 chiave = 0;
        QVector<int> colonne; // the cells an update writes
        QVector<Value> identita;
        QVector<Value> celle;
        int dopo = -1; // an insert: its row among `dopo`
    };
    // A line left alone whose stored row another copy changed, added or deleted.
    struct Cambiata
    {
        RigheGriglia::Rinfresco rinfresco;
        qint64 letta = 0; // the key of the row read for it, 0 when none
        Letta ora;        // the row stored now (key 0: none)
    };

    Tabella t;
    qint32 genitore = 0; // 0: nothing read
    QVector<Letta> lette;
    QSet<qint64> presenti; // every row of the parent when it was read, and those this copy wrote
    bool genitoreNoto = false;
    QString tabellaGenitore, chiaveGenitore; // the row the parent column refers to; empty: none

    // what the last comparison found
    bool confrontato = false;
    QVector<Passo> passi;
    QVector<Letta> dopo; // the rows as read once the save commits, in the order of their lines
    QVector<QVector<Value>> tolte;
    QVector<Cambiata> cambiate; // told by `rinfresca`

    void dimentica()
    {
        genitore = 0;
        lette.clear();
        presenti.clear();
        confrontato = false;
        passi.clear();
        dopo.clear();
        tolte.clear();
        cambiate.clear();
    }

    // The autonumber key: as named, or the table's integer primary key.
    QString chiave(Connection &cnn)
    {
        if (t.chiave.isEmpty()) {
            Recordset rs;
            rs.open(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE (pk = 1)"), cnn,
                    Recordset::LockType::ReadOnly, {Value(t.tabella)});
            t.chiave = rs.eof() ? QStringLiteral("rowid") : rs.field(0).toString();
        }
        return t.chiave;
    }

    // The table and key of the parent row, by the table's foreign key on the parent column.
    void trovaGenitore(Connection &cnn)
    {
        if (genitoreNoto)
            return;
        Recordset rs;
        rs.open(
            QStringLiteral("SELECT \"table\", \"to\" FROM pragma_foreign_key_list(?) WHERE (\"from\" = ?)"),
            cnn, Recordset::LockType::ReadOnly, {Value(t.tabella), Value(t.genitore)});
        if (!rs.eof()) {
            tabellaGenitore = rs.field(0).toString();
            chiaveGenitore = rs.field(1).isNull() ? QStringLiteral("rowid") : rs.field(1).toString();
        }
        genitoreNoto = true;
    }

    // The value as the column stores it.
    Value normale(Connection &cnn, const QString &colonna, const Value &v) const
    {
        return Connection::applyColumnRules(cnn.columnType(t.tabella, colonna), colonna, v);
    }
    QVector<Value> normali(Connection &cnn, const QStringList &colonne, const QVector<Value> &valori) const
    {
        QVector<Value> out;
        out.reserve(valori.size());
        for (int i = 0; i < valori.size() && i < colonne.size(); ++i)
            out << normale(cnn, colonne[i], valori[i]);
        return out;
    }
};

RigheGriglia::RigheGriglia() : d(std::make_shared<Stato>()) {}

RigheGriglia::RigheGriglia(Tabella tabella) : d(std::make_shared<Stato>())
{
    d->t = std::move(tabella);
}

RigheGriglia::~RigheGriglia() = default;

const RigheGriglia::Tabella &RigheGriglia::tabella() const
{
    return d->t;
}

void RigheGriglia::azzera()
{
    d->dimentica();
}

void RigheGriglia::imposta(Tabella tabella)
{
    d->dimentica();
    d->t = std::move(tabella);
    d->genitoreNoto = false;
}

int RigheGriglia::lette() const
{
    return d->lette.size();
}

QVector<QVector<Value>> RigheGriglia::tolte() const
{
    return d->tolte;
}

void RigheGriglia::carica(Connection &cnn, qint32 idGenitore, const QString &sql, const QList<Value> &params,
                          const std::function<bool(const Recordset &)> &mostra)
{
    d->dimentica();
    Recordset rs;
    rs.open(sql, cnn, Recordset::LockType::ReadOnly, params);
    const int chiave = rs.fieldIndex(d->chiave(cnn));
    if (chiave < 0)
        throw AppError(AppError::DbItemNotFound,
                       QStringLiteral("Impossibile trovare il campo %1 tra le righe lette.").arg(d->t.chiave),
                       QStringLiteral("RigheGriglia"));
    QVector<int> identita, celle;
    for (const QString &c : std::as_const(d->t.identita))
        identita << rs.fieldIndex(c);
    for (const QString &c : std::as_const(d->t.celle))
        celle << rs.fieldIndex(c);
    for (; !rs.eof(); rs.moveNext()) {
        const qint64 k = qint64(rs.field(chiave).toDouble());
        d->presenti.insert(k);
        if (!mostra(rs))
            continue;
        Stato::Letta l;
        l.chiave = k;
        for (int i : std::as_const(identita))
            l.identita << (i < 0 ? Value::null() : rs.field(i));
        for (int i : std::as_const(celle))
            l.celle << (i < 0 ? Value::null() : rs.field(i));
        d->lette << l;
    }
    rs.close();
    d->genitore = idGenitore;
}

void RigheGriglia::confronta(Connection &cnn, const QVector<Linea> &linee)
{
    Stato &s = *d;
    s.confrontato = false;
    s.passi.clear();
    s.dopo.clear();
    s.tolte.clear();
    s.cambiate.clear();
    const int nCelle = s.t.celle.size();
    QVector<Scontro> scontri;
    const auto scontro = [&](Scontro::Tipo tipo, const QVector<Value> &identita) {
        Scontro c;
        c.tipo = tipo;
        c.tabella = s.t.tabella;
        c.identita = identita;
        scontri << c;
    };

    // the parent read is still there: another copy may have deleted it, with its rows
    if (s.genitore != 0) {
        s.trovaGenitore(cnn);
        if (!s.tabellaGenitore.isEmpty()) {
            Recordset rs;
            rs.open(QStringLiteral("SELECT 1 FROM %1 WHERE (%2 = ?)")
                        .arg(quotato(s.tabellaGenitore), quotato(s.chiaveGenitore)),
                    cnn, Recordset::LockType::ReadOnly, {Value(s.genitore)});
            if (rs.eof()) {
                Scontro c;
                c.tipo = Scontro::Tipo::Eliminata;
                c.tabella = s.tabellaGenitore;
                throw ConflittoSalvataggio({c}, kFonte);
            }
        }
    }

    // a cell as the column stores it, a unit never stored being kilograms
    const auto uguale = [&s](int c, const Value &a, const Value &b) {
        return valoriuniti::uguali(s.t.celle.value(c), a, b);
    };
    const auto stesse = [&](const QVector<Value> &a, const QVector<Value> &b) {
        for (int c = 0; c < nCelle; ++c)
            if (!uguale(c, a.value(c), b.value(c)))
                return false;
        return true;
    };

    // the cells of one value (a quantity and its unit), by their first cell
    QVector<int> valore(nCelle);
    for (int c = 0; c < nCelle; ++c) {
        valore[c] = c;
        const QString k = valoriuniti::chiave(s.t.celle[c]);
        for (int p = 0; p < c && !k.isEmpty(); ++p)
            if (valoriuniti::chiave(s.t.celle[p]) == k) {
                valore[c] = valore[p];
                break;
            }
    }

    // the rows stored now, by key; none for a parent not stored yet
    struct Salvata
    {
        QString identita; // as compared
        QVector<Value> identitaValori;
        QVector<Value> celle;
        bool presa = false;
    };
    QHash<qint64, Salvata> salvate;
    QVector<qint64> ordine; // keys in storing order
    if (s.genitore != 0) {
        QStringList colonne{quotato(s.chiave(cnn))};
        for (const QString &c : std::as_const(s.t.identita))
            colonne << quotato(c);
        for (const QString &c : std::as_const(s.t.celle))
            colonne << quotato(c);
        Recordset rs;
        rs.open(QStringLiteral("SELECT %1 FROM %2 WHERE (%3 = ?) ORDER BY %4")
                    .arg(colonne.join(QStringLiteral(", ")), quotato(s.t.tabella), quotato(s.t.genitore),
                         quotato(s.t.chiave)),
                cnn, Recordset::LockType::ReadOnly, {Value(s.genitore)});
        const int nId = s.t.identita.size();
        for (; !rs.eof(); rs.moveNext()) {
            Salvata r;
            for (int i = 0; i < nId; ++i)
                r.identitaValori << rs.field(1 + i);
            r.identita = chiaveIdentita(r.identitaValori);
            for (int i = 0; i < nCelle; ++i)
                r.celle << rs.field(1 + nId + i);
            const qint64 k = qint64(rs.field(0).toDouble());
            salvate.insert(k, r);
            ordine << k;
        }
    }
    // A row stored for a line, and not there when this copy read: another copy added it meanwhile.
    const auto aggiunta = [&](const QString &chiave) -> qint64 {
        for (qint64 k : std::as_const(ordine)) {
            Salvata &r = salvate[k];
            if (r.presa || s.presenti.contains(k) || r.identita != chiave)
                continue;
            r.presa = true;
            return k;
        }
        return 0;
    };

    // the rows read, line by line: the k-th row read of an identity is the k-th line given with it
    QHash<QString, QVector<int>> lettePer;
    for (int i = 0; i < s.lette.size(); ++i)
        lettePer[chiaveIdentita(s.lette[i].identita)] << i;
    QVector<bool> usate(s.lette.size(), false);

    // a row read whose line loses its values or is no longer given: deleted, unless another copy
    // changed it meanwhile
    auto elimina = [&](const Stato::Letta &l, bool tolta) {
        const auto it = salvate.constFind(l.chiave);
        if (it == salvate.constEnd())
            return; // another copy deleted it already
        if (!stesse(it->celle, l.celle)) {
            scontro(Scontro::Tipo::Modificata, l.identita);
            return;
        }
        Stato::Passo p{Stato::Passo::Elimina, l.chiave, {}, l.identita, {}, -1};
        s.passi << p;
        if (tolta)
            s.tolte << l.identita;
    };

    for (int n = 0; n < linee.size(); ++n) {
        const Linea &linea = linee[n];
        const QVector<Value> identita = s.normali(cnn, s.t.identita, linea.identita);
        const bool conRiga = linea.conRiga;
        const QVector<Value> celle = s.normali(cnn, s.t.celle, linea.celle);
        const QString chiave = chiaveIdentita(identita);
        QVector<int> &candidate = lettePer[chiave];
        if (!candidate.isEmpty()) {
            const int i = candidate.takeFirst();
            usate[i] = true;
            const Stato::Letta &l = s.lette[i];
            // the values this copy changed, each with all its cells
            QVector<int> cambiate;
            for (int c = 0; c < nCelle && !linea.comeLetta; ++c)
                if (!uguale(c, celle.value(c), l.celle.value(c)))
                    cambiate << valore[c];
            QVector<int> colonne;
            for (int c = 0; c < nCelle; ++c)
                if (cambiate.contains(valore[c]))
                    colonne << c;
            const auto it = salvate.constFind(l.chiave);
            if (colonne.isEmpty()) {
                // left alone: shown as stored now, when another copy changed or deleted it
                Stato::Letta dopo = l;
                if (!linea.comeLetta && (it == salvate.constEnd() || !stesse(it->celle, l.celle))) {
                    Stato::Cambiata c;
                    c.rinfresco.linea = n;
                    c.letta = l.chiave;
                    if (it != salvate.constEnd()) {
                        c.rinfresco.conRiga = true;
                        c.rinfresco.celle = it->celle;
                        c.ora = Stato::Letta{l.chiave, l.identita, it->celle};
                        dopo.celle = it->celle;
                    }
                    s.cambiate << c;
                }
                if (it != salvate.constEnd() || linea.comeLetta)
                    s.dopo << dopo;
                continue;
            }
            if (!conRiga) {
                elimina(l, false);
                continue;
            }
            if (it == salvate.constEnd()) {
                scontro(Scontro::Tipo::Eliminata,
                        l.identita); // another copy deleted the row this copy changes
                continue;
            }
            // each value changed: as read, or already as this copy writes it
            bool scontrata = false;
            for (int v : std::as_const(cambiate)) {
                bool comeLetto = true, comeScritto = true;
                for (int c = 0; c < nCelle; ++c) {
                    if (valore[c] != v)
                        continue;
                    comeLetto = comeLetto && uguale(c, it->celle.value(c), l.celle.value(c));
                    comeScritto = comeScritto && uguale(c, it->celle.value(c), celle.value(c));
                }
                scontrata = scontrata || (!comeLetto && !comeScritto);
            }
            if (scontrata) {
                scontro(Scontro::Tipo::Modificata, l.identita);
                continue;
            }
            Stato::Letta dopo = l;
            for (int c : std::as_const(colonne))
                dopo.celle[c] = celle.value(c);
            s.passi << Stato::Passo{Stato::Passo::Aggiorna, l.chiave, colonne, identita, celle, -1};
            s.dopo << dopo;
            continue;
        }
        if (!conRiga || linea.comeLetta) {
            // no row read, none wanted: a row another copy stored for the line meanwhile stays, and is
            // shown as stored
            const qint64 k = linea.comeLetta ? 0 : aggiunta(chiave);
            if (k != 0) {
                const Salvata &r = salvate[k];
                Stato::Cambiata c;
                c.rinfresco = {n, true, r.celle};
                c.ora = Stato::Letta{k, r.identitaValori, r.celle};
                s.cambiate << c;
                s.dopo << c.ora;
            }
            continue;
        }
        const qint64 trovata = aggiunta(chiave);
        if (trovata != 0) {
            if (!stesse(salvate[trovata].celle, celle)) {
                scontro(Scontro::Tipo::Aggiunta, identita);
                continue;
            }
            s.dopo << Stato::Letta{trovata, identita, celle}; // the same values: nothing to write
            continue;
        }
        s.passi << Stato::Passo{Stato::Passo::Inserisci, 0, {}, identita, celle, int(s.dopo.size())};
        s.dopo << Stato::Letta{0, identita, celle};
    }
    for (int i = 0; i < s.lette.size(); ++i)
        if (!usate[i])
            elimina(s.lette[i], true);
    if (!scontri.isEmpty()) {
        s.passi.clear();
        s.dopo.clear();
        s.tolte.clear();
        throw ConflittoSalvataggio(scontri, kFonte);
    }
    s.confrontato = true;
}

QVector<RigheGriglia::Rinfresco> RigheGriglia::rinfresca()
{
    Stato &s = *d;
    QVector<Rinfresco> out;
    for (const Stato::Cambiata &c : std::as_const(s.cambiate)) {
        out << c.rinfresco;
        // as read from now on, whether the save committed (which took them already) or not
        int i = -1;
        const qint64 chiave = c.letta != 0 ? c.letta : c.ora.chiave;
        for (int j = 0; j < s.lette.size() && i < 0; ++j)
            if (s.lette[j].chiave == chiave)
                i = j;
        if (c.ora.chiave == 0) {
            if (i >= 0)
                s.lette.remove(i);
        } else if (i >= 0) {
            s.lette[i].celle = c.ora.celle;
        } else {
            s.lette << c.ora;
            s.presenti.insert(c.ora.chiave);
        }
    }
    s.cambiate.clear();
    return out;
}

void RigheGriglia::scrivi(Connection &cnn, qint32 idGenitore)
{
    Stato &s = *d;
    if (!s.confrontato)
        throw AppError(AppError::DbUnspecified,
                       QStringLiteral("Righe della griglia scritte senza confronto con l'archivio."),
                       QStringLiteral("RigheGriglia"));
    s.confrontato = false;
    const QString tabella = quotato(s.t.tabella);
    const QString chiave = quotato(s.chiave(cnn));
    QVector<Stato::Letta> dopo = s.dopo;
    QSet<qint64> scritte;
    for (const Stato::Passo &p : std::as_const(s.passi)) {
        switch (p.tipo) {
        case Stato::Passo::Elimina:
            cnn.execute(QStringLiteral("DELETE FROM %1 WHERE (%2 = ?)").arg(tabella, chiave),
                        {Value(p.chiave)});
            break;
        case Stato::Passo::Aggiorna: {
            QStringList set;
            QList<Value> valori;
            for (int c : p.colonne) {
                set << quotato(s.t.celle[c]) + QStringLiteral(" = ?");
                valori << p.celle[c];
            }
            valori << Value(p.chiave);
            cnn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE (%3 = ?)")
                            .arg(tabella, set.join(QStringLiteral(", ")), chiave),
                        valori);
            break;
        }
        case Stato::Passo::Inserisci: {
            QStringList colonne{quotato(s.t.genitore)};
            QList<Value> valori{Value(idGenitore)};
            for (int i = 0; i < s.t.identita.size(); ++i) {
                colonne << quotato(s.t.identita[i]);
                valori << p.identita.value(i);
            }
            for (int i = 0; i < s.t.celle.size(); ++i) {
                colonne << quotato(s.t.celle[i]);
                valori << p.celle.value(i);
            }
            QStringList segni;
            for (int i = 0; i < colonne.size(); ++i)
                segni << QStringLiteral("?");
            cnn.execute(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(tabella, colonne.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))),
                valori);
            const qint64 k = sqlite3_last_insert_rowid(cnn.handle());
            dopo[p.dopo].chiave = k;
            scritte.insert(k);
            break;
        }
        }
    }
    for (const Stato::Letta &l : std::as_const(dopo))
        scritte.insert(l.chiave);
    // what was written counts as read once it stays
    std::weak_ptr<Stato> stato = d;
    cnn.dopoConferma([stato, idGenitore, dopo, scritte]() {
        const std::shared_ptr<Stato> st = stato.lock();
        if (!st)
            return;
        st->genitore = idGenitore;
        st->lette = dopo;
        st->presenti.unite(scritte);
    });
}

qint32 RigheGriglia::salva(Connection &cnn, const QVector<Linea> &linee, const std::function<qint32()> &riga)
{
    confronta(cnn, linee);
    const qint32 idGenitore = riga();
    scrivi(cnn, idGenitore);
    return idGenitore;
}
