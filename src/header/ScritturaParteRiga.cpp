// The guarded writes of the cards that are a part of the declaration's own row (SA-AUT, MAT): a card
// deleted by clearing its columns, and a save that finds those columns cleared by another copy.
#include "CardForm.h"

#include "AppError.h"
#include "Conflitto.h"
#include "Connection.h"
#include "Globals.h"
#include "Recordset.h"
#include "ValoriUniti.h"
#include "dbClass.h"

namespace {

// The columns `colonne` of the row that `rs` shows, as stored now (inside the caller's transaction):
// a row set over them, at its end when the row is gone.
void leggiOra(Recordset &ora, const Recordset &rs, const QStringList &colonne)
{
    QStringList elenco;
    for (const QString &c : colonne)
        elenco << u'"' + QString(c).replace(u'"', QStringLiteral("\"\"")) + u'"';
    ora.open(QStringLiteral("SELECT %1 FROM \"%2\" WHERE (rowid = ?)")
                 .arg(elenco.join(QStringLiteral(", ")),
                      QString(rs.tabellaBase()).replace(u'"', QStringLiteral("\"\""))),
             db->vekCnn, Recordset::LockType::ReadOnly, {Value(rs.rowidCorrente())});
}

// Whether a column holds something of the card: a date, a text, a number other than 0, a ticked box.
bool pieno(const Value &v)
{
    if (v.isNull() || v.isEmpty())
        return false;
    if (v.type() == Value::Type::Text)
        return !v.textValue().trimmed().isEmpty();
    if (v.type() == Value::Type::Date)
        return true;
    return v.toDouble() != 0.0;
}

} // namespace

bool CardForm::azzeraColonne(Recordset &rs, const QStringList &colonne, const std::function<void()> &azzera)
{
    m_eliminazione = true;
    const bool scritto = aggiornaRiga(rs, [&]() {
        // the columns as stored now, beside what this window read (a row that is gone is the
        // update's to report)
        Recordset ora;
        leggiOra(ora, rs, colonne);
        if (!ora.eof()) {
            Scontro scontro;
            scontro.tabella = rs.tabellaBase();
            for (int i = 0; i < colonne.size(); ++i)
                if (!valoriuniti::uguali(colonne[i], ora.field(i), rs.field(colonne[i])))
                    scontro.colonne << colonne[i];
            if (!scontro.colonne.isEmpty())
                throw ConflittoSalvataggio({scontro}, QStringLiteral("Recordset"));
        }
        azzera();
    });
    m_eliminazione = false;
    return scritto;
}

bool CardForm::aggiornaParteDellaRiga(Recordset &rs, const QStringList &colonne,
                                      const std::function<void()> &assegna)
{
    return aggiornaRiga(rs, [&]() {
        // what this window read, before its own values are assigned
        bool letta = false;
        for (const QString &c : colonne)
            letta = letta || pieno(rs.field(c));
        if (letta) {
            Recordset ora;
            leggiOra(ora, rs, colonne);
            bool presente = false;
            for (int i = 0; !ora.eof() && i < colonne.size(); ++i)
                presente = presente || pieno(ora.field(i));
            // a row that is gone is the update's to report
            if (!ora.eof() && !presente) {
                Scontro scontro;
                scontro.tipo = Scontro::Tipo::Eliminata;
                scontro.tabella = rs.tabellaBase();
                scontro.colonne = colonne;
                throw ConflittoSalvataggio({scontro}, QStringLiteral("Recordset"));
            }
        }
        assegna();
    });
}

bool CardForm::schedaEliminata(const AppError &errore)
{
    const auto *c = dynamic_cast<const ConflittoSalvataggio *>(&errore);
    return c && std::any_of(c->scontri().begin(), c->scontri().end(), [](const Scontro &s) {
               return s.tipo == Scontro::Tipo::Eliminata && s.identita.isEmpty();
           });
}
