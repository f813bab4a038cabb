/*
 * Prints the packaging card of the record in ps.saIDStampa as two PDF pages and then calls the
 * module printers. The card's waste rows, the list of packaging codes and the totals are loaded
 * once; pagina1 and pagina2 draw from those members and each ends the page it opens. On page 1
 * three calls of gruppo share two positions, m_next in the code list and the cursor of m_card, so
 * they have to run in print order. Row numbers count downwards from ps.rigaBase, which each page
 * sets after its heading.
 */
#include "Stampe.h"

#include "NullValues.h"
#include "PrintHelpers.h"
#include "PrintSchede.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

namespace {

constexpr float kPasso = 0.4f;
constexpr float kColonna = 9.8f;

// The packaging card's print: page 1 the waste in three groups, each laid out from the packaging
// codes and followed by the card's codes the list lacks; page 2 destination, counts, stock and
// secondary materials.
class StampaIMB
{
public:
    explicit StampaIMB(PrintState &state) : ps(state) {}

    void stampa()
    {
        // The LEFT JOIN keeps a card that has no waste rows, as a single row with Null waste
        // fields, so its pages still print. The sort by Posizione lets gruppo find where one
        // group's rows stop.
        m_card = apriSeNonVuoto(
            ps,
            QStringLiteral("SELECT RecImb.Posizione, RecImb.rifCod, RecImb.qta, RecImb.Umi, SezImb.* FROM "
                           "SezImb LEFT JOIN RecImb ON SezImb.siID = RecImb.siID WHERE SezImb.saID = ? "
                           "ORDER BY RecImb.Posizione, RecImb.rifCod"),
            {ps.saIDStampa});
        if (!m_card)
            return;
        m_layout = layoutScheda(ps, 31, false);
        // Entries 0 to 3 of m_qta and m_umi are read below as aluminium, steel, quantity handed
        // over and stock; the seven secondary materials follow from entry 4.
        tabellaQuantita(
            *m_card,
            {QStringLiteral("All"), QStringLiteral("Acc"), QStringLiteral("Terzi"), QStringLiteral("Giac")},
            7, m_qta, m_umi);
        pagina1();
        pagina2();
        printModuliRT(ps, 101);
        printModuliDR(ps, 101);
        printModuliTE(ps, 101);
        printModuliMG(ps, 101);
        m_card->close();
    }

private:
    PrintState &ps;

    void testo(qint32 row, const char *text, float x = 1.6f, const QString &font = Fnt1, qint32 align = 0)
    {
        scriviRiga(ps, QString::fromUtf8(text), x, font, 8.0f, row, kPasso, align);
    }

    // Draws one group from row r and leaves r on the first free row after it. The code list is
    // laid out first, up to and including lastOfGroup, then the card's rows are placed beside
    // their codes. Zero in lastOfGroup marks the last group, which takes the rest of the list;
    // zero in positionLimit takes the rest of the card's rows.
    void gruppo(qint32 &r, const char *heading, qint32 lastOfGroup, qint32 positionLimit)
    {
        if (r > 2) // the first group's heading follows "Rifiuto ricevuto" directly
            regolaSotto(ps, r - 1, kPasso);
        testo(r, heading, 1.6f, Fnt2);
        testo(r + 1, "Codice CER", 3.0f, Fnt1, 2);
        testo(r + 1, "Quantità", 10.0f, Fnt1, 2);
        r += 2;
        const bool produced = lastOfGroup == 0;
        QStringList righe;
        while (m_next < m_layout.size()) {
            const VoceLayout &v = m_layout[m_next++];
            // righe is indexed by row number, so rows without a code (headings, the two metal
            // rows) are filled with empty strings. In the first group the first code lands on row
            // 4, after four empty entries.
            while (righe.size() <= r)
                righe.append(QString());
            righe[r] = v.codAlfa;
            scriviRiga(ps, v.codAlfa, 3.0f, Fnt0, 10.0f, r, kPasso, 2);
            ++r;
            if (produced && v.codNumb == 304) {
                metallo(r++, "imballaggi alluminio", 0);
                metallo(r++, "imballaggi acciaio", 1);
            }
            if (!produced && v.codNumb == lastOfGroup)
                break;
        }
        for (; !m_card->eof(); m_card->moveNext()) {
            const Value pos = m_card->field(QStringLiteral("Posizione"));
            const QString code = nvlStr(m_card->field(QStringLiteral("rifCod")));
            // Leaves the cursor on this row: it is the first one of the next group, whose call
            // goes on from here.
            if (positionLimit > 0 && pos.isNumber() && pos.toLong() >= positionLimit)
                break;
            if (pos.isNull() && code.isEmpty())
                continue; // the card without waste rows
            if (produced && code == QStringLiteral("150104"))
                continue; // aluminium and steel stand on their own rows
            // An empty code is not looked up, since it could match one of the empty filler
            // entries; it gets a row of its own.
            qint32 row = code.isEmpty() ? -1 : indiceValore(righe, code);
            if (row < 0) {
                row = r++;
                scriviRiga(ps, code, 3.0f, Fnt0, 10.0f, row, kPasso, 2);
            }
            coppiaQuantita(ps, row, kPasso, kColonna,
                           formatoQuantita(m_card->field(QStringLiteral("qta")), QStringLiteral(".000")),
                           testoUnita(m_card->field(QStringLiteral("Umi"))));
        }
    }

    // The row of the aluminium (0) or steel (1) packaging of code 150104; no unit without a quantity.
    void metallo(qint32 row, const char *label, qint32 entry)
    {
        testo(row, label, 5.5f, Fnt1, 1);
        const QString q = m_qta.value(entry);
        coppiaQuantita(ps, row, kPasso, kColonna, q, q.trimmed().isEmpty() ? QString() : m_umi.value(entry));
    }

    void testata(const char *footer)
    {
        apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
        bandaTitolo(ps, QStringLiteral("COMUNICAZIONE IMBALLAGGI"), 25.1f, 0.5f, 14.0f);
        bandaTitolo(ps, QStringLiteral("Scheda IMB - Gestione rifiuti da imballaggio"), 24.6f, 0.4f, 8.0f);
        piePagina(ps, QString::fromLatin1(footer));
    }

    void pagina1()
    {
        testata("Scheda IMB 1/2");
        bandaTitolo(ps, QStringLiteral("ORIGINE DEL RIFIUTO"), 24.1f, 0.4f, 8.0f);
        ps.rigaBase = 24.2f;
        testo(1, "Rifiuto ricevuto", 1.6f, Fnt2);
        disegnaLinea(ps, 1.5f, 23.7f, 19.5f, 23.7f, 0.04f);
        m_card->moveFirst();
        qint32 r = 2;
        gruppo(r, "Rifiuto ricevuto da CIRCUITO CONAI", 108, 2);
        gruppo(r, "Rifiuto ricevuto da CIRCUITO EXTRA CONAI", 208, 3);
        gruppo(r, "Rifiuto prodotto nell'Unità Locale", 0, 0);
        regoleVerticali(ps, 24.1f, regolaSotto(ps, r - 1, kPasso));
        ps.pdf->EndPage();
    }

    void pagina2()
    {
        testata("Scheda IMB 2/2");
        disegnaLinea(ps, 1.5f, 24.5f, 19.5f, 24.5f, 0.04f);
        ps.rigaBase = 24.6f;
        auto conteggio = [this](TipoModulo tipo) {
            return contaRighe(
                ps,
                QStringLiteral("SELECT mbID, tipoMod FROM SezImb INNER JOIN ModImb ON SezImb.siID "
                               "= ModImb.siID WHERE SezImb.saID = ? AND ModImb.tipoMod = ?"),
                {ps.saIDStampa, valoreTipoMod(tipo)});
        };
        testo(1, "DESTINAZIONE DEL RIFIUTO", 10.5f, Fnt2, 2);
        regolaSotto(ps, 1, kPasso);
        testo(2, "Rifiuto consegnato a terzi", 1.6f, Fnt2);
        testo(3, "Quantità consegnata");
        coppiaQuantita(ps, 3, kPasso, kColonna, m_qta.value(2), m_umi.value(2));
        bloccoModuli(ps, 4, kPasso, QStringLiteral("DR-IMB"), conteggio(TipoModulo::DR));
        testo(6, "Vettori che hanno trasportato il rifiuto", 1.6f, Fnt2);
        bloccoModuli(ps, 7, kPasso, QStringLiteral("TE-IMB"), conteggio(TipoModulo::TE));
        testo(9, "Attività di recupero o smaltimento svolte nell'Unità Locale", 1.6f, Fnt2);
        bloccoModuli(ps, 10, kPasso, QStringLiteral("MG-IMB"), conteggio(TipoModulo::MG));
        testo(12, "Rifiuto in giacenza al 31/12", 1.6f, Fnt2);
        testo(13, "Quantità", 4.5f, Fnt1, 1);
        coppiaQuantita(ps, 13, kPasso, kColonna, m_qta.value(3), m_umi.value(3));
        regolaSotto(ps, 13, kPasso);
        // printMateriali moves on to row 14 for its heading and puts the seven materials on rows
        // 15 to 21. Its last rule, returned in ruleY, lies at 24.6 - (0.4 * 22 - 0.3) = 16.1, and
        // the vertical rules run down to it.
        qint32 row = 13;
        float ruleY = 0.0f;
        printMateriali(ps, row, ruleY, ps.rigaBase, kPasso, 0.0f, m_qta, m_umi, 3, kColonna, 10.3f,
                       MaterialiSezione::Imballaggi);
        regoleVerticali(ps, 24.5f, ruleY);
        ps.pdf->EndPage();
    }

    std::unique_ptr<Recordset> m_card;
    QList<VoceLayout> m_layout;
    // Runs through the code list once over the three groups and is not rewound, so an instance
    // prints one card.
    qsizetype m_next = 0;
    QStringList m_qta, m_umi;
};

} // namespace

void printIMB(PrintState &ps)
{
    StampaIMB(ps).stampa();
}
