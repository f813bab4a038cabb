#include "EquipmentChecks.h"

#include "CheckReport.h"
#include "CheckState.h"
#include "ModuloMG.h"
#include "Quantita.h"

#include <QHash>
#include <QMap>
#include <QVector>

namespace {

struct Riga
{
    QString rifCod;
    qint32 posizione = 0;
    Currency qta;
};

struct Modulo
{
    qint32 msrID = 0;
    QString rifCod;
    qint32 tipo = 0;
    Currency qtaMod, qtaSmalt, qtaDep, qta191;
};

struct Slot
{
    Currency ricevuto, prodotto, sommaRT, sommaDR;
    int numeroTE = 0;
    int marcaOperazioni = 0;
    int marcaGiacenza = 0;
};

} // namespace

bool EquipmentChecks::controllaRaee()
{
    const QList<Value> sa{Value(m_st.saID())};
    QHash<qint32, QVector<Riga>> righe;
    {
        RowReader rs(
            m_st.cnn(),
            QStringLiteral("SELECT RecRaee.srID, RecRaee.rifCod, RecRaee.Posizione, RecRaee.qta, RecRaee.umi "
                           "FROM RecRaee INNER JOIN SezRaee ON RecRaee.srID = SezRaee.srID "
                           "WHERE (SezRaee.saID = ?) ORDER BY RecRaee.rsrID"),
            sa);
        for (; !rs.eof(); rs.moveNext())
            righe[leggiLong(rs, 0)].append(Riga{leggiTesto(rs, 1), leggiLong(rs, 2), leggiKg(rs, 3)});
    }
    const QHash<qint32, QVector<OperazioneMG>> operazioni = leggiOperazioni(
        m_st,
        QStringLiteral("SELECT RecModRaee.msrID, RecModRaee.Posizione, RecModRaee.Codice, "
                       "RecModRaee.qta, RecModRaee.umi FROM (RecModRaee INNER JOIN ModRaee ON "
                       "RecModRaee.msrID = ModRaee.msrID) INNER JOIN SezRaee ON "
                       "ModRaee.srID = SezRaee.srID WHERE (SezRaee.saID = ?) ORDER BY RecModRaee.rmrID"),
        m_st.saID());
    QHash<qint32, QVector<Modulo>> moduli;
    {
        RowReader rs(m_st.cnn(),
                     QStringLiteral("SELECT ModRaee.srID, ModRaee.msrID, ModRaee.rifCod, ModRaee.tipoMod, "
                                    "ModRaee.qtaMod, ModRaee.umiMod, ModRaee.qtaSmalt, ModRaee.umiSmalt, "
                                    "ModRaee.qtaDep, ModRaee.umiDep, ModRaee.qta191, ModRaee.umi191 "
                                    "FROM ModRaee INNER JOIN SezRaee ON ModRaee.srID = SezRaee.srID "
                                    "WHERE (SezRaee.saID = ?) ORDER BY ModRaee.rifCod, ModRaee.msrID"),
                     sa);
        for (; !rs.eof(); rs.moveNext())
            moduli[leggiLong(rs, 0)].append(Modulo{leggiLong(rs, 1), leggiTesto(rs, 2), leggiLong(rs, 3),
                                                   leggiKg(rs, 4), leggiKg(rs, 6), leggiKg(rs, 8),
                                                   leggiKg(rs, 10)});
    }

    RowReader cards(
        m_st.cnn(),
        QStringLiteral("SELECT srID, srTipo, srRAEE, srQta, srUmi, qtaGiac, umiGiac, msQta01, msQta02, "
                       "msQta03, msQta04, msQta05, msQta06, msQta07 FROM SezRaee WHERE (saID = ?) "
                       "ORDER BY srTipo, srRAEE, srID"),
        sa);
    const bool presente = !cards.eof();
    CheckReport &r = m_st.report();
    const Currency zero;
    for (; !cards.eof(); cards.moveNext()) {
        const qint32 srID = leggiLong(cards, 0);
        const bool tra = leggiLong(cards, 1) == 1;
        if (tra)
            m_st.traRaee = true;
        const QString titolo = QStringLiteral("Scheda ") +
                               (tra ? QStringLiteral("TRA-RAEE") : QStringLiteral("CR-RAEE")) +
                               QStringLiteral(" categoria: ") + QString::number(leggiLong(cards, 2));
        auto titoloCodice = [&titolo](const QString &cod) {
            return titolo + QStringLiteral(" codice rifiuto: ") + cod;
        };

        QMap<QString, Slot> tabella;
        for (const Riga &rr : righe.value(srID))
            (rr.posizione == 3 ? tabella[rr.rifCod].prodotto : tabella[rr.rifCod].ricevuto) += rr.qta;

        QString codicePrecedente;
        bool primo = true;
        int numeroDR = 0;
        for (const Modulo &m : moduli.value(srID)) {
            if (primo || m.rifCod != codicePrecedente) {
                numeroDR = 0;
                codicePrecedente = m.rifCod;
                primo = false;
            }
            Slot &s = tabella[m.rifCod];
            switch (m.tipo) {
            case 1:
                s.sommaRT += m.qtaMod;
                break;
            case 2: {
                ++numeroDR;
                s.sommaDR += m.qtaMod;
                Currency somma;
                for (const OperazioneMG &o : operazioni.value(m.msrID))
                    somma += o.qta;
                if (valoriDiversi(m.qtaMod, somma))
                    avvisoRipartizioneDR(r,
                                         titoloCodice(m.rifCod) + QStringLiteral(" modulo DR-RAEE n. ") +
                                             QString::number(numeroDR),
                                         m.qtaMod, somma);
                break;
            }
            case 3:
                ++s.numeroTE;
                break;
            case 4: {
                const Currency discarica = m.qtaDep + m.qta191;
                if (discarica > zero)
                    m_st.attivitaDiscarica = true;
                s.marcaGiacenza = (discarica > zero || m.qtaMod > zero || m.qtaSmalt > zero) ? 1 : 0;
                const SommeMG somme = sommaOperazioniMG(m_st, operazioni.value(m.msrID), discarica);
                s.marcaOperazioni = somme.presenti ? 1 : 0;
                if (tra)
                    avvisiMG(r, titoloCodice(m.rifCod), m.qtaMod, m.qtaSmalt, somme);
                break;
            }
            default:
                break;
            }
        }

        Currency totaleOrigine, totaleDR;
        qint64 attivitaMG = 0;
        for (auto it = tabella.cbegin(); it != tabella.cend(); ++it) {
            const Slot &s = it.value();
            const Currency origine = s.ricevuto + s.prodotto;
            totaleOrigine += origine;
            totaleDR += s.sommaDR;
            attivitaMG += s.marcaOperazioni + s.marcaGiacenza;
            const QString t = titoloCodice(it.key());
            if (!(origine > zero)) {
                if (s.numeroTE > 0) {
                    r.scriviAttenzione(
                        t, {QStringLiteral("la somma delle quantità in origine (ricevuto + prodotto) è ZERO"),
                            QStringLiteral("e sono presenti moduli TE-RAEE.")});
                }
                if (s.sommaDR > zero) {
                    r.scriviAttenzione(
                        t, {QStringLiteral("la somma delle quantità in origine (ricevuto + prodotto) è ZERO"),
                            QStringLiteral("mentre la quantità conferita è DIVERSA DA ZERO.")});
                }
                if (s.marcaOperazioni > 0) {
                    r.scriviAttenzione(
                        t, {QStringLiteral("la quantità in origine (ricevuto + prodotto) è ZERO"),
                            QStringLiteral("mentre la somma delle attività di recupero o smaltimento"),
                            QStringLiteral("svolte nell'unità locale è DIVERSA DA ZERO.")});
                }
            } else {
                if (valoriDiversi(s.ricevuto, s.sommaRT)) {
                    r.scriviErrore(t);
                    r.scriviRiga(QStringLiteral("La quantità ricevuta da terzi dev'essere uguale"));
                    r.scriviRiga(QStringLiteral("alla somma delle quantità indicate nei moduli RT-RAEE."));
                    r.scriviConfronto(QStringLiteral("Ricevuta da terzi"), s.ricevuto,
                                      QStringLiteral("Somma RT-RAEE"), s.sommaRT);
                }
                if (tra && s.ricevuto > zero && s.sommaDR.isZero() && s.marcaOperazioni == 0 &&
                    s.marcaGiacenza == 0) {
                    r.scriviErrore(
                        t,
                        {QStringLiteral("La quantità ricevuta è > 0, ma non è stata dichiarata "
                                        "nessuna attività di gestione"),
                         QStringLiteral(
                             "(modulo MG-RAEE) e la quantità consegnata a terzi è ZERO (modulo DR-RAEE).")});
                }
            }
        }
        const Currency consegnato = leggiKg(cards, 3);
        const Currency giacenza = leggiKg(cards, 5);
        const Currency destinazione = consegnato + giacenza + totaleDR + Currency::fromInt(attivitaMG);
        if (totaleOrigine.isZero()) {
            if (destinazione.isZero()) {
                r.scriviErrore(
                    titolo,
                    {QStringLiteral(
                        "La somma delle quantità in origine, destinazione e dei moduli MG-RAEE è ZERO.")});
            } else if (destinazione > zero) {
                r.scriviAttenzione(
                    titolo,
                    {QStringLiteral("La somma delle quantità in origine (ricevuto + prodotto) è ZERO,"),
                     QStringLiteral("mentre la somma delle quantità in destinazione e dei moduli"),
                     QStringLiteral("MG-RAEE associati è DIVERSA DA ZERO.")});
            }
        } else if (destinazione.isZero()) {
            r.scriviAttenzione(
                titolo, {QStringLiteral(
                             "La somma delle quantità in origine (ricevuto + prodotto) è DIVERSA DA ZERO,"),
                         QStringLiteral("mentre la somma delle quantità in destinazione e dei moduli MG-RAEE "
                                        "associati è ZERO.")});
        }
        if (valoriDiversi(consegnato, totaleDR)) {
            r.scriviAttenzione(titolo);
            r.scriviRiga(QStringLiteral("la quantità del rifiuto consegnato a terzi della scheda,"));
            r.scriviRiga(QStringLiteral("dev'essere uguale alla somma delle quantità"));
            r.scriviRiga(QStringLiteral("di tutti i moduli DR_RAEE allegati alla stessa."));
            r.scriviConfronto(QStringLiteral("Quantità consegnata"), consegnato,
                              QStringLiteral("Somma DR-RAEE"), totaleDR);
            r.scriviRiga(QString());
        }
        if (tra) {
            int primoMateriale = 0;
            for (int c = 7; c <= 13 && primoMateriale == 0; ++c)
                if (leggiQta(cards.field(c)) > zero)
                    primoMateriale = c;
            if (primoMateriale == 13)
                r.avvisoSoloAltro(titolo);
        }
    }
    return presente;
}
