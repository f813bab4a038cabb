// The editable grid against QTableWidget: both fill 10,000 rows of 8 columns with the same texts (a
// code, a description, five quantities formatted "#,##0.000" and a unit) and scroll end to end, a
// page at a time, painting what shows after every step. The goal: the grid no slower than the table.
#include "BenchSupport.h"
#include "Format.h"
#include "GridTable.h"
#include "slxGrid.h"
#include "slxModule.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 8;
// Both widgets and the canvas they are painted on share this size.
const QSize kSize(640, 480);

// Gives the table the text of the number fillGrid stores in the same cell: col is the grid's
// column, 3 to 7, so row 4 in column 3 is 4 * 1.25 + 3, shown as 8.000.
QString quantityText(int row, int col)
{
    return formatValue(Value(row * 1.25 + col), QStringLiteral("#,##0.000"));
}

// A grid of eight columns: code, description, five decimal quantities, unit.
void setUpGrid(slxGrid &grid)
{
    grid.resize(kSize);
    grid.setRows(0);
    // The grid already has a first column, which is only renamed; the seven AddColumn calls bring
    // it to eight.
    grid.ColumnHeader(1)->Caption = QStringLiteral("Codice");
    grid.AddColumn(QStringLiteral("Descrizione"), 2400, true);
    for (int c = 3; c <= 7; ++c) {
        auto q = grid.AddColumn(QStringLiteral("Quantità %1").arg(c - 2), 1200, true);
        q->FieldType = TipoCampo::Decimale;
        q->FieldFormat = QStringLiteral("#,##0.000");
        q->FieldAlign = 7;
    }
    grid.AddColumn(QStringLiteral("U.M."), 600, true)->FieldType = TipoCampo::Unita;
    grid.Refresh();
}

void fillGrid(slxGrid &grid)
{
    // Rows count from 1 and the quantities go in as numbers, left to the column's format. The last
    // cell is a unit code: 2 for odd rows, 1 for even ones.
    for (int r = 1; r <= kRows; ++r)
        grid.addRow(0, {QStringLiteral("%1").arg(170100 + r % 100), QStringLiteral("Riga di prova %1").arg(r),
                        r * 1.25 + 3, r * 1.25 + 4, r * 1.25 + 5, r * 1.25 + 6, r * 1.25 + 7, r % 2 + 1});
}

// The table takes the grid's row height and column widths, so that both show as many cells.
void setUpTable(QTableWidget &table)
{
    // Read from a throwaway grid and kept, so that later tables do not build another. The division
    // turns twips into pixels.
    static const int rowPx = [] {
        slxGrid grid;
        return grid.hfg()->RowHeight(1) / twipsPerPixelY;
    }();
    table.resize(kSize);
    table.setColumnCount(kCols);
    // Comes before the default size, since the header would not go below its own minimum and the
    // rows could end up taller than the grid's.
    table.verticalHeader()->setMinimumSectionSize(1);
    table.verticalHeader()->setDefaultSectionSize(rowPx);
    // In twips, in step with setUpGrid: a width changed there has to change here. The first one
    // stands for the grid's initial column, for which setUpGrid gives no width.
    const int widths[kCols] = {1440, 2400, 1200, 1200, 1200, 1200, 1200, 600};
    for (int c = 0; c < kCols; ++c)
        table.setColumnWidth(c, widths[c] / twipsPerPixelX);
    QStringList headers{QStringLiteral("Codice"), QStringLiteral("Descrizione")};
    for (int c = 3; c <= 7; ++c)
        headers << QStringLiteral("Quantità %1").arg(c - 2);
    headers << QStringLiteral("U.M.");
    table.setHorizontalHeaderLabels(headers);
}

void fillTable(QTableWidget &table)
{
    // The rows must exist before setItem can place anything in them. The table takes ownership of
    // the items.
    table.setRowCount(kRows);
    for (int r = 0; r < kRows; ++r) {
        const int row = r + 1;
        table.setItem(r, 0, new QTableWidgetItem(QStringLiteral("%1").arg(170100 + row % 100)));
        table.setItem(r, 1, new QTableWidgetItem(QStringLiteral("Riga di prova %1").arg(row)));
        for (int c = 2; c < 7; ++c) {
            // Table columns count from 0 and grid columns from 1, hence c + 1.
            auto *item = new QTableWidgetItem(quantityText(row, c + 1));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table.setItem(r, c, item);
        }
        table.setItem(r, 7,
                      new QTableWidgetItem(row % 2 + 1 == 2 ? QStringLiteral("t") : QStringLiteral("Kg")));
    }
}

// Paints the widget as the screen would get it.
void paint(QWidget &w, QImage &canvas)
{
    // Rendering straight into the image does the painting at once, without waiting for the event
    // loop.
    QPainter p(&canvas);
    w.render(&p);
}

void scrollGrid(slxGrid &grid, QImage &canvas)
{
    GridTable *t = grid.hfg();
    // At least 1, because a step of 0 would keep the loop below from ending.
    const int page = std::max(grid.visibleRows(), 1);
    for (int top = 1; top <= kRows; top += page) {
        t->setTopRow(top);
        paint(grid, canvas);
    }
}

void scrollTable(QTableWidget &table, QImage &canvas)
{
    // Range and page step come from the table's layout, so the callers show the table before
    // scrolling it.
    QScrollBar *bar = table.verticalScrollBar();
    for (int v = bar->minimum(); v <= bar->maximum(); v += bar->pageStep()) {
        bar->setValue(v);
        paint(table, canvas);
    }
}

void BM_GridFill_Layer(benchmark::State &state)
{
    // The widget is built, set up, filled and destroyed within the iteration, so all of that is
    // timed; it is not shown, so no painting is included.
    for (auto _ : state) {
        slxGrid grid;
        setUpGrid(grid);
        fillGrid(grid);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_GridFill_TableWidget(benchmark::State &state)
{
    for (auto _ : state) {
        QTableWidget table;
        setUpTable(table);
        fillTable(table);
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_GridScroll_Layer(benchmark::State &state)
{
    slxGrid grid;
    setUpGrid(grid);
    fillGrid(grid);
    grid.show();
    QImage canvas(kSize, QImage::Format_RGB32);
    for (auto _ : state)
        scrollGrid(grid, canvas);
    // A grid stuck on its first page would paint the same rows again and again and still report a
    // time, so the position is checked after the run.
    if (grid.hfg()->TopRow() <= 1)
        state.SkipWithError("the grid did not scroll");
}

void BM_GridScroll_TableWidget(benchmark::State &state)
{
    QTableWidget table;
    setUpTable(table);
    fillTable(table);
    table.show();
    QImage canvas(kSize, QImage::Format_RGB32);
    for (auto _ : state)
        scrollTable(table, canvas);
    // The same check for the table, whose bar starts at 0.
    if (table.verticalScrollBar()->value() == 0)
        state.SkipWithError("the table did not scroll");
}

// Both at once, as a form would: fill, show, scroll end to end.
void BM_GridFillAndScroll_Layer(benchmark::State &state)
{
    // The canvas is made once outside the loop, so its allocation is not timed.
    QImage canvas(kSize, QImage::Format_RGB32);
    for (auto _ : state) {
        slxGrid grid;
        setUpGrid(grid);
        fillGrid(grid);
        grid.show();
        scrollGrid(grid, canvas);
    }
}

void BM_GridFillAndScroll_TableWidget(benchmark::State &state)
{
    QImage canvas(kSize, QImage::Format_RGB32);
    for (auto _ : state) {
        QTableWidget table;
        setUpTable(table);
        fillTable(table);
        table.show();
        scrollTable(table, canvas);
    }
}

void spread(benchmark::internal::Benchmark *b)
{
    // There is no size argument: the row count is fixed by kRows.
    bench::withSpread(b)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_GridFill_Layer)->Apply(spread);
BENCHMARK(BM_GridFill_TableWidget)->Apply(spread);
BENCHMARK(BM_GridScroll_Layer)->Apply(spread);
BENCHMARK(BM_GridScroll_TableWidget)->Apply(spread);
BENCHMARK(BM_GridFillAndScroll_Layer)->Apply(spread);
BENCHMARK(BM_GridFillAndScroll_TableWidget)->Apply(spread);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform when the application object is built, so this must come first. The
    // offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runAll(argc, argv);
}
