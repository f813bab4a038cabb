// Renders a grid as the module forms set it up (two frozen columns, a code in the fixed column, an
// inset header) with the quantity editor open over a cell, to a PNG file in the build folder, and
// checks the marks the picture must show.
#include "Fonts.h"
#include "GridTestSupport.h"
#include "TestPaths.h"
#include "fndBar.h"
#include "hNav.h"
#include "slxLabel.h"
#include "tbButton.h"

#include <QDir>
#include <QImage>

namespace {

class GridRenderTest : public GridFormTest
{
protected:
    static void SetUpTestSuite()
    {
        installFontSubstitutions();
        QDir().mkpath(testPaths::build(QStringLiteral("control-renders")));
    }
};

TEST_F(GridRenderTest, FrozenColumnsWithAnOpenEditor)
{
    m_form->resize(420, 240);
    QPalette pal = m_form->palette();
    pal.setColor(QPalette::Window, syscolor::systemColor(syscolor::ButtonFace));
    m_form->setPalette(pal);
    m_grid->setGeometry(10, 10, 380, 170);
    // a module form's grid: the description frozen beside the code, then a waste code that scrolls,
    // the quantity, the unit and a date
    while (m_grid->Cols() > 1)
        m_grid->delColumn(1);
    m_grid->ColumnHeader(1)->Caption = QStringLiteral("Operazione");
    m_grid->ColumnHeader(1)->Width = 2400;
    addColumn(QStringLiteral("CER"), 900, 0, true, 4, 6);
    auto q = addColumn(QStringLiteral("Quantità"), 1400, 3, true, 7, 7, 3);
    q->FieldFormat = QStringLiteral("#,##0.000");
    addColumn(QStringLiteral("U.M."), 700, 5, true, 4);
    addColumn(QStringLiteral("Data"), 1300, 1, true, 4);
    const QFont cells(QStringLiteral("Verdana"), 9);
    QFont fixed = cells;
    fixed.setBold(true);
    m_grid->setFont(cells);
    m_grid->setFontFixed(fixed);
    m_grid->setGridLines(2);
    m_grid->setFocusRect(0);
    m_grid->setAllowBigSelection(false);
    m_grid->setFixedWidth(570);
    m_grid->Refresh();
    const char *const rows[][2] = {{"R1", "Scambio di rifiuti"}, {"R3", "Riciclo di sostanze organiche"},
                                   {"R4", "Riciclo di metalli"}, {"R5", "Riciclo di sostanze inorganiche"},
                                   {"R13", "Messa in riserva"},  {"D15", "Deposito preliminare"}};
    m_grid->setFixedCols(2);
    int r = 0;
    for (const auto &row : rows) {
        ++r;
        m_grid->addRow(0, {QString::fromUtf8(row[1]), QStringLiteral("1501%1").arg(r, 2, 10, QChar(u'0')),
                           r * 1250.5, r % 2 + 1});
        m_grid->setTextMatrix(r, 0, QString::fromUtf8(row[0]));
        m_grid->setRow(r);
        m_grid->setCol(1);
        m_grid->setCellBackColor(m_grid->BackColor());
        m_grid->setCellAlignment(1);
        m_grid->setCellFontBold(false);
    }
    // the waste code scrolled out of sight: the quantity comes right after the frozen columns
    m_grid->hfg()->setLeftCol(3);
    ASSERT_EQ(m_grid->hfg()->LeftCol(), 3);
    m_grid->setRow(3);
    m_grid->setCol(3);
    start();
    typeKeys(QStringLiteral("12,5"));
    ASSERT_TRUE(m_grid->Editing());
    settle();

    const QImage img = m_form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(img.save(testPaths::build(QStringLiteral("control-renders/grid-frozen-editor.png"))));

    GridTable *t = m_grid->hfg();
    const QPoint gridAt = m_grid->pos();
    const QRect cell = t->cellRect(3, 3).translated(gridAt);
    // the editor and its surroundings four times larger, to look at its placing
    img.copy(cell.adjusted(-40, -25, 40, 25))
        .scaled(4 * (cell.width() + 80), 4 * (cell.height() + 50))
        .save(testPaths::build(QStringLiteral("control-renders/grid-frozen-editor-zoom.png")));

    // the frozen description shows in the window colour, the fixed code column in the button face
    const QRect desc = t->cellRect(3, 1).translated(gridAt);
    EXPECT_EQ(QColor(img.pixel(desc.right() - 3, desc.center().y())),
              syscolor::systemColor(syscolor::Window));
    const QRect code = t->cellRect(3, 0).translated(gridAt);
    EXPECT_EQ(QColor(img.pixel(code.right() - 3, code.center().y())),
              syscolor::systemColor(syscolor::ButtonFace));
    // the quantity follows the frozen columns, and the editor's single black frame lies two pixels left
    // of and above its cell
    EXPECT_EQ(cell.left(), desc.right() + 1);
    EXPECT_EQ(QColor(img.pixel(cell.left() - 2, cell.center().y())), QColor(Qt::black));
    EXPECT_EQ(QColor(img.pixel(cell.center().x(), cell.top() - 2)), QColor(Qt::black));
}

// A number never wraps in its cell, even in a grid whose cells wrap: one too wide for its column is
// drawn from its first digit with the mark "…" at its end, never as another number; a text still
// wraps. What a cell shows is what the table paints.
TEST_F(GridRenderTest, ANumberTooWideForItsColumnIsDrawnCutNeverWrapped)
{
    m_form->resize(420, 240);
    m_grid->setFont(QFont(QStringLiteral("Verdana"), 9));
    m_grid->setWordWrap(true);
    m_grid->ColumnHeader(3)->Width = 700;
    m_grid->Refresh();
    m_grid->addRow(0, {QStringLiteral("11"), QStringLiteral("Imballaggi in materiali misti"), 1250000.5, 1});
    showForm();
    settle();
    GridTable *t = m_grid->hfg();
    const QString cut = t->shownText(1, 3);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_TRUE(QStringLiteral("1.250.000,500").startsWith(cut.chopped(1))) << cut.toStdString();
    EXPECT_EQ(t->shownText(1, 2), QStringLiteral("Imballaggi in materiali misti"));
    EXPECT_TRUE(t->colNumbers(3));
    EXPECT_FALSE(t->colNumbers(2));
    m_grid->ColumnHeader(3)->Width = 1700;
    m_grid->Refresh();
    EXPECT_EQ(t->shownText(1, 3), QStringLiteral("1.250.000,500"));
    // the cell's text is still the number: read back whole
    EXPECT_EQ(m_grid->TextMatrix(1, 3), Value(1250000.5));
    const QImage img = m_form->grab().toImage();
    ASSERT_TRUE(img.save(testPaths::build(QStringLiteral("control-renders/grid-number-cut.png"))));
}

TEST_F(GridRenderTest, NavigatorAndFindBar)
{
    m_form->resize(420, 240);
    QPalette pal = m_form->palette();
    pal.setColor(QPalette::Window, syscolor::systemColor(syscolor::ButtonFace));
    m_form->setPalette(pal);
    m_form->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_grid->hide();
    m_next->hide();
    auto *nav = new hNav(m_form);
    nav->setGeometry(10, 10, 300, 27);
    nav->setAppearance(5);
    nav->setText(QStringLiteral("Scheda RIF"));
    nav->setMax(7);
    nav->setValue(2);
    auto *bar = new fndBar(m_form);
    bar->setGeometry(10, 60, 300, 27);
    bar->setAppearance(1);
    bar->setText(QStringLiteral("ross"));
    showForm();
    settle();
    const QImage img = m_form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(img.save(testPaths::build(QStringLiteral("control-renders/navigator-findbar.png"))));
    img.copy(QRect(0, 0, 320, 100))
        .scaled(960, 300)
        .save(testPaths::build(QStringLiteral("control-renders/navigator-findbar-zoom.png")));

    EXPECT_EQ(nav->slNav()->Caption(), QStringLiteral("Scheda RIF 2 di 7"));
    // the bar of the "first" picture: two black columns left of the triangle
    const QPoint first = nav->tbn(0)->mapTo(m_form, QPoint(0, 0));
    const QRect pic = nav->tbn(0)->pictureBox().translated(first);
    EXPECT_EQ(QColor(img.pixel(pic.left() + 4, pic.top() + 8)), QColor(Qt::black));
    // the find bar's single frame
    EXPECT_EQ(QColor(img.pixel(bar->x(), bar->y() + 10)), QColor(Qt::black));
}

} // namespace
