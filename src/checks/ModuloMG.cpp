/*
 * Groups a module's operation rows, sums them and turns the sums into report findings. Rows from
 * leggiOperazioni go to sommaOperazioniMG, whose SommeMG avvisiMG then compares, while
 * discaricaFraLeOperazioniMG looks at the rows themselves. Summing also raises attivitaR1D10 in
 * the shared CheckState, which the SA-AUT checks read, so modules must be summed before those
 * checks run.
 */
#include "ModuloMG.h"

#include "CheckReport.h"
#include "CheckState.h"
#include "CodiciSezioni.h"
#include "OperazioniDiscarica.h"
#include "Quantita.h"

QHash<qint32, QVector<OperazioneMG>> leggiOperazioni(CheckState &st, const QString &sql, qint32 chiave)
{
    QHash<qint32, QVector<OperazioneMG>> out;
    // A module without rows gets no key here, so a lookup must cope with a missing entry.
    for (RowReader rs(st.cnn(), sql, {Value(chiave)}); !rs.eof(); rs.moveNext())
        out[leggiLong(rs, "modulo")].append(OperazioneMG{leggiLong(rs, "Posizione"), leggiTesto(rs, "Codice"),
                                                         leggiKg(rs, "qta", "umi"),
                                                         leggiQta(rs.field("qta"))});
    return out;
}

SommeMG sommaOperazioniMG(CheckState &st, const QVector<OperazioneMG> &righe, Currency discarica)
{
    SommeMG s;
    // Landfill counts among the other disposals but not in operazioni: with landfill 300, D15 500
    // and D10 200, altriD ends at 500 and operazioni at 700.
    s.altriD = discarica;
    for (const OperazioneMG &o : righe) {
        // Skipping here also means that an R1 or D10 row of zero quantity never sets the run flag.
        if (!(o.qta > Currency()))
            continue;
        s.presenti = true;
        s.operazioni += o.qta;
        if (o.posizione == kPosizioneRecupero) {
            if (o.codice == QLatin1String("R1"))
                st.attivitaR1D10 = true;
            (o.codice == QLatin1String("R13") ? s.r13 : s.altriR) += o.qta;
        } else {
            if (o.codice == QLatin1String("D10"))
                st.attivitaR1D10 = true;
            (o.codice == QLatin1String("D15") ? s.d15 : s.altriD) += o.qta;
        }
    }
    return s;
}

void avvisiMG(CheckReport &r, const QString &titolo, Currency giacRecupero, Currency giacSmaltimento,
              const SommeMG &s)
{
    const Currency zero;
    // The test above zero keeps two empty stocks from being reported as equal.
    if (giacRecupero > zero && giacRecupero == giacSmaltimento)
        r.avvisoGiacenzeMG(titolo);
    if (s.r13 > zero && s.r13 == s.altriR)
        r.avvisoR13(titolo);
    if (s.d15 > zero && s.d15 == s.altriD)
        r.avvisoD15(titolo);
}

void discaricaFraLeOperazioniMG(CheckReport &r, const QString &titolo, const QVector<OperazioneMG> &righe)
{
    for (const OperazioneMG &o : righe) {
        // This tests the stored figure for anything but zero, so a negative one is reported
        // although the sums skip it.
        if (o.posizione == kPosizioneRecupero || !operazioneDiscarica(o.codice) || o.grezza.isZero())
            continue;
        const QString griglia =
            o.posizione == 3 ? QStringLiteral("Smaltimento art. 191") : QStringLiteral("Smaltimento");
        r.scriviErrore(titolo,
                       {QStringLiteral("Nel modulo MG è stata indicata una quantità nell'operazione %1 (%2):")
                            .arg(o.codice, griglia),
                        QStringLiteral("le operazioni D1, D5 e D12 non si indicano fra le operazioni di "
                                       "smaltimento, ma nel riquadro"),
                        QStringLiteral("\"Deposito definitivo effettuato nell'unità locale\" con la "
                                       "classificazione della discarica.")});
    }
}

// Compares nothing itself: the caller must have found the difference first.
void avvisoRipartizioneDR(CheckReport &r, const QString &titolo, Currency conferita, Currency somma)
{
    r.scriviAttenzione(titolo);
    r.scriviRiga(QStringLiteral("la quantità conferita nell'anno dev'essere uguale alla somma"));
    r.scriviRiga(QStringLiteral("delle quantità conferite ripartite per destinazione del rifiuto."));
    r.scriviConfronto(QStringLiteral("q.ta conferita"), conferita, QStringLiteral("Somma q.ta"), somma);
}
