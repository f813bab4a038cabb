/*
 * Runs a declaration print from the selection flags to the opened PDF, and supplies the file
 * handling that the list print shares. The writer lives in PrintState: creaPdf makes it, the
 * section prints draw through it, and closePdf or abbandonaPdf releases it. Failures inside a
 * print arrive as AppError and are turned into an EsitoStampa, whose empty text means success. The
 * table of section prints and the late-notice function are static, so they outlast a single print.
 */
#include "PrintDriver.h"

#include "AppError.h"
#include "PrintState.h"
#include "Stampe.h"
#include "SystemServices.h"
#include "clsPDFCreator.h"
#include "Format.h"

#include <QDir>
#include <QFile>

#include <array>

namespace {

// Styles of the boxes a print asks for: an error, a notice.
constexpr int kCritico = 16;
constexpr int kInformazione = 64;

// The print of each position of the selection (position 0 is not used).
constexpr std::array<SectionPrint, 12> kSectionPrints = {nullptr,  printSA1, printSAAUT, printRIF,
                                                         printMAT, printINT, printAUT,   printROT,
                                                         printFRA, printIMB, printTRA,   printCR};

// The working copy of the table, made on first use. kSectionPrints stays untouched, so
// setSectionPrint can restore a section's own print from it.
std::array<SectionPrint, 12> &sectionPrints()
{
    static std::array<SectionPrint, 12> prints = kSectionPrints;
    return prints;
}

// Registers the names that the drawing calls use. If one registration throws, the fonts after it
// are not registered either, and creaPdf still goes on.
void registraFont(PrintState &ps)
{
    ps.pdf->LoadFont(QStringLiteral("Fnt0"), QStringLiteral("Courier New"), 1);
    ps.pdf->LoadFont(QStringLiteral("Fnt1"), QStringLiteral("Times New Roman"), 0);
    ps.pdf->LoadFont(QStringLiteral("Fnt2"), QStringLiteral("Times New Roman"), 1);
    ps.pdf->LoadFont(QStringLiteral("Fnt3"), QStringLiteral("Courier New"), 0);
    ps.pdf->LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);
}

void testo(PrintState &ps, float x, float y, const QString &text, const QString &font, qint32 align)
{
    ps.pdf->DrawText(x, y, text, font, 12.0f, align, 0.0f);
}

// The four header objects, recorded once and drawn by the pages that name them.
void definisciTestate(PrintState &ps)
{
    const QString anno = QString::number(ps.annoStampa);
    const QString fnt3 = QStringLiteral("Fnt3");
    const QString fnt4 = QStringLiteral("Fnt4");
    const struct
    {
        const char *name;
        float yLabel;
        bool withYear;
    } objects[] = {{"CodFiscAnno", 28.0f, true},
                   {"CodFisc", 28.0f, false},
                   {"CodFiscAnno2", 26.5f, true},
                   {"CodFisc2", 26.5f, false}};
    // The label stands at yLabel and its value 0.5 below. The objects ending in 2 therefore use
    // 26.5 and 26.0, which keeps them under the two notes that noteScheda draws at 28.0 and 27.5.
    for (const auto &o : objects) {
        ps.pdf->StartObject(QString::fromLatin1(o.name), 0);
        testo(ps, 1.5f, o.yLabel, QStringLiteral("CODICE FISCALE"), fnt3, 0);
        if (o.withYear)
            testo(ps, 18.0f, o.yLabel, QStringLiteral("ANNO"), fnt3, 1);
        testo(ps, 1.5f, o.yLabel - 0.5f, ps.codFiscStampa, fnt4, 0);
        if (o.withYear)
            testo(ps, 18.0f, o.yLabel - 0.5f, anno, fnt4, 1);
        ps.pdf->EndObject();
    }
}

} // namespace

void setSectionPrint(int position, SectionPrint print)
{
    // Positions outside 6 to 11 are ignored, which also keeps the index inside the table.
    if (position >= 6 && position <= 11)
        sectionPrints()[std::size_t(position)] = print ? print : kSectionPrints[std::size_t(position)];
}

QString nomeFilePdf(PrintState &ps, const QString &kind)
{
    // The clock is read once, so day and time belong to the same instant. On day 5 at 14:30:22
    // with random digit 7 the stamp is 51430227, which is 310C353 in hexadecimal.
    const QDateTime now = SystemServices::now();
    const QString stamp = QString::number(now.date().day()) + now.toString(QStringLiteral("HHmmss")) +
                          QString::number(SystemServices::randomDigit());
    // The folder is joined without a separator, so cartella has to end with one.
    return ps.cartella + QStringLiteral("vek_") + QString::number(ps.annoElaborazione) + u'_' + kind + u'_' +
           hexString(stamp.toLongLong()) + QStringLiteral(".pdf");
}

void eliminaFilePdf(PrintState &ps, const QString &kind)
{
    QDir folder(ps.cartella);
    // Year and kind are both part of the pattern, so a new "prn" file leaves the "lst" files and
    // those of other years in place.
    const QString pattern = QStringLiteral("vek_") + QString::number(ps.annoElaborazione) + u'_' + kind +
                            QStringLiteral("_*.pdf");
    for (const QString &name : folder.entryList({pattern}, QDir::Files))
        QFile::remove(folder.filePath(name)); // a file still open elsewhere stays
}

bool creaPdf(PrintState &ps, const QString &kind, const QString &title, EsitoStampa &esito)
{
    // Assigning the new writer destroys one left from an earlier print. The old files go before
    // the new name is made, so the new file is never among those deleted.
    ps.pdf = std::make_unique<clsPDFCreator>();
    eliminaFilePdf(ps, kind);
    ps.pdf->setTitle(title);
    ps.pdf->setScaleMode(3);
    ps.pdf->setPaperSize(0);
    ps.pdf->setMargin(0.0f);
    ps.pdf->setOrientation(0);
    ps.pdf->setEncodeASCII85(false);
    QString name = nomeFilePdf(ps, kind);
    try {
        ps.pdf->InitPDFFile(name);
    } catch (const AppError &e) {
        // Releasing the writer here keeps the rule that a false result leaves ps.pdf null.
        ps.pdf.reset();
        esito = {QStringLiteral("Impossibile creare il file di stampa:\r") + name + u'\r' + e.description(),
                 kCritico, QString()};
        return false;
    }
    // A font that cannot be registered does not stop the print here: a text drawn in it later does.
    try {
        registraFont(ps);
    } catch (const AppError &) {
    }
    return true;
}

EsitoStampa initPdf(PrintState &ps, qint32 saID, const QString &codFisc)
{
    // These fields must be set before definisciTestate, which records the tax code and year into
    // the header objects. The printed year is annoDichiarazione, while the file name carries
    // annoElaborazione.
    ps.saIDStampa = saID;
    ps.codFiscStampa = codFisc;
    ps.annoStampa = ps.annoDichiarazione;
    EsitoStampa esito;
    if (!creaPdf(ps, QStringLiteral("prn"), QStringLiteral("Modello Raccolta Dati Dichiarazione Telematica"),
                 esito))
        return esito;
    try {
        definisciTestate(ps);
    } catch (const AppError &) {
        // as with the fonts: a page that draws a missing object stops the print there
    }
    return esito;
}

namespace {

// Holds the function in a static, so a viewer failure reported after the print has ended can still
// reach it.
std::function<void(const EsitoStampa &)> &avvisoTardivo()
{
    static std::function<void(const EsitoStampa &)> mostra;
    return mostra;
}

} // namespace

void setAvvisoTardivo(std::function<void(const EsitoStampa &)> mostra)
{
    avvisoTardivo() = std::move(mostra);
}

EsitoStampa closePdf(PrintState &ps)
{
    // The file must be complete before the viewer opens it. If closing throws, ps.pdf is still set
    // and the caller's catch block drops it through abbandonaPdf.
    ps.pdf->ClosePDFFile();
    const QString path = filePdf;
    ps.pdf.reset();
    const QString nonAperto =
        QStringLiteral("Il file di stampa è stato creato ma non è stato possibile aprirlo:\r") + path;
    // the desktop's opener may start and fail afterwards: the user is told where the file is then
    auto fallito = [nonAperto](int stato) {
        // This may run after closePdf has returned, so the lambda holds its own copy of the text
        // and looks up the function only now. When none has been set, nothing is shown.
        if (avvisoTardivo())
            avvisoTardivo()(
                {nonAperto + u'\r' + SystemServices::openFailureText(stato), kInformazione, QString()});
    };
    if (!SystemServices::openFile(path, fallito))
        return {nonAperto, kInformazione, QString()};
    return {};
}

EsitoStampa abbandonaPdf(PrintState &ps, const QString &reason)
{
    // The writer's file is committed only when it is closed: releasing it removes the partial file.
    ps.pdf.reset();
    return {QStringLiteral("La stampa è stata interrotta e il file incompleto è stato eliminato.\r") + reason,
            kCritico, QString()};
}

EsitoStampa printDichiarazione(PrintState &ps, qint32 saID, const QString &codFisc, const QString &selection)
{
    // An empty selection starts as not numeric, so it gets the same error as one containing a
    // letter. Both checks come before initPdf, so a refused selection neither creates a file nor
    // deletes the earlier ones.
    bool numeric = !selection.isEmpty();
    for (QChar c : selection)
        numeric = numeric && c.isDigit();
    if (!numeric)
        return {QStringLiteral("Errore nell'inizializzazione della stampa!"), kCritico, QString()};
    bool anySelected = false;
    for (QChar c : selection)
        anySelected = anySelected || c != u'0';
    if (!anySelected)
        return {QStringLiteral("Nessuna sezione selezionata!"), kCritico, QString()};
    EsitoStampa esito = initPdf(ps, saID, codFisc);
    if (!esito.testo.isEmpty())
        return esito;
    try {
        // Positions count from 1 and characters from 0: "10000000001" runs printSA1 for position 1
        // and printCR for position 11. Characters after the eleventh are not looked at.
        for (int i = 1; i <= selection.size() && i <= 11; ++i) {
            if (selection[i - 1] == u'1' && sectionPrints()[std::size_t(i)])
                sectionPrints()[std::size_t(i)](ps);
        }
        // Closing stays inside the try block, so an AppError raised there also ends in
        // abbandonaPdf.
        return closePdf(ps);
    } catch (const AppError &e) {
        return abbandonaPdf(ps, e.description());
    }
}
