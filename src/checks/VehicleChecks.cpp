#include "VehicleChecks.h"

#include "CheckReport.h"
#include "CheckState.h"
#include "ModuloMG.h"
#include "Quantita.h"

#include <QHash>
#include <QVector>

#include <algorithm>

namespace {

struct Riga
{
    qint32 posizione = 0;
    QString rifCod;
    Currency grezza; // as stored
    Currency qta;    // in kilograms
};

struct Modulo
{
    qint32 mvID = 0;
    qint32 tipo = 0;
    QString rifCod;
    Currency qtaMod, qtaSmalt, qtaDep, qta191;
    QVector<OperazioneMG> operazioni;
};

struct Slot
{
    QString rifCod;
    Currency ricevuto, sommaRT, sommaDR;
    int numeroMG = 0;
};

struct SommeDR
{
    Currency consegnato, smaltimento, recMateria, recEnergia;
};

class Scheda
{
public:
    Scheda(CheckState &st, const QString &tipo, const QVector<Riga> &righe, const QVector<Modulo> &moduli)
        : m_st(st), m_r(st.report()), m_tipo(tipo), m_titolo(QStringLiteral("Scheda ") + tipo),
          m_righe(righe), m_moduli(moduli)
    {}

    QString titoloCodice(const QString &cod) const
    {
        return m_titolo + QStringLiteral(" codice rifiuto: ") + cod;
    }

    Currency controllaRigheVfu(Currency prePost80);
    SommeDR controllaDrVeic();
    void controllaOrigini();
    Currency controllaMgVeic();
    const QString &titolo() const { return m_titolo; }

private:
    CheckState &m_st;
    CheckReport &m_r;
    QString m_tipo;
    QString m_titolo;
    const QVector<Riga> &m_righe;    // ordered by position and code
    const QVector<Modulo> &m_moduli; // ordered by code, kind and id
};

Currency Scheda::controllaRigheVfu(Currency prePost80)
{
    Currency origine;
    QVector<Slot> tabella;
    for (const Riga &rr : m_righe) {
        origine += rr.qta;
        if (rr.posizione == 1)
            tabella.append(Slot{rr.rifCod, rr.qta, {}, {}, 0});
    }
    auto trova = [&tabella](const QString &cod) -> Slot * {
        for (Slot &s : tabella)
            if (s.rifCod == cod)
                return &s;
        return nullptr;
    };
    for (const Modulo &m : m_moduli) {
        Slot *s = trova(m.rifCod);
        switch (m.tipo) {
        case 1:
            if (!s) {
                tabella.append(Slot{m.rifCod, {}, {}, {}, 0});
                s = &tabella.last();
            }
            s->sommaRT += m.qtaMod;
            break;
        case 2:
            if (s)
                s->sommaDR += m.qtaMod;
            break;
        case 4:
            if (s)
                ++s->numeroMG;
            break;
        default:
            break;
        }
    }
    if (m_tipo == QLatin1String("AUT")) {
        const Slot *s = trova(QStringLiteral("160104"));
        const Currency q160104 = s ? s->ricevuto : Currency();
        if (q160104.isZero()) {
            m_r.scriviAttenzione(m_titolo,
                                 {QStringLiteral("Per il CER 160104 la quantità ricevuta è ZERO.")});
        }
        if (valoriDiversi(q160104, prePost80)) {
            m_r.scriviErrore(
                m_titolo + QStringLiteral(" codice rifiuto: 160104"),
                {QStringLiteral("la quantità specificata è diversa dalla somma delle quantità"),
                 QStringLiteral("indicate nei campi: precedente al 1980 e successivo al 1980.")});
        }
    }
    for (const Slot &s : std::as_const(tabella)) {
        const QString t = titoloCodice(s.rifCod);
        if (valoriDiversi(s.ricevuto, s.sommaRT)) {
            m_r.scriviErrore(t);
            m_r.scriviRiga(QStringLiteral("la quantità ricevuta da terzi dev'essere uguale"));
            m_r.scriviRiga(QStringLiteral("alla somma delle quantità indicate nei moduli RT-VEIC."));
            m_r.scriviConfronto(QStringLiteral("Ricevuta da terzi"), s.ricevuto,
                                QStringLiteral("Somma RT-VEIC"), s.sommaRT);
        }
        if (s.ricevuto > Currency() && s.sommaDR.isZero() && s.numeroMG == 0) {
            m_r.scriviErrore(
                t, {QStringLiteral(
                        "La quantità ricevuta è > 0, ma non è stata dichiarata nessuna attività di gestione"),
                    QStringLiteral(
                        "(modulo MG-VEIC) e la quantità consegnata a terzi è ZERO (modulo DR-VEIC).")});
        }
    }
    return origine;
}

SommeDR Scheda::controllaDrVeic()
{
    SommeDR out;
    int numero = 0;
    for (const Modulo &m : m_moduli) {
        if (m.tipo != 2)
            continue;
        Currency somma;
        for (const OperazioneMG &o : m.operazioni) {
            somma += o.qta;
            if (o.posizione == 1)
                (o.codice == QLatin1String("R1") ? out.recEnergia : out.recMateria) += o.qta;
            else
                out.smaltimento += o.qta;
        }
        ++numero;
        out.consegnato += m.qtaMod;
        if (valoriDiversi(m.qtaMod, somma))
            avvisoRipartizioneDR(
                m_r, titoloCodice(m.rifCod) + QStringLiteral(" modulo DR-VEIC n. ") + QString::number(numero),
                m.qtaMod, somma);
    }
    return out;
}

// Delivered, transported and managed codes that have no rows on the card.
void Scheda::controllaOrigini()
{
    auto sommaRighe = [this](const QString &cod) {
        Currency s;
        for (const Riga &rr : m_righe)
            if (rr.rifCod == cod && !cod.isNull())
                s += rr.grezza;
        return s;
    };
    // one finding per code and kind of DR-VEIC and TE-VEIC module, by code and kind
    for (int i = 0; i < m_moduli.size(); ++i) {
        const Modulo &m = m_moduli[i];
        if (m.tipo != 2 && m.tipo != 3)
            continue;
        if (i > 0 && m_moduli[i - 1].tipo == m.tipo && m_moduli[i - 1].rifCod == m.rifCod)
            continue;
        if (!sommaRighe(m.rifCod).isZero())
            continue;
        m_r.scriviAttenzione(titoloCodice(m.rifCod),
                             {QStringLiteral("la quantità in origine (ricevuto + prodotto) è ZERO"),
                              m.tipo == 2
                                  ? QStringLiteral("mentre la quantità conferita è DIVERSA DA ZERO.")
                                  : QStringLiteral("mentre la quantità trasportata è DIVERSA DA ZERO.")});
    }
    // one finding per code of the MG-VEIC modules whose operations declare a quantity
    for (int i = 0; i < m_moduli.size(); ++i) {
        const Modulo &m = m_moduli[i];
        if (m.tipo != 4)
            continue;
        bool gia = false;
        for (int j = 0; j < i && !gia; ++j)
            gia = m_moduli[j].tipo == 4 && m_moduli[j].rifCod == m.rifCod;
        if (gia)
            continue;
        Currency operazioni;
        for (int j = i; j < m_moduli.size(); ++j)
            if (m_moduli[j].tipo == 4 && m_moduli[j].rifCod == m.rifCod)
                for (const OperazioneMG &o : m_moduli[j].operazioni)
                    operazioni += o.grezza;
        if (sommaRighe(m.rifCod).isZero() && operazioni > Currency()) {
            m_r.scriviAttenzione(titoloCodice(m.rifCod),
                                 {QStringLiteral("la quantità in origine (ricevuto + prodotto) è ZERO"),
                                  QStringLiteral("mentre la somma delle attività di recupero o smaltimento"),
                                  QStringLiteral("svolte nell'unità locale è DIVERSA DA ZERO.")});
        }
    }
}

Currency Scheda::controllaMgVeic()
{
    QVector<const Modulo *> mg;
    for (const Modulo &m : m_moduli)
        if (m.tipo == 4)
            mg.append(&m);
    std::sort(mg.begin(), mg.end(), [](const Modulo *a, const Modulo *b) { return a->mvID < b->mvID; });
    const Currency zero;
    Currency totale;
    for (const Modulo *m : std::as_const(mg)) {
        const Currency discarica = m->qtaDep + m->qta191;
        totale += m->qtaMod + m->qtaSmalt + discarica;
        if (discarica > zero)
            m_st.attivitaDiscarica = true;
        const SommeMG somme = sommaOperazioniMG(m_st, m->operazioni, discarica);
        totale += somme.operazioni;
        avvisiMG(m_r, m_titolo + QStringLiteral(" codice: ") + m->rifCod, m->qtaMod, m->qtaSmalt, somme);
    }
    return totale;
}

} // namespace

bool VehicleChecks::controllaVfu()
{
    const QList<Value> sa{Value(m_st.saID())};
    QHash<qint32, QVector<Riga>> righe;
    {
        RowReader rs(
            m_st.cnn(),
            QStringLiteral("SELECT RecVfu.vfuID, RecVfu.Posizione, RecVfu.rifCod, RecVfu.qta, RecVfu.umi "
                           "FROM RecVfu INNER JOIN SezVfu ON RecVfu.vfuID = SezVfu.vfuID "
                           "WHERE (SezVfu.saID = ?) ORDER BY RecVfu.Posizione, RecVfu.rifCod, RecVfu.rvID"),
            sa);
        for (; !rs.eof(); rs.moveNext())
            righe[leggiLong(rs, 0)].append(
                Riga{leggiLong(rs, 1), leggiTesto(rs, 2), leggiQta(rs.field(3)), leggiKg(rs, 3)});
    }
    const QHash<qint32, QVector<OperazioneMG>> operazioni = leggiOperazioni(
        m_st,
        QStringLiteral("SELECT RecModVfu.mvID, RecModVfu.Posizione, RecModVfu.Codice, RecModVfu.qta, "
                       "RecModVfu.umi FROM (RecModVfu INNER JOIN ModVfu ON RecModVfu.mvID = ModVfu.mvID) "
                       "INNER JOIN SezVfu ON ModVfu.vfuID = SezVfu.vfuID WHERE (SezVfu.saID = ?) "
                       "ORDER BY RecModVfu.rmvID"),
        m_st.saID());
    QHash<qint32, QVector<Modulo>> moduli;
    {
        RowReader rs(
            m_st.cnn(),
            QStringLiteral("SELECT ModVfu.vfuID, ModVfu.mvID, ModVfu.tipoMod, ModVfu.rifCod, ModVfu.qtaMod, "
                           "ModVfu.umiMod, ModVfu.qtaSmalt, ModVfu.umiSmalt, ModVfu.qtaDep, ModVfu.umiDep, "
                           "ModVfu.qta191, ModVfu.umi191 FROM ModVfu INNER JOIN SezVfu ON "
                           "ModVfu.vfuID = SezVfu.vfuID WHERE (SezVfu.saID = ?) "
                           "ORDER BY ModVfu.rifCod, ModVfu.tipoMod, ModVfu.mvID"),
            sa);
        for (; !rs.eof(); rs.moveNext()) {
            Modulo m{leggiLong(rs, 1), leggiLong(rs, 2), leggiTesto(rs, 3), leggiKg(rs, 4),
                     leggiKg(rs, 6),   leggiKg(rs, 8),   leggiKg(rs, 10),   {}};
            if (m.tipo == 2 || m.tipo == 4)
                m.operazioni = operazioni.value(m.mvID);
            moduli[leggiLong(rs, 0)].append(std::move(m));
        }
    }

    RowReader cards(
        m_st.cnn(),
        QStringLiteral(
            "SELECT vfuID, vfuTipo, qtaPre80, umiPre80, qtaPost80, umiPost80, qtaTerzi, umiTerzi, "
            "qtaSmalt, umiSmalt, qtaRecMat, umiRecMat, qtaRecEner, umiRecEner, qtaProprio, "
            "umiProprio, qtaGiac, umiGiac, qta104, umi104, msQta01, msQta02, msQta03, msQta04, "
            "msQta05, msQta06, msQta07, msQta08 FROM SezVfu WHERE (saID = ?) ORDER BY vfuTipo, vfuID"),
        sa);
    const bool presente = !cards.eof();
    CheckReport &r = m_st.report();
    const Currency zero;
    for (; !cards.eof(); cards.moveNext()) {
        const qint32 vfuID = leggiLong(cards, 0);
        const qint32 tipo = leggiLong(cards, 1);
        const QString parola = tipo == 1   ? QStringLiteral("AUT")
                               : tipo == 2 ? QStringLiteral("ROT")
                                           : QStringLiteral("FRA");
        const Currency pre80 = leggiKg(cards, 2);
        const Currency post80 = leggiKg(cards, 4);
        const Currency consegnato = leggiKg(cards, 6);
        const Currency smaltimento = leggiKg(cards, 8);
        const Currency recMateria = leggiKg(cards, 10);
        const Currency recEnergia = leggiKg(cards, 12);
        const Currency proprio = leggiKg(cards, 14);
        const Currency giacenza = leggiKg(cards, 16);
        const Currency q104 = leggiKg(cards, 18);

        const QVector<Riga> righeScheda = righe.value(vfuID);
        const QVector<Modulo> moduliScheda = moduli.value(vfuID);
        Scheda s(m_st, parola, righeScheda, moduliScheda);
        const QString &titolo = s.titolo();
        const Currency origine = s.controllaRigheVfu(pre80 + post80);
        const SommeDR dr = s.controllaDrVeic();
        if (valoriDiversi(consegnato, dr.consegnato)) {
            r.scriviAttenzione(titolo);
            r.scriviRiga(QStringLiteral("la quantità del rifiuto consegnato a terzi della scheda,"));
            r.scriviRiga(QStringLiteral("dev'essere uguale alla somma delle quantità"));
            r.scriviRiga(QStringLiteral("di tutti moduli DR-VEIC allegati alla stessa."));
            r.scriviConfronto(QStringLiteral("Quantità consegnata"), consegnato,
                              QStringLiteral("Somma DR-VEIC"), dr.consegnato);
        }
        // the activity summary's quantities handled by third parties against the DR-VEIC operations
        const struct
        {
            Currency scheda, moduli;
            const char *prima, *ultima, *etichetta;
        } riepilogo[] = {
            {smaltimento, dr.smaltimento, "la quantità a smaltimento svolta presso terzi indicata in",
             "indicate come avviate a smaltimento (da D1 a D15).", "Quantità a smaltimento"},
            {recMateria, dr.recMateria, "la quantità a recupero di materia svolta presso terzi indicata in",
             "indicate come avviate alle operazioni di recupero (da R2 a R13).", "Q.ta a recupero materia"},
            {recEnergia, dr.recEnergia, "la quantità a recupero di energia svolta presso terzi indicata in",
             "indicate come avviate alle operazioni di recupero R1.", "Q.ta a recupero energia"},
        };
        for (const auto &x : riepilogo) {
            if (!valoriDiversi(x.scheda, x.moduli))
                continue;
            r.scriviAttenzione(titolo);
            r.scriviRiga(QString::fromUtf8(x.prima));
            r.scriviRiga(
                QStringLiteral("RIEPILOGO ATTIVITA' per la gestione è diversa dalla somma delle quantità"));
            r.scriviRiga(QStringLiteral("di tutti i CER riportati nei moduli DR-VEIC allegati alla scheda,"));
            r.scriviRiga(QString::fromUtf8(x.ultima));
            r.scriviConfronto(QString::fromUtf8(x.etichetta), x.scheda, QStringLiteral("Somma DR-VEIC"),
                              x.moduli);
        }
        s.controllaOrigini();
        Currency attivita = proprio + smaltimento + recMateria + recEnergia;
        if (parola == QLatin1String("FRA"))
            attivita += post80;
        const Currency stock = parola == QLatin1String("AUT") ? giacenza + q104 : giacenza;
        const Currency totaleMG = s.controllaMgVeic();
        if (!origine.isZero()) {
            if ((consegnato + attivita).isZero()) {
                r.scriviAttenzione(
                    titolo,
                    {QStringLiteral(
                         "La somma delle quantità in origine (ricevuto + prodotto) è DIVERSA DA ZERO,"),
                     QStringLiteral("mentre la somma delle quantità in destinazione e riepilogo"),
                     QStringLiteral("attività svolta in proprio/presso terzi è ZERO.")});
            }
        } else {
            if ((consegnato + attivita + stock + totaleMG).isZero()) {
                r.scriviErrore(titolo, {QStringLiteral("La somma delle quantità in origine, destinazione,"),
                                        QStringLiteral("riepilogo attività e dei moduli MG-VEIC è ZERO.")});
            }
            if (consegnato + attivita > zero) {
                r.scriviAttenzione(
                    titolo,
                    {QStringLiteral("La somma delle quantità in origine (ricevuto + prodotto) è ZERO,"),
                     QStringLiteral("mentre la somma delle quantità in destinazione e riepilogo"),
                     QStringLiteral("attività svolta in proprio/presso terzi è DIVERSA DA ZERO.")});
            }
        }
        if ((attivita + stock + totaleMG).isZero()) {
            r.scriviAttenzione(titolo, {QStringLiteral("La somma delle quantità in riepilogo attività"),
                                        QStringLiteral("e dei moduli MG-VEIC è ZERO.")});
        }
        int primo = 0;
        for (int i = 1; i <= 8 && primo == 0; ++i)
            if (leggiQta(cards.field(19 + i)) > zero)
                primo = i;
        if (primo == 8)
            r.avvisoSoloAltro(titolo);
    }
    return presente;
}
