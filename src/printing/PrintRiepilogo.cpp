/*
 * Prints a one-page summary PDF from data the caller has already gathered. printRiepilogo opens
 * the document, draws the heading box, the titles and the list of counts, and closes it, or
 * abandons it if an AppError is thrown. The heading and the list each set ps.rigaBase before
 * writing their rows.
 */
#include "PrintRiepilogo.h"

#include "AppError.h"
#include "PrintDriver.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

namespace {

constexpr float kPassoRiepilogo = 0.46f;

void intestazioneRiepilogo(PrintState &ps, const DatiRiepilogo &d)
{
    ps.rigaBase = 28.0f;
    float y = 0.0f;
    auto testo = [&ps, &y](const QString &text, float x, const QString &font, qint32 row, qint32 align = 0) {
        scriviTesto(ps, Value(text), y, x, font, 8.0f, row, 0.5f, align);
    };
    testo(QStringLiteral("Anno:"), 2.0f, Fnt1, 1);
    testo(QString::number(ps.annoStampa), 5.5f, Fnt2, 1);
    testo(QStringLiteral("Codice fiscale:"), 15.5f, Fnt1, 1, 1);
    // The tax code is right-aligned at 19: x keeps where it starts, and the province sign and the
    // postcode start there too.
    float x = 19.0f;
    scriviTesto(ps, Value(ps.codFiscStampa), y, x, Fnt2, 8.0f, 1, 0.5f, 1);
    testo(QStringLiteral("Nome o ragione sociale:"), 2.0f, Fnt1, 2);
    testo(d.nome, 5.5f, Fnt2, 2);
    testo(QStringLiteral("Comune:"), 2.0f, Fnt1, 3);
    testo(d.comune, 5.5f, Fnt2, 3);
    testo(QStringLiteral("Provincia:"), 15.5f, Fnt1, 3, 1);
    testo(d.provincia, x, Fnt2, 3);
    testo(QStringLiteral("Indirizzo:"), 2.0f, Fnt1, 4);
    // The comma appears only when there is a house number.
    testo(d.civico.isEmpty() ? d.via : d.via + QStringLiteral(", ") + d.civico, 5.5f, Fnt2, 4);
    testo(QStringLiteral("CAP:"), 15.5f, Fnt1, 4, 1);
    testo(d.cap, x, Fnt2, 4);
    // The lower edge is 28.0 - 1.84 - 0.4 = 25.76, just above the title band, which ends at 25.1 +
    // 0.5 = 25.6.
    disegnaBox(ps, 28.0f - kPassoRiepilogo * 4.0f - 0.4f, kPassoRiepilogo * 4.0f + 0.3f, 18.0f, 1.5f);
}

void righe(PrintState &ps, const QList<RigaRiepilogo> &lines)
{
    ps.rigaBase = 24.4f;
    qint32 n = 0;
    for (const RigaRiepilogo &l : lines) {
        ++n;
        // Leading blanks set the level. A text with none is a heading in size 10, and its count is
        // not printed; with one to three it uses Fnt2, with four or more Fnt1, both in size 8 with
        // the count.
        if (!l.testo.startsWith(u' ')) {
            scriviRiga(ps, l.testo, 3.0f, Fnt2, 10.0f, n, kPassoRiepilogo);
            continue;
        }
        scriviRiga(ps, l.testo, 3.0f, l.testo.startsWith(QStringLiteral("    ")) ? Fnt1 : Fnt2, 8.0f, n,
                   kPassoRiepilogo);
        scriviRiga(ps, l.conteggio, 14.0f, Fnt0, 10.0f, n, kPassoRiepilogo, 1);
    }
    // The box grows with the list while its top stays at 24.5: ten lines give a lower edge of 19.6
    // and a height of 4.9.
    disegnaBox(ps, 24.4f - kPassoRiepilogo * float(n) - 0.2f, kPassoRiepilogo * float(n) + 0.3f, 18.0f, 1.5f);
}

} // namespace

EsitoStampa printRiepilogo(PrintState &ps, qint32 saID, const QString &codFisc, const DatiRiepilogo &dati)
{
    EsitoStampa esito = initPdf(ps, saID, codFisc);
    // A non-empty text from initPdf means it failed, so no page is begun.
    if (!esito.testo.isEmpty())
        return esito;
    try {
        ps.pdf->BeginPage();
        scalaOrizzontale(ps, 120.0f);
        intestazioneRiepilogo(ps, dati);
        bandaTitolo(ps, QStringLiteral("SCHEDA RIEPILOGATIVA"), 25.1f, 0.5f, 14.0f);
        bandaTitolo(ps, QStringLiteral("Riepilogo delle schede e dei moduli inseriti"), 24.6f, 0.4f, 10.0f);
        piePagina(ps, QStringLiteral("Scheda RIEPILOGATIVA"));
        righe(ps, dati.righe);
        ps.pdf->EndPage();
        return closePdf(ps);
    } catch (const AppError &e) {
        // Only AppError is turned into a result here; other exceptions pass on to the caller.
        return abbandonaPdf(ps, e.description());
    }
}
