#include "WasteChecks.h"

#include "CheckReport.h"
#include "CheckState.h"
#include "CodiciRifiuto.h"
#include "CodiciSezioni.h"
#include "ModuloMG.h"
#include "Quantita.h"

#include <QHash>
#include <QVector>

namespace {

using FigureModuli = WasteChecks::FigureModuli;

// Plant type of a management module (its `Privati` column), as far as the rules name it; the MG form
// offers 0 to 7 and 9 to 11, and the checks count types 0 to 20.
enum Tipologia : qint32 {
    NessunaTipologia = 0,
    Discarica = 1,
    Compostaggio = 2,
    Inceneritore = 3,
    TrattamentoChimicoFisico = 4,
    Coincenerimento = 5,
    RecuperoDiMateria = 7,
    MessaInRiserva = 11,
};
constexpr int kTipologieContate = 21;

struct Modulo
{
    qint32 mrID = 0;
    TipoModulo tipo{};
    qint32 privati = 0; // RT: private origin (not 0 = set); MG: plant type
    bool prvNull = true;
    qint32 prvIstat = 0;
    Currency qtaMod;
    Currency qtaSmalt, qtaDep, qta191; // read for a delivery abroad and a management module only
    QVector<OperazioneMG> operazioni;

    // A province of 0 (an empty one is not 0): an RT module's origin not placed, a DR module's
    // destination abroad.
    bool provinciaZero() const { return !prvNull && prvIstat == 0; }
};

// The modules and the operation rows of the MG modules of every card of the declaration, by card,
// each card's modules in the order of their ids (read card by card, along the indexes, unsorted).
QHash<qint32, QVector<Modulo>> leggiModuli(CheckState &st)
{
    // the text is made once: filling in the kind scans the whole text, every declaration
    static const QString kOperazioni =
        QStringLiteral(
            "SELECT RecRif.mrID AS modulo, RecRif.Posizione, RecRif.Codice, RecRif.qta, RecRif.Umi "
            "FROM (RecRif INNER JOIN ModRif ON RecRif.mrID = ModRif.mrID) "
            "INNER JOIN SezRif ON ModRif.rifID = SezRif.rifID "
            "WHERE (SezRif.saID = ? AND ModRif.tipoMod = %1) ORDER BY SezRif.rifID, ModRif.mrID, RecRif.rrID")
            .arg(sqlTipoMod(TipoModulo::MG));
    const QHash<qint32, QVector<OperazioneMG>> operazioni = leggiOperazioni(st, kOperazioni, st.saID());
    QHash<qint32, QVector<Modulo>> moduli;
    RowReader rs(st.cnn(),
                 QStringLiteral("SELECT ModRif.rifID, ModRif.mrID, ModRif.tipoMod, ModRif.Privati, "
                                "ModRif.prvIstat, ModRif.qtaMod, ModRif.umiMod, ModRif.qtaSmalt, "
                                "ModRif.umiSmalt, ModRif.qtaDep, ModRif.umiDep, ModRif.qta191, ModRif.umi191 "
                                "FROM ModRif INNER JOIN SezRif ON ModRif.rifID = SezRif.rifID "
                                "WHERE (SezRif.saID = ?) ORDER BY SezRif.rifID, ModRif.mrID"),
                 {Value(st.saID())});
    for (; !rs.eof(); rs.moveNext()) {
        Modulo m;
        m.mrID = leggiLong(rs, "mrID");
        m.tipo = TipoModulo(leggiLong(rs, "tipoMod"));
        m.privati = leggiLong(rs, "Privati");
        const Value &prvIstat = rs.field("prvIstat");
        m.prvNull = prvIstat.isNull();
        m.prvIstat = leggiLong(prvIstat);
        m.qtaMod = leggiKg(rs, "qtaMod", "umiMod");
        if (m.tipo == TipoModulo::MG || (m.tipo == TipoModulo::DR && m.provinciaZero())) {
            m.qtaSmalt = leggiKg(rs, "qtaSmalt", "umiSmalt");
            m.qtaDep = leggiKg(rs, "qtaDep", "umiDep");
            m.qta191 = leggiKg(rs, "qta191", "umi191");
        }
        if (m.tipo == TipoModulo::MG)
            m.operazioni = operazioni.value(m.mrID);
        moduli[leggiLong(rs, "rifID")].append(std::move(m));
    }
    return moduli;
}

// ---- The modules of one card ----

// The title of a module's findings: the card's, the module's kind and its number among the card's
// modules of that kind.
QString titoloModulo(const QString &titolo, const char *tipo, int numero)
{
    return titolo + QStringLiteral(" modulo ") + QLatin1String(tipo) + QStringLiteral(" n. ") +
           QString::number(numero);
}

// A module of private origin without the province it comes from.
void privatiSenzaProvincia(CheckReport &r, const Modulo &m, const QString &titolo, int numero)
{
    if (m.privati == 0 || !m.provinciaZero())
        return;
    r.scriviErrore(
        titoloModulo(titolo, "RT", numero),
        {QStringLiteral("Nel modulo RT è stato indicato che i rifiuti provengono da Provati,"),
         QStringLiteral("ma non sono stati specificati correttamente Provincia e Comune di provenienza.")});
}

// A delivery abroad whose quantity is not split among disposal, material recovery and energy
// recovery.
void esteroNonRipartito(CheckReport &r, const Modulo &m, const QString &titolo, int numero)
{
    const Currency ripartita = m.qtaSmalt + m.qtaDep + m.qta191;
    if (!m.provinciaZero() || !valoriDiversi(m.qtaMod, ripartita))
        return;
    r.scriviDifferenza(
        Rilievo::Errore, titoloModulo(titolo, "DR", numero),
        {QStringLiteral("La quantità conferita all'estero nell'anno dev'essere uguale alla somma"),
         QStringLiteral("delle quantità a smaltimento, recupero di energia e recupero di materia.")},
        {QStringLiteral("Conferita"), m.qtaMod,
         QStringLiteral("Qta a smaltimento + Rec. energia + Rec. materia"), ripartita});
}

// What the operation rows of a positive quantity of one MG module declare.
struct OperazioniRif
{
    Currency recupero, smaltimento, r13, d15, r10;
    bool r1d10 = false;   // a row on R1 or D10
    bool d8d9d14 = false; // a row on D8, D9 or D14
    bool r2r9 = false;    // a recovery row other than R1, R10, R11, R12 and R13
};

// Sums the rows; a recovery other than R1 and R10 sets the run's recovery flag.
OperazioniRif sommaOperazioni(CheckState &st, const QVector<OperazioneMG> &righe)
{
    OperazioniRif s;
    for (const OperazioneMG &o : righe) {
        if (!(o.qta > Currency()))
            continue;
        if (o.posizione == kPosizioneRecupero) {
            s.recupero += o.qta;
            if (o.codice == QLatin1String("R1")) {
                s.r1d10 = true;
            } else if (o.codice == QLatin1String("R10")) {
                s.r10 = o.qta;
            } else {
                st.attivitaRecupero = true;
                if (o.codice == QLatin1String("R13"))
                    s.r13 += o.qta;
                if (o.codice != QLatin1String("R11") && o.codice != QLatin1String("R12") &&
                    o.codice != QLatin1String("R13"))
                    s.r2r9 = true;
            }
        } else {
            s.smaltimento += o.qta;
            if (o.codice == QLatin1String("D10"))
                s.r1d10 = true;
            else if (o.codice == QLatin1String("D8") || o.codice == QLatin1String("D9") ||
                     o.codice == QLatin1String("D14"))
                s.d8d9d14 = true;
            else if (o.codice == QLatin1String("D15"))
                s.d15 += o.qta;
        }
    }
    return s;
}

// One MG module as its rules see it.
struct ModuloGestione
{
    QString titolo;
    qint32 tipologia = NessunaTipologia;
    OperazioniRif op;
    Currency discarica, giacRecupero, giacSmaltimento;

    // Its only activity is R10: the R10 quantity is all its recovery and disposal (landfill aside).
    bool soloR10() const { return op.r10 > Currency() && op.r10 == op.recupero + op.smaltimento; }
};

// A landfill quantity in a plant that is not a landfill. Answers whether it warned.
bool discaricaFuoriTipologia(CheckReport &r, const ModuloGestione &g)
{
    if (!(g.discarica > Currency()) || g.tipologia == Discarica)
        return false;
    r.scriviAttenzione(
        g.titolo,
        {QStringLiteral("E' stata indicata un'attività di deposito in discarica, ma è stata scelta"),
         QStringLiteral("una tipologia di impianto diversa da \"Discarica\"")});
    return true;
}

// R1 or D10 in a plant that neither incinerates nor co-incinerates.
bool r1d10FuoriTipologia(CheckReport &r, const ModuloGestione &g)
{
    if (!g.op.r1d10 || g.tipologia == Inceneritore || g.tipologia == Coincenerimento)
        return false;
    r.scriviAttenzione(
        g.titolo,
        {QStringLiteral("E' stata indicata un'attività D10 oppure R1, ma è stata scelta una tipologia"),
         QStringLiteral("di impianto diversa da \"Inceneritore\" o \"Coinceneritore\"")});
    return true;
}

// D8, D9 or D14 in a plant that is not a chemical, physical or biological treatment.
bool d8d9d14FuoriTipologia(CheckReport &r, const ModuloGestione &g)
{
    if (!g.op.d8d9d14 || g.tipologia == TrattamentoChimicoFisico)
        return false;
    r.scriviAttenzione(
        g.titolo,
        {QStringLiteral(
             "E' stata indicata un'attività D8 oppure D9 oppure D14, ma è stata scelta una tipologia"),
         QStringLiteral("di impianto diversa da \"Impianto di trattamento chimico fisico biologico\"")});
    return true;
}

// A recovery from R2 to R9 in a plant that neither recovers material nor composts.
bool r2r9FuoriTipologia(CheckReport &r, const ModuloGestione &g)
{
    if (!g.op.r2r9 || g.tipologia == Compostaggio || g.tipologia == RecuperoDiMateria)
        return false;
    r.scriviAttenzione(
        g.titolo,
        {QStringLiteral(
             "E' stata indicata un'attività da R2 a R9, ma è stata scelta una tipologia di impianto"),
         QStringLiteral("diversa da \"Recupero di materia\" e da \"Impianto di compostaggio\""),
         QStringLiteral("oppure non è stata indicata alcuna tipologia.")});
    return true;
}

// A plant type on a module whose only activity is R10.
void soloR10ConTipologia(CheckReport &r, const ModuloGestione &g)
{
    if (g.tipologia == NessunaTipologia || !g.soloR10())
        return;
    r.scriviAttenzione(
        g.titolo,
        {QStringLiteral(
             "E' stata indicata come unica attività R10 ed è presente la tipologia impianto nel modulo MG."),
         QStringLiteral("Verificare sulle istruzioni in quali casi non è obbligatoria la compilazione della"),
         QStringLiteral("tipologia impianto.")});
}

// No plant type, unless the module is only R10 or a warning on its plant type was written above.
void tipologiaMancante(CheckReport &r, const ModuloGestione &g, bool avvisato)
{
    if (g.tipologia != NessunaTipologia || g.soloR10() || avvisato)
        return;
    r.scriviAttenzione(
        g.titolo,
        {QStringLiteral("Nella scheda MG non è stata valorizzata la tipologia impianto."),
         QStringLiteral("Verificare sulle istruzioni in quali casi non è obbligatoria la compilazione.")});
}

// Equal stocks to recovery and to disposal.
void giacenzeUguali(CheckReport &r, const ModuloGestione &g)
{
    if (g.giacRecupero > Currency() && g.giacRecupero == g.giacSmaltimento)
        r.avvisoGiacenzeMG(g.titolo);
}

// A stock with no management activity.
void giacenzaSenzaGestione(CheckReport &r, const ModuloGestione &g)
{
    if (!g.op.recupero.isZero() || !g.op.smaltimento.isZero() || !g.discarica.isZero())
        return;
    if (!(g.giacRecupero > Currency()) && !(g.giacSmaltimento > Currency()))
        return;
    r.scriviAttenzione(g.titolo, {QStringLiteral("E' stata indicata una quantità in giacenza del gestore,"),
                                  QStringLiteral("ma non è stata indicata alcuna attività di gestione."),
                                  QStringLiteral("Verificare la correttezza del dato.")});
}

// R13 equal to the other recoveries.
void r13UgualeAgliAltriRecuperi(CheckReport &r, const ModuloGestione &g)
{
    if (g.op.r13 > Currency() && g.op.r13 == g.op.recupero - g.op.r13)
        r.avvisoR13(g.titolo);
}

// D15 equal to the other disposals, landfill included.
void d15UgualeAgliAltriSmaltimenti(CheckReport &r, const ModuloGestione &g)
{
    if (g.op.d15 > Currency() && g.op.d15 == g.op.smaltimento + g.discarica - g.op.d15)
        r.avvisoD15(g.titolo);
}

// R13 as the only recovery in a plant that neither stores for recovery nor recovers material.
void soloR13FuoriTipologia(CheckReport &r, const ModuloGestione &g)
{
    if (!(g.op.r13 > Currency()) || g.op.r13 != g.op.recupero || g.tipologia == RecuperoDiMateria ||
        g.tipologia == MessaInRiserva)
        return;
    r.scriviAttenzione(
        g.titolo,
        {QStringLiteral("E' stata indicata un'attività R13, ma è stata scelta una tipologia di impianto"),
         QStringLiteral("diversa da \"Impianto per la messa in riserva (R13)\" e \"Recupero di materia\""),
         QStringLiteral("oppure non è stata indicata alcuna tipologia.")});
}

// One MG module: its figures added to the card's, the run's flags, and its findings.
void controllaModuloMG(CheckState &st, const Modulo &m, const QString &titolo, FigureModuli &f)
{
    ModuloGestione g;
    g.titolo = titolo;
    g.tipologia = m.privati;
    g.op = sommaOperazioni(st, m.operazioni);
    g.discarica = m.qta191 + m.qtaDep;
    g.giacRecupero = m.qtaMod;
    g.giacSmaltimento = m.qtaSmalt;
    f.mgR13D15 += g.op.r13 + g.op.d15;
    f.mgRecupero += g.op.recupero;
    f.mgSmaltimento += g.op.smaltimento + g.discarica;
    f.mgGiacenza += g.giacRecupero + g.giacSmaltimento;
    if (g.op.r1d10)
        st.attivitaR1D10 = true;
    if (g.discarica > Currency())
        st.attivitaDiscarica = true;

    CheckReport &r = st.report();
    discaricaFraLeOperazioniMG(r, titolo, m.operazioni);
    bool avvisato = discaricaFuoriTipologia(r, g);
    avvisato |= r1d10FuoriTipologia(r, g);
    avvisato |= d8d9d14FuoriTipologia(r, g);
    avvisato |= r2r9FuoriTipologia(r, g);
    soloR10ConTipologia(r, g);
    tipologiaMancante(r, g, avvisato);
    giacenzeUguali(r, g);
    giacenzaSenzaGestione(r, g);
    r13UgualeAgliAltriRecuperi(r, g);
    d15UgualeAgliAltriSmaltimenti(r, g);
    soloR13FuoriTipologia(r, g);
}

// Two or more MG modules of the card with the same plant type (other than none).
void tipologieRipetute(CheckReport &r, const int (&tipologie)[kTipologieContate], const QString &titolo)
{
    for (int i = 1; i < kTipologieContate; ++i) {
        if (tipologie[i] > 1) {
            r.scriviAttenzione(
                titolo,
                {QStringLiteral("Sono state compilate più schede MG con la stessa tipologia impianto.")});
            return;
        }
    }
}

// Checks the modules of one card, in their order, writes their findings and answers their figures.
FigureModuli controllaModuliRif(CheckState &st, const QVector<Modulo> &moduli, const QString &titolo)
{
    CheckReport &r = st.report();
    FigureModuli f;
    int tipologie[kTipologieContate] = {};
    int numRT = 0, numDR = 0;
    for (const Modulo &m : moduli) {
        switch (m.tipo) {
        case TipoModulo::RT:
            ++numRT;
            f.sommaRT += m.qtaMod;
            privatiSenzaProvincia(r, m, titolo, numRT);
            break;
        case TipoModulo::DR:
            ++numDR;
            f.sommaDR += m.qtaMod;
            esteroNonRipartito(r, m, titolo, numDR);
            break;
        case TipoModulo::MG:
            ++f.numeroMG;
            if (m.privati >= 0 && m.privati < kTipologieContate)
                ++tipologie[m.privati];
            controllaModuloMG(st, m, titoloModulo(titolo, "MG", f.numeroMG), f);
            break;
        case TipoModulo::RE:
            f.sommaRE += m.qtaMod;
            break;
        default:
            break;
        }
    }
    if (f.numeroMG > 0)
        tipologieRipetute(r, tipologie, titolo);
    return f;
}

// ---- The card ----

// One waste card as its rules see it: its quantities in kilograms and its modules' figures.
struct SchedaRif
{
    QString rifCod, titolo;
    Currency prodotto, ricevuto, fuori, trasportato, consegnato, recupero, smaltimento, giacRec, giacSmalt;
    FigureModuli moduli;

    Currency giacenza() const { return giacRec + giacSmalt; }
    Currency origine() const { return prodotto + ricevuto + fuori; }
    Currency destinazione() const
    {
        return consegnato + giacenza() + recupero + smaltimento + moduli.mgGiacenza;
    }
    Currency totale() const
    {
        return prodotto + ricevuto + trasportato + consegnato + recupero + smaltimento + giacenza() + fuori +
               moduli.mgRecupero + moduli.mgSmaltimento + moduli.mgGiacenza;
    }
    bool senzaMG() const { return moduli.numeroMG == 0; }
};

SchedaRif leggiScheda(const RowReader &rs)
{
    SchedaRif s;
    s.rifCod = leggiTesto(rs, "rifCod");
    s.titolo = QStringLiteral("Scheda RIF codice: ") + s.rifCod;
    s.prodotto = leggiKg(rs, "qtaProd", "umiProd");
    s.ricevuto = leggiKg(rs, "qtaTerzi", "umiTerzi");
    s.fuori = leggiKg(rs, "qtaFuori", "umiFuori");
    s.trasportato = leggiKg(rs, "qtaTras", "umiTras");
    s.consegnato = leggiKg(rs, "qtaCons", "umiCons");
    s.recupero = leggiKg(rs, "qtaRec", "umiRec");
    s.smaltimento = leggiKg(rs, "qtaSmalt", "umiSmalt");
    s.giacRec = leggiKg(rs, "qtaGiacRec", "umiGiacRec");
    s.giacSmalt = leggiKg(rs, "qtaGiacSmalt", "umiGiacSmalt");
    return s;
}

const Currency kZero;

// No quantity at all, on the card nor in its MG modules. Answers whether it wrote.
bool nessunaAttivita(CheckReport &r, const SchedaRif &s)
{
    if (!s.totale().isZero())
        return false;
    r.scriviErrore(s.titolo,
                   {QStringLiteral("Dev'essere indicata almeno una tra le attività di origine del rifiuto,"),
                    QStringLiteral("trasporto, destinazione, operazioni di recupero o smaltimento"),
                    QStringLiteral("oppure compilare un modulo MG.")});
    return true;
}

// A stock at the producer without production.
void giacenzaSenzaProduzione(CheckReport &r, const SchedaRif &s)
{
    if (!(s.prodotto + s.fuori).isZero() || !(s.giacenza() > kZero))
        return;
    r.scriviAttenzione(s.titolo, {QStringLiteral("E' presente la quantità in giacenza presso il produttore"),
                                  QStringLiteral("e non è indicata l'attività di produzione.")});
}

// Received against the RT modules.
void ricevutaControRT(CheckReport &r, const SchedaRif &s)
{
    r.verificaBilancio(
        Rilievo::Errore, s.titolo,
        {QStringLiteral("La quantità ricevuta da terzi dev'essere uguale"),
         QStringLiteral("alla somma delle quantità indicate nei moduli RT.")},
        {QStringLiteral("Ricevuta da terzi"), s.ricevuto, QStringLiteral("Somma RT"), s.moduli.sommaRT});
}

// Delivered against the DR modules.
void consegnataControDR(CheckReport &r, const SchedaRif &s)
{
    r.verificaBilancio(
        Rilievo::Errore, s.titolo,
        {QStringLiteral("La quantità conferita a terzi per operazioni di recupero o smaltimento,"),
         QStringLiteral("dev'essere uguale alla somma delle quantità indicate nei moduli DR.")},
        {QStringLiteral("Recupero / smaltimento"), s.consegnato, QStringLiteral("Somma DR"),
         s.moduli.sommaDR});
}

// Produced outside the unit against the RE modules.
void prodottaFuoriControRE(CheckReport &r, const SchedaRif &s)
{
    r.verificaBilancio(
        Rilievo::Errore, s.titolo,
        {QStringLiteral("La quantità prodotta fuori dall'unità locale dev'essere"),
         QStringLiteral("uguale alla somma delle quantità indicate nei moduli RE.")},
        {QStringLiteral("Prodotta fuori"), s.fuori, QStringLiteral("Somma RE"), s.moduli.sommaRE});
}

// Transported without anything delivered.
void trasportataSenzaConsegna(CheckReport &r, const SchedaRif &s)
{
    if (!s.consegnato.isZero() || !(s.trasportato > kZero))
        return;
    r.scriviAttenzione(
        s.titolo,
        {QStringLiteral("La quantità trasportata è DIVERSA DA ZERO e la quantità consegnata a terzi è ZERO."),
         QStringLiteral(
             "Si ricorda che nella casella rifiuto trasportato dal dichiarante dev'essere comunicata la"),
         QStringLiteral(
             "quantità trasportata in uscita dall'unità locale del produttore/detentore verso unità locali"),
         QStringLiteral(
             "di soggetti terzi o altre unità locali del soggetto dichiarante e non devono essere"),
         QStringLiteral("comunicate le quantità trasportate in ingresso all'unità locale dichiarante.")});
}

// More recovery on the card than in the MG modules.
void recuperoOltreMG(CheckReport &r, const SchedaRif &s)
{
    if (!(s.recupero > s.moduli.mgRecupero))
        return;
    r.verificaBilancio(
        Rilievo::Attenzione, s.titolo,
        {QStringLiteral("La quantità complessiva di rifiuto avviata a recupero nell'unità locale,"),
         QStringLiteral("dev'essere minore o uguale alla somma delle operazioni di recupero"),
         QStringLiteral("da R1 a R13 indicate nei moduli MG.")},
        {QStringLiteral("Recupero"), s.recupero, QStringLiteral("Somma MG"), s.moduli.mgRecupero});
}

// No recovery on the card while the MG modules recover.
void recuperoZeroConMG(CheckReport &r, const SchedaRif &s)
{
    if (!s.recupero.isZero() || !(s.moduli.mgRecupero > kZero))
        return;
    r.scriviDifferenza(
        Rilievo::Errore, s.titolo,
        {QStringLiteral("La quantità complessiva di rifiuto avviata a recupero nell'unità locale è ZERO,"),
         QStringLiteral("mentre la somma delle operazioni di recupero da R1 a R13 indicate nei moduli MG"),
         QStringLiteral("è DIVERSA DA ZERO.")},
        {QStringLiteral("Recupero"), s.recupero, QStringLiteral("Somma MG"), s.moduli.mgRecupero});
}

// More disposal on the card than in the MG modules.
void smaltimentoOltreMG(CheckReport &r, const SchedaRif &s)
{
    if (!(s.smaltimento > s.moduli.mgSmaltimento))
        return;
    r.verificaBilancio(
        Rilievo::Attenzione, s.titolo,
        {QStringLiteral("La quantità complessiva di rifiuto avviata a smaltimento nell'unità locale,"),
         QStringLiteral("dev'essere minore o uguale alla somma delle operazioni di smaltimento"),
         QStringLiteral("da D1 a D15 indicate nei moduli MG.")},
        {QStringLiteral("Smaltimento"), s.smaltimento, QStringLiteral("Somma MG"), s.moduli.mgSmaltimento});
}

// No disposal on the card while the MG modules dispose.
void smaltimentoZeroConMG(CheckReport &r, const SchedaRif &s)
{
    if (!s.smaltimento.isZero() || !(s.moduli.mgSmaltimento > kZero))
        return;
    r.scriviDifferenza(
        Rilievo::Errore, s.titolo,
        {QStringLiteral("La quantità complessiva di rifiuto avviata a smaltimento nell'unità locale è ZERO,"),
         QStringLiteral("mentre la somma delle operazioni di smaltimento da D1 a D15 indicate nei moduli MG"),
         QStringLiteral("è DIVERSA DA ZERO.")},
        {QStringLiteral("Smaltimento"), s.smaltimento, QStringLiteral("Somma MG"), s.moduli.mgSmaltimento});
}

// Origin against destination and management; a smaller origin says when that is expected.
void origineControDestinazione(CheckReport &r, const SchedaRif &s)
{
    const Currency origine = s.origine(), destinazione = s.destinazione();
    if (!valoriDiversi(origine, destinazione))
        return;
    const bool maggiore = origine > destinazione;
    r.scriviAttenzione(s.titolo,
                       {QStringLiteral("La quantità in origine è ") +
                            (maggiore ? QStringLiteral(">") : QStringLiteral("<")) +
                            QStringLiteral(" della quantità in destinazione/gestione."),
                        QStringLiteral("Origine = rifiuto prodotto nell'unità locale + ricevuto da terzi + "
                                       "prodotto fuori dall'unità locale."),
                        QStringLiteral("Destinazione/gestione = Rifiuto consegnato a terzi + giacenza "
                                       "complessiva presso il produttore"),
                        QStringLiteral("  + qta avviata a recupero + qta avviata a smaltimento + giacenza "
                                       "complessiva modulo MG.")});
    if (maggiore)
        return;
    r.scriviRiga(QStringLiteral(
        "ATTENZIONE: per i soggetti che effettuano solo attività di stoccaggio oppure nei casi"));
    r.scriviRiga(
        QStringLiteral("in cui sono presenti quantitativi provenienti da giacenze pregresse, il messaggio"));
    r.scriviRiga(QStringLiteral("non è significativo."));
    r.scriviRiga(QString());
}

// Packaging waste managed in the unit belongs to the packaging section.
void imballaggioGestito(CheckReport &r, const SchedaRif &s)
{
    if (!isImballaggio(s.rifCod) || s.senzaMG())
        return;
    r.scriviAttenzione(
        s.titolo,
        {QStringLiteral("I soggetti che effettuano attività di gestione di rifiuti di imballaggio"),
         QStringLiteral("non devono compilare la scheda RIF, ma sono tenuti alla compilazione della"),
         QStringLiteral("\"Comunicazione Imballaggi - Sezione gestori rifiuti di imballagio\".")});
}

// Electrical equipment waste managed in the unit belongs to the electrical-equipment section.
void raeeGestito(CheckReport &r, const SchedaRif &s)
{
    if (!isRaee(s.rifCod) || s.senzaMG())
        return;
    r.scriviAttenzione(
        s.titolo,
        {QStringLiteral("I soggetti che effettuano attività di gestione di rifiuti da apparecchiature"),
         QStringLiteral("elettriche ed elettroniche non devono compilare la scheda RIF, ma sono tenuti"),
         QStringLiteral("alla compilazione della \"Comunicazione RAEE\".")});
}

// Received, but neither managed nor delivered.
void ricevutaSenzaGestione(CheckReport &r, const SchedaRif &s)
{
    if (!s.consegnato.isZero() || !(s.ricevuto > kZero) || !s.senzaMG())
        return;
    r.scriviErrore(
        s.titolo,
        {QStringLiteral("La quantità ricevuta è > 0, ma non è stata dichiarata nessuna attività di gestione"),
         QStringLiteral("(modulo MG) e la quantità consegnata a terzi è ZERO.")});
}

// Less delivered than received, without management.
void consegnataMenoDellaRicevuta(CheckReport &r, const SchedaRif &s)
{
    if (!(s.consegnato > kZero) || !(s.ricevuto > kZero) || !s.senzaMG() ||
        !valoriDiversi(s.ricevuto, s.consegnato) || !(s.consegnato < s.ricevuto))
        return;
    r.scriviAttenzione(
        s.titolo,
        {QStringLiteral(
             "La quantità ricevuta è > 0 ed il rifiuto è stato conferito a terzi in quantità inferiore"),
         QStringLiteral(
             "alla quantità ricevuta, ma non è stata dichiarata nessuna attività di gestione (modulo MG).")});
}

// Received and delivered alike, with neither transport nor management.
void ricevutaUgualeConsegnata(CheckReport &r, const SchedaRif &s)
{
    if (!(s.ricevuto > kZero) || valoriDiversi(s.ricevuto, s.consegnato) || !s.trasportato.isZero() ||
        !s.senzaMG())
        return;
    r.scriviAttenzione(
        s.titolo,
        {QStringLiteral("Il dichiarante ha comunicato di aver ricevuto e conferito la stessa quantità,"),
         QStringLiteral("ma non ha indicato nè attività di trasporto nè di gestione."),
         QStringLiteral("Se il dichiarante ha ricevuto i rifiuti per attività di solo trasporto"),
         QStringLiteral("dovrà indicare la quantità trasportata."),
         QStringLiteral(
             "Se i rifiuti sono stati messi in riserva o in deposito preliminare presso il proprio impianto"),
         QStringLiteral("per poi essere conferiti a terzi, dovrà compilare il rigo relativo all'attività"),
         QStringLiteral("di messa in riserva o di deposito preliminare nel modulo MG.")});
}

// Recovered and disposed of in the unit as much as delivered, while R13 and D15 differ from it.
void gestitaUgualeConsegnata(CheckReport &r, const SchedaRif &s)
{
    const Currency gestito = s.recupero + s.smaltimento;
    if (!s.ricevuto.isZero() || !(gestito > kZero) || !(s.consegnato > kZero) ||
        valoriDiversi(gestito, s.consegnato) || !valoriDiversi(s.consegnato, s.moduli.mgR13D15))
        return;
    r.scriviAttenzione(
        s.titolo,
        {QStringLiteral(
             "La quantità di rifiuto, indicata nella scheda RIF, complessivamente avviata a Recupero e"),
         QStringLiteral(
             "Smaltimento nell'impianto dichiarante è identica alla Quantità di rifiuto consegnata a terzi:"),
         QStringLiteral(
             "si ricorda che il dato sulle quantità avviate a recupero e smaltimento va compilato per le"),
         QStringLiteral("sole attività di gestione effettuate dal dichiarante e non per quelle effettuate "
                        "dal destinatario."),
         QStringLiteral("Attenzione: per i soggetti che effettuano solo attività di stoccaggio il messaggio "
                        "non è significativo.")});
}

// The MG modules' stock equal to the card's.
void giacenzeMGUgualiAllaScheda(CheckReport &r, const SchedaRif &s)
{
    if (!(s.moduli.mgGiacenza > kZero) || s.moduli.mgGiacenza != s.giacenza())
        return;
    r.scriviAttenzione(
        s.titolo, {QStringLiteral("Nella scheda MG e nella scheda RIF sono state riportate le medesime "
                                  "quantità complessive in giacenza al 31/12."),
                   QStringLiteral("Si ricorda che nella scheda RIF va indicata la giacenza del produttore,"),
                   QStringLiteral("mentre nella scheda MG va indicata la giacenza del gestore.")});
}

// Equal stocks to recovery and to disposal on the card.
void giacenzeUgualiNellaScheda(CheckReport &r, const SchedaRif &s)
{
    if (!(s.giacRec > kZero) || s.giacRec != s.giacSmalt)
        return;
    r.scriviAttenzione(
        s.titolo,
        {QStringLiteral("Nella scheda RIF è stata indicata una quantità in giacenza da avviare al recupero"),
         QStringLiteral("uguale alla quantità in giacenza da avviare allo smaltimento."),
         QStringLiteral("Verificare la correttezza del dato.")});
}

// The stock equal to the quantity delivered.
void giacenzaUgualeConsegnata(CheckReport &r, const SchedaRif &s)
{
    if (!(s.giacenza() > kZero) || s.giacenza() != s.consegnato)
        return;
    r.scriviAttenzione(s.titolo,
                       {QStringLiteral("Nella scheda RIF la quantità in giacenza è uguale alla quantità"),
                        QStringLiteral("conferita a terzi per attività di di recupero o smaltimento."),
                        QStringLiteral("Verificare la correttezza del dato.")});
}

// The card's own findings, in their order; a card without any quantity gets only the first.
void controllaScheda(CheckReport &r, const SchedaRif &s)
{
    if (nessunaAttivita(r, s))
        return;
    giacenzaSenzaProduzione(r, s);
    ricevutaControRT(r, s);
    consegnataControDR(r, s);
    prodottaFuoriControRE(r, s);
    trasportataSenzaConsegna(r, s);
    recuperoOltreMG(r, s);
    recuperoZeroConMG(r, s);
    smaltimentoOltreMG(r, s);
    smaltimentoZeroConMG(r, s);
    origineControDestinazione(r, s);
    imballaggioGestito(r, s);
    raeeGestito(r, s);
    ricevutaSenzaGestione(r, s);
    consegnataMenoDellaRicevuta(r, s);
    ricevutaUgualeConsegnata(r, s);
    gestitaUgualeConsegnata(r, s);
    giacenzeMGUgualiAllaScheda(r, s);
    giacenzeUgualiNellaScheda(r, s);
    giacenzaUgualeConsegnata(r, s);
}

} // namespace

bool WasteChecks::controllaRifiuti()
{
    const QHash<qint32, QVector<Modulo>> moduli = leggiModuli(m_st);
    RowReader rs(
        m_st.cnn(),
        QStringLiteral(
            "SELECT rifID, rifCod, qtaProd, umiProd, qtaTerzi, umiTerzi, qtaFuori, umiFuori, qtaTras, "
            "umiTras, qtaCons, umiCons, qtaRec, umiRec, qtaSmalt, umiSmalt, qtaGiacRec, umiGiacRec, "
            "qtaGiacSmalt, umiGiacSmalt FROM SezRif WHERE (saID = ?) ORDER BY rifCod, rifID"),
        {Value(m_st.saID())});
    const bool presente = !rs.eof();
    for (; !rs.eof(); rs.moveNext()) {
        SchedaRif s = leggiScheda(rs);
        // the module findings stand in the report before the card's own
        s.moduli = controllaModuliRif(m_st, moduli.value(leggiLong(rs, "rifID")), s.titolo);
        controllaScheda(m_st.report(), s);
    }
    return presente;
}
