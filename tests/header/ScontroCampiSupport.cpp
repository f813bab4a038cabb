/*
 * Checks that a card refuses to save a field another copy of the program has changed meanwhile,
 * and that the message names that field. For each column the card is opened afresh, a second
 * connection stores one value, the card tries to save another, and the old value is put back. The
 * result has one text per column that failed, so an empty list means that all of them passed.
 */
#include "ScontroCampiSupport.h"

#include "AppHarness.h"
#include "CardForm.h"
#include "Connection.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "Value.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxText.h"

#include <QCoreApplication>
#include <QDate>

#include <gtest/gtest.h>

#include <utility>

namespace {

// The value this window types and the one the other copy stores, by the box's kind; each differs
// from the stored one (a value typed again is no change, and a value stored again is no clash).
std::pair<Value, Value> valori(const slxText *t, const Value &memorizzato)
{
    // The two values also differ from each other, or there would be no clash. For numbers, a
    // stored 7 gives 8 and 9, a stored 9 gives 7 and 11, and anything else gives 7 and 9.
    switch (t->tipo()) {
    case TipoCampo::Data:
        return {Value(memorizzato == Value(QDate(2014, 5, 6)) ? QDate(2014, 5, 7) : QDate(2014, 5, 6)),
                Value(memorizzato == Value(QDate(2014, 7, 8)) ? QDate(2014, 9, 10) : QDate(2014, 7, 8))};
    case TipoCampo::Intero:
    case TipoCampo::Decimale:
        return {Value(memorizzato == Value(7) ? 8 : 7), Value(memorizzato == Value(9) ? 11 : 9)};
    default:
        return {Value(memorizzato == Value(QStringLiteral("PROVA")) ? QStringLiteral("PROVE")
                                                                    : QStringLiteral("PROVA")),
                Value(memorizzato == Value(QStringLiteral("ALTRO")) ? QStringLiteral("ALTRA")
                                                                    : QStringLiteral("ALTRO"))};
    }
}

// Closed without saving, as the user leaves it after the refusal.
void chiudi(CardForm *f)
{
    // With the save button off, unload(0) has no edit to ask about; the caller has no answer
    // queued for such a question.
    f->pulsanteSalva()->setEnabled(false);
    f->unload(0);
    flushEvents();
}

// The enabled boxes of the window with the column each is written to.
QVector<QPair<slxText *, QString>> caselle(const ScontroSuScheda &s, CardForm *f)
{
    QVector<QPair<slxText *, QString>> out;
    for (slxText *b : f->findChildren<slxText *>())
        if (!b->Field().isEmpty())
            out << qMakePair(b, b->Field());
    // Boxes without a Field are not found by the loop above, so the card's description may supply
    // them together with their columns.
    if (s.sciolte)
        out << s.sciolte(f);
    QVector<QPair<slxText *, QString>> abilitate;
    // A disabled or locked box cannot be changed by the user, so it cannot cause a clash.
    for (const auto &c : std::as_const(out))
        if (c.first->Enabled() && !c.first->Locked())
            abilitate << c;
    return abilitate;
}

// Looks the box up again by column, because the pointers of an earlier window are no use after it
// is closed. Gives null if the box is missing or not enabled this time.
slxText *casellaDi(const ScontroSuScheda &s, CardForm *f, const QString &colonna)
{
    for (const auto &c : caselle(s, f))
        if (c.second.compare(colonna, Qt::CaseInsensitive) == 0)
            return c.first;
    return nullptr;
}

// Reads the column from the database and not from the card; an empty Value means that the row was
// not found.
Value memorizzato(const ScontroSuScheda &s, const QString &colonna)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(colonna, s.tabella, s.riga), db->vekCnn,
            Recordset::LockType::ReadOnly);
    return rs.eof() ? Value() : rs.field(0);
}

} // namespace

QStringList campiSenzaNome(const ScontroSuScheda &s, ScriptedMessageBoxes &boxes)
{
    QStringList senzaNome;
    CardForm *f = s.apri();
    if (!f)
        return {QStringLiteral("la finestra non si apre")};
    // Each column is tried once, even if several boxes write to it, and those listed in altrove
    // are left out. Names are collected instead of boxes because this window is closed before the
    // trials begin.
    QStringList colonne;
    for (const auto &c : caselle(s, f))
        if (!s.altrove.contains(c.second, Qt::CaseInsensitive) &&
            !colonne.contains(c.second, Qt::CaseInsensitive))
            colonne << c.second;
    chiudi(f);
    if (colonne.isEmpty())
        return {QStringLiteral("nessun campo legato a una colonna")};
    for (const QString &colonna : std::as_const(colonne)) {
        f = s.apri();
        slxText *t = f ? casellaDi(s, f, colonna) : nullptr;
        if (!t) {
            senzaNome << colonna + QStringLiteral(": la casella non c'è alla riapertura");
            if (f)
                chiudi(f);
            continue;
        }
        // Read before anything is written: the two new values are chosen against it, and it is put
        // back at the end.
        const Value prima = memorizzato(s, colonna);
        auto [mio, altro] = valori(t, prima);
        // An entry "column=value" replaces the value typed here, for boxes that do not accept the
        // general one. The split is at the first equals sign, so "A=B=C" gives column A the value
        // "B=C".
        for (const QString &v : s.tipizzati)
            if (v.section(u'=', 0, 0).compare(colonna, Qt::CaseInsensitive) == 0)
                mio = Value(v.section(u'=', 1));
        const QString scrivi =
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(s.tabella, colonna, s.riga);
        {
            // another copy of the program stores the field meanwhile
            Connection altra;
            // The card has already loaded the old value, so this write makes its copy outdated.
            // The connection lives in its own block and is gone before the card saves.
            altra.open(db->vekCnn.path(), Connection::Mode::ReadWrite);
            altra.execute(scrivi, {altro});
        }
        t->setValue(mio);
        f->setModificato();
        boxes.clear();
        boxes.answer(answer::Ok);
        const Salvataggio esito = f->salvaScheda();
        const QString testo = boxes.count() > 0 ? boxes.last().text : QString();
        // To pass, the save must be refused with a message that quotes a field; the general
        // wording about some fields is not enough. Otherwise the column is reported with the start
        // of the message, and marked if the save went through.
        if (esito != Salvataggio::Rifiutato || !testo.contains(QStringLiteral("campo \"")) ||
            testo.contains(QStringLiteral("alcuni campi")))
            senzaNome << colonna +
                             (esito == Salvataggio::Salvato ? QStringLiteral(" (salvata): ")
                                                            : QStringLiteral(": ")) +
                             testo.left(300);
        boxes.clear();
        chiudi(f);
        // Undoes the other copy's write, or the card's own if it was saved, so that the next
        // column starts from the original row.
        db->vekCnn.execute(scrivi, {prima});
    }
    return senzaNome;
}
