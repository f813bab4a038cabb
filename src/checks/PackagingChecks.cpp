#include "PackagingChecks.h"

#include "CheckReport.h"
#include "CheckState.h"
#include "CodiciRifiuto.h"
#include "CodiciSezioni.h"
#include "ModuloMG.h"
#include "Quantita.h"

#include <QHash>
#include <QMap>
#include <QVector>

#include <optional>

namespace {

// `Posizione` of a row of the card: received from the CONAI circuit, received outside it, produced.
enum PosizioneImb : qint32 { RicevutoConai = 1, RicevutoExtra = 2, Prodotto = 3 };
// Circuit `mbFlag` of an RT packaging module.
enum Circuito : qint32 { CircuitoConai = 1, CircuitoExtra = 2 };

// The figures of one waste code of the card, in kilograms.
struct Slot
{
    Currency ricevutoConai, ricevutoExtra, prodotto;
    Currency rtConai, rtExtra, sommaDR;
    int numeroTE = 0;
    Currency mgOperazioni, mgAltro; // operations; landfill and stocks
};

// The card's own figures: delivered and stock in kilograms, materials as stored.
struct SchedaImb
{
    qint32 siID = 0;
    Currency consegnato, giacenza;
    Currency materiali; // materials 1 to 6
    Currency altro;     // material 7, "Altro"
};

const QString kScheda = QStringLiteral("Scheda IMB");

QString titoloCodice(const QString &codice)
{
    return QStringLiteral("Scheda IMB codice rifiuto: ") + codice;
}

// The declaration's packaging card (the first, when there are more); none without one.
std::optional<SchedaImb> leggiScheda(CheckState &st)
{
    RowReader rs(
        st.cnn(),
        QStringLiteral("SELECT siID, qtaTerzi, umiTerzi, qtaGiac, umiGiac, msQta01, msQta02, msQta03, "
                       "msQta04, msQta05, msQta06, msQta07 FROM SezImb WHERE (saID = ?) ORDER BY siID"),
        {Value(st.saID())});
    if (rs.eof())
        return std::nullopt;
    SchedaImb s;
    s.siID = leggiLong(rs, "siID");
    s.consegnato = leggiKg(rs, "qtaTerzi", "umiTerzi");
    s.giacenza = leggiKg(rs, "qtaGiac", "umiGiac");
    for (const char *materiale : {"msQta01", "msQta02", "msQta03", "msQta04", "msQta05", "msQta06"})
        s.materiali += leggiQta(rs.field(materiale));
    s.altro = leggiQta(rs.field("msQta07"));
    return s;
}

// The card's rows: each sets the value of its code's slot that its position names.
void leggiRighe(CheckState &st, qint32 siID, QMap<QString, Slot> &tabella)
{
    RowReader rs(
        st.cnn(),
        QStringLiteral("SELECT rifCod, Posizione, qta, umi FROM RecImb WHERE (siID = ?) ORDER BY riID"),
        {Value(siID)});
    for (; !rs.eof(); rs.moveNext()) {
        Slot &s = tabella[leggiTesto(rs, "rifCod")];
        const Currency q = leggiKg(rs, "qta", "umi");
        switch (leggiLong(rs, "Posizione")) {
        case RicevutoConai:
            s.ricevutoConai = q;
            break;
        case RicevutoExtra:
            s.ricevutoExtra = q;
            break;
        case Prodotto:
            s.prodotto = q;
            break;
        default:
            break;
        }
    }
}

// An MG module: its figures added to its code's slot, the run's flags, and the fixed warnings (equal
// stocks, R13 and D15 equal to the other operations).
void controllaModuloMG(CheckState &st, const RowReader &rs, const QVector<OperazioneMG> &operazioni, Slot &s,
                       const QString &codice)
{
    const Currency giacRec = leggiKg(rs, "qtaMod", "umiMod");
    const Currency giacSmalt = leggiKg(rs, "qtaSmalt", "umiSmalt");
    const Currency discarica = leggiKg(rs, "qtaDep", "umiDep") + leggiKg(rs, "qta191", "umi191");
    if (discarica > Currency())
        st.attivitaDiscarica = true;
    const SommeMG somme = sommaOperazioniMG(st, operazioni, discarica);
    s.mgOperazioni += somme.operazioni;
    s.mgAltro += discarica + giacRec + giacSmalt;
    discaricaFraLeOperazioniMG(st.report(), titoloCodice(codice), operazioni);
    avvisiMG(st.report(), titoloCodice(codice), giacRec, giacSmalt, somme);
}

// The card's modules, in code order, each added to its code's slot by kind.
void leggiModuli(CheckState &st, qint32 siID, QMap<QString, Slot> &tabella)
{
    // the text is made once: filling in the kind scans the whole text, every card
    static const QString kOperazioni =
        QStringLiteral(
            "SELECT RecModImb.mbID AS modulo, RecModImb.Posizione, RecModImb.Codice, RecModImb.qta, "
            "RecModImb.umi FROM RecModImb INNER JOIN ModImb ON RecModImb.mbID = ModImb.mbID "
            "WHERE (ModImb.siID = ? AND ModImb.tipoMod = %1) ORDER BY ModImb.mbID, RecModImb.rmiID")
            .arg(sqlTipoMod(TipoModulo::MG));
    const QHash<qint32, QVector<OperazioneMG>> operazioni = leggiOperazioni(st, kOperazioni, siID);
    RowReader rs(
        st.cnn(),
        QStringLiteral("SELECT mbID, rifCod, tipoMod, mbFlag, qtaMod, umiMod, qtaSmalt, umiSmalt, "
                       "qtaDep, umiDep, qta191, umi191 FROM ModImb WHERE (siID = ?) ORDER BY rifCod, mbID"),
        {Value(siID)});
    for (; !rs.eof(); rs.moveNext()) {
        const QString codice = leggiTesto(rs, "rifCod");
        Slot &s = tabella[codice];
        switch (TipoModulo(leggiLong(rs, "tipoMod"))) {
        case TipoModulo::RT:
            if (leggiLong(rs, "mbFlag") == CircuitoConai)
                s.rtConai += leggiKg(rs, "qtaMod", "umiMod");
            else if (leggiLong(rs, "mbFlag") == CircuitoExtra)
                s.rtExtra += leggiKg(rs, "qtaMod", "umiMod");
            break;
        case TipoModulo::DR:
            s.sommaDR += leggiKg(rs, "qtaMod", "umiMod");
            break;
        case TipoModulo::TE:
            ++s.numeroTE;
            break;
        case TipoModulo::MG:
            controllaModuloMG(st, rs, operazioni.value(leggiLong(rs, "mbID")), s, codice);
            break;
        default:
            break;
        }
    }
}

// ---- Each waste code ----

const Currency kZero;

Currency ricevuto(const Slot &s)
{
    return s.ricevutoConai + s.ricevutoExtra;
}

bool senzaOrigine(const Slot &s)
{
    return s.prodotto.isZero() && ricevuto(s).isZero();
}

// A code of no chapter that packaging waste comes from; the text tells a produced waste from a
// received one.
void codiceNonCompatibile(CheckReport &r, const QString &codice, const QString &titolo, const Slot &s)
{
    if (compatibileImballaggi(codice))
        return;
    r.scriviAttenzione(titolo);
    if (!(s.rtConai > kZero) && !(ricevuto(s) > kZero) && !(s.rtExtra > kZero)) {
        r.scriviRiga(QStringLiteral("E' stato indicato un rifiuto prodotto con codice non compatibile"));
        r.scriviRiga(QStringLiteral("con i rifiuti derivanti dalla gestione degli imballaggi."));
    } else {
        r.scriviRiga(QStringLiteral(
            "E' stato indicato un rifiuto ricevuto con codice non compatibile con gli imballaggi."));
    }
    r.scriviRiga(QStringLiteral("Verificare la correttezza del codice."));
    r.scriviRiga(QString());
}

// Delivered without origin.
void conferitaSenzaOrigine(CheckReport &r, const QString &titolo, const Slot &s)
{
    if (!senzaOrigine(s) || !(s.sommaDR > kZero))
        return;
    r.scriviAttenzione(titolo, {QStringLiteral("La quantità in origine (ricevuto + prodotto) è ZERO,"),
                                QStringLiteral("mentre la quantità conferita è DIVERSA DA ZERO.")});
}

// Managed in the unit without origin.
void gestitaSenzaOrigine(CheckReport &r, const QString &titolo, const Slot &s)
{
    if (!senzaOrigine(s) || !(s.mgOperazioni > kZero))
        return;
    r.scriviAttenzione(titolo, {QStringLiteral("La quantità in origine (ricevuto + prodotto) è ZERO,"),
                                QStringLiteral("mentre la somma delle attività di recupero o smaltimento"),
                                QStringLiteral("svolte nell'unità locale è DIVERSA DA ZERO.")});
}

// Transported without origin.
void trasportataSenzaOrigine(CheckReport &r, const QString &titolo, const Slot &s)
{
    if (!senzaOrigine(s) || s.numeroTE <= 0)
        return;
    r.scriviAttenzione(titolo, {QStringLiteral("La quantità in origine (ricevuto + prodotto) è ZERO,"),
                                QStringLiteral("la quantità trasportata è DIVERSA DA ZERO.")});
}

// Received from the CONAI circuit against the RT modules of that circuit.
void ricevutaConaiControRT(CheckReport &r, const QString &titolo, const Slot &s)
{
    r.verificaBilancio(
        Rilievo::Errore, titolo,
        {QStringLiteral("La quantità ricevuta da terzi dal circuito CONAI dev'essere uguale"),
         QStringLiteral("alla somma delle quantità indicate nei corrispondenti moduli RT-IMB.")},
        {QStringLiteral("Ricevuta da terzi"), s.ricevutoConai, QStringLiteral("Somma RT-IMB"), s.rtConai});
}

// Received outside the CONAI circuit against the RT modules outside it.
void ricevutaExtraControRT(CheckReport &r, const QString &titolo, const Slot &s)
{
    r.verificaBilancio(
        Rilievo::Errore, titolo,
        {QStringLiteral("La quantità ricevuta da terzi dal circuito EXTRA CONAI dev'essere uguale"),
         QStringLiteral("alla somma delle quantità indicate nei corrispondenti moduli RT-IMB.")},
        {QStringLiteral("Ricevuta da terzi"), s.ricevutoExtra, QStringLiteral("Somma RT-IMB"), s.rtExtra});
}

// Received, but neither delivered nor managed.
void ricevutaSenzaGestione(CheckReport &r, const QString &titolo, const Slot &s)
{
    if (!(ricevuto(s) > kZero) || !s.sommaDR.isZero() || !s.mgOperazioni.isZero() || !s.mgAltro.isZero())
        return;
    r.scriviErrore(
        titolo,
        {QStringLiteral("La quantità ricevuta è > 0, ma non è stata dichiarata nessuna attività di gestione"),
         QStringLiteral("(modulo MG-IMB) e la quantità consegnata a terzi è ZERO (modulo DR-IMB).")});
}

// The findings of one waste code, in their order.
void controllaCodice(CheckReport &r, const QString &codice, const Slot &s)
{
    const QString titolo = titoloCodice(codice);
    codiceNonCompatibile(r, codice, titolo, s);
    conferitaSenzaOrigine(r, titolo, s);
    gestitaSenzaOrigine(r, titolo, s);
    trasportataSenzaOrigine(r, titolo, s);
    ricevutaConaiControRT(r, titolo, s);
    ricevutaExtraControRT(r, titolo, s);
    ricevutaSenzaGestione(r, titolo, s);
}

// ---- The card ----

// What the codes add up to for the card's own findings.
struct Totali
{
    Currency dr;           // all DR modules
    bool origine = false;  // some code is received or produced
    bool gestione = false; // some code is managed in the unit
};

// Delivered against all the DR modules.
void consegnataControDR(CheckReport &r, const SchedaImb &c, const Totali &t)
{
    r.verificaBilancio(
        Rilievo::Attenzione, kScheda,
        {QStringLiteral("La quantità del rifiuto consegnato a terzi della scheda dev'essere uguale"),
         QStringLiteral("alla somma delle quantità di tutti i moduli DR-IMB allegati alla stessa.")},
        {QStringLiteral("Quantità consegnata"), c.consegnato, QStringLiteral("Somma DR-IMB"), t.dr});
}

// Nothing delivered, in stock, received, produced or managed.
void nessunaAttivita(CheckReport &r, const SchedaImb &c, const Totali &t)
{
    if (!c.consegnato.isZero() || !c.giacenza.isZero() || t.origine || t.gestione)
        return;
    r.scriviErrore(
        kScheda,
        {QStringLiteral(
             "Dev'essere indicata almeno una tra le attività di origine e destinazione del rifiuto,"),
         QStringLiteral("oppure compilare un modulo MG-IMB.")});
}

// "Altro" the only material.
void soloAltroTraIMateriali(CheckReport &r, const SchedaImb &c)
{
    if (c.materiali.isZero() && c.altro > kZero)
        r.avvisoSoloAltro(kScheda);
}

} // namespace

bool PackagingChecks::controllaImb()
{
    const std::optional<SchedaImb> scheda = leggiScheda(m_st);
    if (!scheda)
        return false;
    // one slot per waste code of the card's rows and modules, in code order
    QMap<QString, Slot> tabella;
    leggiRighe(m_st, scheda->siID, tabella);
    leggiModuli(m_st, scheda->siID, tabella);

    CheckReport &r = m_st.report();
    Totali t;
    for (auto it = tabella.cbegin(); it != tabella.cend(); ++it) {
        const Slot &s = it.value();
        t.dr += s.sommaDR;
        t.gestione |= s.mgOperazioni > kZero || s.mgAltro > kZero;
        t.origine |= ricevuto(s) > kZero || s.prodotto > kZero;
        controllaCodice(r, it.key(), s);
    }
    consegnataControDR(r, *scheda, t);
    nessunaAttivita(r, *scheda, t);
    soloAltroTraIMateriali(r, *scheda);
    return true;
}
