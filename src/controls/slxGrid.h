#pragma once

#include "SystemColors.h"
#include "Value.h"
#include "WheelTarget.h"
#include "NumeroDigitato.h"
#include "ReturnKey.h"
#include "gridColumn.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class GridTable;
class PropertyBag;
class comboKgt;
class slxText;

// The editable grid: a table with a fixed header row 0, a fixed column 0 and data columns 1 to n, each
// described by a `gridColumn`, whose cells the user edits in place through a typed text box (columns
// of the text box's kinds) or the kilogram/tonne picker (unit columns). Data rows are table rows 1 to `Rows`;
// with no data rows the table still shows one blank row. Every row carries a 32-bit row id for the container.
//
// The container takes part in editing through RequestEdit (before an editor opens) and ValidateEdit
// (before the edited value is written), and in row deletion through RequestDelete; all their
// arguments are passed by reference.
class slxGrid : public QWidget, public WheelTarget
{
    Q_OBJECT
public:
    explicit slxGrid(QWidget *parent = nullptr);
    ~slxGrid() override;

    // The table's own properties (kept in the design data).
    bool AllowBigSelection() const;
    void setAllowBigSelection(bool value);
    qint32 AllowUserResizing() const;
    void setAllowUserResizing(qint32 value);
    qint32 Appearance() const;
    void setAppearance(qint32 value);
    OleColor BackColor() const;
    void setBackColor(OleColor value);
    OleColor BackColorBkg() const;
    void setBackColorBkg(OleColor value);
    OleColor BackColorFixed() const;
    void setBackColorFixed(OleColor value);
    qint32 BorderStyle() const;
    void setBorderStyle(qint32 value);
    qint32 FocusRect() const;
    void setFocusRect(qint32 value);
    QFont Font() const;
    void setFont(const QFont &value);
    QFont FontFixed() const;
    void setFontFixed(const QFont &value);
    OleColor ForeColor() const;
    void setForeColor(OleColor value);
    OleColor ForeColorFixed() const;
    void setForeColorFixed(OleColor value);
    OleColor GridColor() const;
    void setGridColor(OleColor value);
    OleColor GridColorFixed() const;
    void setGridColorFixed(OleColor value);
    qint32 GridLines() const;
    void setGridLines(qint32 value);
    qint32 GridLinesFixed() const;
    void setGridLinesFixed(qint32 value);
    qint16 GridLineWidth() const;
    void setGridLineWidth(qint16 value);
    qint16 GridLineWidthFixed() const;
    void setGridLineWidthFixed(qint16 value);
    qint32 HighLight() const;
    void setHighLight(qint32 value);
    qint32 OleDropMode() const;
    void setOleDropMode(qint32 value);
    qint32 RowSizingMode() const;
    void setRowSizingMode(qint32 value);
    qint32 ScrollBars() const;
    void setScrollBars(qint32 value);
    qint32 SelectionMode() const;
    void setSelectionMode(qint32 value);
    bool WordWrap() const;
    void setWordWrap(bool value);

    // The table's properties of the current cell and of rows (not kept in the design data).
    void setFixedCols(qint32 value);
    qint16 cellAlignment() const;
    void setCellAlignment(qint16 value);
    OleColor cellBackColor() const;
    void setCellBackColor(OleColor value);
    OleColor cellForeColor() const;
    void setCellForeColor(OleColor value);
    bool cellFontBold() const;
    void setCellFontBold(bool value);
    bool cellFontItalic() const;
    void setCellFontItalic(bool value);
    qint32 rowID(qint32 Indice) const;
    void setRowID(qint32 Indice, qint32 value);

    // Own properties.
    bool AllowDelete() const { return m_allowDelete; }
    void setAllowDelete(bool value);
    bool AllowInsert() const { return m_allowInsert; }
    void setAllowInsert(bool value);
    // What Return after an edit does: stays on the cell, goes to the row's next editable cell (the
    // default), or to the next row's cell of the same column (a grid whose rows are a list of codes,
    // see ReturnKey.h). Stored as "AutoTab": 0, 1 and 2.
    returnkey::Move ReturnMove() const { return m_returnMove; }
    void setReturnMove(returnkey::Move value);
    qint32 ExpandedCol() const { return m_expandedCol; }
    void setExpandedCol(qint32 value);
    // The column the grid is entered on by keys (on the first row whose cell there holds a value); 0,
    // the first editable column of the first data row.
    // A grid whose first editable column takes a value on some rows only (a code on its insertion
    // row) names the column every row takes.
    qint32 EntryCol() const { return m_entryCol; }
    void setEntryCol(qint32 value) { m_entryCol = value; }
    // The column whose codes name the rows, in a grid whose rows are a fixed list of codes (the
    // operations R1, R2 ..., a card's waste codes); -1, none. Typing a code finds its row: on a cell
    // of that column reached by keys any character, elsewhere a character that the cell cannot take
    // and that a code begins with (the letter of an operation on its quantity), starts the search; the
    // characters that follow go on with it, and the current row follows the first code that begins
    // with what was typed. The search ends only by a key the user presses for it: Return ends it on
    // the row shown, whose entry cell (as `EntryCol` says) becomes current; an arrow, Esc, a click or
    // leaving the grid end it too. A character that no code goes on with is refused and said: a
    // digit typed after a whole code never starts its quantity.
    // A click on a row's code or description makes that row the one typed into: on a frozen column
    // the row's entry cell becomes current; on a cell that takes no value, the number typed next
    // goes to the row's quantity.
    qint32 CodeCol() const { return m_codeCol; }
    void setCodeCol(qint32 value) { m_codeCol = value; }
    // The rows whose code cell takes a code typed (an insertion row), as the container answers; on the
    // other rows the code column names its row. None, when not set.
    void setCodeEntryRows(std::function<bool(qint32 Riga)> value) { m_codeEntryRows = std::move(value); }
    // The code typed so far while the search is on; empty otherwise.
    QString codiceCercato() const { return m_cercato; }
    OleColor BackColorSel() const { return m_backColorSel; }
    void setBackColorSel(OleColor value);
    OleColor ForeColorSel() const { return m_foreColorSel; }
    void setForeColorSel(OleColor value);
    OleColor BackColorUnsel() const { return m_backColorUnsel; }
    void setBackColorUnsel(OleColor value);
    OleColor ForeColorUnsel() const { return m_foreColorUnsel; }
    void setForeColorUnsel(OleColor value);
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabled(bool value);
    qint32 FixedAlignment() const { return m_fixedAlignment; }
    void setFixedAlignment(qint32 value);
    bool FixedCol() const { return m_fixedCol; }
    void setFixedCol(bool value);
    bool FixedRow() const { return m_fixedRow; }
    void setFixedRow(bool value);
    qint32 FixedWidth() const { return m_fixedWidth; }
    void setFixedWidth(qint32 value);
    qint32 FixedHeight() const { return m_fixedHeight; }
    void setFixedHeight(qint32 value);
    qint32 Rows() const { return m_rows; }
    void setRows(qint32 Righe);
    qint32 Cols() const;
    qint32 Col() const;
    void setCol(qint32 value);
    qint32 Row() const;
    void setRow(qint32 value);
    // The typed value of the current cell (column 0: its plain text); writing goes by the column's rule.
    ::Value Text() const;
    void setText(const ::Value &value);
    ::Value TextMatrix(qint32 Riga, qint32 Colonna) const;
    void setTextMatrix(qint32 Riga, qint32 Colonna, const ::Value &value);
    // True while an in-cell editor is open; True opens one on the current cell, False ends the edit.
    bool Editing() const { return m_editing; }
    void setEditing(bool value);
    void setHelpContext(const ::Value &id);
    // Said by a container's RequestEdit that cancels an edit, in place of the grid's own words: why the
    // key typed on the current cell is refused.
    void refuseEdit(const QString &text);
    // Whole data rows that fit below row 0 (set on every resize).
    qint32 visibleRows() const { return m_visibleRows; }

    // Rows.
    qint32 addRow(qint32 Indice, const QList<::Value> &colData = {});
    void delRow(qint32 Indice);
    void SelectRow(qint32 Indice);
    // One row of scrolling per call; only the sign of `Rotation` counts (the main window passes the
    // wheel message's parameter, whose high 16 bits carry the signed distance).
    void mouseWheel(qint32 Rotation) override;

    // The column model.
    std::shared_ptr<gridColumn> AddColumn(const QString &Caption, qint32 Width = 1440, bool Visible = true);
    void InsColumn(qint32 Posizione);
    void delColumn(qint32 Indice);
    std::shared_ptr<gridColumn> ColumnHeader(qint32 columnIndex) const;
    void RefreshColumn(qint32 Indice, const std::shared_ptr<gridColumn> &myCol);
    void Refresh();
    qint32 colWidth(qint32 Indice) const;
    void setColWidth(qint32 Indice, qint32 value);
    qint32 expandCol(qint32 Colonna);

    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool value);

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    // The constituents: the table and the two in-cell editors.
    GridTable *hfg() const { return m_hfg; }
    slxText *slt() const { return m_slt; }
    comboKgt *cmb(int index) const { return index == 0 ? m_cmb : nullptr; }

signals:
    void KeyDown(int &KeyCode, int &Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int &Shift);
    void MouseDown(int &Button, int &Shift, float &X, float &Y);
    void MouseUp(int &Button, int &Shift, float &X, float &Y);
    void DblClick();
    void RowColChange();
    void RequestEdit(bool &Cancel, int &KeyAscii, ::Value &Valore);
    void RequestInsert(bool &Cancel);
    void RequestDelete(bool &Cancel);
    void ValidateEdit(bool &Cancel, ::Value &Valore);
    void Validate(bool &Cancel);
    void propertyChanged(const QString &name);

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void notify(const char *name) { emit propertyChanged(QString::fromLatin1(name)); }
    void autoExpand();
    void applyFixedSizes();
    int tableRowsFor(qint32 rows) const { return rows <= 0 ? 2 : rows + 1; }

    // Cell values by the column model.
    QString textFor(qint32 col, const ::Value &value) const;
    ::Value valueOf(qint32 col, const QString &text) const;
    void writeCell(qint32 row, qint32 col, const ::Value &value);
    ::Value cellValue(qint32 row, qint32 col) const;

    // Table events.
    void tableKeyDown(int &KeyCode, int &Shift);
    void tableKeyPress(int &KeyAscii);
    void tableClick();
    void tableRowColChange();
    void tableFocus(bool in);
    void deleteKey();

    // Editing.
    bool cellEditable();
    bool keyStartsEdit(int KeyAscii) const;
    // The number rules of the current column, as its editor takes them.
    NumeroDigitato::Regole numberRules() const;
    // What the user is told of a character that opens no edit: one the current column cannot start
    // with, or one typed on a cell that cannot be edited.
    QString keyRefusal(int KeyAscii) const;
    // The editable number column where a number typed on a unit cell of `row` goes; 0 when none.
    qint32 numberColumnOf(qint32 row) const;
    QString notEditableText() const;
    // What a key on a cell of an editable column that its container refused on this row says: the
    // other columns where the grid is written.
    QString refusedCellText() const;
    void refuseKey(const QString &text);
    // The search of a row by its code (see `setCodeCol`): whether the character goes to it.
    bool startsCodeSearch(int KeyAscii) const;
    void searchCode(int KeyAscii);
    void endCodeSearch() { m_cercato.clear(); }
    // The rows whose code begins with `testo` (compared without regard to case).
    QList<qint32> rowsWithCode(const QString &testo) const;
    bool codeEntryRow(qint32 row) const { return m_codeEntryRows && m_codeEntryRows(row); }
    // The cell of `row` that a value is typed into: the entry column, or the first editable one.
    qint32 valueColumn() const;
    // A click on a row of a grid of codes (see `setCodeCol`); whether the current cell is a code or
    // description that a click made current, where a number typed goes to the row's quantity.
    void rowClicked(int Button, int Shift, float X, float Y);
    bool clickedNoValueCell() const;
    // A digit or a separator.
    static bool numberKey(int KeyAscii);
    // A number typed where it cannot be written, sent to the quantity of the current row; over a
    // quantity that holds a value, from a unit cell (`fromUnit`), it is refused and said.
    void numberToQuantity(int KeyAscii, bool fromUnit);
    // Whether a key that moves the current cell (an arrow, a page, Home, End) has anywhere to go; what
    // is said when it has not.
    bool keyMoves(int KeyCode, int Shift) const;
    static QString noMoveText(int KeyCode);
    void enteredByKeys();
    // Opens the editor on the current cell, `KeyAscii` typed into it; an edit the container refuses
    // is said when a key was typed, or when `sayRefusal` (Return, F2) asks it.
    void openEditor(int KeyAscii, bool sayRefusal = false);
    bool leaveEditor();
    void advanceCell();
    void moveTo(int row, int col);
    QWidget *openEditorWidget() const;
    bool focusInEditor() const;
    void editorKeyDown(int &KeyCode, int &Shift);
    void editorKeyPress(int &KeyAscii);
    void editorValidate(bool &Cancel);
    void editorFocusChanged(QWidget *old, QWidget *now);
    void endEditUnvalidated();
    void endEditByScroll();
    void editorFocusLost();

    GridTable *m_hfg;
    slxText *m_slt;
    comboKgt *m_cmb;
    std::vector<std::shared_ptr<gridColumn>> m_columns;

    bool m_allowDelete = false;
    bool m_allowInsert = false;
    returnkey::Move m_returnMove = returnkey::Move::NextEditableCell;
    OleColor m_backColorSel;
    OleColor m_backColorUnsel;
    qint32 m_expandedCol = 0;
    qint32 m_entryCol = 0;
    qint32 m_codeCol = -1;
    QString m_cercato;           // the code typed so far, while the search of a row by its code is on
    bool m_searchMoving = false; // the search is moving the current cell to the row it found
    qint32 m_fixedAlignment = 9;
    bool m_fixedCol = true;
    qint32 m_fixedHeight = 405;
    bool m_fixedRow = true;
    qint32 m_fixedWidth = 300;
    OleColor m_foreColorSel;
    OleColor m_foreColorUnsel;
    qint32 m_rows = 1;
    qint32 m_visibleRows = 0;
    bool m_causesValidation = true;
    std::function<bool(qint32)> m_codeEntryRows;

    // Editing state: the flag, the edited cell, the type of the current column, the last key typed
    // in an editor, the second-click flag; which editor shows, and whether its value was already
    // validated (an arrow key, a scroll) so that the focus leaving it does not validate again.
    bool m_editing = false;
    qint32 m_editRow = 0;
    qint32 m_editCol = 0;
    TipoCampo m_colType = TipoCampo::Testo;
    int m_lastKey = 0;
    bool m_secondClick = false;
    bool m_numberRefused = false; // a number's first key was refused: so are the characters that follow it
    QString m_letterNotTaken;     // an access letter the window could not take ("Alt+D"): the
                                  // characters that follow it are refused, until a key that types none
    bool m_refusalSaid = false;   // the container said why it refused the edit (refuseEdit)
    // the code or description cell that a click made current; a click on a frozen column
    qint32 m_clickRow = -1;
    qint32 m_clickCol = -1;
    bool m_clickOnFrozen = false;
    QPointer<QWidget> m_editor;
    bool m_editValidated = false;
};
