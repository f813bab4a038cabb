#include "IntermediationChecks.h"

#include "CheckReport.h"
#include "CheckState.h"
#include "Quantita.h"

#include <QHash>

bool IntermediationChecks::controllaIntermediazione()
{
    const QList<Value> sa{Value(m_st.saID())};
    struct Somme
    {
        Currency uo, ud;
    };
    QHash<qint32, Somme> somme;
    {
        RowReader rs(m_st.cnn(),
                     QStringLiteral("SELECT ModInt.intID, ModInt.tipoMod, ModInt.qtaMod, ModInt.umiMod "
                                    "FROM ModInt INNER JOIN SezInt ON ModInt.intID = SezInt.intID "
                                    "WHERE (SezInt.saID = ?)"),
                     sa);
        for (; !rs.eof(); rs.moveNext()) {
            Somme &s = somme[leggiLong(rs, 0)];
            (leggiLong(rs, 1) == 1 ? s.uo : s.ud) += leggiKg(rs, 2);
        }
    }
    RowReader rs(m_st.cnn(),
                 QStringLiteral("SELECT intID, rifCod, intQta, intUmi FROM SezInt WHERE (saID = ?) "
                                "ORDER BY rifCod, intID"),
                 sa);
    const bool presente = !rs.eof();
    CheckReport &r = m_st.report();
    for (; !rs.eof(); rs.moveNext()) {
        const Currency qta = leggiKg(rs, 2);
        const Somme s = somme.value(leggiLong(rs, 0));
        if (valoriDiversi(qta, s.uo) || valoriDiversi(qta, s.ud)) {
            r.scriviErrore(QStringLiteral("Scheda INT codice: ") + leggiTesto(rs, 1));
            r.scriviRiga(QStringLiteral("La quantità complessivamente intermediata deve essere uguale"));
            r.scriviRiga(QStringLiteral("alla somma delle quantità riportate nei moduli UO e"));
            r.scriviRiga(QStringLiteral("alla somma delle quantità riportate nei moduli UD."));
            r.scriviConfronto(QStringLiteral("q.ta commerc."), qta, QStringLiteral("Somma UO"), s.uo,
                              QStringLiteral("Somma UD"), s.ud);
        }
    }
    return presente;
}
