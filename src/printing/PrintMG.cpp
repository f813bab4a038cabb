/*
 * Prints one MG module, the recovery and disposal operations carried out on a waste, for the
 * waste, vehicle, packaging and electrical-equipment sections. printMG runs the caller's query,
 * sorts its rows into three Operazioni by operation number and builds a plan of blocks with their
 * heights. impagina goes through that plan first, to mark page breaks and count the pages, because
 * the footers of a longer module state the total; only then does apriPaginaMG open pages and are
 * the blocks drawn. ps.rigaBase is the shared height: each block draws below it and moves it down
 * to its own lower edge.
 */
#include "Stampe.h"

#include "NullValues.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

#include <array>
#include <vector>

namespace {

// The quantities of one kind of operation, by operation number (1 to 13 or 1 to 15).
struct Operazioni
{
    // Indexed directly by operation number, hence 16 entries for numbers up to 15; entry 0 is
    // never filled. size is the highest number accepted, 13 or 15, not a count of stored values.
    std::array<Value, 16> qta;
    std::array<Value, 16> umi;
    qint32 size = 0;
};

struct VoceElenco
{
    QString codAlfa;
    QString codDesc;
};

// The operation number of a code ("R13" gives 13); 0 for a code without a number.
qint32 numeroOperazione(const QString &code)
{
    // The letter is dropped unchecked, so R5 and D5 both give 5; the kind of operation comes from
    // Posizione instead. Text after the number, as in "D9a", makes toInt fail and gives 0.
    bool ok = false;
    const qint32 n = code.mid(1).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Returns the codes of one type in the order of codNumb, which is the order of the printed rows.
// printMG asks for type 1 for recovery and 2 for disposal, and the length of each list decides the
// height of its block.
std::vector<VoceElenco> leggiElenco(PrintState &ps, qint32 codType)
{
    auto rs = apriRecordset(
        ps,
        QStringLiteral("SELECT codAlfa, codNumb, codDesc, codType From Codici WHERE codType = ? "
                       "ORDER BY codType, codNumb"),
        {codType});
    std::vector<VoceElenco> list;
    while (!rs->eof()) {
        list.push_back(
            {nvlStr(rs->field(QStringLiteral("codAlfa"))), nvlStr(rs->field(QStringLiteral("codDesc")))});
        rs->moveNext();
    }
    rs->close();
    return list;
}

// A description cut, with "...", where it would run into the quantity column.
QString descrizioneBreve(PrintState &ps, const QString &text)
{
    // Descriptions start at x 2.5, so 8.3 ends them at 10.8, just before the label at 11.0. The
    // width is measured with Fnt1 at size 10, the font that elencoOperazioni draws with; a change
    // there has to be repeated here.
    constexpr float room = 8.3f;
    if (ps.pdf->Length(text, Fnt1, 10.0f) <= room)
        return text;
    QString cut = text;
    while (!cut.isEmpty() && ps.pdf->Length(cut + QStringLiteral("..."), Fnt1, 10.0f) > room)
        cut.chop(1);
    return cut.trimmed() + QStringLiteral("...");
}

// Null and zero both count as no quantity, so the operation's row shows neither figure nor unit; a
// negative value is printed.
bool nonZero(const Value &v)
{
    return v.isNumber() && !v.toCurrency().isZero();
}

// The blocks of the body, in drawing order, with the space each takes below its band.
enum class Blocco { Recupero, Smaltimento, Discarica, Smaltimento191, Discarica191, Giacenza };

struct Piano
{
    Blocco blocco;
    float height;
    bool newPage; // begins a further page, its band at y 22
};

struct Modulo
{
    // Chooses the page heading: 0 waste, 1 vehicles or packaging, 2 electrical equipment. Other
    // fields depend on it: in section 1 cardType is a vehicle card from 1 to 3 or packaging from
    // 100 up, in section 2 it is the category number; plantType and mgNumber are read only for
    // section 0.
    qint32 section;
    qint32 number;
    QString wasteCode;
    qint32 cardType;
    qint32 plantType;
    qint32 mgNumber;
    qint32 pages;
};

// Page 0 stands for a module that fits on one page and gets no numbering; page 2 of 3 gives
// "Modulo MG 2/3".
QString testoPiede(const QString &text, qint32 page, qint32 pages)
{
    if (page == 0)
        return text;
    return text + u' ' + QString::number(page) + u'/' + QString::number(pages);
}

void printTestataMGRif(PrintState &ps, const Modulo &m, qint32 page)
{
    bandaTitolo(ps, QStringLiteral("SEZIONE RIFIUTI"), 25.1f, 0.5f, 14.0f);
    bandaTitolo(ps, QStringLiteral("Modulo MG - Operazioni di gestione rifiuti svolte nell'unità locale"),
                24.6f, 0.4f, 8.0f);
    ps.rigaBase = 24.5f;
    scriviRiga(ps, QStringLiteral("n° progressivo Scheda RIF"), 1.6f, Fnt1, 8.0f, 1);
    scriviRiga(ps, testoNumero(m.number, QStringLiteral("0000")), 6.0f, Fnt0, 10.0f, 1);
    scriviRiga(ps, QStringLiteral("Codice rifiuto"), 1.6f, Fnt1, 8.0f, 2);
    scriviRiga(ps, m.wasteCode, 6.0f, Fnt0, 10.0f, 2);
    scriviRiga(ps, QStringLiteral("n° progressivo Modulo MG"), 12.5f, Fnt1, 8.0f, 2);
    scriviRiga(ps, testoNumero(m.mgNumber, QStringLiteral("0000")), 17.0f, Fnt0, 10.0f, 2);
    float x = 10.5f;
    ps.pdf->DrawText(x, 1.1f, testoPiede(QStringLiteral("Modulo MG"), page, m.pages), Fnt3, 8.0f, 2, 0.0f);
    // The plant type appears on the first page only, where page is 0 or 1. The body therefore
    // starts at 19.0 on that page and at 22.0 on the next ones.
    if (page > 1)
        return;
    ps.rigaBase = 22.5f;
    bandaTitolo(ps, QStringLiteral("TIPOLOGIA IMPIANTO"), ps.rigaBase, 0.4f, 8.0f);
    // The box is matched by code, not by position, and the codes have a gap after 7. A plantType
    // outside the table leaves all ten boxes empty. The longest labels carry a smaller font size
    // to fit their column.
    const struct
    {
        qint32 code;
        const char *label;
        float size;
    } choices[5][2] = {
        {{1, "Discarica (D1,D5,D12)", 8.0f}, {2, "Impianto di compostaggio", 8.0f}},
        {{3, "Inceneritore (D10)", 8.0f},
         {4, "Impianto di trattamento chimico fisico biologico (D8,D9,D14)", 7.0f}},
        {{5, "Impianto di coincenerimento (R1)", 8.0f}, {6, "Impianto di digestione anaerobica", 8.0f}},
        {{7, "Recupero Materia (R2,R3,R4,R5,R6,R7,R8,R9,R13)", 8.0f},
         {9, "Impianti che effettuano una o più operazioni di smaltimento (D2,D4,D13)", 6.2f}},
        {{10, "Impianto per il deposito preliminare (D15)", 8.0f},
         {11, "Impianto per la messa in riserva (R13)", 8.0f}},
    };
    for (qint32 row = 1; row <= 5; ++row) {
        for (int side = 0; side < 2; ++side) {
            const auto &c = choices[row - 1][side];
            const float x0 = side == 0 ? 1.6f : 10.5f;
            scriviRiga(ps, m.plantType == c.code ? QStringLiteral("[X]") : QStringLiteral("[ ]"), x0, Fnt0,
                       10.0f, row);
            scriviRiga(ps, QString::fromUtf8(c.label), x0 + 1.0f, Fnt1, c.size, row);
        }
    }
    disegnaBox(ps, 19.7f, 2.8f, 18.0f, 1.5f);
}

void printTestataMGVfuImb(PrintState &ps, const Modulo &m, qint32 page)
{
    const bool imballaggi = m.cardType >= 100;
    bandaTitolo(ps,
                imballaggi ? QStringLiteral("COMUNICAZIONE IMBALLAGGI")
                           : QStringLiteral("COMUNICAZIONE VEICOLI FUORI USO"),
                25.1f, 0.5f, 14.0f);
    bandaTitolo(ps,
                imballaggi ? QStringLiteral("Sezione gestori rifiuti di imballaggio")
                           : QStringLiteral("Modulo MG-VEIC - Attività di gestione dei rifiuti"),
                24.6f, 0.4f, 8.0f);
    if (imballaggi)
        bandaTitolo(ps, QStringLiteral("Modulo MG-IMB - Modulo Gestione Rifiuti di imballaggio"), 24.1f, 0.4f,
                    8.0f);
    ps.rigaBase = 24.0f;
    if (!imballaggi) {
        scriviRiga(ps, QStringLiteral("Riferimento scheda"), 12.5f, Fnt1, 8.0f, 1);
        static const char *const kinds[] = {"AUT", "ROT", "FRA"};
        scriviRiga(
            ps, m.cardType >= 1 && m.cardType <= 3 ? QString::fromLatin1(kinds[m.cardType - 1]) : QString(),
            15.5f, Fnt0, 10.0f, 1);
    }
    scriviRiga(ps,
               imballaggi ? QStringLiteral("n° progressivo Modulo MG-IMB")
                          : QStringLiteral("n° progressivo Modulo MG-VEIC"),
               1.6f, Fnt1, 8.0f, 2);
    piePagina(ps, testoPiede(imballaggi ? QStringLiteral("Scheda MG-IMB") : QStringLiteral("Scheda MG-VEIC"),
                             page, m.pages));
    scriviRiga(ps, testoNumero(m.number, QStringLiteral("00000")), 6.5f, Fnt0, 10.0f, 2);
    scriviRiga(ps, QStringLiteral("Codice rifiuto"), 12.5f, Fnt1, 8.0f, 2);
    scriviRiga(ps, m.wasteCode, 15.0f, Fnt0, 10.0f, 2);
}

void printTestataMGRaee(PrintState &ps, const Modulo &m, qint32 page)
{
    bandaTitolo(ps, QStringLiteral("COMUNICAZIONE RAEE"), 25.1f, 0.5f, 14.0f);
    bandaTitolo(ps,
                QStringLiteral("Modulo MG-RAEE - Modulo Gestione Rifiuti di apparecchiature elettriche ed "
                               "elettroniche"),
                24.6f, 0.4f, 8.0f);
    ps.rigaBase = 24.0f;
    scriviRiga(ps, QStringLiteral("Categoria RAEE"), 12.5f, Fnt1, 8.0f, 1);
    scriviRiga(ps, QString::number(m.cardType), 15.5f, Fnt0, 10.0f, 1);
    scriviRiga(ps, QStringLiteral("n° progressivo Modulo MG-RAEE"), 1.6f, Fnt1, 8.0f, 2);
    scriviRiga(ps, testoNumero(m.number, QStringLiteral("00000")), 6.5f, Fnt0, 10.0f, 2);
    scriviRiga(ps, QStringLiteral("Codice rifiuto"), 12.5f, Fnt1, 8.0f, 2);
    scriviRiga(ps, m.wasteCode, 15.0f, Fnt0, 10.0f, 2);
    piePagina(ps, testoPiede(QStringLiteral("Modulo MG-RAEE"), page, m.pages));
}

// The headings move ps.rigaBase for their own rows, so the caller must set it to the top of the
// body after each call.
void apriPaginaMG(PrintState &ps, const Modulo &m, qint32 page)
{
    apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
    switch (m.section) {
    case 0:
        printTestataMGRif(ps, m, page);
        break;
    case 1:
        printTestataMGVfuImb(ps, m, page);
        break;
    case 2:
        printTestataMGRaee(ps, m, page);
        break;
    default:
        break;
    }
}

// The row comes from the place in the list, the quantity from the number in the code, so a gap in
// the codes does not shift the quantities.
void elencoOperazioni(PrintState &ps, const QString &band, const std::vector<VoceElenco> &list,
                      const Operazioni &ops)
{
    bandaTitolo(ps, band, ps.rigaBase, 0.4f, 8.0f);
    qint32 i = 0;
    for (const VoceElenco &v : list) {
        ++i;
        scriviRiga(ps, v.codAlfa, 1.6f, Fnt0, 10.0f, i);
        scriviRiga(ps, descrizioneBreve(ps, v.codDesc), 2.5f, Fnt1, 10.0f, i);
        scriviRiga(ps, QStringLiteral("quantità"), 11.0f, Fnt1, 8.0f, i);
        const qint32 n = numeroOperazione(v.codAlfa);
        if (n >= 1 && n <= ops.size && nonZero(ops.qta[std::size_t(n)])) {
            scriviRiga(ps, formatoQuantita(ops.qta[std::size_t(n)], QStringLiteral(".000")), 17.5f, Fnt0,
                       10.0f, i, 0.5f, 1);
            scriviRiga(ps, testoUnita(ops.umi[std::size_t(n)]), 18.5f, Fnt0, 10.0f, i);
        }
    }
    // Half a unit per row plus 0.2, for example 6.7 for 13 rows. altezzaElenco in printMG uses the
    // same formula for the page plan, and the two have to stay equal.
    const float height = 0.5f * float(i) + 0.2f;
    ps.rigaBase -= height;
    disegnaBox(ps, ps.rigaBase, height, 18.0f, 1.5f);
}

void bloccoDiscarica(PrintState &ps, const QString &band, const Value &qta, const Value &umi,
                     const Value &classe)
{
    bandaTitolo(ps, band, ps.rigaBase, 0.4f, 8.0f);
    scriviRiga(ps, QStringLiteral("Quantità depositata in discarica nell'anno"), 1.6f, Fnt1, 8.0f, 1);
    scriviRiga(ps, formatoQuantita(qta, QStringLiteral(".000")), 17.5f, Fnt0, 10.0f, 1, 0.5f, 1);
    scriviRiga(ps, testoUnita(umi), 18.5f, Fnt0, 10.0f, 1);
    scriviRiga(ps, QStringLiteral("Classificazione della discarica (D.Lgs. 36/2003)"), 1.6f, Fnt1, 8.0f, 2);
    scriviRiga(ps, QStringLiteral("Rifiuti pericolosi"), 3.0f, Fnt1, 8.0f, 3);
    scriviRiga(ps, QStringLiteral("Rifiuti non pericolosi"), 8.0f, Fnt1, 8.0f, 3);
    scriviRiga(ps, QStringLiteral("Rifiuti inerti"), 13.0f, Fnt1, 8.0f, 3);
    const double code = classe.isNumber() ? classe.toDouble() : 0.0;
    // Codes 6, 7 and 8 put the cross at x 2.5, 7.5 and 12.5, half a unit left of the three labels.
    // Another code, or none, leaves all three unmarked.
    if (code == 6.0 || code == 7.0 || code == 8.0)
        scriviRiga(ps, QStringLiteral("X"), 2.5f + 5.0f * float(code - 6.0), Fnt0, 10.0f, 3);
    ps.rigaBase -= 1.7f;
    disegnaBox(ps, ps.rigaBase, 1.7f, 18.0f, 1.5f);
}

// Lays the blocks out from the top of the body and marks the ones that begin a further page: the
// art. 191 part when there is also a disposal part, and any block that would reach into the footer.
qint32 impagina(std::vector<Piano> &plan, float top, float floor)
{
    // With 13 recovery and 15 disposal codes in section 0, the body runs from 19.0 to a floor of
    // 1.5: recovery ends at 12.3, disposal at 4.0, the landfill block at 1.7, and the stock block
    // would end at -0.1, so it opens page 2. In the other sections, from 22.0 to 2.0, the same
    // blocks end at 2.9 and stay on one page.
    qint32 pages = 1;
    float y = top;
    bool first = true;
    for (Piano &p : plan) {
        // The first block stays where it is even if it is too tall, otherwise the first page would
        // have no body.
        if (!first && !p.newPage && y - 0.6f - p.height < floor)
            p.newPage = true;
        if (p.newPage) {
            ++pages;
            // 22.0 and the gap of 0.6 are repeated in the drawing loop of printMG; if they
            // differed, blocks would be drawn elsewhere than planned.
            y = 22.0f;
        } else if (!first) {
            y -= 0.6f;
        }
        y -= p.height;
        first = false;
    }
    return pages;
}

} // namespace

// Draws nothing and opens no page when the query has no rows. The module's own quantities are
// taken from the first row, before the loop moves on; each row may also carry one operation, with
// Posizione telling recovery (1), disposal (2) and disposal under art. 191 (3) apart.
void printMG(PrintState &ps, qint32 cardId, qint32 number, const QString &wasteCode, const QString &sql,
             const QList<Value> &params, qint32 section, qint32 cardType, qint32 plantType, qint32 mgNumber)
{
    Q_UNUSED(cardId);
    auto rs = apriSeNonVuoto(ps, sql, params);
    if (!rs)
        return;
    auto col = [&rs](const char *name) { return rs->field(QString::fromLatin1(name)); };
    const Value qtaMod = col("qtaMod"), umiMod = col("umiMod"), qtaSmalt = col("qtaSmalt"),
                umiSmalt = col("umiSmalt"), qtaDep = col("qtaDep"), umiDep = col("umiDep"),
                discDep = col("discDep"), qta191 = col("qta191"), umi191 = col("umi191"),
                disc191 = col("disc191");
    Operazioni recupero, smaltimento, smaltimento191;
    recupero.size = 13;
    smaltimento.size = 15;
    smaltimento191.size = 15;
    bool disposal = false;
    bool art191 = false;
    while (!rs->eof()) {
        const Value codice = col("Codice");
        const Value posizione = col("Posizione");
        const qint32 pos = posizione.isNumber() ? posizione.toLong() : 0;
        // A Null code, as for a module without operations, becomes R0; its number 0 is below the
        // accepted range, so the row is skipped.
        const qint32 n = numeroOperazione(codice.isNull() ? QStringLiteral("R0") : nvlStr(codice));
        Operazioni *ops = pos == 1   ? &recupero
                          : pos == 2 ? &smaltimento
                          : pos == 3 ? &smaltimento191
                                     : nullptr;
        // An operation whose number lies outside its list is left out rather than stored anywhere.
        if (ops && n >= 1 && n <= ops->size) {
            // Stored by number, so a second row for the same operation replaces the first. A row
            // with quantity zero still sets its flag and brings its part of the module.
            ops->qta[std::size_t(n)] = col("qta");
            ops->umi[std::size_t(n)] = col("Umi");
            disposal = disposal || pos == 2;
            art191 = art191 || pos == 3;
        }
        rs->moveNext();
    }
    rs->close();
    auto positive = [](const Value &v) { return v.isNumber() && v.toCurrency() > Currency(); };
    disposal = disposal || positive(qtaDep);
    art191 = art191 || positive(qta191);

    const std::vector<VoceElenco> listaR = leggiElenco(ps, 1);
    const std::vector<VoceElenco> listaD = leggiElenco(ps, 2);
    auto altezzaElenco = [](const std::vector<VoceElenco> &l) { return 0.5f * float(l.size()) + 0.2f; };
    std::vector<Piano> plan;
    plan.push_back({Blocco::Recupero, altezzaElenco(listaR), false});
    // The ordinary disposal part is left out only when there is art. 191 data and no other. With
    // neither, it prints empty; with both, the art. 191 part starts a new page.
    if (disposal || !art191) {
        plan.push_back({Blocco::Smaltimento, altezzaElenco(listaD), false});
        plan.push_back({Blocco::Discarica, 1.7f, false});
    }
    if (art191) {
        plan.push_back({Blocco::Smaltimento191, altezzaElenco(listaD), disposal});
        plan.push_back({Blocco::Discarica191, 1.7f, false});
    }
    plan.push_back({Blocco::Giacenza, 1.2f, false});
    const float top = section == 0 ? 19.0f : 22.0f;
    // The lowest y a block may reach: above the footer of its section.
    const float floor = section == 0 ? 1.5f : 2.0f;
    Modulo m{section, number, wasteCode, cardType, plantType, mgNumber, 1};
    m.pages = impagina(plan, top, floor);

    qint32 page = m.pages > 1 ? 1 : 0;
    apriPaginaMG(ps, m, page);
    ps.rigaBase = top;
    bool first = true;
    for (const Piano &p : plan) {
        if (p.newPage) {
            ps.pdf->EndPage();
            apriPaginaMG(ps, m, ++page);
            ps.rigaBase = 22.0f;
        } else if (!first) {
            ps.rigaBase -= 0.6f;
        }
        first = false;
        switch (p.blocco) {
        case Blocco::Recupero:
            elencoOperazioni(ps, QStringLiteral("Operazioni di recupero"), listaR, recupero);
            break;
        case Blocco::Smaltimento:
            elencoOperazioni(ps, QStringLiteral("Operazioni di smaltimento"), listaD, smaltimento);
            break;
        case Blocco::Discarica:
            bloccoDiscarica(
                ps,
                QStringLiteral("Deposito Definitivo effettuato nell'Unità Locale (operazioni D1, D5, D12)"),
                qtaDep, umiDep, discDep);
            break;
        case Blocco::Smaltimento191:
            elencoOperazioni(ps, QStringLiteral("Operazioni di smaltimento art. 191"), listaD,
                             smaltimento191);
            break;
        case Blocco::Discarica191:
            bloccoDiscarica(
                ps,
                QStringLiteral(
                    "Deposito Definitivo effettuato nell'Unità Locale (operazioni D1, D5, D12) art. 191"),
                qta191, umi191, disc191);
            break;
        case Blocco::Giacenza:
            bandaTitolo(ps, QStringLiteral("Giacenza al 31/12"), ps.rigaBase, 0.4f, 8.0f);
            scriviRiga(ps, QStringLiteral("Quantità in giacenza al 31/12 da avviare a recupero"), 1.6f, Fnt1,
                       8.0f, 1);
            scriviRiga(ps, formatoQuantita(qtaMod, QStringLiteral(".000")), 17.5f, Fnt0, 10.0f, 1, 0.5f, 1);
            scriviRiga(ps, testoUnita(umiMod), 18.5f, Fnt0, 10.0f, 1);
            scriviRiga(ps, QStringLiteral("Quantità in giacenza al 31/12 da avviare a smaltimento"), 1.6f,
                       Fnt1, 8.0f, 2);
            scriviRiga(ps, formatoQuantita(qtaSmalt, QStringLiteral(".000")), 17.5f, Fnt0, 10.0f, 2, 0.5f, 1);
            scriviRiga(ps, testoUnita(umiSmalt), 18.5f, Fnt0, 10.0f, 2);
            ps.rigaBase -= 1.2f;
            disegnaBox(ps, ps.rigaBase, 1.2f, 18.0f, 1.5f);
            break;
        }
    }
    ps.pdf->EndPage();
}
