#include "WasteChecks.h"

#include "CheckReport.h"
#include "CheckState.h"
#include "CodiciRifiuto.h"
#include "ModuloMG.h"
#include "Quantita.h"

#include <QHash>
#include <QVector>

namespace {

struct Modulo
{
    qint32 mrID = 0;
    qint32 tipo = 0;
    qint32 privati = 0;
    bool prvNull = true;
    qint32 prvIstat = 0;
    Currency qtaMod, qtaSmalt, qtaDep, qta191;
    QVector<OperazioneMG> operazioni;
};

const QString kRiga = QString();

// Checks the modules of one card, writes their findings and answers their figures.
WasteChecks::FigureModuli controllaModuliRif(CheckState &st, const QVector<Modulo> &moduli,
                                             const QString &titolo)
{
    CheckReport &r = st.report();
    WasteChecks::FigureModuli f;
    int tipologie[21] = {};
    int numRT = 0, numDR = 0;
    for (const Modulo &m : moduli) {
        switch (m.tipo) {
        case 1:
            ++numRT;
            f.sommaRT += m.qtaMod;
            if (m.privati != 0 && !m.prvNull && m.prvIstat == 0) {
                r.scriviErrore(
                    titolo + QStringLiteral(" modulo RT n. ") + QString::number(numRT),
                    {QStringLiteral("Nel modulo RT è stato indicato che i rifiuti provengono da Provati,"),
                     QStringLiteral(
                         "ma non sono stati specificati correttamente Provincia e Comune di provenienza.")});
            }
            break;
        case 2:
            ++numDR;
            f.sommaDR += m.qtaMod;
            if (!m.prvNull && m.prvIstat == 0) {
                // abroad: disposal + material recovery + energy recovery
                const Currency estero = m.qtaSmalt + m.qtaDep + m.qta191;
                if (valoriDiversi(m.qtaMod, estero)) {
                    r.scriviErrore(titolo + QStringLiteral(" modulo DR n. ") + QString::number(numDR));
                    r.scriviRiga(QStringLiteral(
                        "La quantità conferita all'estero nell'anno dev'essere uguale alla somma"));
                    r.scriviRiga(QStringLiteral(
                        "delle quantità a smaltimento, recupero di energia e recupero di materia."));
                    r.scriviConfronto(QStringLiteral("Conferita"), m.qtaMod,
                                      QStringLiteral("Qta a smaltimento + Rec. energia + Rec. materia"),
                                      estero);
                }
            }
            break;
        case 4: {
            ++f.numeroMG;
            if (m.privati >= 0 && m.privati <= 20)
                ++tipologie[m.privati];
            const QString t = titolo + QStringLiteral(" modulo MG n. ") + QString::number(f.numeroMG);
            Currency recupero, smaltimento, r13, d15, r10;
            bool r1d10 = false, d8d9d14 = false, r2r9 = false;
            for (const OperazioneMG &o : m.operazioni) {
                if (!(o.qta > Currency()))
                    continue;
                if (o.posizione == 1) {
                    recupero += o.qta;
                    if (o.codice == QLatin1String("R1")) {
                        r1d10 = true;
                    } else if (o.codice == QLatin1String("R10")) {
                        r10 = o.qta;
                    } else {
                        st.attivitaRecupero = true;
                        if (o.codice == QLatin1String("R13")) {
                            r13 += o.qta;
                            f.mgR13D15 += o.qta;
                        }
                        if (o.codice != QLatin1String("R11") && o.codice != QLatin1String("R12") &&
                            o.codice != QLatin1String("R13"))
                            r2r9 = true;
                    }
                } else {
                    smaltimento += o.qta;
                    if (o.codice == QLatin1String("D10")) {
                        r1d10 = true;
                    } else if (o.codice == QLatin1String("D8") || o.codice == QLatin1String("D9") ||
                               o.codice == QLatin1String("D14")) {
                        d8d9d14 = true;
                    } else if (o.codice == QLatin1String("D15")) {
                        d15 += o.qta;
                        f.mgR13D15 += o.qta;
                    }
                }
            }
            const Currency discarica = m.qta191 + m.qtaDep;
            const Currency giacRec = m.qtaMod, giacSmalt = m.qtaSmalt;
            f.mgRecupero += recupero;
            f.mgSmaltimento += smaltimento + discarica;
            f.mgGiacenza += giacRec + giacSmalt;
            if (r1d10)
                st.attivitaR1D10 = true;
            if (discarica > Currency())
                st.attivitaDiscarica = true;
            const Currency zero;
            const bool soloR10 = r10 > zero && r10 == recupero + smaltimento;
            const qint32 tipo = m.privati;
            bool avvisato = false;
            if (discarica > zero && tipo != 1) {
                r.scriviAttenzione(
                    t, {QStringLiteral(
                            "E' stata indicata un'attività di deposito in discarica, ma è stata scelta"),
                        QStringLiteral("una tipologia di impianto diversa da \"Discarica\"")});
                avvisato = true;
            }
            if (r1d10 && tipo != 3 && tipo != 5) {
                r.scriviAttenzione(
                    t, {QStringLiteral(
                            "E' stata indicata un'attività D10 oppure R1, ma è stata scelta una tipologia"),
                        QStringLiteral("di impianto diversa da \"Inceneritore\" o \"Coinceneritore\"")});
                avvisato = true;
            }
            if (d8d9d14 && tipo != 4) {
                r.scriviAttenzione(
                    t, {QStringLiteral("E' stata indicata un'attività D8 oppure D9 oppure D14, ma è "
                                       "stata scelta una tipologia"),
                        QStringLiteral(
                            "di impianto diversa da \"Impianto di trattamento chimico fisico biologico\"")});
                avvisato = true;
            }
            if (r2r9 && tipo != 2 && tipo != 7) {
                r.scriviAttenzione(
                    t,
                    {QStringLiteral("E' stata indicata un'attività da R2 a R9, ma è stata scelta una "
                                    "tipologia di impianto"),
                     QStringLiteral("diversa da \"Recupero di materia\" e da \"Impianto di compostaggio\""),
                     QStringLiteral("oppure non è stata indicata alcuna tipologia.")});
                avvisato = true;
            }
            if (tipo != 0 && soloR10) {
                r.scriviAttenzione(
                    t, {QStringLiteral("E' stata indicata come unica attività R10 ed è presente la "
                                       "tipologia impianto nel modulo MG."),
                        QStringLiteral("Verificare sulle istruzioni in quali casi non è obbligatoria la "
                                       "compilazione della"),
                        QStringLiteral("tipologia impianto.")});
            }
            if (tipo == 0 && !soloR10 && !avvisato) {
                r.scriviAttenzione(
                    t,
                    {QStringLiteral("Nella scheda MG non è stata valorizzata la tipologia impianto."),
                     QStringLiteral(
                         "Verificare sulle istruzioni in quali casi non è obbligatoria la compilazione.")});
            }
            if (giacRec > zero && giacRec == giacSmalt)
                r.avvisoGiacenzeMG(t);
            if (recupero.isZero() && smaltimento.isZero() && discarica.isZero() &&
                (giacRec > zero || giacSmalt > zero)) {
                r.scriviAttenzione(t,
                                   {QStringLiteral("E' stata indicata una quantità in giacenza del gestore,"),
                                    QStringLiteral("ma non è stata indicata alcuna attività di gestione."),
                                    QStringLiteral("Verificare la correttezza del dato.")});
            }
            if (r13 > zero && r13 == recupero - r13)
                r.avvisoR13(t);
            if (d15 > zero && d15 == smaltimento + discarica - d15)
                r.avvisoD15(t);
            if (r13 > zero && r13 == recupero && tipo != 7 && tipo != 11) {
                r.scriviAttenzione(
                    t,
                    {QStringLiteral(
                         "E' stata indicata un'attività R13, ma è stata scelta una tipologia di impianto"),
                     QStringLiteral(
                         "diversa da \"Impianto per la messa in riserva (R13)\" e \"Recupero di materia\""),
                     QStringLiteral("oppure non è stata indicata alcuna tipologia.")});
            }
            break;
        }
        case 5:
            f.sommaRE += m.qtaMod;
            break;
        default:
            break;
        }
    }
    if (f.numeroMG > 0) {
        for (int i = 1; i <= 20; ++i) {
            if (tipologie[i] > 1) {
                r.scriviAttenzione(
                    titolo,
                    {QStringLiteral("Sono state compilate più schede MG con la stessa tipologia impianto.")});
                break;
            }
        }
    }
    return f;
}

} // namespace

bool WasteChecks::controllaRifiuti()
{
    const QList<Value> sa{Value(m_st.saID())};
    // The modules and their operation rows of every card of the declaration, read at once.
    const QHash<qint32, QVector<OperazioneMG>> operazioni = leggiOperazioni(
        m_st,
        QStringLiteral("SELECT RecRif.mrID, RecRif.Posizione, RecRif.Codice, RecRif.qta, RecRif.Umi "
                       "FROM (RecRif INNER JOIN ModRif ON RecRif.mrID = ModRif.mrID) "
                       "INNER JOIN SezRif ON ModRif.rifID = SezRif.rifID "
                       "WHERE (SezRif.saID = ? AND ModRif.tipoMod = 4) ORDER BY RecRif.rrID"),
        m_st.saID());
    QHash<qint32, QVector<Modulo>> moduli;
    {
        RowReader rs(
            m_st.cnn(),
            QStringLiteral("SELECT ModRif.rifID, ModRif.mrID, ModRif.tipoMod, ModRif.Privati, "
                           "ModRif.prvIstat, ModRif.qtaMod, ModRif.umiMod, ModRif.qtaSmalt, "
                           "ModRif.umiSmalt, ModRif.qtaDep, ModRif.umiDep, ModRif.qta191, ModRif.umi191 "
                           "FROM ModRif INNER JOIN SezRif ON ModRif.rifID = SezRif.rifID "
                           "WHERE (SezRif.saID = ?) ORDER BY ModRif.mrID"),
            sa);
        for (; !rs.eof(); rs.moveNext()) {
            Modulo m;
            m.mrID = leggiLong(rs, 1);
            m.tipo = leggiLong(rs, 2);
            m.privati = leggiLong(rs, 3);
            m.prvNull = rs.field(4).isNull();
            m.prvIstat = leggiLong(rs, 4);
            m.qtaMod = leggiKg(rs, 5);
            m.qtaSmalt = leggiKg(rs, 7);
            m.qtaDep = leggiKg(rs, 9);
            m.qta191 = leggiKg(rs, 11);
            if (m.tipo == 4)
                m.operazioni = operazioni.value(m.mrID);
            moduli[leggiLong(rs, 0)].append(std::move(m));
        }
    }

    RowReader rs(
        m_st.cnn(),
        QStringLiteral(
            "SELECT rifID, rifCod, qtaProd, umiProd, qtaTerzi, umiTerzi, qtaFuori, umiFuori, qtaTras, "
            "umiTras, qtaCons, umiCons, qtaRec, umiRec, qtaSmalt, umiSmalt, qtaGiacRec, umiGiacRec, "
            "qtaGiacSmalt, umiGiacSmalt FROM SezRif WHERE (saID = ?) ORDER BY rifCod, rifID"),
        sa);
    const bool presente = !rs.eof();
    CheckReport &r = m_st.report();
    const Currency zero;
    for (; !rs.eof(); rs.moveNext()) {
        const QString rifCod = leggiTesto(rs, 1);
        const QString titolo = QStringLiteral("Scheda RIF codice: ") + rifCod;
        const Currency prodotto = leggiKg(rs, 2);
        const Currency ricevuto = leggiKg(rs, 4);
        const Currency fuori = leggiKg(rs, 6);
        const Currency trasportato = leggiKg(rs, 8);
        const Currency consegnato = leggiKg(rs, 10);
        const Currency recupero = leggiKg(rs, 12);
        const Currency smaltimento = leggiKg(rs, 14);
        const Currency giacRec = leggiKg(rs, 16);
        const Currency giacSmalt = leggiKg(rs, 18);
        const Currency giacenza = giacRec + giacSmalt;

        const FigureModuli f = controllaModuliRif(m_st, moduli.value(leggiLong(rs, 0)), titolo);

        const Currency origine = prodotto + ricevuto + fuori;
        const Currency destinazione = consegnato + giacenza + recupero + smaltimento + f.mgGiacenza;
        const Currency totale = prodotto + ricevuto + trasportato + consegnato + recupero + smaltimento +
                                giacenza + fuori + f.mgRecupero + f.mgSmaltimento + f.mgGiacenza;
        if (totale.isZero()) {
            r.scriviErrore(
                titolo,
                {QStringLiteral("Dev'essere indicata almeno una tra le attività di origine del rifiuto,"),
                 QStringLiteral("trasporto, destinazione, operazioni di recupero o smaltimento"),
                 QStringLiteral("oppure compilare un modulo MG.")});
            continue;
        }
        const bool senzaMG = f.numeroMG == 0;
        if ((prodotto + fuori).isZero() && giacenza > zero) {
            r.scriviAttenzione(titolo,
                               {QStringLiteral("E' presente la quantità in giacenza presso il produttore"),
                                QStringLiteral("e non è indicata l'attività di produzione.")});
        }
        if (valoriDiversi(ricevuto, f.sommaRT)) {
            r.scriviErrore(titolo);
            r.scriviRiga(QStringLiteral("La quantità ricevuta da terzi dev'essere uguale"));
            r.scriviRiga(QStringLiteral("alla somma delle quantità indicate nei moduli RT."));
            r.scriviConfronto(QStringLiteral("Ricevuta da terzi"), ricevuto, QStringLiteral("Somma RT"),
                              f.sommaRT);
        }
        if (valoriDiversi(consegnato, f.sommaDR)) {
            r.scriviErrore(titolo);
            r.scriviRiga(
                QStringLiteral("La quantità conferita a terzi per operazioni di recupero o smaltimento,"));
            r.scriviRiga(
                QStringLiteral("dev'essere uguale alla somma delle quantità indicate nei moduli DR."));
            r.scriviConfronto(QStringLiteral("Recupero / smaltimento"), consegnato,
                              QStringLiteral("Somma DR"), f.sommaDR);
        }
        if (valoriDiversi(fuori, f.sommaRE)) {
            r.scriviErrore(titolo);
            r.scriviRiga(QStringLiteral("La quantità prodotta fuori dall'unità locale dev'essere"));
            r.scriviRiga(QStringLiteral("uguale alla somma delle quantità indicate nei moduli RE."));
            r.scriviConfronto(QStringLiteral("Prodotta fuori"), fuori, QStringLiteral("Somma RE"), f.sommaRE);
        }
        if (consegnato.isZero() && trasportato > zero) {
            r.scriviAttenzione(
                titolo,
                {QStringLiteral(
                     "La quantità trasportata è DIVERSA DA ZERO e la quantità consegnata a terzi è ZERO."),
                 QStringLiteral("Si ricorda che nella casella rifiuto trasportato dal dichiarante dev'essere "
                                "comunicata la"),
                 QStringLiteral("quantità trasportata in uscita dall'unità locale del "
                                "produttore/detentore verso unità locali"),
                 QStringLiteral(
                     "di soggetti terzi o altre unità locali del soggetto dichiarante e non devono essere"),
                 QStringLiteral(
                     "comunicate le quantità trasportate in ingresso all'unità locale dichiarante.")});
        }
        if (recupero > f.mgRecupero && valoriDiversi(recupero, f.mgRecupero)) {
            r.scriviAttenzione(titolo);
            r.scriviRiga(
                QStringLiteral("La quantità complessiva di rifiuto avviata a recupero nell'unità locale,"));
            r.scriviRiga(
                QStringLiteral("dev'essere minore o uguale alla somma delle operazioni di recupero"));
            r.scriviRiga(QStringLiteral("da R1 a R13 indicate nei moduli MG."));
            r.scriviConfronto(QStringLiteral("Recupero"), recupero, QStringLiteral("Somma MG"), f.mgRecupero);
        }
        if (recupero.isZero() && f.mgRecupero > zero) {
            r.scriviErrore(titolo);
            r.scriviRiga(QStringLiteral(
                "La quantità complessiva di rifiuto avviata a recupero nell'unità locale è ZERO,"));
            r.scriviRiga(QStringLiteral(
                "mentre la somma delle operazioni di recupero da R1 a R13 indicate nei moduli MG"));
            r.scriviRiga(QStringLiteral("è DIVERSA DA ZERO."));
            r.scriviConfronto(QStringLiteral("Recupero"), recupero, QStringLiteral("Somma MG"), f.mgRecupero);
        }
        if (smaltimento > f.mgSmaltimento && valoriDiversi(smaltimento, f.mgSmaltimento)) {
            r.scriviAttenzione(titolo);
            r.scriviRiga(QStringLiteral(
                "La quantità complessiva di rifiuto avviata a smaltimento nell'unità locale,"));
            r.scriviRiga(
                QStringLiteral("dev'essere minore o uguale alla somma delle operazioni di smaltimento"));
            r.scriviRiga(QStringLiteral("da D1 a D15 indicate nei moduli MG."));
            r.scriviConfronto(QStringLiteral("Smaltimento"), smaltimento, QStringLiteral("Somma MG"),
                              f.mgSmaltimento);
        }
        if (smaltimento.isZero() && f.mgSmaltimento > zero) {
            r.scriviErrore(titolo);
            r.scriviRiga(QStringLiteral(
                "La quantità complessiva di rifiuto avviata a smaltimento nell'unità locale è ZERO,"));
            r.scriviRiga(QStringLiteral(
                "mentre la somma delle operazioni di smaltimento da D1 a D15 indicate nei moduli MG"));
            r.scriviRiga(QStringLiteral("è DIVERSA DA ZERO."));
            r.scriviConfronto(QStringLiteral("Smaltimento"), smaltimento, QStringLiteral("Somma MG"),
                              f.mgSmaltimento);
        }
        if (valoriDiversi(origine, destinazione)) {
            const bool maggiore = origine > destinazione;
            r.scriviAttenzione(
                titolo, {QStringLiteral("La quantità in origine è ") +
                             (maggiore ? QStringLiteral(">") : QStringLiteral("<")) +
                             QStringLiteral(" della quantità in destinazione/gestione."),
                         QStringLiteral("Origine = rifiuto prodotto nell'unità locale + ricevuto da terzi + "
                                        "prodotto fuori dall'unità locale."),
                         QStringLiteral("Destinazione/gestione = Rifiuto consegnato a terzi + giacenza "
                                        "complessiva presso il produttore"),
                         QStringLiteral("  + qta avviata a recupero + qta avviata a smaltimento + giacenza "
                                        "complessiva modulo MG.")});
            if (!maggiore) {
                r.scriviRiga(QStringLiteral(
                    "ATTENZIONE: per i soggetti che effettuano solo attività di stoccaggio oppure nei casi"));
                r.scriviRiga(QStringLiteral(
                    "in cui sono presenti quantitativi provenienti da giacenze pregresse, il messaggio"));
                r.scriviRiga(QStringLiteral("non è significativo."));
                r.scriviRiga(kRiga);
            }
        }
        if (isImballaggio(rifCod) && !senzaMG) {
            r.scriviAttenzione(
                titolo,
                {QStringLiteral("I soggetti che effettuano attività di gestione di rifiuti di imballaggio"),
                 QStringLiteral("non devono compilare la scheda RIF, ma sono tenuti alla compilazione della"),
                 QStringLiteral("\"Comunicazione Imballaggi - Sezione gestori rifiuti di imballagio\".")});
        }
        if (isRaee(rifCod) && !senzaMG) {
            r.scriviAttenzione(
                titolo, {QStringLiteral(
                             "I soggetti che effettuano attività di gestione di rifiuti da apparecchiature"),
                         QStringLiteral(
                             "elettriche ed elettroniche non devono compilare la scheda RIF, ma sono tenuti"),
                         QStringLiteral("alla compilazione della \"Comunicazione RAEE\".")});
        }
        if (consegnato.isZero() && ricevuto > zero && senzaMG) {
            r.scriviErrore(
                titolo,
                {QStringLiteral(
                     "La quantità ricevuta è > 0, ma non è stata dichiarata nessuna attività di gestione"),
                 QStringLiteral("(modulo MG) e la quantità consegnata a terzi è ZERO.")});
        }
        if (consegnato > zero && ricevuto > zero && senzaMG && valoriDiversi(ricevuto, consegnato) &&
            consegnato < ricevuto) {
            r.scriviAttenzione(
                titolo, {QStringLiteral("La quantità ricevuta è > 0 ed il rifiuto è stato conferito a terzi "
                                        "in quantità inferiore"),
                         QStringLiteral("alla quantità ricevuta, ma non è stata dichiarata nessuna attività "
                                        "di gestione (modulo MG).")});
        }
        if (ricevuto > zero && !valoriDiversi(ricevuto, consegnato) && trasportato.isZero() && senzaMG) {
            r.scriviAttenzione(
                titolo,
                {QStringLiteral(
                     "Il dichiarante ha comunicato di aver ricevuto e conferito la stessa quantità,"),
                 QStringLiteral("ma non ha indicato nè attività di trasporto nè di gestione."),
                 QStringLiteral("Se il dichiarante ha ricevuto i rifiuti per attività di solo trasporto"),
                 QStringLiteral("dovrà indicare la quantità trasportata."),
                 QStringLiteral("Se i rifiuti sono stati messi in riserva o in deposito preliminare "
                                "presso il proprio impianto"),
                 QStringLiteral(
                     "per poi essere conferiti a terzi, dovrà compilare il rigo relativo all'attività"),
                 QStringLiteral("di messa in riserva o di deposito preliminare nel modulo MG.")});
        }
        const Currency gestito = recupero + smaltimento;
        if (ricevuto.isZero() && gestito > zero && consegnato > zero && !valoriDiversi(gestito, consegnato) &&
            valoriDiversi(consegnato, f.mgR13D15)) {
            r.scriviAttenzione(
                titolo, {QStringLiteral("La quantità di rifiuto, indicata nella scheda RIF, complessivamente "
                                        "avviata a Recupero e"),
                         QStringLiteral("Smaltimento nell'impianto dichiarante è identica alla Quantità di "
                                        "rifiuto consegnata a terzi:"),
                         QStringLiteral("si ricorda che il dato sulle quantità avviate a recupero e "
                                        "smaltimento va compilato per le"),
                         QStringLiteral("sole attività di gestione effettuate dal dichiarante e non per "
                                        "quelle effettuate dal destinatario."),
                         QStringLiteral("Attenzione: per i soggetti che effettuano solo attività di "
                                        "stoccaggio il messaggio non è significativo.")});
        }
        if (f.mgGiacenza > zero && f.mgGiacenza == giacenza) {
            r.scriviAttenzione(
                titolo,
                {QStringLiteral("Nella scheda MG e nella scheda RIF sono state riportate le medesime "
                                "quantità complessive in giacenza al 31/12."),
                 QStringLiteral("Si ricorda che nella scheda RIF va indicata la giacenza del produttore,"),
                 QStringLiteral("mentre nella scheda MG va indicata la giacenza del gestore.")});
        }
        if (giacRec > zero && giacRec == giacSmalt) {
            r.scriviAttenzione(
                titolo,
                {QStringLiteral(
                     "Nella scheda RIF è stata indicata una quantità in giacenza da avviare al recupero"),
                 QStringLiteral("uguale alla quantità in giacenza da avviare allo smaltimento."),
                 QStringLiteral("Verificare la correttezza del dato.")});
        }
        if (giacenza > zero && giacenza == consegnato) {
            r.scriviAttenzione(
                titolo, {QStringLiteral("Nella scheda RIF la quantità in giacenza è uguale alla quantità"),
                         QStringLiteral("conferita a terzi per attività di di recupero o smaltimento."),
                         QStringLiteral("Verificare la correttezza del dato.")});
        }
    }
    return presente;
}
