#include "PackagingChecks.h"

#include "CheckReport.h"
#include "CheckState.h"
#include "CodiciRifiuto.h"
#include "ModuloMG.h"
#include "Quantita.h"

#include <QHash>
#include <QMap>
#include <QVector>

namespace {

struct Slot
{
    Currency ricevutoConai, ricevutoExtra, prodotto;
    Currency rtConai, rtExtra, sommaDR;
    int numeroTE = 0;
    Currency mgOperazioni, mgAltro;
};

} // namespace

bool PackagingChecks::controllaImb()
{
    RowReader card(
        m_st.cnn(),
        QStringLiteral("SELECT siID, qtaTerzi, umiTerzi, qtaGiac, umiGiac, msQta01, msQta02, msQta03, "
                       "msQta04, msQta05, msQta06, msQta07 FROM SezImb WHERE (saID = ?) ORDER BY siID"),
        {Value(m_st.saID())});
    if (card.eof())
        return false;
    const qint32 siID = leggiLong(card, 0);
    const Currency consegnato = leggiKg(card, 1);
    const Currency giacenza = leggiKg(card, 3);
    Currency materiali;
    for (int c = 5; c <= 10; ++c)
        materiali += leggiQta(card.field(c));
    const Currency altro = leggiQta(card.field(11));
    const QList<Value> si{Value(siID)};

    // One slot per waste code of the card's rows and modules, in code order.
    QMap<QString, Slot> tabella;
    {
        RowReader rs(
            m_st.cnn(),
            QStringLiteral("SELECT rifCod, Posizione, qta, umi FROM RecImb WHERE (siID = ?) ORDER BY riID"),
            si);
        for (; !rs.eof(); rs.moveNext()) {
            Slot &s = tabella[leggiTesto(rs, 0)];
            const Currency q = leggiKg(rs, 2);
            switch (leggiLong(rs, 1)) {
            case 1:
                s.ricevutoConai = q;
                break;
            case 2:
                s.ricevutoExtra = q;
                break;
            case 3:
                s.prodotto = q;
                break;
            default:
                break;
            }
        }
    }
    const QHash<qint32, QVector<OperazioneMG>> operazioni = leggiOperazioni(
        m_st,
        QStringLiteral("SELECT RecModImb.mbID, RecModImb.Posizione, RecModImb.Codice, RecModImb.qta, "
                       "RecModImb.umi FROM RecModImb INNER JOIN ModImb ON RecModImb.mbID = ModImb.mbID "
                       "WHERE (ModImb.siID = ? AND ModImb.tipoMod = 4) ORDER BY RecModImb.rmiID"),
        siID);
    CheckReport &r = m_st.report();
    const Currency zero;
    const QString prefisso = QStringLiteral("Scheda IMB codice rifiuto: ");
    {
        RowReader rs(m_st.cnn(),
                     QStringLiteral(
                         "SELECT mbID, rifCod, tipoMod, mbFlag, qtaMod, umiMod, qtaSmalt, umiSmalt, "
                         "qtaDep, umiDep, qta191, umi191 FROM ModImb WHERE (siID = ?) ORDER BY rifCod, mbID"),
                     si);
        for (; !rs.eof(); rs.moveNext()) {
            const QString codice = leggiTesto(rs, 1);
            Slot &s = tabella[codice];
            const Currency qtaMod = leggiKg(rs, 4);
            switch (leggiLong(rs, 2)) {
            case 1:
                if (leggiLong(rs, 3) == 1)
                    s.rtConai += qtaMod;
                else if (leggiLong(rs, 3) == 2)
                    s.rtExtra += qtaMod;
                break;
            case 2:
                s.sommaDR += qtaMod;
                break;
            case 3:
                ++s.numeroTE;
                break;
            case 4: {
                const Currency giacSmalt = leggiKg(rs, 6);
                const Currency discarica = leggiKg(rs, 8) + leggiKg(rs, 10);
                if (discarica > zero)
                    m_st.attivitaDiscarica = true;
                const SommeMG somme = sommaOperazioniMG(m_st, operazioni.value(leggiLong(rs, 0)), discarica);
                s.mgOperazioni += somme.operazioni;
                s.mgAltro += discarica + qtaMod + giacSmalt;
                avvisiMG(r, prefisso + codice, qtaMod, giacSmalt, somme);
                break;
            }
            default:
                break;
            }
        }
    }

    Currency totaleDR;
    bool origine = false, gestione = false;
    for (auto it = tabella.cbegin(); it != tabella.cend(); ++it) {
        const Slot &s = it.value();
        const QString titolo = prefisso + it.key();
        const Currency ricevuto = s.ricevutoConai + s.ricevutoExtra;
        totaleDR += s.sommaDR;
        if (s.mgOperazioni > zero || s.mgAltro > zero)
            gestione = true;
        if (!compatibileImballaggi(it.key())) {
            r.scriviAttenzione(titolo);
            if (!(s.rtConai > zero) && !(ricevuto > zero) && !(s.rtExtra > zero)) {
                r.scriviRiga(
                    QStringLiteral("E' stato indicato un rifiuto prodotto con codice non compatibile"));
                r.scriviRiga(QStringLiteral("con i rifiuti derivanti dalla gestione degli imballaggi."));
            } else {
                r.scriviRiga(QStringLiteral(
                    "E' stato indicato un rifiuto ricevuto con codice non compatibile con gli imballaggi."));
            }
            r.scriviRiga(QStringLiteral("Verificare la correttezza del codice."));
            r.scriviRiga(QString());
        }
        const bool senzaOrigine = s.prodotto.isZero() && ricevuto.isZero();
        if (senzaOrigine && s.sommaDR > zero) {
            r.scriviAttenzione(titolo,
                               {QStringLiteral("La quantità in origine (ricevuto + prodotto) è ZERO,"),
                                QStringLiteral("mentre la quantità conferita è DIVERSA DA ZERO.")});
        }
        if (senzaOrigine && s.mgOperazioni > zero) {
            r.scriviAttenzione(titolo,
                               {QStringLiteral("La quantità in origine (ricevuto + prodotto) è ZERO,"),
                                QStringLiteral("mentre la somma delle attività di recupero o smaltimento"),
                                QStringLiteral("svolte nell'unità locale è DIVERSA DA ZERO.")});
        }
        if (senzaOrigine && s.numeroTE > 0) {
            r.scriviAttenzione(titolo,
                               {QStringLiteral("La quantità in origine (ricevuto + prodotto) è ZERO,"),
                                QStringLiteral("la quantità trasportata è DIVERSA DA ZERO.")});
        }
        if (valoriDiversi(s.ricevutoConai, s.rtConai)) {
            r.scriviErrore(titolo);
            r.scriviRiga(
                QStringLiteral("La quantità ricevuta da terzi dal circuito CONAI dev'essere uguale"));
            r.scriviRiga(
                QStringLiteral("alla somma delle quantità indicate nei corrispondenti moduli RT-IMB."));
            r.scriviConfronto(QStringLiteral("Ricevuta da terzi"), s.ricevutoConai,
                              QStringLiteral("Somma RT-IMB"), s.rtConai);
        }
        if (valoriDiversi(s.ricevutoExtra, s.rtExtra)) {
            r.scriviErrore(titolo);
            r.scriviRiga(
                QStringLiteral("La quantità ricevuta da terzi dal circuito EXTRA CONAI dev'essere uguale"));
            r.scriviRiga(
                QStringLiteral("alla somma delle quantità indicate nei corrispondenti moduli RT-IMB."));
            r.scriviConfronto(QStringLiteral("Ricevuta da terzi"), s.ricevutoExtra,
                              QStringLiteral("Somma RT-IMB"), s.rtExtra);
        }
        if (ricevuto > zero && s.sommaDR.isZero() && s.mgOperazioni.isZero() && s.mgAltro.isZero()) {
            r.scriviErrore(
                titolo,
                {QStringLiteral(
                     "La quantità ricevuta è > 0, ma non è stata dichiarata nessuna attività di gestione"),
                 QStringLiteral("(modulo MG-IMB) e la quantità consegnata a terzi è ZERO (modulo DR-IMB).")});
        }
        if (ricevuto > zero || s.prodotto > zero)
            origine = true;
    }
    const QString scheda = QStringLiteral("Scheda IMB");
    if (valoriDiversi(consegnato, totaleDR)) {
        r.scriviAttenzione(scheda);
        r.scriviRiga(
            QStringLiteral("La quantità del rifiuto consegnato a terzi della scheda dev'essere uguale"));
        r.scriviRiga(
            QStringLiteral("alla somma delle quantità di tutti i moduli DR-IMB allegati alla stessa."));
        r.scriviConfronto(QStringLiteral("Quantità consegnata"), consegnato, QStringLiteral("Somma DR-IMB"),
                          totaleDR);
    }
    if (consegnato.isZero() && giacenza.isZero() && !origine && !gestione) {
        r.scriviErrore(
            scheda,
            {QStringLiteral(
                 "Dev'essere indicata almeno una tra le attività di origine e destinazione del rifiuto,"),
             QStringLiteral("oppure compilare un modulo MG-IMB.")});
    }
    if (materiali.isZero() && altro > zero)
        r.avvisoSoloAltro(scheda);
    return true;
}
