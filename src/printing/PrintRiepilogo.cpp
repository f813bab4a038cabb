#include "PrintRiepilogo.h"

#include "AppError.h"
#include "Globals.h"
#include "PrintDriver.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"
#include "vekClass.h"

namespace {

constexpr float kPasso = 0.46f;

void intestazione(const DatiRiepilogo &d)
{
    rigaBase = 28.0f;
    float y = 0.0f;
    auto testo = [&y](const QString &text, float x, const QString &font, qint32 row, qint32 align = 0) {
        scriviTesto(Value(text), y, x, font, 8.0f, row, 0.5f, align);
    };
    testo(QStringLiteral("Anno:"), 2.0f, Fnt1, 1);
    testo(QString::number(vek->AnnoDichiarazione()), 5.5f, Fnt2, 1);
    testo(QStringLiteral("Codice fiscale:"), 15.5f, Fnt1, 1, 1);
    // The tax code is right-aligned at 19: x keeps where it starts, and the province sign and the
    // postcode start there too.
    float x = 19.0f;
    scriviTesto(Value(vek->CodiceFiscale), y, x, Fnt2, 8.0f, 1, 0.5f, 1);
    testo(QStringLiteral("Nome o ragione sociale:"), 2.0f, Fnt1, 2);
    testo(d.nome, 5.5f, Fnt2, 2);
    testo(QStringLiteral("Comune:"), 2.0f, Fnt1, 3);
    testo(d.comune, 5.5f, Fnt2, 3);
    testo(QStringLiteral("Provincia:"), 15.5f, Fnt1, 3, 1);
    testo(d.provincia, x, Fnt2, 3);
    testo(QStringLiteral("Indirizzo:"), 2.0f, Fnt1, 4);
    testo(d.civico.isEmpty() ? d.via : d.via + QStringLiteral(", ") + d.civico, 5.5f, Fnt2, 4);
    testo(QStringLiteral("CAP:"), 15.5f, Fnt1, 4, 1);
    testo(d.cap, x, Fnt2, 4);
    disegnaBox(28.0f - kPasso * 4.0f - 0.4f, kPasso * 4.0f + 0.3f, 18.0f, 1.5f);
}

void righe(const QList<RigaRiepilogo> &lines)
{
    rigaBase = 24.4f;
    qint32 n = 0;
    for (const RigaRiepilogo &l : lines) {
        ++n;
        if (!l.testo.startsWith(u' ')) {
            scriviRiga(l.testo, 3.0f, Fnt2, 10.0f, n, kPasso);
            continue;
        }
        scriviRiga(l.testo, 3.0f, l.testo.startsWith(QStringLiteral("    ")) ? Fnt1 : Fnt2, 8.0f, n, kPasso);
        scriviRiga(l.conteggio, 14.0f, Fnt0, 10.0f, n, kPasso, 1);
    }
    disegnaBox(24.4f - kPasso * float(n) - 0.2f, kPasso * float(n) + 0.3f, 18.0f, 1.5f);
}

} // namespace

void printRiepilogo(const DatiRiepilogo &dati)
{
    if (!initPdf(vek->Sa1ID, vek->CodiceFiscale))
        return;
    try {
        pdf->BeginPage();
        scalaOrizzontale(120.0f);
        intestazione(dati);
        bandaTitolo(QStringLiteral("SCHEDA RIEPILOGATIVA"), 25.1f, 0.5f, 14.0f);
        bandaTitolo(QStringLiteral("Riepilogo delle schede e dei moduli inseriti"), 24.6f, 0.4f, 10.0f);
        piePagina(QStringLiteral("Scheda RIEPILOGATIVA"));
        righe(dati.righe);
        pdf->EndPage();
        closePdf();
    } catch (const AppError &e) {
        abbandonaPdf(e.description());
    }
}
