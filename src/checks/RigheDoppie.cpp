/*
 * Runs three grouped queries over one declaration's vehicle, packaging and equipment cards and
 * writes an error for each group holding more than one card. The queries share the bound
 * declaration id, and their order is the order of the findings in the report. Cards are only
 * counted here; removing the extra ones is left to the user, as the message explains.
 */
#include "RigheDoppie.h"

#include "CheckReport.h"
#include "CheckState.h"

#include <QStringList>

namespace {

// A vehicle card's kind, as the report names the card.
QString schedaVfu(qint32 tipo)
{
    switch (tipo) {
    case 1:
        return QStringLiteral("Scheda AUT");
    case 2:
        return QStringLiteral("Scheda ROT");
    case 3:
        return QStringLiteral("Scheda FRA");
    default:
        // An unlisted kind is still reported, by its number. Every title must start with "Scheda
        // ", because the caller cuts that prefix by length.
        return QStringLiteral("Scheda V.F.U. tipo ") + QString::number(tipo);
    }
}

QString schedaRaee(qint32 tipo, qint32 categoria)
{
    // The caller searches for " categoria: " literally, so a change of this wording must be made
    // there too.
    return QStringLiteral("Scheda ") + (tipo == 2 ? QStringLiteral("CR-RAEE") : QStringLiteral("TRA-RAEE")) +
           QStringLiteral(" categoria: ") + QString::number(categoria);
}

// The lines of a card held more than once.
void schedaDoppia(CheckReport &r, const QString &titolo, qint32 quante, const QString &quale)
{
    r.scriviErrore(titolo,
                   {QStringLiteral("La dichiarazione contiene %1 schede %2,").arg(quante).arg(quale),
                    QStringLiteral("ma ne è ammessa una sola: la finestra della scheda ne mostra una."),
                    QStringLiteral("Riportare in essa i dati da tenere ed eliminare le altre con"),
                    QStringLiteral("\"Elimina scheda\" (a ogni riapertura compare la successiva).")});
}

} // namespace

bool RigheDoppie::controlla()
{
    CheckReport &r = m_st.report();
    const QList<Value> sa{Value(m_st.saID())};
    bool trovate = false;
    {
        RowReader rs(m_st.cnn(),
                     QStringLiteral("SELECT vfuTipo, COUNT(*) AS quante FROM SezVfu WHERE (saID = ?) "
                                    "GROUP BY vfuTipo HAVING COUNT(*) > 1 ORDER BY vfuTipo"),
                     sa);
        for (; !rs.eof(); rs.moveNext()) {
            const qint32 tipo = leggiLong(rs, "vfuTipo");
            // mid(7) drops "Scheda " with its space, so "Scheda AUT" gives "2 schede AUT" in the
            // sentence.
            schedaDoppia(r, schedaVfu(tipo), leggiLong(rs, "quante"), schedaVfu(tipo).mid(7));
            trovate = true;
        }
    }
    {
        // Without GROUP BY the packaging cards form a single group, so HAVING leaves one row or
        // none and no loop is needed.
        RowReader rs(
            m_st.cnn(),
            QStringLiteral("SELECT COUNT(*) AS quante FROM SezImb WHERE (saID = ?) HAVING COUNT(*) > 1"), sa);
        if (!rs.eof()) {
            schedaDoppia(r, QStringLiteral("Scheda IMB"), leggiLong(rs, "quante"), QStringLiteral("IMB"));
            trovate = true;
        }
    }
    {
        RowReader rs(m_st.cnn(),
                     QStringLiteral("SELECT srTipo, srRAEE, COUNT(*) AS quante FROM SezRaee WHERE (saID = ?) "
                                    "GROUP BY srTipo, srRAEE HAVING COUNT(*) > 1 ORDER BY srTipo, srRAEE"),
                     sa);
        for (; !rs.eof(); rs.moveNext()) {
            const qint32 tipo = leggiLong(rs, "srTipo"), categoria = leggiLong(rs, "srRAEE");
            // For kind 2 and category 3 the title "Scheda CR-RAEE categoria: 3" becomes "CR-RAEE
            // della categoria 3" inside the sentence.
            schedaDoppia(r, schedaRaee(tipo, categoria), leggiLong(rs, "quante"),
                         schedaRaee(tipo, categoria)
                             .mid(7)
                             .replace(QLatin1String(" categoria: "), QLatin1String(" della categoria ")));
            trovate = true;
        }
    }
    return trovate;
}
