#include "EquipmentChecks.h"

#include "CheckReport.h"
#include "CheckState.h"
#include "CodiciSezioni.h"
#include "ModuloMG.h"
#include "Quantita.h"

#include <QHash>
#include <QMap>
#include <QVector>

namespace {

// Card kind `srTipo` of a treatment card (TRA-RAEE); any other value is a collection centre (CR-RAEE).
constexpr qint32 kTraRaee = 1;
// `Posizione` of a card row of a produced waste; any other value is received.
constexpr qint32 kPosizioneProdotto = 3;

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
    TipoModulo tipo{};
    Currency qtaMod;
    Currency qtaSmalt, qtaDep, qta191; // MG modules: stock to disposal and landfill
};

// The figures of one waste code of a card, in kilograms.
struct Slot
{
    Currency ricevuto, prodotto, sommaRT, sommaDR;
    int numeroTE = 0;
    int marcaOperazioni = 0; // the code's (last) MG module has an operation of a positive quantity
    int marcaGiacenza = 0;   // ... a landfill quantity or a stock

    Currency origine() const { return ricevuto + prodotto; }
};

// The rows, modules and operation rows of every card of the declaration, by card (operation rows by
// module).
struct DatiSezione
{
    QHash<qint32, QVector<Riga>> righe;
    QHash<qint32, QVector<Modulo>> moduli;
    QHash<qint32, QVector<OperazioneMG>> operazioni;
};

DatiSezione leggiDati(CheckState &st)
{
    const QList<Value> sa{Value(st.saID())};
    DatiSezione d;
    {
        RowReader rs(
            st.cnn(),
            QStringLiteral("SELECT RecRaee.srID, RecRaee.rifCod, RecRaee.Posizione, RecRaee.qta, RecRaee.umi "
                           "FROM RecRaee INNER JOIN SezRaee ON RecRaee.srID = SezRaee.srID "
                           "WHERE (SezRaee.saID = ?) ORDER BY SezRaee.srID, RecRaee.rsrID"),
            sa);
        for (; !rs.eof(); rs.moveNext())
            d.righe[leggiLong(rs, "srID")].append(
                Riga{leggiTesto(rs, "rifCod"), leggiLong(rs, "Posizione"), leggiKg(rs, "qta", "umi")});
    }
    d.operazioni = leggiOperazioni(
        st,
        QStringLiteral("SELECT RecModRaee.msrID AS modulo, RecModRaee.Posizione, RecModRaee.Codice, "
                       "RecModRaee.qta, RecModRaee.umi FROM (RecModRaee INNER JOIN ModRaee ON "
                       "RecModRaee.msrID = ModRaee.msrID) INNER JOIN SezRaee ON "
                       "ModRaee.srID = SezRaee.srID WHERE (SezRaee.saID = ?) "
                       "ORDER BY SezRaee.srID, ModRaee.msrID, RecModRaee.rmrID"),
        st.saID());
    RowReader rs(st.cnn(),
                 QStringLiteral("SELECT ModRaee.srID, ModRaee.msrID, ModRaee.rifCod, ModRaee.tipoMod, "
                                "ModRaee.qtaMod, ModRaee.umiMod, ModRaee.qtaSmalt, ModRaee.umiSmalt, "
                                "ModRaee.qtaDep, ModRaee.umiDep, ModRaee.qta191, ModRaee.umi191 "
                                "FROM ModRaee INNER JOIN SezRaee ON ModRaee.srID = SezRaee.srID "
                                "WHERE (SezRaee.saID = ?) ORDER BY ModRaee.rifCod, ModRaee.msrID"),
                 sa);
    for (; !rs.eof(); rs.moveNext()) {
        Modulo m;
        m.msrID = leggiLong(rs, "msrID");
        m.rifCod = leggiTesto(rs, "rifCod");
        m.tipo = TipoModulo(leggiLong(rs, "tipoMod"));
        m.qtaMod = leggiKg(rs, "qtaMod", "umiMod");
        if (m.tipo == TipoModulo::MG) {
            m.qtaSmalt = leggiKg(rs, "qtaSmalt", "umiSmalt");
            m.qtaDep = leggiKg(rs, "qtaDep", "umiDep");
            m.qta191 = leggiKg(rs, "qta191", "umi191");
        }
        d.moduli[leggiLong(rs, "srID")].append(std::move(m));
    }
    return d;
}

// One card as its rules see it.
struct SchedaRaee
{
    qint32 srID = 0;
    bool tra = false;
    QString titolo;
    Currency consegnato, giacenza;
    bool soloAltro = false; // TRA-RAEE: the first material above 0 is the last, "Altro"

    QString titoloCodice(const QString &codice) const
    {
        return titolo + QStringLiteral(" codice rifiuto: ") + codice;
    }
};

SchedaRaee leggiScheda(const RowReader &rs)
{
    SchedaRaee c;
    c.srID = leggiLong(rs, "srID");
    c.tra = leggiLong(rs, "srTipo") == kTraRaee;
    c.titolo = QStringLiteral("Scheda ") + (c.tra ? QStringLiteral("TRA-RAEE") : QStringLiteral("CR-RAEE")) +
               QStringLiteral(" categoria: ") + QString::number(leggiLong(rs, "srRAEE"));
    c.consegnato = leggiKg(rs, "srQta", "srUmi");
    c.giacenza = leggiKg(rs, "qtaGiac", "umiGiac");
    if (!c.tra)
        return c;
    for (const char *materiale :
         {"msQta01", "msQta02", "msQta03", "msQta04", "msQta05", "msQta06", "msQta07"}) {
        if (leggiQta(rs.field(materiale)) > Currency()) {
            c.soloAltro = qstrcmp(materiale, "msQta07") == 0;
            break;
        }
    }
    return c;
}

const Currency kZero;

// ---- The modules ----

// A DR module whose quantity differs from the sum of its operation rows (whatever their sign).
void ripartizioneDR(CheckReport &r, const SchedaRaee &c, const Modulo &m, int numero,
                    const QVector<OperazioneMG> &operazioni)
{
    Currency somma;
    for (const OperazioneMG &o : operazioni)
        somma += o.qta;
    if (valoriDiversi(m.qtaMod, somma))
        avvisoRipartizioneDR(
            r, c.titoloCodice(m.rifCod) + QStringLiteral(" modulo DR-RAEE n. ") + QString::number(numero),
            m.qtaMod, somma);
}

// An MG module: its marks on its code's slot (the last module of a code decides), the run's flags,
// and on a TRA-RAEE card the fixed warnings of equal stocks and of R13 and D15 equal to the other
// operations.
void controllaModuloMG(CheckState &st, const SchedaRaee &c, const Modulo &m,
                       const QVector<OperazioneMG> &operazioni, Slot &s)
{
    const Currency discarica = m.qtaDep + m.qta191;
    if (discarica > kZero)
        st.attivitaDiscarica = true;
    s.marcaGiacenza = (discarica > kZero || m.qtaMod > kZero || m.qtaSmalt > kZero) ? 1 : 0;
    const SommeMG somme = sommaOperazioniMG(st, operazioni, discarica);
    s.marcaOperazioni = somme.presenti ? 1 : 0;
    discaricaFraLeOperazioniMG(st.report(), c.titoloCodice(m.rifCod), operazioni);
    if (c.tra)
        avvisiMG(st.report(), c.titoloCodice(m.rifCod), m.qtaMod, m.qtaSmalt, somme);
}

// The card's code table from its rows and its modules (these by code and id), with the modules'
// findings; the DR modules are numbered within each code.
QMap<QString, Slot> tabellaCodici(CheckState &st, const SchedaRaee &c, const DatiSezione &d)
{
    QMap<QString, Slot> tabella;
    for (const Riga &rr : d.righe.value(c.srID))
        (rr.posizione == kPosizioneProdotto ? tabella[rr.rifCod].prodotto : tabella[rr.rifCod].ricevuto) +=
            rr.qta;

    const QVector<Modulo> moduli = d.moduli.value(c.srID);
    int numeroDR = 0;
    for (int i = 0; i < moduli.size(); ++i) {
        const Modulo &m = moduli[i];
        if (i == 0 || m.rifCod != moduli[i - 1].rifCod)
            numeroDR = 0;
        Slot &s = tabella[m.rifCod];
        switch (m.tipo) {
        case TipoModulo::RT:
            s.sommaRT += m.qtaMod;
            break;
        case TipoModulo::DR:
            s.sommaDR += m.qtaMod;
            ripartizioneDR(st.report(), c, m, ++numeroDR, d.operazioni.value(m.msrID));
            break;
        case TipoModulo::TE:
            ++s.numeroTE;
            break;
        case TipoModulo::MG:
            controllaModuloMG(st, c, m, d.operazioni.value(m.msrID), s);
            break;
        default:
            break;
        }
    }
    return tabella;
}

// ---- Each waste code ----

// Transported without origin.
void trasportataSenzaOrigine(CheckReport &r, const QString &titolo, const Slot &s)
{
    if (s.origine() > kZero || s.numeroTE <= 0)
        return;
    r.scriviAttenzione(titolo,
                       {QStringLiteral("la somma delle quantità in origine (ricevuto + prodotto) è ZERO"),
                        QStringLiteral("e sono presenti moduli TE-RAEE.")});
}

// Delivered without origin.
void conferitaSenzaOrigine(CheckReport &r, const QString &titolo, const Slot &s)
{
    if (s.origine() > kZero || !(s.sommaDR > kZero))
        return;
    r.scriviAttenzione(titolo,
                       {QStringLiteral("la somma delle quantità in origine (ricevuto + prodotto) è ZERO"),
                        QStringLiteral("mentre la quantità conferita è DIVERSA DA ZERO.")});
}

// Managed in the unit without origin.
void gestitaSenzaOrigine(CheckReport &r, const QString &titolo, const Slot &s)
{
    if (s.origine() > kZero || s.marcaOperazioni <= 0)
        return;
    r.scriviAttenzione(titolo, {QStringLiteral("la quantità in origine (ricevuto + prodotto) è ZERO"),
                                QStringLiteral("mentre la somma delle attività di recupero o smaltimento"),
                                QStringLiteral("svolte nell'unità locale è DIVERSA DA ZERO.")});
}

// Received against the RT modules, for a code with an origin.
void ricevutaControRT(CheckReport &r, const QString &titolo, const Slot &s)
{
    if (!(s.origine() > kZero))
        return;
    r.verificaBilancio(
        Rilievo::Errore, titolo,
        {QStringLiteral("La quantità ricevuta da terzi dev'essere uguale"),
         QStringLiteral("alla somma delle quantità indicate nei moduli RT-RAEE.")},
        {QStringLiteral("Ricevuta da terzi"), s.ricevuto, QStringLiteral("Somma RT-RAEE"), s.sommaRT});
}

// On a TRA-RAEE card, received but neither delivered nor managed.
void ricevutaSenzaGestione(CheckReport &r, const SchedaRaee &c, const QString &titolo, const Slot &s)
{
    if (!c.tra || !(s.origine() > kZero) || !(s.ricevuto > kZero) || !s.sommaDR.isZero() ||
        s.marcaOperazioni != 0 || s.marcaGiacenza != 0)
        return;
    r.scriviErrore(
        titolo,
        {QStringLiteral("La quantità ricevuta è > 0, ma non è stata dichiarata nessuna attività di gestione"),
         QStringLiteral("(modulo MG-RAEE) e la quantità consegnata a terzi è ZERO (modulo DR-RAEE).")});
}

// The findings of one waste code, in their order.
void controllaCodice(CheckReport &r, const SchedaRaee &c, const QString &codice, const Slot &s)
{
    const QString titolo = c.titoloCodice(codice);
    trasportataSenzaOrigine(r, titolo, s);
    conferitaSenzaOrigine(r, titolo, s);
    gestitaSenzaOrigine(r, titolo, s);
    ricevutaControRT(r, titolo, s);
    ricevutaSenzaGestione(r, c, titolo, s);
}

// ---- The card ----

// What the codes add up to for the card's own findings.
struct Totali
{
    Currency origine, dr;
    qint64 attivitaMG = 0; // the MG marks of all codes

    Currency destinazione(const SchedaRaee &c) const
    {
        return c.consegnato + c.giacenza + dr + Currency::fromInt(attivitaMG);
    }
};

// No origin and no destination.
void nessunaQuantita(CheckReport &r, const SchedaRaee &c, const Totali &t)
{
    if (!t.origine.isZero() || !t.destinazione(c).isZero())
        return;
    r.scriviErrore(
        c.titolo,
        {QStringLiteral("La somma delle quantità in origine, destinazione e dei moduli MG-RAEE è ZERO.")});
}

// A destination without origin.
void destinazioneSenzaOrigine(CheckReport &r, const SchedaRaee &c, const Totali &t)
{
    if (!t.origine.isZero() || !(t.destinazione(c) > kZero))
        return;
    r.scriviAttenzione(c.titolo,
                       {QStringLiteral("La somma delle quantità in origine (ricevuto + prodotto) è ZERO,"),
                        QStringLiteral("mentre la somma delle quantità in destinazione e dei moduli"),
                        QStringLiteral("MG-RAEE associati è DIVERSA DA ZERO.")});
}

// An origin without destination.
void origineSenzaDestinazione(CheckReport &r, const SchedaRaee &c, const Totali &t)
{
    if (t.origine.isZero() || !t.destinazione(c).isZero())
        return;
    r.scriviAttenzione(
        c.titolo,
        {QStringLiteral("La somma delle quantità in origine (ricevuto + prodotto) è DIVERSA DA ZERO,"),
         QStringLiteral(
             "mentre la somma delle quantità in destinazione e dei moduli MG-RAEE associati è ZERO.")});
}

// Delivered against all the DR modules, closed by one more empty line.
void consegnataControDR(CheckReport &r, const SchedaRaee &c, const Totali &t)
{
    if (r.verificaBilancio(
            Rilievo::Attenzione, c.titolo,
            {QStringLiteral("la quantità del rifiuto consegnato a terzi della scheda,"),
             QStringLiteral("dev'essere uguale alla somma delle quantità"),
             QStringLiteral("di tutti i moduli DR_RAEE allegati alla stessa.")},
            {QStringLiteral("Quantità consegnata"), c.consegnato, QStringLiteral("Somma DR-RAEE"), t.dr}))
        r.scriviRiga(QString());
}

// On a TRA-RAEE card, "Altro" the only material.
void soloAltroTraIMateriali(CheckReport &r, const SchedaRaee &c)
{
    if (c.tra && c.soloAltro)
        r.avvisoSoloAltro(c.titolo);
}

// One card: its modules' findings, its codes' findings and its own, in their order.
void controllaScheda(CheckState &st, const SchedaRaee &c, const DatiSezione &d)
{
    const QMap<QString, Slot> tabella = tabellaCodici(st, c, d);
    CheckReport &r = st.report();
    Totali t;
    for (auto it = tabella.cbegin(); it != tabella.cend(); ++it) {
        const Slot &s = it.value();
        t.origine += s.origine();
        t.dr += s.sommaDR;
        t.attivitaMG += s.marcaOperazioni + s.marcaGiacenza;
        controllaCodice(r, c, it.key(), s);
    }
    nessunaQuantita(r, c, t);
    destinazioneSenzaOrigine(r, c, t);
    origineSenzaDestinazione(r, c, t);
    consegnataControDR(r, c, t);
    soloAltroTraIMateriali(r, c);
}

} // namespace

bool EquipmentChecks::controllaRaee()
{
    const DatiSezione dati = leggiDati(m_st);
    RowReader cards(
        m_st.cnn(),
        QStringLiteral("SELECT srID, srTipo, srRAEE, srQta, srUmi, qtaGiac, umiGiac, msQta01, msQta02, "
                       "msQta03, msQta04, msQta05, msQta06, msQta07 FROM SezRaee WHERE (saID = ?) "
                       "ORDER BY srTipo, srRAEE, srID"),
        {Value(m_st.saID())});
    const bool presente = !cards.eof();
    for (; !cards.eof(); cards.moveNext()) {
        const SchedaRaee c = leggiScheda(cards);
        if (c.tra)
            m_st.traRaee = true;
        controllaScheda(m_st, c, dati);
    }
    return presente;
}
