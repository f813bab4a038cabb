/*
 * Turns the clashes of a refused write into one Italian text whose sentences are parted by
 * carriage returns. A first pass looks for a deleted row with no identity; the first one found
 * decides the whole message and returns at once. Only without such a row does a second pass gather
 * the names of the fields and grid rows, each once, for the wording of a change or of a refused
 * deletion. NomiConflitto supplies the window's kind, its table and two naming callbacks, either
 * of which may be unset.
 */
#include "TestoConflitto.h"

#include "Conflitto.h"
#include "Value.h"

#include <QStringList>

namespace {

// The default name of a grid line: the code it stands for (the last text of its identity).
QString lineaDiCodice(const Scontro &s)
{
    // Searched from the end, so the last text that is not blank wins: an identity of 7, "150101",
    // "" gives "riga del codice 150101". Numbers and blank texts are skipped.
    for (qsizetype i = s.identita.size() - 1; i >= 0; --i) {
        const Value &v = s.identita[i];
        if (v.type() == Value::Type::Text && !v.textValue().trimmed().isEmpty())
            return QStringLiteral("riga del codice ") + v.textValue().trimmed();
    }
    return QStringLiteral("una riga della griglia");
}

} // namespace

QString testoConflitto(const ConflittoSalvataggio &conflitto, const NomiConflitto &nomi)
{
    // "modulo" is masculine, "ditta" and "scheda" feminine: the participles below must agree with
    // the word chosen here, which is why aperta has to test only nomi.modulo.
    const QString questa = nomi.ditta    ? QStringLiteral("questa ditta")
                           : nomi.modulo ? QStringLiteral("questo modulo")
                                         : QStringLiteral("questa scheda");
    const QString aperta =
        nomi.modulo ? QStringLiteral("dopo che è stato aperto") : QStringLiteral("dopo che è stata aperta");
    const QString nonSalvata = nomi.ditta    ? QStringLiteral("La ditta non è stata salvata")
                               : nomi.modulo ? QStringLiteral("Il modulo non è stato salvato")
                                             : QStringLiteral("La scheda non è stata salvata");
    const QString chi = QStringLiteral("Attenzione, un'altra finestra del programma o un altro utente ");
    // Begins with " e" because it is always joined straight onto nonSalvata, which has no full
    // stop of its own; this piece closes the sentence.
    const QString digitati = QStringLiteral(" e i valori digitati sono ancora sullo schermo.");

    // a row gone that the save hangs from, or its own row gone: nothing of the window can be saved
    for (const Scontro &s : conflitto.scontri()) {
        // A clash with an identity is a grid row; its deletion does not stop the rest of the
        // window from being named, so it waits for the second pass.
        if (s.tipo != Scontro::Tipo::Eliminata || !s.identita.isEmpty())
            continue;
        // Tells the window's own row from one it hangs from. The order of the tests matters: when
        // SezAnag is the window's own table the first branch must not take it, since that user is
        // on the declaration itself.
        const bool propria = s.tabella.compare(nomi.tabella, Qt::CaseInsensitive) == 0;
        if (s.tabella.compare(QLatin1String("SezAnag"), Qt::CaseInsensitive) == 0 && !propria)
            return chi + QStringLiteral("ha eliminato la dichiarazione corrente dopo che ") + questa +
                   (nomi.modulo ? QStringLiteral(" è stato aperto.") : QStringLiteral(" è stata aperta.")) +
                   u'\r' + nonSalvata + digitati + u'\r' +
                   QStringLiteral("La dichiarazione non esiste più: chiudere la finestra senza salvare e "
                                  "scegliere un'altra dichiarazione.");
        // card SA1's own row is the declaration: reopening the card would not bring it back (a card
        // that is a part of that row, named by its columns, was deleted alone)
        if (propria && s.colonne.isEmpty() &&
            s.tabella.compare(QLatin1String("SezAnag"), Qt::CaseInsensitive) == 0)
            return chi +
                   QStringLiteral(
                       "ha eliminato questa dichiarazione, con le sue schede e i suoi moduli, dopo "
                       "che è stata aperta.") +
                   u'\r' + nonSalvata + digitati + u'\r' +
                   QStringLiteral(
                       "La dichiarazione non esiste più: per inserirla di nuovo usare \"Nuova U.L.\" "
                       "e digitare di nuovo i valori, oppure chiudere la scheda senza salvare.");
        // A row of another table that is not SezAnag is treated as the card the module belongs to,
        // so the advice is to reopen that card before typing the module again.
        if (!propria)
            return chi + QStringLiteral("ha eliminato la scheda di ") + questa + u' ' + aperta + u'.' +
                   u'\r' + nonSalvata + digitati + u'\r' +
                   QStringLiteral("Per inserirlo di nuovo chiudere il modulo senza salvare, riaprire la "
                                  "scheda e digitare di nuovo i valori.");
        // What remains is the window's own row, including a part of the SezAnag row that names its
        // columns. A firm gets no advice to type it in again, only to close.
        return chi + QStringLiteral("ha eliminato ") + questa + u' ' + aperta + u'.' + u'\r' + nonSalvata +
               digitati + u'\r' +
               (nomi.ditta ? QStringLiteral("La ditta non è più nell'anagrafica: chiudere la modifica senza "
                                            "salvare.")
                : nomi.modulo ? QStringLiteral("Per inserirlo di nuovo chiudere il modulo senza salvare, "
                                               "riaprirlo e digitare di nuovo i valori.")
                              : QStringLiteral("Per inserirla di nuovo chiudere la scheda senza salvare, "
                                               "riaprirla e digitare di nuovo i valori."));
    }

    // what clashed: the fields by their labels, the grid rows by their codes
    QStringList cosa;
    // Remembers that at least one clashing column had no label, so the raw column name never
    // reaches the user.
    bool senzaNome = false;
    for (const Scontro &s : conflitto.scontri()) {
        if (!s.identita.isEmpty()) {
            // The callback is tested first because calling an empty std::function throws. An unset
            // callback and an empty answer both fall back to the code in the identity.
            QString nome = nomi.linea ? nomi.linea(s) : QString();
            if (nome.isEmpty())
                nome = lineaDiCodice(s);
            // The suffix is added before the check for repeats, so one code both changed and
            // deleted gives two entries, while two plain changes of it give one.
            if (s.tipo == Scontro::Tipo::Eliminata)
                nome += QStringLiteral(" (eliminata dall'altra finestra)");
            else if (s.tipo == Scontro::Tipo::Aggiunta)
                nome += QStringLiteral(" (inserita anche dall'altra finestra)");
            if (!cosa.contains(nome))
                cosa << nome;
            // A grid row is named as a whole; its columns are not listed.
            continue;
        }
        for (const QString &colonna : s.colonne) {
            const QString etichetta = nomi.campo ? nomi.campo(colonna) : QString();
            if (etichetta.isEmpty()) {
                senzaNome = true;
                continue;
            }
            const QString nome = QStringLiteral("campo \"%1\"").arg(etichetta);
            if (!cosa.contains(nome))
                cosa << nome;
        }
    }
    // The generic words serve only when nothing could be named: with one labelled and one
    // unlabelled column, the labelled one alone is listed.
    if (senzaNome && cosa.isEmpty())
        cosa << QStringLiteral("alcuni campi");
    QString testo = chi + QStringLiteral("ha modificato ") + questa + u' ' + aperta + u'.';
    // A refused deletion has no typed values to keep, so this branch returns without nonSalvata
    // and digitati and speaks of the other window's values instead.
    if (nomi.eliminazione) {
        // a deletion that would have left the other copy's values in place
        if (!cosa.isEmpty())
            testo += u'\r' + QStringLiteral("Valori inseriti dall'altra finestra: ") +
                     cosa.join(QStringLiteral("; ")) + u'.';
        return testo + u'\r' +
               (nomi.modulo ? QStringLiteral("Il modulo non è stato eliminato.")
                            : QStringLiteral("La scheda non è stata eliminata.")) +
               u'\r' +
               (nomi.modulo
                    ? QStringLiteral("Per vedere la modifica dell'altra finestra chiudere il modulo e "
                                     "riaprirlo, poi eliminarlo di nuovo se serve.")
                    : QStringLiteral("Per vedere la modifica dell'altra finestra chiudere la scheda e "
                                     "riaprirla, poi eliminarla di nuovo se serve."));
    }
    // With nothing to name the sentence is left out; otherwise it reads, for example, campo "Via";
    // riga del codice 150101 (eliminata dall'altra finestra).
    if (!cosa.isEmpty())
        testo += u'\r' + QStringLiteral("Valori modificati anche in questa finestra: ") +
                 cosa.join(QStringLiteral("; ")) + u'.';
    return testo + u'\r' + nonSalvata + digitati + u'\r' +
           (nomi.ditta
                ? QStringLiteral("Per vedere la modifica dell'altra finestra chiudere la modifica senza "
                                 "salvare e riaprirla, poi digitare di nuovo i propri valori.")
            : nomi.modulo
                ? QStringLiteral("Per vedere la modifica dell'altra finestra chiudere il modulo senza "
                                 "salvare e riaprirlo, poi digitare di nuovo i propri valori.")
                : QStringLiteral("Per vedere la modifica dell'altra finestra chiudere la scheda senza "
                                 "salvare e riaprirla, poi digitare di nuovo i propri valori."));
}
