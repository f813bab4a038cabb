/*
 * Prints the RAEE cards of ps.saIDStampa, where kind 1 is the treatment card and kind 2 the
 * collection centre card. The entry points list the categories present and build a fresh
 * StampaRaee for each one. Its stampa() first loads the quantities, waste rows and module counts,
 * then draws the card, then prints the module pages. Drawing moves two cursors, one over the
 * layout codes and one over the page rows, so the drawing calls must run in page order.
 */
#include "Stampe.h"

#include "NullValues.h"
#include "PrintHelpers.h"
#include "PrintSchede.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

#include <QMap>

namespace {

// Row step of the card body; the category rows in the heading use 0.5 instead.
constexpr float kPassoRaee = 0.45f;

// One electrical equipment card (one kind, one category): its waste rows in an operations table
// that the layout walks and then the extra rows mark as printed, so each row is drawn once.
class StampaRaee
{
public:
    // An object serves for one card only, since stampa() does not rewind m_next. The PrintState is
    // held by reference and must outlive the object.
    StampaRaee(PrintState &state, qint32 tipo, qint32 categoria)
        : ps(state), m_tipo(tipo), m_categoria(categoria)
    {}

    void stampa()
    {
        // The LEFT JOIN returns a card without waste rows as one record with null waste fields, so
        // that card is still printed. With no card at all nothing is drawn, not even the modules.
        m_card =
            apriSeNonVuoto(ps,
                           QStringLiteral("SELECT SezRaee.*, RecRaee.Posizione, RecRaee.rifCod, RecRaee.qta, "
                                          "RecRaee.Umi FROM SezRaee LEFT JOIN RecRaee ON SezRaee.srID = "
                                          "RecRaee.srID WHERE SezRaee.saID = ? AND SezRaee.srTipo = ? AND "
                                          "SezRaee.srRAEE = ? ORDER BY RecRaee.Posizione, RecRaee.rifCod"),
                           {ps.saIDStampa, m_tipo, m_categoria});
        if (!m_card)
            return;
        m_layout = layoutScheda(ps, m_tipo == 1 ? 21 : 22, true);
        // The order of these names matters, because the drawing code picks quantities by index.
        // Kind 2 loads only the stock, Giac.
        tabellaQuantita(*m_card,
                        m_tipo == 1 ? QStringList{QStringLiteral("Giac"), QStringLiteral("Smalt"),
                                                  QStringLiteral("RecMat"), QStringLiteral("RecEner"),
                                                  QStringLiteral("AppInt")}
                                    : QStringList{QStringLiteral("Giac")},
                        m_tipo == 1 ? 7 : 0, m_qta, m_umi);
        // Prepending moves the loaded quantities up by one: srQta becomes entry 0, Giac entry 1,
        // and for kind 1 Smalt to AppInt become entries 2 to 5. These card fields, like the
        // estimate flag below, are read before the loop, which leaves the recordset at its end.
        m_qta.prepend(formatoQuantita(m_card->field(QStringLiteral("srQta")), QStringLiteral(".000")));
        m_umi.prepend(testoUnita(m_card->field(QStringLiteral("srUmi"))));
        m_stima = m_card->field(QStringLiteral("srStima"));
        for (; !m_card->eof(); m_card->moveNext()) {
            const Value pos = m_card->field(QStringLiteral("Posizione"));
            // The fields are code, position, quantity, unit and printed mark. The last has index
            // 4, the number given to trovaOperazione and stampaOperazioni, so a new field must not
            // shift it.
            m_operazioni.append(
                {nvlStr(m_card->field(QStringLiteral("rifCod"))), pos.isNull() ? QString() : nvlStr(pos),
                 formatoQuantita(m_card->field(QStringLiteral("qta")), QStringLiteral(".000")),
                 testoUnita(m_card->field(QStringLiteral("Umi"))), QStringLiteral("0")});
        }
        m_operazioni.append({QString(), QString(), QString(), QString(), QString()});
        // Counts are taken before drawing because conteggio needs them in the middle of a page. A
        // card without modules of a type counts 0: the joined tipoMod is null and the WHERE clause
        // drops that row.
        for (const TipoModulo tipo : kTipiModuloSezione)
            m_conteggi[tipo] =
                contaRighe(ps,
                           QStringLiteral("SELECT msrID FROM SezRaee LEFT JOIN ModRaee ON SezRaee.srID = "
                                          "ModRaee.srID WHERE SezRaee.srRAEE = ? AND SezRaee.saID = ? "
                                          "AND SezRaee.srTipo = ? AND ModRaee.tipoMod = ?"),
                           {m_categoria, ps.saIDStampa, m_tipo, valoreTipoMod(tipo)});
        if (m_tipo == 1)
            stampaTRA();
        else
            stampaCR();
        m_operazioni.clear();
        // The module pages come after the card and receive only the kind and category, nothing
        // from the tables held here.
        printModuliRTRaee(ps, m_tipo, m_categoria);
        printModuliDRRaee(ps, m_tipo, m_categoria);
        printModuliTERaee(ps, m_tipo, m_categoria);
        printModuliMGRaee(ps, m_tipo, m_categoria);
        m_card->close();
    }

private:
    PrintState &ps;

    // Captions are decoded as UTF-8 because several hold accented letters. Footers and module
    // codes go through fromLatin1, so an accent typed there would come out garbled.
    void testo(qint32 row, const char *text, float x = 1.6f, const QString &font = Fnt1, qint32 align = 0,
               float step = kPassoRaee)
    {
        scriviRiga(ps, QString::fromUtf8(text), x, font, 8.0f, row, step, align);
    }

    // A type missing from the map counts as 0, through QMap::value.
    void conteggio(qint32 k, TipoModulo tipo, float d = 0.1f)
    {
        bloccoModuli(ps, k, kPassoRaee, QString::fromLatin1(siglaTipoMod(tipo)) + QStringLiteral("-RAEE"),
                     m_conteggi.value(tipo), d);
    }

    // The layout rows from the current one, each code with the quantity of its waste row of the
    // position, up to and including the closing code (none: to the end of the list).
    void percorso(qint32 position, const QString &closing)
    {
        // m_next stays just past the closing code, so the next call resumes there: after 200136
        // closes position 1, the following layout row opens position 2. If the closing code is not
        // in the rest of the list, the call runs to the end and later calls find no rows left.
        while (m_next < m_layout.size()) {
            const QString code = m_layout[m_next++].codAlfa;
            scriviRiga(ps, code, 8.0f, Fnt0, 10.0f, m_row, kPassoRaee, 2);
            // A code with no waste row in this position is still printed, without a quantity.
            const qint32 i = trovaOperazione(m_operazioni, code, position, 4);
            if (i >= 0)
                coppiaQuantita(ps, m_row, kPassoRaee, 16.5f, m_operazioni[i].value(2),
                               m_operazioni[i].value(3));
            // The row advances before the closing test, so on return m_row is already the next
            // free row.
            ++m_row;
            if (!closing.isEmpty() && code == closing)
                return;
        }
    }

    // Draws the waste rows of the position that the layout did not cover. It must come after the
    // last percorso for that position, since the printed marks set there are what leave out rows
    // already drawn.
    void extra(qint32 position)
    {
        stampaOperazioni(ps, m_operazioni, position, m_row, 4, kPassoRaee, 8.0f, 16.5f, 17.0f, 10.0f);
    }

    // QStringList::value gives an empty string for an index past the end, so a missing entry does
    // not stop the printing.
    void quantita(qint32 row, float x, qint32 entry)
    {
        coppiaQuantita(ps, row, kPassoRaee, x, m_qta.value(entry), m_umi.value(entry));
    }

    // Opens the first page, so it has to run before anything else is drawn. The caller sets
    // ps.rigaBase afterwards.
    void testata(const char *band, const char *footer)
    {
        apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
        bandaTitolo(ps, QStringLiteral("COMUNICAZIONE RAEE"), 25.1f, 0.5f, 14.0f);
        bandaTitolo(ps, QString::fromUtf8(band), 24.6f, 0.4f, 8.0f);
        piePagina(ps, QString::fromLatin1(footer));
    }

    // The category and the estimate flag, on two rows 0.5 apart.
    void righeCategoria(qint32 first)
    {
        testo(first, "Categoria RAEE", 12.5f, Fnt1, 0, 0.5f);
        scriviRiga(ps, QString::number(m_categoria), 15.5f, Fnt0, 10.0f, first, 0.5f);
        testo(first + 1, "la suddivisione in categorie è stata effettuata mediante stima", 1.6f, Fnt1, 0,
              0.5f);
        scriviRiga(ps, casella(m_stima), 10.5f, Fnt0, 10.0f, first + 1, 0.5f);
    }

    // Continuation pages have no title bands, so rows start from 26.6 rather than 22.7. m_row is
    // left as it was, and a caller that goes on with percorso must set it back to 1.
    void paginaContinua(const char *footer)
    {
        ps.pdf->BeginPage();
        scalaOrizzontale(ps, 120.0f);
        noteScheda(ps);
        piePagina(ps, QString::fromLatin1(footer));
        ps.rigaBase = 26.6f;
        disegnaLinea(ps, 1.5f, 26.5f, 19.5f, 26.5f, 0.04f);
    }

    // Destination, the counts of DR, TE and MG and the stock, from row c; answers the stock's row.
    qint32 destinazione(qint32 c, float xPair, const char *quantityLabel, const char *mgHeading,
                        const char *stockHeading)
    {
        // All rows are offsets from c. With c = 20 the DR count is at 23, TE at 26, MG at 29, the
        // stock heading at 31, and the returned row is 32. The quantity shown is entry 0, srQta.
        testo(c, "Destinazione del rifiuto", 10.5f, Fnt2, 2);
        regolaSotto(ps, c, kPassoRaee);
        testo(c + 1, "Rifiuto consegnato a terzi", 1.6f, Fnt2);
        testo(c + 2, quantityLabel);
        quantita(c + 2, xPair, 0);
        conteggio(c + 3, TipoModulo::DR);
        testo(c + 5, "Vettori che hanno trasportato il rifiuto", 1.6f, Fnt2);
        conteggio(c + 6, TipoModulo::TE);
        testo(c + 8, mgHeading, 1.6f, Fnt2);
        conteggio(c + 9, TipoModulo::MG);
        testo(c + 11, stockHeading, 1.6f, Fnt2);
        return c + 12;
    }

    // Fills three pages: waste received and the first codes of local production, then the
    // remaining codes with destination and summary, then the materials.
    void stampaTRA()
    {
        testata("Scheda TRA-RAEE - Trattamento", "Scheda TRA-RAEE");
        ps.rigaBase = 24.5f;
        righeCategoria(1);
        bandaTitolo(ps, QStringLiteral("Origine del rifiuto"), 22.7f, 0.4f, 8.0f);
        ps.rigaBase = 22.7f;
        disegnaLinea(ps, 1.5f, 22.7f, 19.5f, 22.7f, 0.04f);
        testo(1, "Rifiuto ricevuto", 1.6f, Fnt2);
        testo(2, "Codice CER", 8.0f, Fnt1, 2);
        testo(2, "Quantità", 15.0f, Fnt1, 2);
        m_row = 3;
        testo(m_row, "RAEE Domestici");
        percorso(1, QStringLiteral("200136"));
        extra(1);
        ++m_row;
        testo(m_row, "RAEE Professionali");
        percorso(2, QStringLiteral("160216"));
        extra(2);
        conteggio(m_row, TipoModulo::RT, 0.2f);
        testo(m_row + 2, "Rifiuto prodotto nell'Unità Locale", 1.6f, Fnt2);
        testo(m_row + 3, "Codice CER", 8.0f, Fnt1, 2);
        testo(m_row + 3, "Quantità", 15.0f, Fnt1, 2);
        m_row += 4;
        percorso(3, QStringLiteral("160215"));
        // The vertical rules go from the top of the table to the height returned by regolaSotto,
        // so they can be drawn only once the last row is known. That row is m_row - 1, as m_row is
        // already the free one.
        regoleVerticali(ps, 22.7f, regolaSotto(ps, m_row - 1, kPassoRaee, 0.2f));
        ps.pdf->EndPage();

        paginaContinua("Scheda TRA-RAEE");
        m_row = 1;
        // Position 3 is split over two pages, and this call resumes after 160215. Its extra rows
        // wait until here: printed on the first page, they would include codes that the layout
        // still lists on this one.
        percorso(3, QStringLiteral("191212"));
        extra(3);
        const qint32 c = m_row;
        regolaSotto(ps, c, kPassoRaee, 0.2f);
        const qint32 stock = destinazione(c + 1, 12.5f, "Quantità consegnata",
                                          "Attività di recupero e smaltimento svolte nell'Unità locale",
                                          "Rifiuto in giacenza al 31/12");
        testo(stock, "Quantità", 4.5f, Fnt1, 1);
        quantita(stock, 12.5f, 1);
        regolaSotto(ps, stock, kPassoRaee);
        testo(stock + 1, "RIEPILOGO ATTIVITA'", 10.5f, Fnt2, 2);
        regolaSotto(ps, stock + 1, kPassoRaee);
        const char *const riepilogo[4] = {"Quantità a smaltimento", "Quantità a recupero materia",
                                          "Quantità a recupero energia",
                                          "RAEE riutilizzati come apparecchiatura intera"};
        // Captions pair with entries by order: i = 0 takes entry 2 (Smalt) and i = 3 takes entry 5
        // (AppInt), on row stock + 5, where the closing rule is drawn.
        for (qint32 i = 0; i < 4; ++i) {
            testo(stock + 2 + i, riepilogo[i]);
            quantita(stock + 2 + i, 12.5f, 2 + i);
        }
        regoleVerticali(ps, 26.6f, regolaSotto(ps, stock + 5, kPassoRaee));
        ps.pdf->EndPage();

        paginaContinua("Scheda TRA-RAEE");
        qint32 row = 0;
        float ruleY = 0.0f;
        // printMateriali reports through ruleY how far down the table went, and the vertical rules
        // then stop there.
        printMateriali(ps, row, ruleY, ps.rigaBase, kPassoRaee, 0.0f, m_qta, m_umi, 5, 12.5f, 13.0f,
                       MaterialiSezione::Raee);
        regoleVerticali(ps, 26.5f, ruleY);
        ps.pdf->EndPage();
    }

    void stampaCR()
    {
        testata("Scheda CR-RAEE - Centri di raccolta", "Scheda CR-RAEE");
        ps.rigaBase = 24.5f;
        testo(1, "Centro di raccolta", 1.6f, Fnt2);
        testo(2, "ai sensi del D.Lgs. 49/2014 art. 12 comma 1 lettera b)");
        righeCategoria(3);
        bandaTitolo(ps, QStringLiteral("Origine del rifiuto"), 21.7f, 0.4f, 8.0f);
        ps.rigaBase = 21.7f;
        disegnaLinea(ps, 1.5f, 21.7f, 19.5f, 21.7f, 0.04f);
        testo(1, "RIFIUTO RICEVUTO");
        m_row = 2;
        // The empty closing code makes this one call walk the whole layout, all under position 1.
        percorso(1, QString());
        extra(1);
        ++m_row;
        conteggio(m_row, TipoModulo::RT, 0.2f);
        const qint32 stock = destinazione(m_row + 2, 8.0f, "Quantità",
                                          "Attività di recupero o smaltimento svolte nell'unità locale",
                                          "Rifiuti in giacenza al 31/12");
        testo(stock, "Quantità");
        quantita(stock, 8.0f, 1);
        regoleVerticali(ps, 21.7f, regolaSotto(ps, stock, kPassoRaee));
        ps.pdf->EndPage();
    }

    const qint32 m_tipo;
    const qint32 m_categoria;
    std::unique_ptr<Recordset> m_card;
    QList<VoceLayout> m_layout;
    // Index of the first layout row not yet drawn; it only grows and carries over from page to
    // page.
    qsizetype m_next = 0;
    // Next free row, counted from ps.rigaBase, so it is set again whenever the base changes.
    qint32 m_row = 0;
    // Parallel lists: the same index gives a quantity and its unit.
    QStringList m_qta, m_umi;
    Value m_stima;
    TabellaOperazioni m_operazioni;
    QMap<TipoModulo, qint32> m_conteggi;
};

void stampaCategorie(PrintState &ps, qint32 tipo)
{
    auto rs =
        apriRecordset(ps,
                      QStringLiteral("SELECT DISTINCT srRAEE FROM SezRaee WHERE saID = ? AND srTipo = ? "
                                     "ORDER BY srRAEE"),
                      {ps.saIDStampa, tipo});
    // The categories are copied and the recordset closed before printing, so this query is not
    // left open while each card runs its own.
    QList<qint32> categorie;
    for (; !rs->eof(); rs->moveNext()) {
        const Value c = rs->field(0);
        // A category that is not a number is treated as 0.
        categorie.append(c.isNumber() ? c.toLong() : 0);
    }
    rs->close();
    for (qint32 c : categorie) {
        if (tipo == 1)
            printSchedaTRA(ps, c);
        else
            printSchedaCR(ps, c);
    }
}

} // namespace

void printSchedaTRA(PrintState &ps, qint32 srRAEE)
{
    // A new object for each card starts with both cursors at zero and empty lists.
    StampaRaee(ps, 1, srRAEE).stampa();
}

void printSchedaCR(PrintState &ps, qint32 srRAEE)
{
    StampaRaee(ps, 2, srRAEE).stampa();
}

void printTRA(PrintState &ps)
{
    stampaCategorie(ps, 1);
}

void printCR(PrintState &ps)
{
    stampaCategorie(ps, 2);
}
