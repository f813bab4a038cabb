#include "VehicleChecks.h"

#include "CheckReport.h"
#include "CheckState.h"
#include "CodiciSezioni.h"
#include "ModuloMG.h"
#include "Quantita.h"

#include <QHash>
#include <QVector>

#include <algorithm>

namespace {

// Card kind `vfuTipo`: dismantler, scrap dealer, shredder; any other value is examined as a shredder.
enum TipoVfu : qint32 { AUT = 1, ROT = 2, FRA = 3 };
// `Posizione` of a card row of a received waste; any other value (2) is produced.
constexpr qint32 kPosizioneRicevuto = 1;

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
    TipoModulo tipo{};
    QString rifCod;
    Currency qtaMod;
    Currency qtaSmalt, qtaDep, qta191; // MG modules: stock to disposal and landfill
    QVector<OperazioneMG> operazioni;  // DR and MG modules
};

// The rows and the modules (with their operation rows) of every card of the declaration, by card.
struct DatiSezione
{
    QHash<qint32, QVector<Riga>> righe;    // ordered by position and code
    QHash<qint32, QVector<Modulo>> moduli; // ordered by code, kind and id
};

DatiSezione leggiDati(CheckState &st)
{
    const QList<Value> sa{Value(st.saID())};
    DatiSezione d;
    {
        RowReader rs(
            st.cnn(),
            QStringLiteral("SELECT RecVfu.vfuID, RecVfu.Posizione, RecVfu.rifCod, RecVfu.qta, RecVfu.umi "
                           "FROM RecVfu INNER JOIN SezVfu ON RecVfu.vfuID = SezVfu.vfuID "
                           "WHERE (SezVfu.saID = ?) ORDER BY RecVfu.Posizione, RecVfu.rifCod, RecVfu.rvID"),
            sa);
        for (; !rs.eof(); rs.moveNext())
            d.righe[leggiLong(rs, "vfuID")].append(Riga{leggiLong(rs, "Posizione"), leggiTesto(rs, "rifCod"),
                                                        leggiQta(rs.field("qta")),
                                                        leggiKg(rs, "qta", "umi")});
    }
    const QHash<qint32, QVector<OperazioneMG>> operazioni = leggiOperazioni(
        st,
        QStringLiteral(
            "SELECT RecModVfu.mvID AS modulo, RecModVfu.Posizione, RecModVfu.Codice, RecModVfu.qta, "
            "RecModVfu.umi FROM (RecModVfu INNER JOIN ModVfu ON RecModVfu.mvID = ModVfu.mvID) "
            "INNER JOIN SezVfu ON ModVfu.vfuID = SezVfu.vfuID WHERE (SezVfu.saID = ?) "
            "ORDER BY SezVfu.vfuID, ModVfu.mvID, RecModVfu.rmvID"),
        st.saID());
    RowReader rs(
        st.cnn(),
        QStringLiteral("SELECT ModVfu.vfuID, ModVfu.mvID, ModVfu.tipoMod, ModVfu.rifCod, ModVfu.qtaMod, "
                       "ModVfu.umiMod, ModVfu.qtaSmalt, ModVfu.umiSmalt, ModVfu.qtaDep, ModVfu.umiDep, "
                       "ModVfu.qta191, ModVfu.umi191 FROM ModVfu INNER JOIN SezVfu ON "
                       "ModVfu.vfuID = SezVfu.vfuID WHERE (SezVfu.saID = ?) "
                       "ORDER BY ModVfu.rifCod, ModVfu.tipoMod, ModVfu.mvID"),
        sa);
    for (; !rs.eof(); rs.moveNext()) {
        Modulo m;
        m.mvID = leggiLong(rs, "mvID");
        m.tipo = TipoModulo(leggiLong(rs, "tipoMod"));
        m.rifCod = leggiTesto(rs, "rifCod");
        m.qtaMod = leggiKg(rs, "qtaMod", "umiMod");
        if (m.tipo == TipoModulo::MG) {
            m.qtaSmalt = leggiKg(rs, "qtaSmalt", "umiSmalt");
            m.qtaDep = leggiKg(rs, "qtaDep", "umiDep");
            m.qta191 = leggiKg(rs, "qta191", "umi191");
        }
        if (m.tipo == TipoModulo::DR || m.tipo == TipoModulo::MG)
            m.operazioni = operazioni.value(m.mvID);
        d.moduli[leggiLong(rs, "vfuID")].append(std::move(m));
    }
    return d;
}

// One card as its rules see it: its figures in kilograms, its rows and its modules.
struct SchedaVfu
{
    TipoVfu tipo = FRA;
    QString titolo; // "Scheda " and the kind's word
    Currency pre80, post80, consegnato, smaltimento, recMateria, recEnergia, proprio, giacenza, q104;
    bool soloAltro = false; // the first material above 0 is the last, "Altro"
    QVector<Riga> righe;
    QVector<Modulo> moduli;

    QString titoloCodice(const QString &codice) const
    {
        return titolo + QStringLiteral(" codice rifiuto: ") + codice;
    }
    // What the card did itself or had done by third parties; a shredder's second in-house quantity
    // is kept in the post-1980 column.
    Currency attivita() const
    {
        const Currency a = proprio + smaltimento + recMateria + recEnergia;
        return tipo == FRA ? a + post80 : a;
    }
    Currency stock() const { return tipo == AUT ? giacenza + q104 : giacenza; }
};

SchedaVfu leggiScheda(const RowReader &rs, const DatiSezione &d)
{
    SchedaVfu c;
    const qint32 tipo = leggiLong(rs, "vfuTipo");
    c.tipo = tipo == AUT || tipo == ROT ? TipoVfu(tipo) : FRA;
    c.titolo = QStringLiteral("Scheda ") + (c.tipo == AUT   ? QStringLiteral("AUT")
                                            : c.tipo == ROT ? QStringLiteral("ROT")
                                                            : QStringLiteral("FRA"));
    c.pre80 = leggiKg(rs, "qtaPre80", "umiPre80");
    c.post80 = leggiKg(rs, "qtaPost80", "umiPost80");
    c.consegnato = leggiKg(rs, "qtaTerzi", "umiTerzi");
    c.smaltimento = leggiKg(rs, "qtaSmalt", "umiSmalt");
    c.recMateria = leggiKg(rs, "qtaRecMat", "umiRecMat");
    c.recEnergia = leggiKg(rs, "qtaRecEner", "umiRecEner");
    c.proprio = leggiKg(rs, "qtaProprio", "umiProprio");
    c.giacenza = leggiKg(rs, "qtaGiac", "umiGiac");
    c.q104 = leggiKg(rs, "qta104", "umi104");
    for (const char *materiale :
         {"msQta01", "msQta02", "msQta03", "msQta04", "msQta05", "msQta06", "msQta07", "msQta08"}) {
        if (leggiQta(rs.field(materiale)) > Currency()) {
            c.soloAltro = qstrcmp(materiale, "msQta08") == 0;
            break;
        }
    }
    const qint32 vfuID = leggiLong(rs, "vfuID");
    c.righe = d.righe.value(vfuID);
    c.moduli = d.moduli.value(vfuID);
    return c;
}

const Currency kZero;

// ---- Received codes ----

// One received code of the card, or a code only RT modules name.
struct Slot
{
    QString rifCod;
    Currency ricevuto, sommaRT, sommaDR;
    int numeroMG = 0;
};

// The card's received codes, one slot per received row, with the RT, DR and MG modules of each; a
// code only RT modules name takes a slot of its own.
struct Codici
{
    QVector<Slot> tabella;
    Currency origine; // all the card's rows, received and produced

    Slot *trova(const QString &codice)
    {
        for (Slot &s : tabella)
            if (s.rifCod == codice)
                return &s;
        return nullptr;
    }
};

Codici tabellaCodici(const SchedaVfu &c)
{
    Codici k;
    for (const Riga &rr : c.righe) {
        k.origine += rr.qta;
        if (rr.posizione == kPosizioneRicevuto)
            k.tabella.append(Slot{rr.rifCod, rr.qta, {}, {}, 0});
    }
    for (const Modulo &m : c.moduli) {
        Slot *s = k.trova(m.rifCod);
        if (m.tipo == TipoModulo::RT && !s) {
            k.tabella.append(Slot{m.rifCod, {}, {}, {}, 0});
            s = &k.tabella.last();
        }
        if (!s)
            continue;
        if (m.tipo == TipoModulo::RT)
            s->sommaRT += m.qtaMod;
        else if (m.tipo == TipoModulo::DR)
            s->sommaDR += m.qtaMod;
        else if (m.tipo == TipoModulo::MG)
            ++s->numeroMG;
    }
    return k;
}

// The 160104 quantity of a dismantler's card: the first received row of that code.
Currency ricevuto160104(Codici &k)
{
    const Slot *s = k.trova(QStringLiteral("160104"));
    return s ? s->ricevuto : Currency();
}

// A dismantler that received no 160104.
void autSenza160104(CheckReport &r, const SchedaVfu &c, Codici &k)
{
    if (c.tipo != AUT || !ricevuto160104(k).isZero())
        return;
    r.scriviAttenzione(c.titolo, {QStringLiteral("Per il CER 160104 la quantità ricevuta è ZERO.")});
}

// A dismantler's 160104 against its vehicles from before and after 1980.
void aut160104ControPrimaEDopoIl1980(CheckReport &r, const SchedaVfu &c, Codici &k)
{
    if (c.tipo != AUT || !valoriDiversi(ricevuto160104(k), c.pre80 + c.post80))
        return;
    r.scriviErrore(c.titoloCodice(QStringLiteral("160104")),
                   {QStringLiteral("la quantità specificata è diversa dalla somma delle quantità"),
                    QStringLiteral("indicate nei campi: precedente al 1980 e successivo al 1980.")});
}

// Received against the RT modules.
void ricevutaControRT(CheckReport &r, const SchedaVfu &c, const Slot &s)
{
    r.verificaBilancio(
        Rilievo::Errore, c.titoloCodice(s.rifCod),
        {QStringLiteral("la quantità ricevuta da terzi dev'essere uguale"),
         QStringLiteral("alla somma delle quantità indicate nei moduli RT-VEIC.")},
        {QStringLiteral("Ricevuta da terzi"), s.ricevuto, QStringLiteral("Somma RT-VEIC"), s.sommaRT});
}

// Received, but neither delivered nor managed.
void ricevutaSenzaGestione(CheckReport &r, const SchedaVfu &c, const Slot &s)
{
    if (!(s.ricevuto > kZero) || !s.sommaDR.isZero() || s.numeroMG != 0)
        return;
    r.scriviErrore(
        c.titoloCodice(s.rifCod),
        {QStringLiteral("La quantità ricevuta è > 0, ma non è stata dichiarata nessuna attività di gestione"),
         QStringLiteral("(modulo MG-VEIC) e la quantità consegnata a terzi è ZERO (modulo DR-VEIC).")});
}

// ---- DR modules ----

// What the DR modules deliver: their quantities, and their operation rows by group.
struct SommeDR
{
    Currency consegnato, smaltimento, recMateria, recEnergia;
};

// The DR modules, numbered across all codes, with a warning for each whose quantity differs from
// the sum of its operation rows (whatever their sign).
SommeDR controllaDrVeic(CheckReport &r, const SchedaVfu &c)
{
    SommeDR out;
    int numero = 0;
    for (const Modulo &m : c.moduli) {
        if (m.tipo != TipoModulo::DR)
            continue;
        Currency somma;
        for (const OperazioneMG &o : m.operazioni) {
            somma += o.qta;
            if (o.posizione == kPosizioneRecupero)
                (o.codice == QLatin1String("R1") ? out.recEnergia : out.recMateria) += o.qta;
            else
                out.smaltimento += o.qta;
        }
        ++numero;
        out.consegnato += m.qtaMod;
        if (valoriDiversi(m.qtaMod, somma))
            avvisoRipartizioneDR(
                r, c.titoloCodice(m.rifCod) + QStringLiteral(" modulo DR-VEIC n. ") + QString::number(numero),
                m.qtaMod, somma);
    }
    return out;
}

// Delivered against all the DR modules.
void consegnataControDR(CheckReport &r, const SchedaVfu &c, const SommeDR &dr)
{
    r.verificaBilancio(Rilievo::Attenzione, c.titolo,
                       {QStringLiteral("la quantità del rifiuto consegnato a terzi della scheda,"),
                        QStringLiteral("dev'essere uguale alla somma delle quantità"),
                        QStringLiteral("di tutti moduli DR-VEIC allegati alla stessa.")},
                       {QStringLiteral("Quantità consegnata"), c.consegnato, QStringLiteral("Somma DR-VEIC"),
                        dr.consegnato});
}

// A quantity of the activity summary handled by third parties against the DR modules' operations of
// its group: the summary's first and last text line name the group.
void riepilogoControDR(CheckReport &r, const SchedaVfu &c, const QString &prima, const QString &ultima,
                       const Confronto &confronto)
{
    r.verificaBilancio(
        Rilievo::Attenzione, c.titolo,
        {prima, QStringLiteral("RIEPILOGO ATTIVITA' per la gestione è diversa dalla somma delle quantità"),
         QStringLiteral("di tutti i CER riportati nei moduli DR-VEIC allegati alla scheda,"), ultima},
        confronto);
}

// Disposal by third parties against the DR modules' disposals.
void smaltimentoControDR(CheckReport &r, const SchedaVfu &c, const SommeDR &dr)
{
    riepilogoControDR(r, c, QStringLiteral("la quantità a smaltimento svolta presso terzi indicata in"),
                      QStringLiteral("indicate come avviate a smaltimento (da D1 a D15)."),
                      {QStringLiteral("Quantità a smaltimento"), c.smaltimento,
                       QStringLiteral("Somma DR-VEIC"), dr.smaltimento});
}

// Material recovery by third parties against the DR modules' recoveries other than R1.
void recuperoMateriaControDR(CheckReport &r, const SchedaVfu &c, const SommeDR &dr)
{
    riepilogoControDR(r, c,
                      QStringLiteral("la quantità a recupero di materia svolta presso terzi indicata in"),
                      QStringLiteral("indicate come avviate alle operazioni di recupero (da R2 a R13)."),
                      {QStringLiteral("Q.ta a recupero materia"), c.recMateria,
                       QStringLiteral("Somma DR-VEIC"), dr.recMateria});
}

// Energy recovery by third parties against the DR modules' R1.
void recuperoEnergiaControDR(CheckReport &r, const SchedaVfu &c, const SommeDR &dr)
{
    riepilogoControDR(r, c,
                      QStringLiteral("la quantità a recupero di energia svolta presso terzi indicata in"),
                      QStringLiteral("indicate come avviate alle operazioni di recupero R1."),
                      {QStringLiteral("Q.ta a recupero energia"), c.recEnergia,
                       QStringLiteral("Somma DR-VEIC"), dr.recEnergia});
}

// ---- Codes without origin ----

// The raw sum of the card's rows of a code.
Currency sommaRighe(const SchedaVfu &c, const QString &codice)
{
    Currency s;
    for (const Riga &rr : c.righe)
        if (rr.rifCod == codice && !codice.isNull())
            s += rr.grezza;
    return s;
}

// Delivered or transported codes without rows on the card, once per code and kind.
void conferitaOTrasportataSenzaOrigine(CheckReport &r, const SchedaVfu &c)
{
    const QVector<Modulo> &moduli = c.moduli;
    for (int i = 0; i < moduli.size(); ++i) {
        const Modulo &m = moduli[i];
        if (m.tipo != TipoModulo::DR && m.tipo != TipoModulo::TE)
            continue;
        if (i > 0 && moduli[i - 1].tipo == m.tipo && moduli[i - 1].rifCod == m.rifCod)
            continue;
        if (!sommaRighe(c, m.rifCod).isZero())
            continue;
        r.scriviAttenzione(c.titoloCodice(m.rifCod),
                           {QStringLiteral("la quantità in origine (ricevuto + prodotto) è ZERO"),
                            m.tipo == TipoModulo::DR
                                ? QStringLiteral("mentre la quantità conferita è DIVERSA DA ZERO.")
                                : QStringLiteral("mentre la quantità trasportata è DIVERSA DA ZERO.")});
    }
}

// Codes of the MG modules whose operations declare a quantity and that have no rows on the card,
// once per code.
void gestitaSenzaOrigine(CheckReport &r, const SchedaVfu &c)
{
    const QVector<Modulo> &moduli = c.moduli;
    for (int i = 0; i < moduli.size(); ++i) {
        const Modulo &m = moduli[i];
        if (m.tipo != TipoModulo::MG)
            continue;
        bool gia = false;
        for (int j = 0; j < i && !gia; ++j)
            gia = moduli[j].tipo == TipoModulo::MG && moduli[j].rifCod == m.rifCod;
        if (gia)
            continue;
        Currency operazioni;
        for (int j = i; j < moduli.size(); ++j)
            if (moduli[j].tipo == TipoModulo::MG && moduli[j].rifCod == m.rifCod)
                for (const OperazioneMG &o : moduli[j].operazioni)
                    operazioni += o.grezza;
        if (!sommaRighe(c, m.rifCod).isZero() || !(operazioni > kZero))
            continue;
        r.scriviAttenzione(c.titoloCodice(m.rifCod),
                           {QStringLiteral("la quantità in origine (ricevuto + prodotto) è ZERO"),
                            QStringLiteral("mentre la somma delle attività di recupero o smaltimento"),
                            QStringLiteral("svolte nell'unità locale è DIVERSA DA ZERO.")});
    }
}

// ---- MG modules ----

// The MG modules in id order, with the fixed warnings (equal stocks, R13 and D15 equal to the other
// operations) and the run's flags; answers all they declare.
Currency controllaMgVeic(CheckState &st, const SchedaVfu &c)
{
    QVector<const Modulo *> mg;
    for (const Modulo &m : c.moduli)
        if (m.tipo == TipoModulo::MG)
            mg.append(&m);
    std::sort(mg.begin(), mg.end(), [](const Modulo *a, const Modulo *b) { return a->mvID < b->mvID; });
    Currency totale;
    for (const Modulo *m : std::as_const(mg)) {
        const Currency discarica = m->qtaDep + m->qta191;
        totale += m->qtaMod + m->qtaSmalt + discarica;
        if (discarica > kZero)
            st.attivitaDiscarica = true;
        const SommeMG somme = sommaOperazioniMG(st, m->operazioni, discarica);
        totale += somme.operazioni;
        const QString titolo = c.titolo + QStringLiteral(" codice: ") + m->rifCod;
        discaricaFraLeOperazioniMG(st.report(), titolo, m->operazioni);
        avvisiMG(st.report(), titolo, m->qtaMod, m->qtaSmalt, somme);
    }
    return totale;
}

// ---- The card's totals ----

// An origin without destination or activity.
void origineSenzaDestinazione(CheckReport &r, const SchedaVfu &c, Currency origine)
{
    if (origine.isZero() || !(c.consegnato + c.attivita()).isZero())
        return;
    r.scriviAttenzione(
        c.titolo,
        {QStringLiteral("La somma delle quantità in origine (ricevuto + prodotto) è DIVERSA DA ZERO,"),
         QStringLiteral("mentre la somma delle quantità in destinazione e riepilogo"),
         QStringLiteral("attività svolta in proprio/presso terzi è ZERO.")});
}

// No quantity at all.
void nessunaQuantita(CheckReport &r, const SchedaVfu &c, Currency origine, Currency totaleMG)
{
    if (!origine.isZero() || !(c.consegnato + c.attivita() + c.stock() + totaleMG).isZero())
        return;
    r.scriviErrore(c.titolo, {QStringLiteral("La somma delle quantità in origine, destinazione,"),
                              QStringLiteral("riepilogo attività e dei moduli MG-VEIC è ZERO.")});
}

// A destination or activity without origin.
void destinazioneSenzaOrigine(CheckReport &r, const SchedaVfu &c, Currency origine)
{
    if (!origine.isZero() || !(c.consegnato + c.attivita() > kZero))
        return;
    r.scriviAttenzione(c.titolo,
                       {QStringLiteral("La somma delle quantità in origine (ricevuto + prodotto) è ZERO,"),
                        QStringLiteral("mentre la somma delle quantità in destinazione e riepilogo"),
                        QStringLiteral("attività svolta in proprio/presso terzi è DIVERSA DA ZERO.")});
}

// Nothing in the activity summary, in stock or in the MG modules.
void riepilogoZero(CheckReport &r, const SchedaVfu &c, Currency totaleMG)
{
    if (!(c.attivita() + c.stock() + totaleMG).isZero())
        return;
    r.scriviAttenzione(c.titolo, {QStringLiteral("La somma delle quantità in riepilogo attività"),
                                  QStringLiteral("e dei moduli MG-VEIC è ZERO.")});
}

// "Altro" the only material.
void soloAltroTraIMateriali(CheckReport &r, const SchedaVfu &c)
{
    if (c.soloAltro)
        r.avvisoSoloAltro(c.titolo);
}

// One card's findings, in their order.
void controllaScheda(CheckState &st, const SchedaVfu &c)
{
    CheckReport &r = st.report();
    Codici codici = tabellaCodici(c);
    autSenza160104(r, c, codici);
    aut160104ControPrimaEDopoIl1980(r, c, codici);
    for (const Slot &s : std::as_const(codici.tabella)) {
        ricevutaControRT(r, c, s);
        ricevutaSenzaGestione(r, c, s);
    }
    const SommeDR dr = controllaDrVeic(r, c);
    consegnataControDR(r, c, dr);
    smaltimentoControDR(r, c, dr);
    recuperoMateriaControDR(r, c, dr);
    recuperoEnergiaControDR(r, c, dr);
    conferitaOTrasportataSenzaOrigine(r, c);
    gestitaSenzaOrigine(r, c);
    const Currency totaleMG = controllaMgVeic(st, c);
    origineSenzaDestinazione(r, c, codici.origine);
    nessunaQuantita(r, c, codici.origine, totaleMG);
    destinazioneSenzaOrigine(r, c, codici.origine);
    riepilogoZero(r, c, totaleMG);
    soloAltroTraIMateriali(r, c);
}

} // namespace

bool VehicleChecks::controllaVfu()
{
    const DatiSezione dati = leggiDati(m_st);
    RowReader cards(
        m_st.cnn(),
        QStringLiteral("SELECT vfuID, vfuTipo, qtaPre80, umiPre80, qtaPost80, umiPost80, qtaTerzi, umiTerzi, "
                       "qtaSmalt, umiSmalt, qtaRecMat, umiRecMat, qtaRecEner, umiRecEner, qtaProprio, "
                       "umiProprio, qtaGiac, umiGiac, qta104, umi104, msQta01, msQta02, msQta03, msQta04, "
                       "msQta05, msQta06, msQta07, msQta08 FROM SezVfu WHERE (saID = ?) "
                       "ORDER BY vfuTipo, vfuID"),
        {Value(m_st.saID())});
    const bool presente = !cards.eof();
    for (; !cards.eof(); cards.moveNext())
        controllaScheda(m_st, leggiScheda(cards, dati));
    return presente;
}
