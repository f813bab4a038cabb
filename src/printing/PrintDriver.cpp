#include "PrintDriver.h"

#include "AppError.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "PrintState.h"
#include "Stampe.h"
#include "SystemServices.h"
#include "clsPDFCreator.h"
#include "Format.h"
#include "vekClass.h"

#include <QDir>
#include <QFile>

#include <array>

namespace {

// The print of each position of the selection (position 0 is not used).
constexpr std::array<SectionPrint, 12> kSectionPrints = {nullptr,  printSA1, printSAAUT, printRIF,
                                                         printMAT, printINT, printAUT,   printROT,
                                                         printFRA, printIMB, printTRA,   printCR};

std::array<SectionPrint, 12> &sectionPrints()
{
    static std::array<SectionPrint, 12> prints = kSectionPrints;
    return prints;
}

void registraFont()
{
    pdf->LoadFont(QStringLiteral("Fnt0"), QStringLiteral("Courier New"), 1);
    pdf->LoadFont(QStringLiteral("Fnt1"), QStringLiteral("Times New Roman"), 0);
    pdf->LoadFont(QStringLiteral("Fnt2"), QStringLiteral("Times New Roman"), 1);
    pdf->LoadFont(QStringLiteral("Fnt3"), QStringLiteral("Courier New"), 0);
    pdf->LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);
}

void testo(float x, float y, const QString &text, const QString &font, qint32 align)
{
    pdf->DrawText(x, y, text, font, 12.0f, align, 0.0f);
}

// The four header objects, recorded once and drawn by the pages that name them.
void definisciTestate()
{
    const QString anno = QString::number(annoStampa);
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
    for (const auto &o : objects) {
        pdf->StartObject(QString::fromLatin1(o.name), 0);
        testo(1.5f, o.yLabel, QStringLiteral("CODICE FISCALE"), fnt3, 0);
        if (o.withYear)
            testo(18.0f, o.yLabel, QStringLiteral("ANNO"), fnt3, 1);
        testo(1.5f, o.yLabel - 0.5f, codFiscStampa, fnt4, 0);
        if (o.withYear)
            testo(18.0f, o.yLabel - 0.5f, anno, fnt4, 1);
        pdf->EndObject();
    }
}

} // namespace

void setSectionPrint(int position, SectionPrint print)
{
    if (position >= 6 && position <= 11)
        sectionPrints()[std::size_t(position)] = print ? print : kSectionPrints[std::size_t(position)];
}

QString nomeFilePdf(const QString &kind)
{
    const QDateTime now = SystemServices::now();
    const QString stamp = QString::number(now.date().day()) + now.toString(QStringLiteral("HHmmss")) +
                          QString::number(SystemServices::randomDigit());
    return vek->Path() + QStringLiteral("vek_") + QString::number(vek->AnnoElaborazione()) + u'_' + kind +
           u'_' + hexString(stamp.toLongLong()) + QStringLiteral(".pdf");
}

void eliminaFilePdf(const QString &kind)
{
    QDir folder(vek->Path());
    const QString pattern = QStringLiteral("vek_") + QString::number(vek->AnnoElaborazione()) + u'_' + kind +
                            QStringLiteral("_*.pdf");
    for (const QString &name : folder.entryList({pattern}, QDir::Files))
        QFile::remove(folder.filePath(name)); // a file still open elsewhere stays
}

bool creaPdf(const QString &kind, const QString &title)
{
    pdf = std::make_unique<clsPDFCreator>();
    eliminaFilePdf(kind);
    pdf->setTitle(title);
    pdf->setScaleMode(3);
    pdf->setPaperSize(0);
    pdf->setMargin(0.0f);
    pdf->setOrientation(0);
    pdf->setEncodeASCII85(false);
    QString name = nomeFilePdf(kind);
    try {
        pdf->InitPDFFile(name);
    } catch (const AppError &e) {
        pdf.reset();
        showMsg(QStringLiteral("Impossibile creare il file di stampa:\r") + name + u'\r' + e.description(),
                mbstyle::Critical);
        return false;
    }
    // A font that cannot be registered does not stop the print here: a text drawn in it later does.
    try {
        registraFont();
    } catch (const AppError &) {
    }
    return true;
}

bool initPdf(qint32 saID, const QString &codFisc)
{
    saIDStampa = saID;
    codFiscStampa = codFisc;
    annoStampa = vek->AnnoDichiarazione();
    if (!creaPdf(QStringLiteral("prn"), QStringLiteral("Modello Raccolta Dati Dichiarazione Telematica")))
        return false;
    try {
        definisciTestate();
    } catch (const AppError &) {
        // as with the fonts: a page that draws a missing object stops the print there
    }
    return true;
}

void closePdf()
{
    pdf->ClosePDFFile();
    const QString path = filePdf;
    pdf.reset();
    if (!SystemServices::openFile(path))
        showMsg(QStringLiteral("Il file di stampa è stato creato ma non è stato possibile aprirlo:\r") + path,
                mbstyle::Information);
}

void abbandonaPdf(const QString &reason)
{
    // The writer's file is committed only when it is closed: releasing it removes the partial file.
    pdf.reset();
    showMsg(QStringLiteral("La stampa è stata interrotta e il file incompleto è stato eliminato.\r") + reason,
            mbstyle::Critical);
}

void printDichiarazione(qint32 saID, const QString &codFisc, const QString &selection)
{
    bool numeric = !selection.isEmpty();
    for (QChar c : selection)
        numeric = numeric && c.isDigit();
    if (!numeric) {
        showMsg(QStringLiteral("Errore nell'inizializzazione della stampa!"), mbstyle::Critical);
        return;
    }
    bool anySelected = false;
    for (QChar c : selection)
        anySelected = anySelected || c != u'0';
    if (!anySelected) {
        showMsg(QStringLiteral("Nessuna sezione selezionata!"), mbstyle::Critical);
        return;
    }
    if (!initPdf(saID, codFisc))
        return;
    try {
        for (int i = 1; i <= selection.size() && i <= 11; ++i) {
            if (selection[i - 1] == u'1' && sectionPrints()[std::size_t(i)])
                sectionPrints()[std::size_t(i)]();
        }
        closePdf();
    } catch (const AppError &e) {
        abbandonaPdf(e.description());
    }
}
