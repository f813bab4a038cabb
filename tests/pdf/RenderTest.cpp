// A document with every drawing primitive, rendered by a real reader: the pages must render without
// complaint, and sample pixels must show the shapes, colours, image and text where they were placed.
#include "clsPDFCreator.h"

#include "PdfTestSupport.h"
#include "TestPaths.h"

#include <QDir>
#include <QImage>

namespace {

constexpr float kCm = 72.0f / 2.54f;

// Writes the sample document; answers its path.
QString writeSample(const QTemporaryDir &dir)
{
    QString path = dir.filePath(QStringLiteral("primitives.pdf"));
    clsPDFCreator pdf;
    pdf.setTitle(QStringLiteral("Prova di stampa"));
    pdf.setScaleMode(3);
    pdf.setPaperSize(0);
    pdf.setMargin(0);
    pdf.setOrientation(0);
    pdf.setEncodeASCII85(false);
    pdf.InitPDFFile(path);
    pdf.LoadFont(QStringLiteral("Fnt0"), QStringLiteral("Courier New"), 1);
    pdf.LoadFont(QStringLiteral("Fnt1"), QStringLiteral("Times New Roman"), 0);
    pdf.LoadFont(QStringLiteral("Fnt2"), QStringLiteral("Times New Roman"), 1);
    pdf.LoadFont(QStringLiteral("Fnt3"), QStringLiteral("Courier New"), 0);
    pdf.LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);
    pdf.LoadFont(QStringLiteral("Ari"), QStringLiteral("Arial"), 0);
    pdf.LoadFont(QStringLiteral("AriB"), QStringLiteral("Verdana"), 1);
    pdf.LoadFont(QStringLiteral("TimI"), QStringLiteral("Times New Roman"), 2);
    pdf.LoadFont(QStringLiteral("Sym"), QStringLiteral("Symbol"), 0);
    pdf.LoadImgFromBMPFile(QStringLiteral("Foto"),
                           testPaths::source(QStringLiteral("tests/fixtures/pdf/rgb24_3x2.bmp")), 0);
    pdf.LoadImgFromBMPFile(QStringLiteral("Tav"),
                           testPaths::source(QStringLiteral("tests/fixtures/pdf/pal8_2x2.bmp")), 0);

    // The header, drawn by name; the footer, drawn by every page by itself.
    pdf.StartObject(QStringLiteral("Testa"), 0);
    float r = 0;
    pdf.SetLineWidth(0.05f);
    pdf.Rectangle(1.5f, 27.2f, 18, 1.2f, 1, r);
    float x = 2;
    pdf.DrawText(x, 27.6f, QStringLiteral("CODICE FISCALE RSSMRA80A01H501U   ANNO 2014"),
                 QStringLiteral("Fnt3"), 12, 0, 0);
    pdf.EndObject();
    pdf.StartObject(QStringLiteral("Piede"), 7);
    x = 8.5f;
    pdf.DrawText(x, 1.5f, QStringLiteral("Pagina di prova"), QStringLiteral("Fnt3"), 12, 0, 0);
    pdf.EndObject();

    // Page 1: text in every font and the alignments.
    pdf.BeginPage();
    pdf.DrawObject(QStringLiteral("Testa"));
    pdf.SetTextHorizontalScaling(120);
    const QString sample = QString::fromUtf8("Società è però 1.234,50 € (àèìòù)");
    float y = 25.5f;
    for (const char *font : {"Fnt0", "Fnt1", "Fnt2", "Fnt3", "Fnt4", "Ari", "AriB", "TimI"}) {
        x = 2;
        pdf.DrawText(x, y, QString::fromLatin1(font) + QStringLiteral(": ") + sample,
                     QString::fromLatin1(font), 11, 0, 0);
        y -= 0.8f;
    }
    x = 2;
    pdf.DrawText(x, y, QStringLiteral("Sym: abgdpW 123 +-"), QStringLiteral("Sym"), 12, 0, 0);
    // A centred and a right-aligned line, with guides at the centre and the right end.
    pdf.SetColorStroke(255 * 65536);
    pdf.SetLineWidth(0.02f);
    pdf.MoveTo(10.5f, 17);
    pdf.LineTo(10.5f, 15.2f, 1);
    pdf.MoveTo(19, 17);
    pdf.LineTo(19, 15.2f, 1);
    x = 10.5f;
    pdf.DrawText(x, 16.2f, QStringLiteral("CENTRATO NEL FOGLIO"), QStringLiteral("Fnt2"), 14, 2, 0);
    x = 19;
    pdf.DrawText(x, 15.5f, QStringLiteral("ALLINEATO A DESTRA"), QStringLiteral("Fnt0"), 12, 1, 0);
    x = 1.2f;
    pdf.DrawText(x, 4, QStringLiteral("Testo ruotato di 90 gradi"), QStringLiteral("Fnt1"), 12, 0, 90);
    pdf.SetWordSpacing(0.3f);
    pdf.SetCharSpacing(0.5f);
    x = 2;
    pdf.DrawText(x, 14, QStringLiteral("Spaziatura delle parole e dei caratteri"), QStringLiteral("Fnt1"), 11,
                 0, 0);
    pdf.SetWordSpacing(0);
    pdf.SetCharSpacing(0);
    pdf.SetTextRenderingMode(1);
    x = 2;
    pdf.DrawText(x, 13, QStringLiteral("SOLO CONTORNO"), QStringLiteral("Fnt2"), 20, 0, 0);
    pdf.SetTextRenderingMode(0);
    pdf.EndPage();

    // Page 2: lines, rectangles, curves, arcs and images.
    pdf.BeginPage();
    pdf.DrawObject(QStringLiteral("Testa"));
    pdf.SetColorStroke(0);
    pdf.SetLineCap(0);
    for (int i = 0; i < 4; ++i) {
        pdf.SetLineWidth(0.02f + 0.06f * float(i));
        pdf.MoveTo(2, 25.5f - float(i) * 0.5f);
        pdf.LineTo(9, 25.5f - float(i) * 0.5f, 1);
    }
    pdf.SetDash(0.3f, 0.15f);
    pdf.SetLineWidth(0.05f);
    pdf.MoveTo(2, 23.2f);
    pdf.LineTo(9, 23.2f, 1);
    pdf.SetDash(0, 0);
    pdf.SetLineCap(1);
    pdf.SetLineJoin(1);
    pdf.SetLineWidth(0.3f);
    pdf.MoveTo(11, 23);
    pdf.LineTo(13, 25.5f, 0);
    pdf.LineTo(15, 23, 0);
    pdf.LineTo(17, 25.5f, 1);
    pdf.SetLineCap(0);
    pdf.SetLineJoin(0);

    pdf.SetLineWidth(0.05f);
    pdf.SetColorFill(255); // red
    r = 0;
    pdf.Rectangle(2, 19, 3, 2, 4, r);
    pdf.SetColorFill(0x00C000); // green
    pdf.SetColorStroke(0);
    r = 0.6f;
    pdf.Rectangle(6, 19, 3, 2, 5, r);
    pdf.SetColorStroke(0xFF0000); // blue
    r = 0;
    pdf.Rectangle(10, 19, 3, 2, 1, r);
    pdf.SetColorFill(-200);
    r = 0;
    pdf.Rectangle(14, 19, 3, 2, 7, r);

    pdf.SetColorStroke(0);
    pdf.MoveTo(2, 14);
    pdf.Curve(3, 17.5f, 6, 14.5f, 8, 17.5f, 1);
    pdf.SetColorFill(0xFFC000); // light blue
    pdf.DrawCircle(11, 15.5f, 1.5f, 5);
    qint16 pie = 0;
    pdf.SetColorFill(0x00A0FF); // orange
    pdf.Arc(15.5f, 15.5f, 1.5f, 30, 300, 1, pie, 0, 5, 5);
    pie = 0;
    pdf.Arc(18.5f, 15.5f, 1, 0, 360, 0.5f, pie, 30, 10, 1);

    pdf.DrawImg(QStringLiteral("Foto"), 2, 12, 3, 2);
    pdf.DrawImg(QStringLiteral("Tav"), 6, 12, 2, 2);
    pdf.EndPage();
    pdf.ClosePDFFile();
    return path;
}

QImage renderPage(const QString &pdfPath, int page, const QString &prefix)
{
    const ToolRun run = runTool(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                 QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                 QString::number(page), QStringLiteral("-singlefile"), pdfPath, prefix});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
    return QImage(prefix + QStringLiteral(".png"));
}

// The pixel at (x, y) centimetres on a page rendered at 72 dpi (1 pixel a point).
QColor at(const QImage &page, float x, float y)
{
    return page.pixelColor(int(x * kCm), page.height() - 1 - int(y * kCm));
}

bool dark(QColor c)
{
    return c.lightness() < 128;
}

// Left and right end, in centimetres, of the dark pixels in the band of rows between y0 and y1.
std::pair<float, float> inkExtent(const QImage &page, float y0, float y1, float x0, float x1)
{
    int left = page.width(), right = -1;
    for (int py = page.height() - 1 - int(y1 * kCm); py <= page.height() - 1 - int(y0 * kCm); ++py)
        for (int px = int(x0 * kCm); px <= int(x1 * kCm); ++px)
            if (dark(page.pixelColor(px, py))) {
                left = std::min(left, px);
                right = std::max(right, px);
            }
    return {float(left) / kCm, float(right + 1) / kCm};
}

TEST(PdfRender, EveryPrimitiveRendersWhereItWasPlaced)
{
    QTemporaryDir dir;
    const QString path = writeSample(dir);
    expectQpdfClean(path);
    const QImage one = renderPage(path, 1, dir.filePath(QStringLiteral("page1")));
    const QImage two = renderPage(path, 2, dir.filePath(QStringLiteral("page2")));
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    EXPECT_EQ(one.size(), QSize(596, 842)); // 595.2 x 842 points

    // Kept for a look when asked: VEK_PDF_RENDER_DIR names a folder.
    const QString keep = qEnvironmentVariable("VEK_PDF_RENDER_DIR");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        for (const QString &name :
             {QStringLiteral("primitives.pdf"), QStringLiteral("page1.png"), QStringLiteral("page2.png")}) {
            QFile::remove(keep + QLatin1Char('/') + name);
            QFile::copy(dir.filePath(name), keep + QLatin1Char('/') + name);
        }
    }

    // Header drawn by name on both pages, footer by itself on both.
    for (const QImage *page : {&one, &two}) {
        EXPECT_TRUE(dark(at(*page, 1.5f, 27.8f))) << "header frame";
        EXPECT_LT(inkExtent(*page, 27.4f, 28.1f, 1.8f, 19).first, 2.3f) << "header text";
        EXPECT_LT(inkExtent(*page, 1.3f, 2.0f, 8, 14).first, 8.8f) << "footer text";
    }

    // Alignment measured with the built-in metrics must agree with the embedded fonts' glyphs.
    const auto centred = inkExtent(one, 16.1f, 16.8f, 3, 18.9f);
    EXPECT_NEAR((centred.first + centred.second) / 2, 10.5f, 0.15f);
    const auto right = inkExtent(one, 15.4f, 16.0f, 3, 18.95f);
    EXPECT_NEAR(right.second, 19.0f, 0.12f);
    // Every font line shows text.
    for (int line = 0; line < 9; ++line) {
        const float y = 25.5f - 0.8f * float(line);
        EXPECT_GT(inkExtent(one, y, y + 0.3f, 1.9f, 19).second, 6.0f) << "line " << line;
    }

    // Filled shapes in their colours.
    EXPECT_EQ(at(two, 3.5f, 20), QColor(255, 0, 0));
    EXPECT_EQ(at(two, 7.5f, 20), QColor(0, 192, 0));
    EXPECT_EQ(at(two, 11.5f, 20), QColor(255, 255, 255)); // only stroked
    EXPECT_EQ(at(two, 15.5f, 20), QColor(200, 200, 200)); // grey -200 -> 0.784, filled
    EXPECT_EQ(at(two, 11, 15.5f), QColor(0, 192, 255));
    EXPECT_EQ(at(two, 15.0f, 15.0f), QColor(255, 160, 0));   // inside the pie
    EXPECT_EQ(at(two, 16.5f, 15.5f), QColor(255, 255, 255)); // the slice left out

    // The bitmap is upright: its top row (white, black, grey) at the top, red, green, blue below.
    EXPECT_EQ(at(two, 2.5f, 11.5f), QColor(255, 255, 255));
    EXPECT_EQ(at(two, 3.5f, 11.5f), QColor(0, 0, 0));
    EXPECT_EQ(at(two, 4.5f, 11.5f), QColor(128, 128, 128));
    EXPECT_EQ(at(two, 2.5f, 10.5f), QColor(255, 0, 0));
    EXPECT_EQ(at(two, 3.5f, 10.5f), QColor(0, 255, 0));
    EXPECT_EQ(at(two, 4.5f, 10.5f), QColor(0, 0, 255));
    // The palette image: lower left pixel is index 1 -> (1, 254, 0).
    EXPECT_EQ(at(two, 6.5f, 10.5f), QColor(1, 254, 0));
}

} // namespace
