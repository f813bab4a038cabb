/*
 * Turns a field of a submission record into the Italian label the user sees on the card, with its
 * frame or grid row where the label needs one. A `FieldError` enters through `etichettaCampo`,
 * which finds the exact field by its column in the record's layout and gathers what is known in a
 * `Campo`. `etichetta` then picks by record type the function for that card, which looks the name
 * up in a table or reads fields written earlier in the same line. An empty label means that none
 * is known, and the name in the record is used instead. `campoNelFile` takes the same path for a
 * field read back from a file, by rebuilding the line as it stood before that field.
 */
#include "EtichetteCampi.h"

#include "NomiMateriali.h"
#include "SubmissionLayout.h"
#include "expClass.h"

#include <QHash>

namespace submission {

namespace {

// A label as the card shows it, and where it stands when the label alone does not tell.
struct Etichetta
{
    // Empty is the answer of every lookup here that finds nothing; `etichettaCampo` tests it to
    // fall back on `nomeTecnico`.
    QString testo;
    QString contesto;     // a frame, tab or grid row; empty when the label is the card's only one
    bool griglia = false; // a cell of a grid: its unit is the grid's column "Umi"
};

// What is known of the field: its name in the record, its place among the fields of that name, the
// record written up to it.
struct Campo
{
    // Empty for a value that belongs to no record; `etichetta` has a branch of its own for that
    // case.
    QByteArray tipo;
    // Starts as the name the error carries and is replaced by the layout's name when the column of
    // the failed field is found.
    QByteArray nome;
    int ordine = 0; // 0 for the first field of its name in the record
    // Set from the layout's field kind, so it stays false when the field could not be found by its
    // column.
    bool unita = false;
    // Borrowed from the caller of `etichettaCampo` and not owned. It must be set before a label
    // function runs, because `scritto` reads the partial line through it.
    const FieldError *errore = nullptr;

    // The text of the first field `name` written before this one, trimmed.
    QString scritto(const char *name) const
    {
        // Without a layout there are no columns to read, so the answer is the same empty text as
        // for a field not yet written.
        const RecordLayout *layout = recordLayout(tipo);
        if (!layout)
            return QString();
        // `start` counts from 1 while `mid` counts from 0. A field with start 5 and width 2 needs
        // a line of at least 6 characters and is taken from offset 4. The first field of the name
        // decides: if the line stops before its end the answer is empty, and later fields of the
        // same name are not tried.
        for (const FieldSpec &f : layout->fields)
            if (qstrcmp(f.name, name) == 0)
                return errore->line.size() >= f.start - 1 + f.width
                           ? QString::fromLatin1(errore->line.mid(f.start - 1, f.width)).trimmed()
                           : QString();
        return QString();
    }
};

Etichetta etq(const char *testo, const char *contesto = "")
{
    // The literals are UTF-8 because the labels have accents. With the default context the label
    // is shown without brackets.
    return {QString::fromUtf8(testo), QString::fromUtf8(contesto)};
}

Etichetta cella(const QString &contesto)
{
    // The true marks a grid cell, so that `etichettaCampo` calls its unit "Umi", the grid's
    // column, rather than the unit of "Quantità".
    return {QStringLiteral("Quantità"), contesto, true};
}

// These frames tell apart labels that the card repeats: `via` and `slVia` are both "Via", and only
// the frame says whose address it is.
const char *const kUnitaLocale = "Sezione unità locale";
const char *const kSedeLegale = "Sede legale";
const char *const kRappresentante = "Rappresentante legale o suo delegato";

// --- the declaration's header: SA1, SA-AUT ---

Etichetta sa1(const QByteArray &n)
{
    // The table is built at the first call and only read afterwards. A key must match the field's
    // name in the layout exactly, case included; a name that is not here yields an empty label.
    static const QHash<QByteArray, Etichetta> t = {
        {"codFisc", etq("Codice fiscale")},
        {"attIstat", etq("Codice ISTAT attività prevalente nell'unità locale")},
        {"REA", etq("Numero iscrizione REA")},
        {"Addetti", etq("Totale addetti unità locale")},
        {"ragSoc", etq("Nome o ragione sociale")},
        {"prvIstat", etq("Provincia", kUnitaLocale)},
        {"comIstat", etq("Comune", kUnitaLocale)},
        {"via", etq("Via", kUnitaLocale)},
        {"civico", etq("Numero civico", kUnitaLocale)},
        {"cap", etq("C.A.P.", kUnitaLocale)},
        {"prefTel", etq("Prefisso e n° telefonico", kUnitaLocale)},
        {"telefono", etq("Prefisso e n° telefonico", kUnitaLocale)},
        {"slPrvIstat", etq("Provincia", kSedeLegale)},
        {"slComIstat", etq("Comune", kSedeLegale)},
        {"slVia", etq("Via", kSedeLegale)},
        {"slCivico", etq("Numero civico", kSedeLegale)},
        {"slCap", etq("C.A.P.", kSedeLegale)},
        {"slPrefTel", etq("Prefisso e n° telefonico", kSedeLegale)},
        {"slTelefono", etq("Prefisso e n° telefonico", kSedeLegale)},
        {"saCognome", etq("Cognome", kRappresentante)},
        {"saNome", etq("Nome", kRappresentante)},
        {"saDataComp", etq("Data", kRappresentante)},
        {"Mesi", etq("Mesi di attività nell'anno")},
        {"saAnnulla", etq("Annulla e sostituisce la precedente del")},
        {"saDataPrec", etq("Annulla e sostituisce la precedente del")},
    };
    // For a missing key `value` returns a default `Etichetta`, whose empty text leads to the
    // technical name.
    return t.value(n);
}

Etichetta saAut(const QByteArray &n)
{
    static const char *const inc = "Incenerimento";
    static const char *const coinc = "Coincenerimento";
    static const QHash<QByteArray, Etichetta> t = {
        {"vfuAut208", etq("Data rilascio", "Gestione veicoli fuori uso, Aut. art. 208,209,211,213")},
        {"vfuAut216", etq("Data rilascio", "Gestione veicoli fuori uso, Aut. art. 216")},
        {"raeeAut208",
         etq("Data rilascio", "Gestione rifiuti elettrici ed elettronici, Aut. art. 208,209,211,213")},
        {"raeeAut216", etq("Data rilascio", "Gestione rifiuti elettrici ed elettronici, Aut. art. 216")},
        {"emasData", etq("Data", "Certificazione EMAS")},
        {"emasNumb", etq("N° reg.", "Certificazione EMAS")},
        {"iso14000", etq("Data", "Certificazione Iso 14000")},
        {"Incenerimento", etq(inc)},
        {"incQta", etq("Capacità autorizzata complessiva in ton/anno", inc)},
        {"incRifP", etq("Di cui relativa ai rifiuti pericolosi", inc)},
        {"incRifNP", etq("Di cui relativa ai rifiuti non pericolosi", inc)},
        {"Coincenerimento", etq(coinc)},
        {"conQta", etq("Capacità autorizzata complessiva in ton/anno", coinc)},
        {"conRifP", etq("Di cui relativa ai rifiuti pericolosi", coinc)},
        {"conRifNP", etq("Di cui relativa ai rifiuti non pericolosi", coinc)},
    };
    // The fixed names are tried first; what is left may be a numbered row of the landfill, which
    // is worked out from the name and not listed.
    if (t.contains(n))
        return t.value(n);
    // the five rows of the landfill's residual capacity: its classes and its tonnes
    if (n.startsWith("crClass") || n.startsWith("crQta")) {
        // The row is the last character of the name alone, so `crQta3` gives "riga 3". A row
        // number of two digits would keep just its second digit.
        const QString riga = QString::fromLatin1(n.right(1));
        return {n.startsWith("crClass") ? QStringLiteral("Classificazione della discarica")
                                        : QStringLiteral("Capacità residua"),
                QStringLiteral("Capacità residua della discarica al 31/12, riga ") + riga};
    }
    return {};
}

// --- the waste card RIF and its modules, the card INT and its modules ---

Etichetta statoFisico(const QByteArray &n)
{
    // Shared by the cards RIF and INT, which both come here after their own names have failed to
    // match.
    static const QHash<QByteArray, Etichetta> t = {
        {"sfSolidoP", etq("Solido polverulento", "Stato fisico")},
        {"sfSolidoNP", etq("Solido non polverulento", "Stato fisico")},
        {"sfFangoso", etq("Fangoso palabile", "Stato fisico")},
        {"sfLiquido", etq("Liquido", "Stato fisico")},
        {"sfAeriforme", etq("Aeriforme", "Stato fisico")},
        {"sfVischioso", etq("Vischioso e sciropposo", "Stato fisico")},
        {"sfAltro", etq("Altro", "Stato fisico")},
    };
    return t.value(n);
}

Etichetta schedaRif(const QByteArray &n)
{
    static const char *const giacenza = "Rifiuto in giacenza presso il produttore al 31/12/2014";
    static const QHash<QByteArray, Etichetta> t = {
        {"rifCod", etq("Codice rifiuto")},
        {"qtaProd", etq("Rifiuto prodotto nell'Unità Locale")},
        {"qtaTerzi", etq("Rifiuto ricevuto da terzi")},
        {"qtaFuori", etq("Rifiuto prodotto fuori dall'Unità Locale")},
        {"qtaTras", etq("Rifiuto trasportato dal dichiarante")},
        {"qtaCons", etq("Rifiuto consegnato a terzi per operazioni di recupero o smaltimento")},
        {"qtaGiacRec", etq("da avviare a recupero", giacenza)},
        {"qtaGiacSmalt", etq("da avviare a smaltimento", giacenza)},
        {"qtaRec", etq("Quantità complessiva di rifiuto avviato a recupero")},
        {"qtaSmalt", etq("Quantità complessiva di rifiuto avviato a smaltimento")},
    };
    // The card's own names win; anything else is tried as a physical state, which may again yield
    // an empty label.
    return t.contains(n) ? t.value(n) : statoFisico(n);
}

Etichetta schedaInt(const QByteArray &n)
{
    if (n == "rifCod")
        return etq("Codice rifiuto");
    if (n == "intQta")
        return etq("Quantità complessivamente intermediata");
    return statoFisico(n);
}

// The quantity of a module, by its kind.
Etichetta quantitaModulo(const QString &tipo)
{
    if (tipo == QLatin1String("RT"))
        return etq("Quantità ricevuta nell'anno");
    if (tipo == QLatin1String("TE"))
        return etq("Quantità trasportata");
    if (tipo == QLatin1String("UO"))
        return etq("Quantità acquisita nell'anno");
    if (tipo == QLatin1String("UD"))
        return etq("Quantità ceduta nell'anno");
    // Every other kind ends here, including DR and a kind that is empty because the line stops
    // before it.
    return etq("Quantità conferita nell'anno");
}

// The counterpart block of the modules: the firm, its seat in Italy, the country abroad.
Etichetta controparte(const QByteArray &n, const QString &tipo)
{
    static const QHash<QByteArray, Etichetta> t = {
        {"codFisc", etq("Codice fiscale")},
        {"ragSoc", etq("Nome o ragione sociale")},
        {"prvIstat", etq("Provincia")},
        {"comIstat", etq("Comune")},
        {"via", etq("Via")},
        {"civico", etq("N. civico")},
        {"cap", etq("C.A.P.")},
        {"nazDesc", etq("Paese estero")},
        {"regCE", etq("Codice regolamento (CE) 1013/2006")},
        {"mbFlag", etq("Barrare se si tratta di Alluminio")},
    };
    // `qtaMod` is kept out of the table because its label changes with the kind of module, while
    // the table's labels hold for all kinds.
    if (n == "qtaMod")
        return quantitaModulo(tipo);
    return t.value(n);
}

// A cell of the operations of a DR module: R1 to R13 or D1 to D13 by what it holds, then D14 and D15.
Etichetta operazioneDR(int ordine)
{
    // `ordine` counts from 0 and the rows from 1: 0 gives "riga R1 o D1", 12 gives "riga R13 o
    // D13" and 13 gives "riga D14". The first thirteen name both letters because the position
    // alone does not say which operation the cell holds.
    const int n = ordine + 1;
    if (n > 13)
        return cella(QStringLiteral("Operazioni di smaltimento, riga D%1").arg(n));
    return cella(QStringLiteral("Operazioni di recupero o di smaltimento, riga R%1 o D%1").arg(n));
}

// The records of the management module MG: disposal (with landfill) and recovery (with stock).
Etichetta moduloMG(const Campo &c, bool smaltimento)
{
    // The flag is read from the part of the record already written, so a disposal record that
    // failed before or at `art191` is labelled with the ordinary "Smaltimento". For recovery the
    // flag is not looked at.
    const QString scheda = smaltimento && c.scritto("art191") == QLatin1String("1")
                               ? QStringLiteral("Smaltimento art. 191")
                               : QStringLiteral("Smaltimento");
    const QByteArray &n = c.nome;
    if (n == "Privati")
        return etq("Tipologia impianto");
    if (n == "classeDiscarica")
        return {QStringLiteral("Classificazione della discarica (D.Lgs. 36/2003)"), scheda};
    if (n == "qtaDiscarica")
        return {QStringLiteral("Quantità depositata in discarica nell'anno"), scheda};
    // The bound keeps the index inside `ListaD`; a cell beyond it falls through to the empty
    // label. The ending of `scheda` is what carries the flag to this text, so rewording that title
    // would also drop " art. 191" here.
    if (n == "operazioneD" && c.ordine < DisposalCellCount)
        return cella(QStringLiteral("Operazioni di smaltimento") +
                     (scheda.endsWith(QLatin1String("191")) ? QStringLiteral(" art. 191") : QString()) +
                     QStringLiteral(", riga ") + QString::fromLatin1(ListaD[c.ordine]));
    // The fourth cell has `ordine` 3 and is shown as "riga R4".
    if (n == "operazioneR")
        return cella(QStringLiteral("Operazioni di recupero, riga R%1").arg(c.ordine + 1));
    // In a management record `qtaMod` and `qtaSmalt` are the stock at the year's end, not the
    // quantity of a module as in `controparte`.
    if (n == "qtaMod")
        return etq("Quantità in giacenza al 31/12 da avviare a recupero", "Giacenza al 31/12");
    if (n == "qtaSmalt")
        return etq("Quantità in giacenza al 31/12 da avviare a smaltimento", "Giacenza al 31/12");
    return {};
}

// The module records RT, TE, DR of every section and UO, UD of card INT.
Etichetta modulo(const Campo &c)
{
    QString tipo = c.scritto("tipoModulo");
    const bool dr = c.tipo == "RD" || c.tipo == "VF" || c.tipo == "ID";
    // These three record types are DR modules by themselves, so the kind is set here whatever
    // `tipoModulo` reads.
    if (dr)
        tipo = QStringLiteral("DR");
    if (dr && (c.nome == "operazione"))
        return operazioneDR(c.ordine);
    // In a DR module of the waste card these columns hold what was done at the destination:
    // `qtaDep` is recovery of material and `qta191` recovery of energy, although the same names
    // mean landfill quantities in the branch of `etichetta` for values outside a record.
    if (c.tipo == "BB" && tipo == QLatin1String("DR")) {
        static const char *const attivita = "Indicare l'attività svolta a destinazione";
        if (c.nome == "qtaSmalt")
            return etq("Quantità a smaltimento", attivita);
        if (c.nome == "qtaDep")
            return etq("Quantità a recupero di materia", attivita);
        if (c.nome == "qta191")
            return etq("Quantità a recupero di energia", attivita);
    }
    // Must come before `controparte`, whose table gives `mbFlag` the aluminium label used by the
    // other modules.
    if (c.tipo == "IC" && c.nome == "mbFlag")
        return etq("Circuito di provenienza (CONAI o extra CONAI)");
    return controparte(c.nome, tipo);
}

// --- the section cards ---

Etichetta schedaRaee(const Campo &c)
{
    static const char *const riepilogo = "Riepilogo attività";
    static const QHash<QByteArray, Etichetta> t = {
        {"srRAEE", etq("Categoria RAEE")},
        {"srStima", etq("la suddivisione in categorie è stata effettuata mediante stima")},
        {"srQta", etq("Quantità consegnata", "Rifiuto consegnato a terzi")},
        {"srUL", etq("Attività di recupero e smaltimento svolte nell'Unità locale")},
        {"qtaGiac", etq("Quantità", "Rifiuto in giacenza al 31/12")},
        {"qtaSmalt", etq("Quantità a smaltimento", riepilogo)},
        {"qtaRecMat", etq("Quantità a recupero di materia", riepilogo)},
        {"qtaRecEner", etq("Quantità a recupero energia", riepilogo)},
        {"qtaAppInt", etq("RAEE riutilizzati come apparecchiatura intera", riepilogo)},
    };
    return t.value(c.nome);
}

Etichetta schedaVfu(const Campo &c)
{
    static const char *const proprio = "Attività svolta in proprio";
    static const char *const terzi = "Attività svolta presso terzi";
    static const QHash<QByteArray, Etichetta> t = {
        {"qtaTerzi", etq("Quantità consegnata a terzi", "Rifiuto consegnato a terzi")},
        {"qtaProprioFRA", etq("Quantità a smaltimento", proprio)},
        {"qtaPost80FRA", etq("Quantità a recupero di materia", proprio)},
        {"qtaProprio", etq("Quantità a reimpiego", proprio)},
        {"qtaSmalt", etq("Quantità a smaltimento", terzi)},
        {"qtaRecMat", etq("Quantità a recupero di materia", terzi)},
        {"qtaRecEner", etq("Quantità a recupero di energia", terzi)},
        {"qtaPre80", cella(QStringLiteral("Rifiuto ricevuto, riga Anno di produzione precedente al 1980"))},
        {"qtaPost80", cella(QStringLiteral("Rifiuto ricevuto, riga Anno di produzione successivo al 1980"))},
        {"qta104", etq("Quantità", "Rifiuto 160104 in giacenza al 31/12")},
    };
    // The name is shared by two frames, and `tipoScheda`, written earlier in the record, chooses
    // between them: AUT has the frame of the other waste, any other value the plain one. An unread
    // `tipoScheda` therefore gives the plain frame.
    if (c.nome == "qtaGiac")
        return etq("Quantità", c.scritto("tipoScheda") == QLatin1String("AUT")
                                   ? "Altri rifiuti in giacenza al 31/12"
                                   : "Rifiuto in giacenza al 31/12");
    return t.value(c.nome);
}

Etichetta schedaImb(const QByteArray &n)
{
    static const QHash<QByteArray, Etichetta> t = {
        {"qtaTerzi", etq("Quantità consegnata a terzi", "Rifiuto consegnato a terzi")},
        {"qtaGiac", etq("Quantità", "Rifiuti in giacenza al 31/12")},
        {"qtaAll",
         cella(QStringLiteral("Rifiuto prodotto, riga 150104-A imballaggi metallici in alluminio"))},
        {"qtaAcc", cella(QStringLiteral("Rifiuto prodotto, riga 150104-C imballaggi metallici in acciaio"))},
    };
    return t.value(n);
}

// A waste row of a section card: the quantity in the grid of its position.
Etichetta rigaSezione(const Campo &c)
{
    if (c.nome == "rifCod")
        return etq("Cod. CER");
    if (c.nome != "qta")
        return {};
    // Empty when the line stops before `Posizione`; each chain below then ends in its last choice,
    // a grid of waste received, unless the section is CRR.
    const QString posizione = c.scritto("Posizione");
    QString griglia;
    // In RB the section is tested before the position, because a CRR row belongs to the grid of
    // origin whatever its position says.
    if (c.tipo == "RB") {
        griglia = c.scritto("sezione") == QLatin1String("CRR") ? QStringLiteral("Origine del Rifiuto")
                  : posizione == QLatin1String("PP")           ? QStringLiteral("Rifiuto prodotto")
                  : posizione == QLatin1String("PR") ? QStringLiteral("Rifiuto ricevuto, RAEE Professionali")
                                                     : QStringLiteral("Rifiuto ricevuto, RAEE Domestici");
    } else if (c.tipo == "IB") {
        griglia = posizione == QLatin1String("PP") ? QStringLiteral("Rifiuto prodotto")
                  : posizione == QLatin1String("RX")
                      ? QStringLiteral("Rifiuto ricevuto da circuito extra CONAI")
                      : QStringLiteral("Rifiuto ricevuto da CIRCUITO CONAI");
    } else {
        // Reached for VD, the one other type that `etichetta` sends here.
        griglia = posizione == QLatin1String("PP") ? QStringLiteral("Rifiuto prodotto")
                                                   : QStringLiteral("Rifiuto ricevuto");
    }
    // the title of the finding names the code, the row of the grid
    return cella(griglia);
}

// The secondary materials of a card (record MA): the slot of the record is a column of the card.
Etichetta materiale(const Campo &c)
{
    // The map indexed below has 21 slots, numbered 0 to 20, so this test must stay ahead of that
    // access.
    if (c.nome != "materiale" || c.ordine < 0 || c.ordine >= 21)
        return {};
    const QString sezione = c.scritto("sezione");
    // The vehicle names serve any section not named below, an unread one included. `nomi`,
    // `quanti` and `mappa` must change together: `quanti` is what keeps the index inside `nomi`.
    const char *const *nomi = kMaterialiVeicoli;
    int quanti = 8;
    const expClass::MappaMateriali *mappa = &expClass::MappaVFU;
    if (sezione == QLatin1String("RIF")) {
        nomi = kMaterialiMAT;
        quanti = 20;
        mappa = &expClass::MappaRIF;
    } else if (sezione == QLatin1String("IMB")) {
        nomi = kMaterialiImballaggi;
        quanti = 7;
        mappa = &expClass::MappaIMB;
    } else if (sezione == QLatin1String("TRA") || sezione == QLatin1String("CRR")) {
        nomi = kMaterialiRaee;
        quanti = 7;
        mappa = &expClass::MappaTRA;
    }
    // The map turns the record's slot into a card column counted from 1, so column 3 is `nomi[2]`.
    // A column below 1 or above `quanti` has no name on this card: with the 8 vehicle materials,
    // column 9 gets no label.
    const int colonna = (*mappa)[size_t(c.ordine)];
    if (colonna < 1 || colonna > quanti)
        return {};
    return {QString::fromUtf8(nomi[colonna - 1]),
            sezione == QLatin1String("RIF") ? QString() : QStringLiteral("Materiali secondari")};
}

Etichetta etichetta(const Campo &c)
{
    const QByteArray &t = c.tipo;
    const QByteArray &n = c.nome;
    // what a module's rows hold outside any record: an operation code or quantity that no cell takes
    if (t.isEmpty()) {
        if (n == "Codice")
            return etq("Codice dell'operazione", "Operazioni di recupero o di smaltimento");
        if (n == "qta")
            return cella(QStringLiteral("Operazioni di recupero o di smaltimento"));
        if (n == "qtaDep")
            return etq("Quantità depositata in discarica nell'anno", "Smaltimento");
        if (n == "qta191")
            return etq("Quantità depositata in discarica nell'anno", "Smaltimento art. 191");
        // Passing false leaves the `art191` flag unread, since a value outside any record has no
        // line to read it from.
        return moduloMG(c, false);
    }
    if (t == "AA")
        return sa1(n);
    if (t == "AB")
        return saAut(n);
    if (t == "BA")
        return schedaRif(n);
    if (t == "BB" || t == "DB" || t == "RC" || t == "RD" || t == "VE" || t == "VF" || t == "IC" || t == "ID")
        return modulo(c);
    if (t == "BC") {
        // BC has a table of its own because it reuses names with other meanings: `qtaMod` is here
        // the quantity produced outside the local unit, not that of a module by kind.
        static const QHash<QByteArray, Etichetta> re = {
            {"prvIstat", etq("Provincia di", "Area di provenienza del rifiuto")},
            {"comIstat", etq("Comune", "Area di provenienza del rifiuto")},
            {"Privati", etq("Attività che ha originato il rifiuto")},
            {"qtaMod", etq("Quantità prodotta fuori dell'unità locale")},
        };
        return re.value(n);
    }
    // The true makes `moduloMG` read the `art191` flag; the recovery records in the next test pass
    // false.
    if (t == "BD" || t == "RE" || t == "VG" || t == "IE")
        return moduloMG(c, true);
    if (t == "BE" || t == "RF" || t == "VH" || t == "IF")
        return moduloMG(c, false);
    if (t == "DA")
        return schedaInt(n);
    if (t == "RA")
        return schedaRaee(c);
    if (t == "VC")
        return schedaVfu(c);
    if (t == "IA")
        return schedaImb(n);
    if (t == "RB" || t == "VD" || t == "IB")
        return rigaSezione(c);
    if (t == "MA")
        return materiale(c);
    return {};
}

// Counts and keys the program writes itself, named for what they are.
QString nomeTecnico(const QByteArray &n)
{
    // The size test requires something after the prefix: `moduliRT` gives "numero dei moduli RT",
    // while `moduli` alone stays as it is.
    if (n.startsWith("moduli") && n.size() > 6)
        return QStringLiteral("numero dei moduli ") + QString::fromLatin1(n.mid(6));
    if (n.startsWith("schede") && n.size() > 6)
        return QStringLiteral("numero delle schede ") + QString::fromLatin1(n.mid(6));
    return QString::fromLatin1(n);
}

} // namespace

QString etichettaCampo(const FieldError &e)
{
    Campo c;
    c.tipo = e.type;
    c.nome = e.field;
    // Points at the caller's object, which is enough because `c` does not outlive this call.
    c.errore = &e;
    // the field that failed starts right after what was written of the record
    if (const RecordLayout *layout = recordLayout(e.type); layout && !e.line.isEmpty()) {
        // Columns count from 1, so a line of 10 characters puts the failed field at column 11. If
        // no field starts there, the error's own name stays, as the first of its name and not as a
        // unit.
        const int inizio = int(e.line.size()) + 1;
        for (int i = 0; i < layout->fields.size(); ++i) {
            const FieldSpec &f = layout->fields[i];
            if (f.start != inizio)
                continue;
            c.nome = QByteArray(f.name);
            c.unita = f.kind == FieldKind::Unit;
            // Counts the earlier fields of the same name and kind. Where a name serves both
            // quantities and units, each kind is counted apart, so the third quantity and the
            // third unit both get 2 and point to the same grid row.
            for (int k = 0; k < i; ++k) {
                const FieldSpec &prima = layout->fields[k];
                if (qstrcmp(prima.name, f.name) == 0 && prima.kind == f.kind)
                    ++c.ordine;
            }
            break;
        }
    }
    const Etichetta et = etichetta(c);
    if (et.testo.isEmpty())
        return nomeTecnico(c.nome);
    QString frase;
    // The unit of a grid cell is shown as "Umi", and the row in brackets tells which; elsewhere
    // the unit is named after the quantity it belongs to.
    if (c.unita)
        frase = et.griglia ? QStringLiteral("\"Umi\"")
                           : QStringLiteral("unità di misura di \"") + et.testo + u'"';
    else
        frase = u'"' + et.testo + u'"';
    if (!et.contesto.isEmpty())
        frase += QStringLiteral(" (") + et.contesto + u')';
    return frase;
}

QString campoNelFile(const QByteArray &tipo, const FieldSpec &campo, QByteArrayView riga)
{
    FieldError e;
    e.type = tipo;
    e.field = QByteArray(campo.name);
    // Cutting the line just before the field makes `etichettaCampo` find it by column: a field at
    // 11 needs 10 characters. With no line or one too short, the label goes by name alone, so a
    // repeated name is taken as its first and a unit as its quantity. Labels that depend on
    // earlier fields then take their default.
    if (riga.size() >= campo.start - 1 && campo.start > 1)
        e.line = riga.first(campo.start - 1).toByteArray();
    const QString etichetta = etichettaCampo(e);
    const QString nome = QString::fromLatin1(campo.name);
    // A label starts with a quote or with "unità"; anything else is the fallback of `nomeTecnico`.
    // In that case only the record's name is given, so a count appears as its raw name and not as
    // "numero dei moduli".
    if (etichetta.startsWith(u'"') || etichetta.startsWith(QStringLiteral("unità")))
        return QStringLiteral("campo ") + etichetta + QStringLiteral(", ") + nome;
    return QStringLiteral("campo ") + nome;
}

} // namespace submission
