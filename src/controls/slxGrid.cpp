/*
 * Shows rows and columns of typed values in a GridTable and keeps beside it a model of the
 * columns, with two hidden editors laid on the same parent. Column 0 and row 0 of the table are
 * headings, so model entry i - 1 describes table column i, and the table must have one column more
 * than the model. The table stores only formatted text: writeCell formats a value by its column's
 * type, and cellValue reads it back from that text. m_rows counts the data rows and can be 0 while
 * the table still shows a blank one. Changes to rows or size lead to autoExpand, which fits one
 * column to the free width.
 */
#include "slxGrid.h"

#include "AppError.h"
#include "Conversions.h"
#include "ErrorBoundary.h"
#include "FocusValidator.h"
#include "Format.h"
#include "GridTable.h"
#include "MessageBoxes.h"
#include "PropertyBag.h"
#include "comboKgt.h"
#include "slxModule.h"
#include "slxText.h"
#include "slxTextEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>

namespace {

// Heights of the hidden editors, twips.
constexpr int kTextEditorTwips = 285;
constexpr int kPickerTwips = 315;

// Builds the name under which a column's setting is stored, with at least two digits: index 3 and
// Width give Col03Width, index 12 gives Col12Width. Reading and writing share it, so a change here
// loses the settings already stored.
QString columnKey(int index, const char *suffix)
{
    return QStringLiteral("Col%1").arg(index, 2, 10, QChar(u'0')) + QString::fromLatin1(suffix);
}

} // namespace

slxGrid::slxGrid(QWidget *parent)
    : QWidget(parent), m_backColorSel(syscolor::system(syscolor::Highlight)),
      m_backColorUnsel(syscolor::system(syscolor::InactiveCaption)),
      m_foreColorSel(syscolor::system(syscolor::HighlightText)),
      m_foreColorUnsel(syscolor::system(syscolor::InactiveCaptionText))
{
    initMetrics();
    // The editors come first: within the grid the table is the next focus stop after them, so that
    // the Tab with which an editor moves on lands on the table.
    m_slt = new slxText(this);
    m_slt->setAppearance(1);
    m_slt->setCharacters(58);
    // The height constants are in twips and Qt sizes are in pixels, hence the division.
    m_slt->resize(100, kTextEditorTwips / twipsPerPixelY);
    m_slt->hide();
    m_cmb = new comboKgt(this);
    m_cmb->resize(60, kPickerTwips / twipsPerPixelY);
    m_cmb->hide();
    m_hfg = new GridTable(this);
    m_hfg->move(0, 0);
    // Focus given to the grid as a whole goes to the table.
    setFocusProxy(m_hfg);
    setFocusPolicy(Qt::StrongFocus);

    connect(m_hfg, &GridTable::KeyDown, this, &slxGrid::tableKeyDown);
    connect(m_hfg, &GridTable::KeyPress, this, &slxGrid::tableKeyPress);
    connect(m_hfg, &GridTable::KeyUp, this, [this](int &KeyCode, int &Shift) { emit KeyUp(KeyCode, Shift); });
    // A button other than the first breaks off a pending second click. The grid handles the row
    // before the container hears of the press, so a MouseDown handler finds that work already
    // done.
    connect(m_hfg, &GridTable::MouseDown, this, [this](int &Button, int &Shift, float &X, float &Y) {
        if (Button != 1)
            m_secondClick = false;
        rowClicked(Button, Shift, X, Y);
        emit MouseDown(Button, Shift, X, Y);
    });
    connect(m_hfg, &GridTable::MouseUp, this, [this](int &Button, int &Shift, float &X, float &Y) {
        if (Button != 1)
            m_secondClick = false;
        emit MouseUp(Button, Shift, X, Y);
    });
    connect(m_hfg, &GridTable::DblClick, this, [this]() {
        m_secondClick = false;
        emit DblClick();
    });
    connect(m_hfg, &GridTable::Click, this, &slxGrid::tableClick);
    connect(m_hfg, &GridTable::RowColChange, this, &slxGrid::tableRowColChange);
    connect(m_hfg, &GridTable::GotFocus, this, [this]() { tableFocus(true); });
    connect(m_hfg, &GridTable::LostFocus, this, [this]() { tableFocus(false); });
    connect(m_hfg, &GridTable::Scroll, this, &slxGrid::endEditByScroll);

    connect(m_slt, &slxText::KeyDown, this, &slxGrid::editorKeyDown);
    connect(m_slt, &slxText::KeyPress, this, &slxGrid::editorKeyPress);
    connect(m_slt, &slxText::Validate, this, &slxGrid::editorValidate);
    connect(m_cmb, &comboKgt::KeyPress, this, &slxGrid::editorKeyPress);
    connect(m_cmb, &comboKgt::Validate, this, &slxGrid::editorValidate);
    // Esc does not reach the editors' own key events
    m_slt->Testo()->installEventFilter(this);
    m_cmb->innerList()->installEventFilter(this);
    m_hfg->installEventFilter(this);
    // This signal reports focus changes in the whole application, not just within the grid, and
    // the destructor has to end the connection to qApp by hand for that reason.
    connect(qApp, &QApplication::focusChanged, this, &slxGrid::editorFocusChanged);
    FocusValidator::setValidateHandler(this, [this](bool &cancel) { emit Validate(cancel); });

    // a new grid: every value at its default, one data row and one data column
    m_hfg->setRows(tableRowsFor(m_rows));
    // One heading column and one data column, matched by the single model entry added below.
    m_hfg->setCols(2);
    // A new grid has no focus, so its selection starts in the colours for the unfocused state.
    m_hfg->setBackColorSel(m_backColorUnsel);
    m_hfg->setForeColorSel(m_foreColorUnsel);
    m_hfg->setFont(ambientFont(this));
    m_hfg->setFontFixed(ambientFont(this));
    m_slt->setFont(m_hfg->Font());
    m_cmb->setFont(m_hfg->Font());
    // The model entry must exist before Refresh, which walks the model to set up the table's
    // columns.
    m_columns.push_back(std::make_shared<gridColumn>());
    Refresh();
    resize(320, 160);
}

slxGrid::~slxGrid()
{
    // the constituents go after this destructor: what they report meanwhile reaches nothing here
    disconnect(qApp, nullptr, this, nullptr);
    // The table and the editors are children that the QWidget destructor deletes, when the members
    // of this class are already gone.
    m_hfg->disconnect(this);
    m_slt->disconnect(this);
    m_cmb->disconnect(this);
    m_slt->Testo()->removeEventFilter(this);
    m_cmb->innerList()->removeEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// The table's own properties

bool slxGrid::AllowBigSelection() const
{
    // From here to WordWrap the table itself holds the values. The grid keeps no copy: a getter
    // asks the table, and a setter passes the value on and then reports the property's name.
    return m_hfg->AllowBigSelection();
}

void slxGrid::setAllowBigSelection(bool value)
{
    m_hfg->setAllowBigSelection(value);
    notify("AllowBigSelection");
}

qint32 slxGrid::AllowUserResizing() const
{
    return m_hfg->AllowUserResizing();
}

void slxGrid::setAllowUserResizing(qint32 value)
{
    m_hfg->setAllowUserResizing(value);
    notify("AllowUserResizing");
}

qint32 slxGrid::Appearance() const
{
    return m_hfg->Appearance();
}

void slxGrid::setAppearance(qint32 value)
{
    m_hfg->setAppearance(value);
    notify("Appearance");
}

OleColor slxGrid::BackColor() const
{
    return m_hfg->BackColor();
}

void slxGrid::setBackColor(OleColor value)
{
    m_hfg->setBackColor(value);
    notify("BackColor");
}

OleColor slxGrid::BackColorBkg() const
{
    return m_hfg->BackColorBkg();
}

void slxGrid::setBackColorBkg(OleColor value)
{
    m_hfg->setBackColorBkg(value);
    notify("BackColorBkg");
}

OleColor slxGrid::BackColorFixed() const
{
    return m_hfg->BackColorFixed();
}

void slxGrid::setBackColorFixed(OleColor value)
{
    m_hfg->setBackColorFixed(value);
    notify("BackColorFixed");
}

qint32 slxGrid::BorderStyle() const
{
    return m_hfg->BorderStyle();
}

void slxGrid::setBorderStyle(qint32 value)
{
    m_hfg->setBorderStyle(value);
    notify("BorderStyle");
}

qint32 slxGrid::FocusRect() const
{
    return m_hfg->FocusRect();
}

void slxGrid::setFocusRect(qint32 value)
{
    m_hfg->setFocusRect(value);
    notify("FocusRect");
}

QFont slxGrid::Font() const
{
    return m_hfg->Font();
}

// The editors take the font of the cells, so that a text looks the same while it is edited. The
// headings have their own font.
void slxGrid::setFont(const QFont &value)
{
    m_hfg->setFont(value);
    m_slt->setFont(value);
    m_cmb->setFont(value);
    notify("Font");
}

QFont slxGrid::FontFixed() const
{
    return m_hfg->FontFixed();
}

void slxGrid::setFontFixed(const QFont &value)
{
    m_hfg->setFontFixed(value);
    notify("FontFixed");
}

OleColor slxGrid::ForeColor() const
{
    return m_hfg->ForeColor();
}

void slxGrid::setForeColor(OleColor value)
{
    m_hfg->setForeColor(value);
    notify("ForeColor");
}

OleColor slxGrid::ForeColorFixed() const
{
    return m_hfg->ForeColorFixed();
}

void slxGrid::setForeColorFixed(OleColor value)
{
    m_hfg->setForeColorFixed(value);
    notify("ForeColorFixed");
}

OleColor slxGrid::GridColor() const
{
    return m_hfg->GridColor();
}

void slxGrid::setGridColor(OleColor value)
{
    m_hfg->setGridColor(value);
    notify("GridColor");
}

OleColor slxGrid::GridColorFixed() const
{
    return m_hfg->GridColorFixed();
}

void slxGrid::setGridColorFixed(OleColor value)
{
    m_hfg->setGridColorFixed(value);
    notify("GridColorFixed");
}

qint32 slxGrid::GridLines() const
{
    return m_hfg->GridLines();
}

void slxGrid::setGridLines(qint32 value)
{
    m_hfg->setGridLines(value);
    notify("GridLines");
}

qint32 slxGrid::GridLinesFixed() const
{
    return m_hfg->GridLinesFixed();
}

void slxGrid::setGridLinesFixed(qint32 value)
{
    m_hfg->setGridLinesFixed(value);
    notify("GridLinesFixed");
}

qint16 slxGrid::GridLineWidth() const
{
    return m_hfg->GridLineWidth();
}

void slxGrid::setGridLineWidth(qint16 value)
{
    m_hfg->setGridLineWidth(value);
    notify("GridLineWidth");
}

qint16 slxGrid::GridLineWidthFixed() const
{
    return m_hfg->GridLineWidthFixed();
}

void slxGrid::setGridLineWidthFixed(qint16 value)
{
    m_hfg->setGridLineWidthFixed(value);
    notify("GridLineWidthFixed");
}

qint32 slxGrid::HighLight() const
{
    return m_hfg->HighLight();
}

void slxGrid::setHighLight(qint32 value)
{
    m_hfg->setHighLight(value);
    notify("HighLight");
}

qint32 slxGrid::OleDropMode() const
{
    return m_hfg->OleDropMode();
}

void slxGrid::setOleDropMode(qint32 value)
{
    m_hfg->setOleDropMode(value);
    notify("OleDropMode");
}

qint32 slxGrid::RowSizingMode() const
{
    return m_hfg->RowSizingMode();
}

void slxGrid::setRowSizingMode(qint32 value)
{
    m_hfg->setRowSizingMode(value);
    notify("RowSizingMode");
}

qint32 slxGrid::ScrollBars() const
{
    return m_hfg->ScrollBars();
}

void slxGrid::setScrollBars(qint32 value)
{
    m_hfg->setScrollBars(value);
    notify("ScrollBars");
}

qint32 slxGrid::SelectionMode() const
{
    return m_hfg->SelectionMode();
}

void slxGrid::setSelectionMode(qint32 value)
{
    m_hfg->setSelectionMode(value);
    notify("SelectionMode");
}

bool slxGrid::WordWrap() const
{
    return m_hfg->WordWrap();
}

void slxGrid::setWordWrap(bool value)
{
    m_hfg->setWordWrap(value);
    notify("WordWrap");
}

// ---------------------------------------------------------------------------------------------
// The current cell's and the rows' properties

void slxGrid::setFixedCols(qint32 value)
{
    m_hfg->setFixedCols(value);
}

// The cell properties from here on work on the table's current cell, so a caller places Row and
// Col first.
qint16 slxGrid::cellAlignment() const
{
    return qint16(m_hfg->cellAlignment(m_hfg->Row(), m_hfg->Col()));
}

void slxGrid::setCellAlignment(qint16 value)
{
    m_hfg->setCellAlignment(m_hfg->Row(), m_hfg->Col(), value);
}

OleColor slxGrid::cellBackColor() const
{
    return m_hfg->cellBackColor(m_hfg->Row(), m_hfg->Col());
}

void slxGrid::setCellBackColor(OleColor value)
{
    m_hfg->setCellBackColor(m_hfg->Row(), m_hfg->Col(), value);
}

OleColor slxGrid::cellForeColor() const
{
    return m_hfg->cellForeColor(m_hfg->Row(), m_hfg->Col());
}

void slxGrid::setCellForeColor(OleColor value)
{
    m_hfg->setCellForeColor(m_hfg->Row(), m_hfg->Col(), value);
}

bool slxGrid::cellFontBold() const
{
    return m_hfg->cellFontBold(m_hfg->Row(), m_hfg->Col());
}

void slxGrid::setCellFontBold(bool value)
{
    m_hfg->setCellFontBold(m_hfg->Row(), m_hfg->Col(), value);
}

bool slxGrid::cellFontItalic() const
{
    return m_hfg->cellFontItalic(m_hfg->Row(), m_hfg->Col());
}

void slxGrid::setCellFontItalic(bool value)
{
    m_hfg->setCellFontItalic(m_hfg->Row(), m_hfg->Col(), value);
}

// A number that the table keeps with each row for the caller's use, separate from the cell texts.
// The blank row of an empty grid is given 0.
qint32 slxGrid::rowID(qint32 Indice) const
{
    return m_hfg->RowData(Indice);
}

void slxGrid::setRowID(qint32 Indice, qint32 value)
{
    m_hfg->setRowData(Indice, value);
}

// ---------------------------------------------------------------------------------------------
// Own properties

void slxGrid::setAllowDelete(bool value)
{
    m_allowDelete = value;
    notify("AllowDelete");
}

void slxGrid::setAllowInsert(bool value)
{
    m_allowInsert = value;
    notify("AllowInsert");
}

// The change is reported as AutoTab, the name under which the setting is also stored.
void slxGrid::setReturnMove(returnkey::Move value)
{
    m_returnMove = value;
    notify("AutoTab");
}

void slxGrid::setExpandedCol(qint32 value)
{
    m_expandedCol = value;
    notify("ExpandedCol");
}

// The value is only stored here. The colours for the unfocused state, by contrast, are handed to
// the table at once by their setters.
void slxGrid::setBackColorSel(OleColor value)
{
    m_backColorSel = value;
    notify("BackColorSel");
}

void slxGrid::setForeColorSel(OleColor value)
{
    m_foreColorSel = value;
    notify("ForeColorSel");
}

void slxGrid::setBackColorUnsel(OleColor value)
{
    m_backColorUnsel = value;
    m_hfg->setBackColorSel(value);
    notify("BackColorUnsel");
}

void slxGrid::setForeColorUnsel(OleColor value)
{
    m_foreColorUnsel = value;
    m_hfg->setForeColorSel(value);
    notify("ForeColorUnsel");
}

void slxGrid::setEnabled(bool value)
{
    QWidget::setEnabled(value);
    notify("Enabled");
}

// Gives all heading cells the same alignment, and column 0 also in its body. A later RefreshColumn
// puts the column's own CaptionAlign back for its heading.
void slxGrid::setFixedAlignment(qint32 value)
{
    m_fixedAlignment = value;
    for (int c = 0; c < m_hfg->Cols(); ++c)
        m_hfg->setFixedAlignment(c, value);
    m_hfg->setColAlignment(0, value);
    notify("FixedAlignment");
}

// The heading column is hidden by a width of 0 and never removed, because the column numbering
// counts on it. m_fixedWidth keeps the width for when it is shown again.
void slxGrid::setFixedCol(bool value)
{
    m_fixedCol = value;
    m_hfg->setColWidth(0, value ? m_fixedWidth : 0);
    notify("FixedCol");
}

void slxGrid::setFixedRow(bool value)
{
    m_fixedRow = value;
    m_hfg->setRowHeight(0, value ? m_fixedHeight : 0);
    notify("FixedRow");
}

// While the heading column is hidden the new width is just remembered; setting it on the table
// would make the column appear.
void slxGrid::setFixedWidth(qint32 value)
{
    m_fixedWidth = value;
    if (m_fixedCol)
        m_hfg->setColWidth(0, value);
    notify("FixedWidth");
}

void slxGrid::setFixedHeight(qint32 value)
{
    m_fixedHeight = value;
    if (m_fixedRow)
        m_hfg->setRowHeight(0, value);
    notify("FixedHeight");
}

void slxGrid::applyFixedSizes()
{
    m_hfg->setColWidth(0, m_fixedCol ? m_fixedWidth : 0);
    m_hfg->setRowHeight(0, m_fixedRow ? m_fixedHeight : 0);
}

// m_rows takes the number as given, while tableRowsFor turns it into the table's row count. The
// width of the expanding column is worked out last, since it depends on whether the rows still
// fit.
void slxGrid::setRows(qint32 Righe)
{
    m_rows = Righe;
    m_hfg->setRows(tableRowsFor(Righe));
    if (Righe <= 0) {
        // with no data rows the table shows one blank row
        m_hfg->clearRow(1);
        m_hfg->setRowData(1, 0);
    }
    notify("Rows");
    autoExpand();
}

// The heading column is not counted.
qint32 slxGrid::Cols() const
{
    return m_hfg->Cols() - 1;
}

qint32 slxGrid::Col() const
{
    return m_hfg->Col();
}

// Ignored when there are no data rows or the column does not exist; column 0 is allowed. Moving
// the selection end as well shrinks the selection to the one column.
void slxGrid::setCol(qint32 value)
{
    if (m_rows <= 0 || value < 0 || value >= m_hfg->Cols())
        return;
    m_hfg->setCol(value);
    m_hfg->setColSel(value);
}

qint32 slxGrid::Row() const
{
    return m_hfg->Row();
}

// Row 0 is accepted, and a row beyond the data is ignored without an error. The bound is m_rows
// and not the table's row count, so the blank row of an empty grid cannot be chosen here.
void slxGrid::setRow(qint32 value)
{
    if (value > m_rows || value < 0)
        return;
    m_hfg->setRow(value);
    m_hfg->setRowSel(value);
}

::Value slxGrid::Text() const
{
    return cellValue(m_hfg->Row(), m_hfg->Col());
}

void slxGrid::setText(const ::Value &value)
{
    writeCell(m_hfg->Row(), m_hfg->Col(), value);
}

::Value slxGrid::TextMatrix(qint32 Riga, qint32 Colonna) const
{
    return cellValue(Riga, Colonna);
}

void slxGrid::setTextMatrix(qint32 Riga, qint32 Colonna, const ::Value &value)
{
    writeCell(Riga, Colonna, value);
}

void slxGrid::setHelpContext(const ::Value &id)
{
    // The conversion comes first, so an id that is no number fails before any widget is changed.
    // All three children get the id because each of them can hold the focus in place of the grid.
    const qint32 v = id.toLong();
    for (QWidget *w :
         {static_cast<QWidget *>(m_hfg), static_cast<QWidget *>(m_slt), static_cast<QWidget *>(m_cmb)})
        w->setProperty("HelpContextID", v);
}

void slxGrid::setCausesValidation(bool value)
{
    m_causesValidation = value;
    FocusValidator::setCausesValidation(this, value);
}

// ---------------------------------------------------------------------------------------------
// Cell values by the column model

QString slxGrid::textFor(qint32 col, const ::Value &value) const
{
    // Column 0 and columns outside the model have no type, so their value is written as plain
    // text, with Null and Empty as an empty cell.
    const std::shared_ptr<gridColumn> c = ColumnHeader(col);
    if (!c)
        return value.isNull() || value.isEmpty() ? QString() : value.toString();
    switch (c->FieldType) {
    case TipoCampo::Unita:
        // The picker translates a key into its text here and back again in valueOf, so both
        // directions must ask the same picker.
        return m_cmb->Text4Value(value);
    case TipoCampo::Data:
        return formatValue(value, c->FieldFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : c->FieldFormat);
    default:
        return formatValue(value, c->FieldFormat);
    }
}

::Value slxGrid::valueOf(qint32 col, const QString &text) const
{
    const std::shared_ptr<gridColumn> c = ColumnHeader(col);
    if (!c)
        return ::Value(text);
    switch (c->FieldType) {
    case TipoCampo::Testo:
        return text.isEmpty() ? ::Value::null() : ::Value(text);
    case TipoCampo::Data: {
        if (text.isEmpty())
            return ::Value::null();
        const auto d = conv::parseDate(text);
        return d ? ::Value(*d) : ::Value::null();
    }
    case TipoCampo::Unita:
        return ::Value(int(m_cmb->Value4Text(text)));
    default: {
        // the cell's text as the grid writes it, read as a number typed into a box is read
        if (const std::optional<double> n = NumeroDigitato::valore(text))
            return ::Value(*n);
        // a text given by code that is no number in that form: grouping points go, the decimal
        // comma becomes a point, and the number it starts with is taken
        QString t = text;
        // The points must go before the comma is turned into one, or the decimal point would be
        // removed too. The text 1.234,5 kg becomes 1234,5 kg, then 1234.5 kg, and reads as 1234.5.
        t.remove(u'.');
        t.replace(u',', u'.');
        // a cell's text may come from code: one that no number can hold (a hexadecimal beyond 32
        // bits) reads as 0, as any other text that is not a number
        try {
            return ::Value(conv::val(t));
        } catch (const AppError &) {
            return ::Value(0.0);
        }
    }
    }
}

// All values enter the table's cells in the format of their column, which lets cellValue read them
// back by the same column type.
void slxGrid::writeCell(qint32 row, qint32 col, const ::Value &value)
{
    m_hfg->setTextMatrix(row, col, textFor(col, value));
}

::Value slxGrid::cellValue(qint32 row, qint32 col) const
{
    return valueOf(col, m_hfg->TextMatrix(row, col));
}

// ---------------------------------------------------------------------------------------------
// Rows

qint32 slxGrid::addRow(qint32 Indice, const QList<::Value> &colData)
{
    qint32 row;
    if (m_rows <= 0) {
        // An empty grid already shows a blank row, which is filled instead of inserting another.
        row = 1;
    } else if (Indice != 0) {
        row = std::clamp(Indice, 1, m_hfg->Rows());
        m_hfg->insertRow(row);
    } else {
        m_hfg->insertRow(m_hfg->Rows());
        row = m_hfg->Rows() - 1;
    }
    // The first value belongs to column 1, as column 0 is the heading. Values beyond the last
    // column are dropped, and columns without a value are not written.
    for (int k = 0; k < colData.size() && k + 1 < m_hfg->Cols(); ++k)
        writeCell(row, k + 1, colData[k]);
    m_rows = m_hfg->Rows() - 1;
    // True just when the data rows first outnumber the visible ones: with 10 visible rows the
    // table then has 12, of which 11 are data. The scroll bar takes its width from that moment, so
    // the expanding column must shrink.
    if (m_hfg->Rows() == m_visibleRows + 2)
        autoExpand();
    return row;
}

// The last remaining row is emptied and not removed, whatever index is given, because the table
// keeps one row below its heading. With more rows, an index outside the data removes nothing.
void slxGrid::delRow(qint32 Indice)
{
    if (m_rows < 2) {
        m_hfg->clearRow(1);
        m_rows = 0;
    } else if (Indice >= 1 && Indice <= m_rows) {
        m_hfg->removeRow(Indice);
        m_rows = m_hfg->Rows() - 1;
    }
    // The rows now just fit, so the room reserved for the scroll bar goes back to the expanding
    // column.
    if (m_rows == m_visibleRows)
        autoExpand();
}

void slxGrid::deleteKey()
{
    if (m_rows <= 0)
        return;
    if (!m_allowDelete) {
        refuseKey(QStringLiteral("Attenzione, le righe di questa griglia non si eliminano."));
        return;
    }
    bool cancel = false;
    // The number of message boxes shown so far is noted so that it can be told afterwards whether
    // the container explained its refusal. The grid speaks only if it did not, and the user gets
    // one message, not two.
    const int boxes = MessageBoxes::shownCount();
    // The container's handler may destroy the grid, so this pointer is tested before any member is
    // used again.
    QPointer<slxGrid> self(this);
    // The row is still in the table at this point, so the container can read its cells and its ID
    // to decide or to delete the matching record.
    emit RequestDelete(cancel);
    if (!self)
        return;
    if (cancel) {
        // a row the container keeps without a word of its own
        if (MessageBoxes::shownCount() == boxes)
            refuseKey(QStringLiteral("Attenzione, questa riga non si può eliminare."));
        return;
    }
    if (m_rows == 1) {
        m_hfg->clearRow(1);
        m_hfg->setRowData(1, 0);
        m_rows = 0;
    } else {
        // The current row is asked for after the event, so it is the row on which the handler left
        // the table.
        m_hfg->removeRow(m_hfg->Row());
        m_rows = m_hfg->Rows() - 1;
        if (m_rows == m_visibleRows)
            autoExpand();
    }
    // Another row, or the blank one, now lies under the cursor even if its number is the same, so
    // the container is told to look again.
    emit RowColChange();
}

// Selects from column 1 to the last column: row and column set the start, and the two Sel values
// stretch the selection. Indexes outside the data rows are ignored.
void slxGrid::SelectRow(qint32 Indice)
{
    if (Indice > m_rows || Indice < 1)
        return;
    m_hfg->setRow(Indice);
    m_hfg->setCol(1);
    m_hfg->setRowSel(Indice);
    m_hfg->setColSel(m_hfg->Cols() - 1);
    if (!m_hfg->RowIsVisible(Indice))
        m_hfg->setTopRow(std::max(Indice - m_visibleRows + 1, 1));
}

// Moves the view by one row a call, whatever the size of Rotation: upwards if it is positive,
// otherwise downwards.
void slxGrid::mouseWheel(qint32 Rotation)
{
    if (m_hfg->Rows() <= m_visibleRows)
        return;
    const int top = m_hfg->TopRow();
    if (Rotation > 0) {
        // The top row never goes into the fixed rows.
        if (top > m_hfg->FixedRows())
            m_hfg->setTopRow(top - 1);
        return;
    }
    const int last = m_hfg->Rows() - 1;
    if (!m_hfg->RowIsVisible(last)) {
        m_hfg->setTopRow(top + 1);
        return;
    }
    // The last row is in view, perhaps only in part. Its lower edge plus the heights of the fixed
    // rows and of one row more must exceed the table's height for another step. With a height of
    // 3000, an edge at 2700 and extra rows of 405 and 300 the sum is 3405 and the view moves; with
    // an edge at 2100 it is 2805 and the view stays.
    qint32 limit = m_hfg->RowPos(last) + m_hfg->RowHeight(last);
    for (int r = 0; r <= m_hfg->FixedRows() && r < m_hfg->Rows(); ++r)
        limit += m_hfg->RowHeight(r);
    if (m_hfg->height() * twipsPerPixelY < limit)
        m_hfg->setTopRow(top + 1);
}

// ---------------------------------------------------------------------------------------------
// The column model

std::shared_ptr<gridColumn> slxGrid::AddColumn(const QString &Caption, qint32 Width, bool Visible)
{
    m_hfg->setCols(m_hfg->Cols() + 1);
    auto c = std::make_shared<gridColumn>();
    c->Caption = Caption;
    c->Width = Width;
    c->Visible = Visible;
    m_columns.push_back(c);
    return c;
}

void slxGrid::InsColumn(qint32 Posizione)
{
    auto c = std::make_shared<gridColumn>();
    m_hfg->setCols(m_hfg->Cols() + 1);
    const qint32 count = qint32(m_columns.size());
    // A position of 1 up to the count inserts before that column; any other appends. With three
    // columns, 3 inserts before the third and 4 adds at the end.
    if (Posizione > count || Posizione < 1) {
        m_columns.push_back(c);
        RefreshColumn(qint32(m_columns.size()), c);
    } else {
        m_columns.insert(m_columns.begin() + (Posizione - 1), c);
        // The table gained its column at the end, so the settings of all columns from the new one
        // on are written again one place further right.
        for (qint32 i = Posizione; i <= qint32(m_columns.size()); ++i)
            RefreshColumn(i, m_columns[size_t(i - 1)]);
    }
    notify("Cols");
}

void slxGrid::delColumn(qint32 Indice)
{
    if (Indice < 1 || Indice > qint32(m_columns.size()))
        return;
    // The model entry goes first, then the table's last column. The columns that moved left then
    // write their settings over the old ones, starting at the freed index.
    m_columns.erase(m_columns.begin() + (Indice - 1));
    m_hfg->setCols(m_hfg->Cols() - 1);
    for (qint32 i = Indice; i <= qint32(m_columns.size()); ++i)
        RefreshColumn(i, m_columns[size_t(i - 1)]);
    notify("Cols");
}

// Column numbers start at 1. The heading column 0 and numbers outside the model give a null
// pointer, which callers must test.
std::shared_ptr<gridColumn> slxGrid::ColumnHeader(qint32 columnIndex) const
{
    if (columnIndex < 1 || columnIndex > qint32(m_columns.size()))
        return nullptr;
    return m_columns[size_t(columnIndex - 1)];
}

// Copies one model entry to the table. Changing a field of a gridColumn has no visible effect
// until this runs for its column.
void slxGrid::RefreshColumn(qint32 Indice, const std::shared_ptr<gridColumn> &myCol)
{
    if (!myCol)
        return;
    if (m_hfg->FixedRows() >= 1)
        m_hfg->setTextMatrix(0, Indice, myCol->Caption);
    m_hfg->setFixedAlignment(Indice, myCol->CaptionAlign);
    m_hfg->setColAlignment(Indice, myCol->FieldAlign);
    m_hfg->setColNumbers(Indice, tipoNumerico(myCol->FieldType));
    // A hidden column gets width 0 but keeps its place, so the numbers of the other columns do not
    // shift.
    m_hfg->setColWidth(Indice, myCol->Visible ? myCol->Width : 0);
    notify("Colonne");
}

void slxGrid::Refresh()
{
    applyFixedSizes();
    // The common alignment goes first, because RefreshColumn then replaces it with each column's
    // own. In the other order the columns' settings would be lost.
    for (int c = 0; c < m_hfg->Cols(); ++c)
        m_hfg->setFixedAlignment(c, m_fixedAlignment);
    m_hfg->setColAlignment(0, m_fixedAlignment);
    for (qint32 i = 1; i <= qint32(m_columns.size()); ++i)
        RefreshColumn(i, m_columns[size_t(i - 1)]);
}

qint32 slxGrid::colWidth(qint32 Indice) const
{
    return m_hfg->ColWidth(Indice);
}

void slxGrid::setColWidth(qint32 Indice, qint32 value)
{
    m_hfg->setColWidth(Indice, value);
}

qint32 slxGrid::expandCol(qint32 Colonna)
{
    // The border in pixels: 1 without a frame, 3 with a flat one, 5 with the sunken look.
    int border = 1;
    if (m_hfg->BorderStyle() == 1)
        border = m_hfg->Appearance() == 1 ? 5 : 3;
    // Works in twips from the full width down. At 15 twips a pixel, a table 320 pixels wide with a
    // border of 5 has 4800 - 75 = 4725; a heading of 300 and another column of 1440 leave 2985.
    // The scroll bar's width is taken off only when there are more data rows than visible ones.
    qint32 w = m_hfg->width() * twipsPerPixelX - border * twipsPerPixelX;
    if (m_visibleRows < m_hfg->Rows() - 1)
        w -= vScrollWidth;
    for (int c = 0; c < m_hfg->Cols(); ++c)
        if (c != Colonna)
            w -= m_hfg->ColWidth(c);
    // With ten pixels or less to spare the width stays as it was, so the column does not vanish.
    // The computed width is returned in either case and can be negative.
    if (w > 10 * twipsPerPixelX)
        m_hfg->setColWidth(m_expandedCol, w);
    return w;
}

void slxGrid::autoExpand()
{
    // 0 means that no column expands, so the heading column cannot be chosen for it.
    if (m_expandedCol != 0)
        expandCol(m_expandedCol);
}

void slxGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_hfg->setGeometry(0, 0, width(), height());
    const qint32 rowHeight = m_hfg->RowHeight(1);
    // Counts the whole rows that fit under the heading, taking row 1 as the measure for all. A
    // height of 2400 with a heading of 405 and rows of 285 gives 1995 / 285 = 7. This must come
    // before autoExpand, which uses the count to allow for the scroll bar.
    m_visibleRows = rowHeight > 0 ? (m_hfg->height() * twipsPerPixelY - m_hfg->RowHeight(0)) / rowHeight : 0;
    autoExpand();
}

// ---------------------------------------------------------------------------------------------
// Design data

void slxGrid::readProperties(const PropertyBag &bag)
{
    const auto readInt = [&bag](const char *key, qint32 def) {
        return bag.readProperty(QString::fromLatin1(key), def).toInt();
    };
    const auto readColor = [&bag](const char *key, OleColor def) {
        return OleColor(bag.readProperty(QString::fromLatin1(key), def).toUInt());
    };
    const auto readBool = [&bag](const char *key, bool def) {
        return bag.readProperty(QString::fromLatin1(key), def).toBool();
    };
    // A font that was not stored is taken from the surroundings, as in writeProperties, where the
    // same font serves as default.
    const auto readFont = [&bag, this](const char *key) {
        const QVariant f = bag.readProperty(QString::fromLatin1(key));
        return f.isValid() ? f.value<QFont>() : ambientFont(this);
    };
    m_hfg->setAllowBigSelection(readBool("AllowBigSelection", true));
    m_allowDelete = readBool("AllowDelete", false);
    m_allowInsert = readBool("AllowInsert", false);
    m_hfg->setAllowUserResizing(readInt("AllowUserResizing", 0));
    m_hfg->setAppearance(readInt("Appearance", 1));
    // the stored number of the move: 0 (or less) stays, 1 the next editable cell, more the next row
    const qint32 mossaInvio = readInt("AutoTab", 1);
    m_returnMove = mossaInvio <= 0   ? returnkey::Move::Stay
                   : mossaInvio == 1 ? returnkey::Move::NextEditableCell
                                     : returnkey::Move::NextRowSameColumn;
    m_hfg->setBackColor(readColor("BackColor", syscolor::WindowBackground));
    m_hfg->setBackColorBkg(readColor("BackColorBkg", syscolor::ButtonFaceColor));
    m_hfg->setBackColorFixed(readColor("BackColorFixed", syscolor::ButtonFaceColor));
    m_backColorSel = readColor("BackColorSel", syscolor::system(syscolor::Highlight));
    m_backColorUnsel = readColor("BackColorUnsel", syscolor::system(syscolor::InactiveCaption));
    m_hfg->setBorderStyle(readInt("BorderStyle", 1));
    // The stored number includes the heading column. The table keeps at least that one, while the
    // loop below reads one column less: a stored 4 gives the entries Col01 to Col03.
    const qint32 tableCols = readInt("Cols", 2);
    m_hfg->setCols(std::max(tableCols, 1));
    const bool enabled = readBool("Enabled", true);
    m_expandedCol = readInt("ExpandedCol", 0);
    m_fixedAlignment = readInt("FixedAlignment", 9);
    m_fixedCol = readBool("FixedCol", true);
    m_fixedHeight = readInt("FixedHeight", 405);
    m_fixedRow = readBool("FixedRow", true);
    m_fixedWidth = readInt("FixedWidth", 300);
    m_hfg->setFocusRect(readInt("FocusRect", 1));
    m_hfg->setFont(readFont("Font"));
    m_hfg->setFontFixed(readFont("FontFixed"));
    m_hfg->setForeColor(readColor("ForeColor", syscolor::WindowTextColor));
    m_hfg->setForeColorFixed(readColor("ForeColorFixed", syscolor::ButtonTextColor));
    m_foreColorSel = readColor("ForeColorSel", syscolor::system(syscolor::HighlightText));
    m_foreColorUnsel = readColor("ForeColorUnsel", syscolor::system(syscolor::InactiveCaptionText));
    m_hfg->setGridColor(readColor("GridColor", syscolor::ButtonTextColor));
    m_hfg->setGridColorFixed(readColor("GridColorFixed", 0xC0C0C0));
    m_hfg->setGridLines(readInt("GridLines", 1));
    m_hfg->setGridLinesFixed(readInt("GridLinesFixed", 2));
    m_hfg->setGridLineWidth(qint16(readInt("GridLineWidth", 1)));
    m_hfg->setGridLineWidthFixed(qint16(readInt("GridLineWidthFixed", 1)));
    m_hfg->setHighLight(readInt("HighLight", 1));
    m_hfg->setOleDropMode(readInt("OleDropMode", 0));
    m_rows = readInt("Rows", 1);
    m_hfg->setRowSizingMode(readInt("RowSizingMode", 0));
    m_hfg->setScrollBars(readInt("ScrollBars", 3));
    m_hfg->setSelectionMode(readInt("SelectionMode", 0));
    m_hfg->setWordWrap(readBool("WordWrap", false));

    m_hfg->setRows(tableRowsFor(m_rows));
    // The table starts with the colours for the unfocused state; the Sel colours are only kept in
    // the members.
    m_hfg->setBackColorSel(m_backColorUnsel);
    m_hfg->setForeColorSel(m_foreColorUnsel);

    // The old entries are dropped and new ones built, so a gridColumn pointer held from before no
    // longer belongs to the grid.
    m_columns.clear();
    for (int i = 1; i <= tableCols - 1; ++i) {
        auto c = std::make_shared<gridColumn>();
        c->Caption = bag.readProperty(columnKey(i, "Caption"), QString()).toString();
        c->Width = bag.readProperty(columnKey(i, "Width"), 1440).toInt();
        c->Visible = bag.readProperty(columnKey(i, "Visible"), true).toBool();
        c->CaptionAlign = bag.readProperty(columnKey(i, "hAlign"), 9).toInt();
        c->FieldName = bag.readProperty(columnKey(i, "Field"), QString()).toString();
        c->FieldFormat = bag.readProperty(columnKey(i, "Mask"), QString()).toString();
        c->FieldType = tipoCampoDi(bag.readProperty(columnKey(i, "Type"), 0).toInt());
        c->FieldLen = bag.readProperty(columnKey(i, "Len"), 0).toInt();
        c->FieldDec = bag.readProperty(columnKey(i, "Dec"), 0).toInt();
        c->FieldAlign = bag.readProperty(columnKey(i, "Align"), 9).toInt();
        c->Editable = bag.readProperty(columnKey(i, "Edit"), false).toBool();
        m_columns.push_back(c);
    }

    QWidget::setEnabled(enabled);
    m_slt->setFont(m_hfg->Font());
    m_cmb->setFont(m_hfg->Font());
    // Comes last because it needs the table's size, the heading settings and the complete model.
    Refresh();
}

void slxGrid::writeProperties(PropertyBag &bag) const
{
    const auto write = [&bag](const char *key, const QVariant &value, const QVariant &def) {
        bag.writeProperty(QString::fromLatin1(key), value, def);
    };
    write("AllowBigSelection", m_hfg->AllowBigSelection(), true);
    write("AllowDelete", m_allowDelete, false);
    write("AllowInsert", m_allowInsert, false);
    write("AllowUserResizing", m_hfg->AllowUserResizing(), 0);
    write("Appearance", m_hfg->Appearance(), 1);
    // The reverse of the mapping in readProperties. Numbers outside 0 to 2 are not kept: a stored
    // 5 is read as the move to the next row and written back as 2.
    write("AutoTab",
          m_returnMove == returnkey::Move::NextEditableCell    ? 1
          : m_returnMove == returnkey::Move::NextRowSameColumn ? 2
                                                               : 0,
          1);
    write("BackColor", m_hfg->BackColor(), syscolor::WindowBackground);
    write("BackColorBkg", m_hfg->BackColorBkg(), syscolor::ButtonFaceColor);
    write("BackColorFixed", m_hfg->BackColorFixed(), syscolor::ButtonFaceColor);
    write("BackColorSel", m_backColorSel, syscolor::system(syscolor::Highlight));
    write("BackColorUnsel", m_backColorUnsel, syscolor::system(syscolor::InactiveCaption));
    write("BorderStyle", m_hfg->BorderStyle(), 1);
    // The table's own count, heading included, which readProperties reduces by one again to know
    // how many columns to read.
    write("Cols", m_hfg->Cols(), 2);
    write("Enabled", Enabled(), true);
    write("ExpandedCol", m_expandedCol, 0);
    write("FixedAlignment", m_fixedAlignment, 9);
    write("FixedCol", m_fixedCol, true);
    write("FixedHeight", m_fixedHeight, 405);
    write("FixedRow", m_fixedRow, true);
    write("FixedWidth", m_fixedWidth, 300);
    write("FocusRect", m_hfg->FocusRect(), 1);
    write("Font", m_hfg->Font(), ambientFont(this));
    write("FontFixed", m_hfg->FontFixed(), ambientFont(this));
    write("ForeColor", m_hfg->ForeColor(), syscolor::WindowTextColor);
    write("ForeColorFixed", m_hfg->ForeColorFixed(), syscolor::ButtonTextColor);
    write("ForeColorSel", m_foreColorSel, syscolor::system(syscolor::HighlightText));
    write("ForeColorUnsel", m_foreColorUnsel, syscolor::system(syscolor::InactiveCaptionText));
    write("GridColor", m_hfg->GridColor(), syscolor::ButtonTextColor);
    write("GridColorFixed", m_hfg->GridColorFixed(), OleColor(0xC0C0C0));
    write("GridLines", m_hfg->GridLines(), 1);
    write("GridLinesFixed", m_hfg->GridLinesFixed(), 2);
    write("GridLineWidth", m_hfg->GridLineWidth(), qint16(1));
    write("GridLineWidthFixed", m_hfg->GridLineWidthFixed(), qint16(1));
    write("HighLight", m_hfg->HighLight(), 1);
    write("OleDropMode", m_hfg->OleDropMode(), 0);
    // Writes m_rows and not the table's count, since an empty grid still has its blank row in the
    // table.
    write("Rows", m_rows, 1);
    write("RowSizingMode", m_hfg->RowSizingMode(), 0);
    write("ScrollBars", m_hfg->ScrollBars(), 3);
    write("SelectionMode", m_hfg->SelectionMode(), 0);
    write("WordWrap", m_hfg->WordWrap(), false);
    // Numbering starts at 1, as in the reading loop, so the keys of the two agree.
    for (int i = 1; i <= int(m_columns.size()); ++i) {
        const gridColumn &c = *m_columns[size_t(i - 1)];
        bag.writeProperty(columnKey(i, "Caption"), c.Caption, QString());
        bag.writeProperty(columnKey(i, "Width"), c.Width, 1440);
        bag.writeProperty(columnKey(i, "Visible"), c.Visible, true);
        bag.writeProperty(columnKey(i, "hAlign"), c.CaptionAlign, 9);
        bag.writeProperty(columnKey(i, "Field"), c.FieldName, QString());
        bag.writeProperty(columnKey(i, "Mask"), c.FieldFormat, QString());
        bag.writeProperty(columnKey(i, "Type"), valoreTipoCampo(c.FieldType), 0);
        bag.writeProperty(columnKey(i, "Len"), c.FieldLen, 0);
        bag.writeProperty(columnKey(i, "Dec"), c.FieldDec, 0);
        bag.writeProperty(columnKey(i, "Align"), c.FieldAlign, 9);
        bag.writeProperty(columnKey(i, "Edit"), c.Editable, false);
    }
}

// Events sent to the grid itself run inside the guard, because an exception must not travel
// through Qt's event dispatch. The table and the editors receive their events through their own
// event methods, which this override does not wrap.
bool slxGrid::event(QEvent *event)
{
    return errorboundary::guard([&]() { return QWidget::event(event); });
}
