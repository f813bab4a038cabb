/*
 * Prints the three vehicle cards AUT, ROT and FRA, followed by their modules, through one class
 * driven by a table per card. The table gives the row step, the quantity columns, the texts and
 * the summary rows. stampa loads the card with its waste rows, the code layout, the quantities and
 * the module counts, and only then draws. The layout is walked once from top to bottom: m_next is
 * the next code and m_row the next free row, and both carry over from one section to the next, so
 * the sections must be drawn in order.
 */
#include "Stampe.h"

#include "NullValues.h"
#include "PrintHelpers.h"
#include "PrintSchede.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

#include <QMap>

namespace {

// A label of the lower half of a vehicle card, with the card's quantity pair when it has one.
struct Voce
{
    const char *text;
    // Held by reference, so the font passed must outlive the static tables built in scheda.
    const QString &font;
    bool right;       // "Quantità" right-aligned at x 4.5 instead of left at 1.6
    const char *pair; // the card's quantity, by its short name; nullptr: none
    bool rule;        // a rule under the row
};

// What sets one vehicle card apart from the others. tipo selects its rows in SezVfu and codType
// its code list in Codici. q1 and q2 are the x at which quantities end: q1 for the waste delivered
// to third parties, q2 for the summary rows.
struct SchedaVfu
{
    qint32 tipo;
    qint32 codType;
    float step;
    QStringList pairs; // the card's quantities, in the order of its quantity table
    const char *qtaTerzi;
    const char *mgHeading;
    const QString &mgFont;
    float q1;
    float q2;
    QList<Voce> riepilogo; // the rows after "RIEPILOGO ATTIVITA'"
};

// The tables are built on the first call and live until the program ends, so StampaVfu can keep a
// reference to one.
const SchedaVfu &scheda(qint32 tipo)
{
    // The summary rows the three cards share.
    static const QList<Voce> proprio = {{"Attività svolta in proprio", Fnt2, false, nullptr, false}};
    static const QList<Voce> reimpiego = {{"Quantità a reimpiego", Fnt1, false, "Proprio", false}};
    static const QList<Voce> terzi = {{"Attività svolta presso terzi", Fnt2, false, nullptr, false},
                                      {"Quantità a smaltimento", Fnt1, false, "Smalt", false},
                                      {"Quantità a recupero di materia", Fnt1, false, "RecMat", false},
                                      {"Quantità a recupero di enegria", Fnt1, false, "RecEner", true}};
    static const QList<Voce> giacenza = {{"Rifiuto in giacenza al 31/12", Fnt2, false, nullptr, false},
                                         {"Quantità", Fnt1, true, "Giac", true}};
    // The order of the pairs fixes the index of each quantity, and the materials follow directly
    // after the last pair. The short names are parts of column names: "104" stands for qta104 and
    // umi104.
    static const SchedaVfu aut{
        1,
        4,
        0.45f,
        {"Pre80", "Post80", "Terzi", "Proprio", "Smalt", "RecMat", "RecEner", "104", "Giac"},
        "Quantità consegnata a terzi",
        "Attività di recupero o smaltimento svolte nell'Unità locale",
        Fnt2,
        9.5f,
        9.5f,
        proprio + reimpiego + terzi +
            QList<Voce>{{"Rifiuto 160104 in giacenza al 31/12", Fnt1, false, nullptr, false},
                        {"Quantità", Fnt1, true, "104", true},
                        {"Altri rifiuti in giacenza al 31/12", Fnt1, false, nullptr, false},
                        {"Quantità", Fnt1, true, "Giac", true}}};
    static const SchedaVfu rot{2,          5,
                               0.45f,      {"Terzi", "Proprio", "Smalt", "RecMat", "RecEner", "Giac"},
                               "Quantità", "Attività di recupero o smaltimento svolte nell'Unità Locale",
                               Fnt2,       9.0f,
                               9.0f,       proprio + reimpiego + terzi + giacenza};
    // Here the short names do not match the row texts: under the activity carried out in-house,
    // disposal reads the "Proprio" columns and recovery of material reads "Post80". Judge a row by
    // its text and pair together, not by the pair's name.
    static const SchedaVfu fra{
        3,
        6,
        0.4f,
        {"Pre80", "Terzi", "Proprio", "Post80", "Smalt", "RecMat", "RecEner", "Giac", "104"},
        "Quantità",
        "Attività di recupero o smaltimento svolte nell'Unità locale",
        Fnt1,
        9.0f,
        12.0f,
        proprio +
            QList<Voce>{{"Quantità a smaltimento", Fnt1, false, "Proprio", false},
                        {"Quantità a recupero di materia", Fnt1, false, "Post80", false}} +
            terzi + giacenza};
    // A tipo other than 1 or 2 gets the FRA table.
    return tipo == 1 ? aut : tipo == 2 ? rot : fra;
}

// One card print: its queries, tables and row counter.
class StampaVfu
{
public:
    StampaVfu(PrintState &state, const SchedaVfu &s) : ps(state), m_s(s) {}

    // Runs the whole print. The left join gives one row per waste of the card, each repeating the
    // SezVfu columns, and still one row when the card has no waste. Without a card there are no
    // pages and no modules either.
    void stampa()
    {
        m_card =
            apriSeNonVuoto(ps,
                           QStringLiteral("SELECT SezVfu.*, RecVfu.Posizione, RecVfu.rifCod, RecVfu.qta, "
                                          "RecVfu.Umi FROM SezVfu LEFT JOIN RecVfu ON SezVfu.vfuID = "
                                          "RecVfu.vfuID WHERE SezVfu.saID = ? AND SezVfu.vfuTipo = ? "
                                          "ORDER BY RecVfu.Posizione, RecVfu.rifCod"),
                           {ps.saIDStampa, m_s.tipo});
        if (!m_card)
            return;
        // Codes without a codAlfa are kept, since the list is asked for unfiltered.
        m_layout = layoutScheda(ps, m_s.codType, false);
        // This reads the recordset's current row, so it has to run before the drawing moves the
        // cursor. The lists then hold the pairs plus 8 materials: 9 + 8 = 17 entries for AUT, 6 +
        // 8 = 14 for ROT.
        tabellaQuantita(*m_card, m_s.pairs, 8, m_qta, m_umi);
        // The counts are taken before drawing because the card shows them on its own pages, ahead
        // of the modules themselves.
        for (const TipoModulo tipo : kTipiModuloSezione)
            m_conteggi[tipo] =
                contaRighe(ps,
                           QStringLiteral("SELECT mvID, tipoMod FROM SezVfu INNER JOIN ModVfu ON "
                                          "SezVfu.vfuID = ModVfu.vfuID WHERE SezVfu.saID = ? AND "
                                          "SezVfu.vfuTipo = ? AND ModVfu.tipoMod = ?"),
                           {ps.saIDStampa, m_s.tipo, valoreTipoMod(tipo)});
        if (m_s.tipo == 1)
            stampaAUT();
        else
            stampaROTFRA();
        // The modules follow the card's last page, which the branch above has already ended.
        printModuliRT(ps, m_s.tipo);
        printModuliDR(ps, m_s.tipo);
        printModuliTE(ps, m_s.tipo);
        printModuliMG(ps, m_s.tipo);
        m_card->close();
    }

private:
    PrintState &ps;

    // Answers -1 for a name the card's table lacks.
    qint32 indice(const QString &pair) const { return qint32(m_s.pairs.indexOf(pair)); }

    void quantita(qint32 row, float x, const char *pair)
    {
        const qint32 i = indice(QString::fromLatin1(pair));
        // value returns an empty string for an index outside the list, so a pair name missing from
        // the table prints blank instead of failing.
        coppiaQuantita(ps, row, m_s.step, x, m_qta.value(i), m_umi.value(i));
    }

    void testo(qint32 row, const char *text, float x = 1.6f, const QString &font = Fnt1, qint32 align = 0)
    {
        scriviRiga(ps, QString::fromUtf8(text), x, font, 8.0f, row, m_s.step, align);
    }

    void intestazioniColonne(qint32 row, const QString &font)
    {
        testo(row, "Codice CER", 3.0f, font, 2);
        testo(row, "Quantità", 8.2f, font, 2);
    }

    void conteggio(qint32 k, TipoModulo tipo)
    {
        // The short name is the module type's sign plus "-VEIC". The block takes rows k and k + 1
        // and rules off below, so callers leave two rows for it.
        bloccoModuli(ps, k, m_s.step, QString::fromLatin1(siglaTipoMod(tipo)) + QStringLiteral("-VEIC"),
                     m_conteggi.value(tipo));
    }

    // AUT: the layout rows from the current one up to and including the closing code (or to the end
    // of the list), each code with the quantity of its waste row of the position.
    void percorsoAUT(const QString &closing, qint32 position, float q)
    {
        while (m_next < m_layout.size()) {
            const VoceLayout &v = m_layout[m_next++];
            const qint32 row = m_row++;
            // These two rows are recognised by codNumb and show a production period instead of a
            // code. Their quantity comes from the card's own pairs, always at x 16.5 whatever q
            // is, and the continue skips the closing test.
            if (v.codNumb == 102 || v.codNumb == 103) {
                if (v.codNumb == 102)
                    testo(row, "Anno di produzione", 4.5f, Fnt1, 1);
                testo(row, v.codNumb == 102 ? "precedente al 1980" : "successivo al 1980", 11.9f, Fnt1, 1);
                quantita(row, 16.5f, v.codNumb == 102 ? "Pre80" : "Post80");
                continue;
            }
            scriviRiga(ps, v.codAlfa, 3.0f, Fnt0, 10.0f, row, m_s.step, 2);
            const qint32 i = trovaOperazione(m_operazioni, v.codAlfa, position, 0);
            // A code with no waste row in this position still prints, with its quantity left blank
            // for the form.
            if (i >= 0)
                coppiaQuantita(ps, row, m_s.step, q, m_operazioni[i].value(2), m_operazioni[i].value(3));
            // The closing row has been drawn and counted by now, so the next call starts on the
            // code after it. A closing code that is not in the list lets the walk run to the end
            // and leaves nothing for later calls.
            if (!closing.isEmpty() && v.codAlfa == closing)
                return;
        }
    }

    void stampaAUT()
    {
        // Copies the waste rows to a table of texts: code, position, quantity, unit. AUT looks its
        // rows up by code and position, whereas sezione walks the recordset itself. Columns 2 and
        // 3 are the ones percorsoAUT prints.
        for (m_card->moveFirst(); !m_card->eof(); m_card->moveNext()) {
            const Value pos = m_card->field(QStringLiteral("Posizione"));
            m_operazioni.append(
                {nvlStr(m_card->field(QStringLiteral("rifCod"))), pos.isNull() ? QString() : nvlStr(pos),
                 formatoQuantita(m_card->field(QStringLiteral("qta")), QStringLiteral(".000")),
                 testoUnita(m_card->field(QStringLiteral("Umi")))});
        }
        m_card->moveFirst();
        m_operazioni.append({QString(), QString(), QString(), QString()});

        apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
        bandaTitolo(ps, QStringLiteral("COMUNICAZIONE VEICOLI FUORI USO"), 25.1f, 0.5f, 14.0f);
        bandaTitolo(ps, QStringLiteral("Scheda AUT - Autodemolitore"), 24.6f, 0.4f, 8.0f);
        piePagina(ps, QStringLiteral("Scheda AUT"));
        bandaTitolo(ps, QStringLiteral("Origine del rifiuto"), 24.1f, 0.4f, 8.0f);
        // With step 0.45 row 1 lies at 24.1 - 0.45 = 23.65.
        ps.rigaBase = 24.1f;
        testo(1, "RIFIUTO RICEVUTO DA TERZI");
        intestazioniColonne(2, Fnt2);
        m_row = 3;
        percorsoAUT(QStringLiteral("160122"), 1, 8.0f);
        // If the last code was on row 8, m_row is 9: the count takes rows 9 and 10, the heading
        // 11, the column titles 12, and the next code lands on 13.
        conteggio(m_row, TipoModulo::RT);
        testo(m_row + 2, "RIFIUTO PRODOTTO NELL'UNITA' LOCALE");
        intestazioniColonne(m_row + 3, Fnt2);
        m_row += 4;
        percorsoAUT(QStringLiteral("160807"), 2, 8.0f);
        testo(m_row++, "olio del circuito idraulico", 2.0f, Fnt2);
        percorsoAUT(QStringLiteral("130113"), 2, 8.0f);
        // regolaSotto draws the rule under the last row used and returns its y, which is where the
        // side rules end.
        regoleVerticali(ps, 24.1f, regolaSotto(ps, m_row - 1, m_s.step));
        ps.pdf->EndPage();

        // The second page is set up step by step here, without the header call of the first page.
        // The row base and m_row start afresh, while m_next goes on from the code after 130113.
        ps.pdf->BeginPage();
        scalaOrizzontale(ps, 120.0f);
        noteScheda(ps);
        piePagina(ps, QStringLiteral("Scheda AUT"));
        ps.rigaBase = 26.6f;
        disegnaLinea(ps, 1.5f, 26.5f, 19.5f, 26.5f, 0.04f);
        testo(1, "olio motore", 2.0f, Fnt2);
        m_row = 2;
        percorsoAUT(QStringLiteral("130208"), 2, 16.5f);
        testo(m_row++, "altri liquidi e fluidi", 2.0f, Fnt2);
        // With no closing code the walk takes whatever remains of the layout.
        percorsoAUT(QString(), 2, 16.5f);
        regolaSotto(ps, m_row - 1, m_s.step);
        // metaInferiore is evaluated first: it draws the lower half from row m_row and returns the
        // y down to which the side rules then run.
        regoleVerticali(ps, 26.5f, metaInferiore(m_row));
        ps.pdf->EndPage();
    }

    // ROT, FRA: the layout rows up to and including the closing code, each code stored at its row;
    // then the card's waste rows of the section on the first row that printed their code.
    void sezione(const QString &closing, bool received)
    {
        QStringList righe;
        while (m_next < m_layout.size()) {
            const VoceLayout &v = m_layout[m_next++];
            // The list is indexed by row number, so the rows before the first code are filled with
            // empty texts: starting at row 3, entries 0 to 2 are empty.
            while (righe.size() <= m_row)
                righe.append(QString());
            righe[m_row] = v.codAlfa;
            scriviRiga(ps, v.codAlfa, 3.0f, Fnt0, 10.0f, m_row, m_s.step, 2);
            ++m_row;
            if (!closing.isEmpty() && v.codAlfa == closing)
                break;
        }
        for (; !m_card->eof(); m_card->moveNext()) {
            const Value pos = m_card->field(QStringLiteral("Posizione"));
            // The query sorts by Posizione, so the received section stops at the first row of
            // position 2 without moving past it. The next call resumes exactly there, which is why
            // only the caller rewinds the recordset, once.
            if (received && pos.isNumber() && pos.toLong() == 2)
                break;
            const QString code = nvlStr(m_card->field(QStringLiteral("rifCod")));
            // An empty code must not be looked up, because it would match one of the empty filler
            // entries. A code the section did not print gives no valid row and is left out.
            const qint32 row = code.isEmpty() ? -1 : indiceValore(righe, code);
            if (row > 0)
                coppiaQuantita(ps, row, m_s.step, 8.0f,
                               formatoQuantita(m_card->field(QStringLiteral("qta")), QStringLiteral(".000")),
                               testoUnita(m_card->field(QStringLiteral("Umi"))));
        }
    }

    void stampaROTFRA()
    {
        const bool rot = m_s.tipo == 2;
        apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
        bandaTitolo(ps, QStringLiteral("COMUNICAZIONE VEICOLI FUORI USO"), 25.1f, 0.5f, 14.0f);
        bandaTitolo(ps,
                    rot ? QStringLiteral("Scheda ROT - Rottamatore")
                        : QStringLiteral("Scheda FRA - Frantumatore"),
                    24.6f, 0.4f, 8.0f);
        if (rot) {
            piePagina(ps, QStringLiteral("Scheda ROT"));
        } else {
            float x = 10.5f;
            ps.pdf->DrawText(x, 1.3f, QStringLiteral("Scheda FRA"), Fnt3, 12.0f, 2, 0.0f);
        }
        const float foot = rot ? 23.5f : 24.1f;
        bandaTitolo(ps, QStringLiteral("ORIGINE DEL RIFIUTO"), foot, 0.4f, 8.0f);
        disegnaLinea(ps, 1.5f, foot, 19.5f, foot, 0.04f);
        // The base sits 0.1 above the rule at foot, so row 1 falls at 23.6 - 0.45 = 23.15 for ROT
        // and 24.2 - 0.4 = 23.8 for FRA.
        ps.rigaBase = rot ? 23.6f : 24.2f;
        testo(1, "Rifiuto ricevuto da terzi", 1.6f, Fnt2);
        intestazioniColonne(2, Fnt1);
        m_row = 3;
        // Loading and counting leave the cursor to this method, and both calls of sezione depend
        // on starting from the first waste row.
        m_card->moveFirst();
        sezione(QStringLiteral("160199"), true);
        conteggio(m_row, TipoModulo::RT);
        m_row += 2;
        testo(m_row++, rot ? "Rifiuto prodotto nell'Unità locale" : "Rifiuto prodotto nell'Unità Locale",
              1.6f, Fnt2);
        intestazioniColonne(m_row++, Fnt1);
        sezione(QString(), false);
        regolaSotto(ps, m_row - 1, m_s.step);
        regoleVerticali(ps, foot, metaInferiore(m_row));
        ps.pdf->EndPage();
    }

    // The lower half from row d: destination, the module counts, the summary of the activity and
    // the secondary materials. Answers the y of the materials' closing rule.
    float metaInferiore(qint32 d)
    {
        // The offsets are fixed: a module block started at d + 3 fills d + 3 and d + 4, so the
        // next text is on d + 5, and likewise for the other two. Adding a row means shifting the
        // offsets below it.
        const float step = m_s.step;
        testo(d, "DESTINAZIONE DEL RIFIUTO", 10.5f, Fnt2, 2);
        regolaSotto(ps, d, step);
        testo(d + 1, "Rifiuto consegnato a terzi", 1.6f, Fnt2);
        testo(d + 2, m_s.qtaTerzi);
        quantita(d + 2, m_s.q1, "Terzi");
        conteggio(d + 3, TipoModulo::DR);
        testo(d + 5, "Vettori che hanno trasportato il rifiuto", 1.6f, Fnt2);
        conteggio(d + 6, TipoModulo::TE);
        testo(d + 8, m_s.mgHeading, 1.6f, m_s.mgFont);
        conteggio(d + 9, TipoModulo::MG);
        testo(d + 11, "RIEPILOGO ATTIVITA'", 10.5f, Fnt2, 2);
        regolaSotto(ps, d + 11, step);
        // The summary starts on d + 12, since row is raised before each entry is drawn. AUT has 10
        // entries and so ends on d + 21.
        qint32 row = d + 11;
        for (const Voce &v : m_s.riepilogo) {
            ++row;
            if (v.right)
                testo(row, v.text, 4.5f, v.font, 1);
            else
                testo(row, v.text, 1.6f, v.font);
            if (v.pair)
                quantita(row, m_s.q2, v.pair);
            if (v.rule)
                regolaSotto(ps, row, step);
        }
        float ruleY = 0.0f;
        // The index passed is that of the last pair, so material k is found k places after it: for
        // ROT 5 + 1 = 6 is msQta01. row is the last row drawn, and ruleY receives the y of the
        // closing rule.
        printMateriali(ps, row, ruleY, ps.rigaBase, step, 0.0f, m_qta, m_umi, qint32(m_s.pairs.size()) - 1,
                       9.5f, 10.0f, MaterialiSezione::Veicoli);
        return ruleY;
    }

    const SchedaVfu &m_s;
    std::unique_ptr<Recordset> m_card;
    QList<VoceLayout> m_layout;
    // Never reset within a print, so an object serves for a single call of stampa.
    qsizetype m_next = 0;
    qint32 m_row = 0;
    QStringList m_qta, m_umi;
    TabellaOperazioni m_operazioni;
    QMap<TipoModulo, qint32> m_conteggi;
};

} // namespace

void printAUT(PrintState &ps)
{
    // A new object per print starts with empty tables and with both counters at zero.
    StampaVfu(ps, scheda(1)).stampa();
}

void printROT(PrintState &ps)
{
    StampaVfu(ps, scheda(2)).stampa();
}

void printFRA(PrintState &ps)
{
    StampaVfu(ps, scheda(3)).stampa();
}
