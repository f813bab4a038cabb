/*
 * Compares the quantity of each intermediation card of the current declaration with the sums of
 * its modules. A first query adds up the modules of the whole declaration by card; a second walks
 * the cards and looks up their sums by intID, so no query is run per card. Mismatches go to the
 * shared report in rifCod order, while the result tells only whether cards exist, not whether they
 * balance.
 */
#include "IntermediationChecks.h"

#include "CheckReport.h"
#include "CheckState.h"
#include "CodiciSezioni.h"
#include "Quantita.h"

#include <QHash>

namespace {

// The sums of one card's modules of origin and of destination, in kilograms.
struct SommeIntermediazione
{
    Currency uo, ud;
};

QHash<qint32, SommeIntermediazione> leggiModuliIntermediazione(CheckState &st)
{
    QHash<qint32, SommeIntermediazione> somme;
    RowReader rs(st.cnn(),
                 QStringLiteral("SELECT ModInt.intID, ModInt.tipoMod, ModInt.qtaMod, ModInt.umiMod "
                                "FROM ModInt INNER JOIN SezInt ON ModInt.intID = SezInt.intID "
                                "WHERE (SezInt.saID = ?)"),
                 {Value(st.saID())});
    for (; !rs.eof(); rs.moveNext()) {
        // A card's first module creates its entry with both sums at zero; any tipoMod other than
        // UO is added to ud.
        SommeIntermediazione &s = somme[leggiLong(rs, "intID")];
        (TipoModuloInt(leggiLong(rs, "tipoMod")) == TipoModuloInt::UO ? s.uo : s.ud) +=
            leggiKg(rs, "qtaMod", "umiMod");
    }
    return somme;
}

// The quantity handled as an intermediary against the modules of origin and against those of
// destination.
void intermediataControModuli(CheckReport &r, const QString &rifCod, Currency qta,
                              const SommeIntermediazione &s)
{
    // Each side must match by itself: 100 kg with UO 100 and UD 0 is reported, although one side
    // agrees.
    if (!valoriDiversi(qta, s.uo) && !valoriDiversi(qta, s.ud))
        return;
    r.scriviErrore(QStringLiteral("Scheda INT codice: ") + rifCod);
    r.scriviRiga(QStringLiteral("La quantità complessivamente intermediata deve essere uguale"));
    r.scriviRiga(QStringLiteral("alla somma delle quantità riportate nei moduli UO e"));
    r.scriviRiga(QStringLiteral("alla somma delle quantità riportate nei moduli UD."));
    r.scriviConfronto(QStringLiteral("q.ta commerc."), qta, QStringLiteral("Somma UO"), s.uo,
                      QStringLiteral("Somma UD"), s.ud);
}

} // namespace

bool IntermediationChecks::controllaIntermediazione()
{
    const QHash<qint32, SommeIntermediazione> somme = leggiModuliIntermediazione(m_st);
    RowReader rs(m_st.cnn(),
                 QStringLiteral("SELECT intID, rifCod, intQta, intUmi FROM SezInt WHERE (saID = ?) "
                                "ORDER BY rifCod, intID"),
                 {Value(m_st.saID())});
    // Taken before the loop, which leaves the reader at its end.
    const bool presente = !rs.eof();
    // A card without modules has no entry in the table, so value() supplies zero sums and its
    // quantity is compared with those.
    for (; !rs.eof(); rs.moveNext())
        intermediataControModuli(m_st.report(), leggiTesto(rs, "rifCod"), leggiKg(rs, "intQta", "intUmi"),
                                 somme.value(leggiLong(rs, "intID")));
    return presente;
}
