// A 200-page document of text and lines, written by the program's PDF writer and by cairo's PDF
// surface drawing the same content, in the same run. Each reports its time and its file size.
#include "BenchSupport.h"
#include "clsPDFCreator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <string>
#include <vector>

namespace {

// Draws one shared table of rows into two PDF files, one per library, so that the timings compare
// drawing and file writing only. Each benchmark calls rows() before its loop, which builds the
// table outside the timing; its writer then walks the pages and picks each page's slice by index.
// Both writers take positions in centimetres from the bottom of the page, and the cairo side
// converts them to points. A change to a position, a font size or a line width must be made in
// both writers, or the two no longer draw the same content.
constexpr int kPages = 200;
constexpr int kRows = 40;
constexpr double kPoints = 72.0 / 2.54; // points per centimetre, for cairo

// The content of one row: a label on the left, a value ending at the right margin, a rule below.
struct Row
{
    QString label;
    QString value;
    // The same two texts in UTF-8, which cairo's text calls take, converted here so that the
    // conversion stays out of cairo's timing.
    std::string labelUtf8;
    std::string valueUtf8;
};

std::vector<Row> makeRows()
{
    std::vector<Row> rows;
    for (int page = 0; page < kPages; ++page) {
        for (int row = 0; row < kRows; ++row) {
            Row r;
            r.label =
                QStringLiteral("Quantità ricevuta da terzi, modulo %1 riga %2:").arg(page + 1).arg(row + 1);
            // For page 3 and row 30, both counted from 0, this gives 3 * 7 + 30 = 51, then 1110 %
            // 1000 = 110, then 003: "51.110,003 Kg", beside a label that says modulo 4 riga 31.
            r.value = QStringLiteral("%1.%2,%3 Kg")
                          .arg(page * 7 + row)
                          .arg(row * 37 % 1000, 3, 10, QLatin1Char('0'))
                          .arg(page % 1000, 3, 10, QLatin1Char('0'));
            r.labelUtf8 = r.label.toStdString();
            r.valueUtf8 = r.value.toStdString();
            // Rows go in page by page, the order that the writers' index page * kRows + row relies
            // on: page 1, row 0 is element 40.
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

const std::vector<Row> &rows()
{
    // Built on the first call and kept until the program ends, so the references handed out stay
    // valid.
    static const std::vector<Row> all = makeRows();
    return all;
}

float rowY(int row)
{
    // Row 0 sits at 26.5 and row 39 at 26.5 - 23.4 = 3.1, so every row falls inside the frame,
    // which spans 2 to 27.5. More than 40 rows a page would soon run through its bottom edge.
    return 26.5f - 0.6f * float(row);
}

void writeWithClsPdfCreator(const QString &path)
{
    clsPDFCreator pdf;
    pdf.setTitle(QStringLiteral("Prova"));
    pdf.setScaleMode(3);
    pdf.setPaperSize(0);
    pdf.setMargin(0);
    QString name = path;
    pdf.InitPDFFile(name);
    // The first argument is the key that DrawText names below, so the two must match.
    pdf.LoadFont(QStringLiteral("Fnt0"), QStringLiteral("Courier New"), 1);
    pdf.LoadFont(QStringLiteral("Fnt1"), QStringLiteral("Times New Roman"), 0);
    const std::vector<Row> &all = rows();
    for (int page = 0; page < kPages; ++page) {
        pdf.BeginPage();
        pdf.SetLineWidth(0.02f);
        pdf.SetColorStroke(0);
        pdf.SetLineCap(0);
        float radius = 0;
        pdf.Rectangle(1.5f, 2, 18, 25.5f, 1, radius);
        for (int row = 0; row < kRows; ++row) {
            const Row &r = all[size_t(page * kRows + row)];
            const float y = rowY(row);
            float x = 1.7f;
            pdf.DrawText(x, y, r.label, QStringLiteral("Fnt1"), 10, 0, 0);
            // The value is anchored at its right end, as on the cairo side, where the text's width
            // is subtracted from 19.3.
            x = 19.3f;
            pdf.DrawText(x, y, r.value, QStringLiteral("Fnt0"), 10, 1, 0);
            pdf.MoveTo(1.5f, y - 0.15f);
            pdf.LineTo(19.5f, y - 0.15f, 1);
        }
        pdf.EndPage();
    }
    pdf.ClosePDFFile();
}

void writeWithCairo(const std::string &path)
{
    cairo_surface_t *surface = cairo_pdf_surface_create(path.c_str(), 595.2, 842);
    cairo_t *cr = cairo_create(surface);
    cairo_font_face_t *serif =
        cairo_toy_font_face_create("Liberation Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_font_face_t *mono =
        cairo_toy_font_face_create("Liberation Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    const std::vector<Row> &all = rows();
    // Cairo measures y downwards from the top, so heights are turned over against the 842-point
    // page: 26.5 cm becomes about 842 - 751.2 = 90.8.
    const auto toY = [](double cm) { return 842 - cm * kPoints; };
    for (int page = 0; page < kPages; ++page) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 0.02 * kPoints);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        // Cairo's rectangle grows downwards from its top edge, hence 2 + 25.5 where the other
        // writer passes the bottom edge, 2.
        cairo_rectangle(cr, 1.5 * kPoints, toY(2 + 25.5), 18 * kPoints, 25.5 * kPoints);
        cairo_stroke(cr);
        for (int row = 0; row < kRows; ++row) {
            const Row &r = all[size_t(page * kRows + row)];
            const double y = rowY(row);
            cairo_set_font_face(cr, serif);
            cairo_set_font_size(cr, 10);
            cairo_move_to(cr, 1.7 * kPoints, toY(y));
            cairo_show_text(cr, r.labelUtf8.c_str());
            cairo_set_font_face(cr, mono);
            cairo_set_font_size(cr, 10);
            cairo_text_extents_t extents;
            // The width is measured with the font currently set, so face and size must be set
            // before this call.
            cairo_text_extents(cr, r.valueUtf8.c_str(), &extents);
            cairo_move_to(cr, 19.3 * kPoints - extents.x_advance, toY(y));
            cairo_show_text(cr, r.valueUtf8.c_str());
            cairo_move_to(cr, 1.5 * kPoints, toY(y - 0.15));
            cairo_line_to(cr, 19.5 * kPoints, toY(y - 0.15));
            cairo_stroke(cr);
        }
        cairo_show_page(cr);
    }
    cairo_font_face_destroy(serif);
    cairo_font_face_destroy(mono);
    cairo_destroy(cr);
    // Finishing the surface writes out the rest of the document, so that cost falls within the
    // timing and the file is complete when its size is read.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

void BM_Pdf200Pages_Layer(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("writer.pdf"));
    rows();
    for (auto _ : state)
        writeWithClsPdfCreator(path);
    state.counters["pages"] = kPages;
    // Every iteration overwrites the same path, so this is the size of the last file, read before
    // the temporary folder is removed on return.
    state.counters["file_bytes"] = double(QFileInfo(path).size());
}

void BM_Pdf200Pages_Cairo(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("cairo.pdf")).toStdString();
    rows();
    for (auto _ : state)
        writeWithCairo(path);
    state.counters["pages"] = kPages;
    state.counters["file_bytes"] = double(QFileInfo(QString::fromStdString(path)).size());
}

void spread(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Pdf200Pages_Layer)->Apply(spread);
BENCHMARK(BM_Pdf200Pages_Cairo)->Apply(spread);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::runAll(argc, argv);
}
