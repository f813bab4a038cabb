// The rows of the editable grid as the user chooses them: a code typed finds the row it names, a click
// on a row's code or description makes that row the one typed into, a number typed where it cannot
// be written goes to the row's quantity (or is refused and said), and a key that would move the
// current cell where there is nothing is said.
#include "slxGrid.h"

#include "GridTable.h"
#include "KeyCodes.h"
#include "slxModule.h"
#include "ReturnKey.h"

#include <QScopedValueRollback>

#include <algorithm>

bool slxGrid::numberKey(int KeyAscii)
{
    return (KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == ',' || KeyAscii == '.';
}

// ---------------------------------------------------------------------------------------------
// Finding a row by its code

QList<qint32> slxGrid::rowsWithCode(const QString &testo) const
{
    QList<qint32> righe;
    if (m_codeCol < 0 || testo.isEmpty())
        return righe;
    for (qint32 r = m_hfg->FixedRows(); r < m_hfg->FixedRows() + m_rows && r < m_hfg->Rows(); ++r)
        if (m_hfg->RowHeight(r) != 0 && !codeEntryRow(r) &&
            m_hfg->TextMatrix(r, m_codeCol).trimmed().startsWith(testo, Qt::CaseInsensitive))
            righe << r;
    return righe;
}

qint32 slxGrid::valueColumn() const
{
    const auto editabile = [this](qint32 col) {
        const std::shared_ptr<gridColumn> c = ColumnHeader(col);
        return c && c->Editable && c->Visible;
    };
    if (m_entryCol > 0 && editabile(m_entryCol))
        return m_entryCol;
    for (qint32 col = std::max(1, m_hfg->FixedCols()); col <= Cols(); ++col)
        if (editabile(col))
            return col;
    return 0;
}

bool slxGrid::startsCodeSearch(int KeyAscii) const
{
    if (m_codeCol < 0 || m_rows <= 0 || KeyAscii <= 32 || m_editing)
        return false;
    // a code or description a click chose takes the row's quantity, not a code
    if (clickedNoValueCell())
        return false;
    const QChar c = keycode::charOfAscii(KeyAscii);
    if (c.isNull() || !c.isPrint())
        return false;
    if (m_hfg->Col() == m_codeCol)
        // the code of an insertion row is typed into it; any other names its row
        return !codeEntryRow(m_hfg->Row());
    if (rowsWithCode(QString(c)).isEmpty())
        return false;
    // elsewhere a digit or a separator is a value (or goes where the row's value goes), never a code
    if (c.isDigit() || c == u',' || c == u'.' || c == u'-')
        return false;
    const std::shared_ptr<gridColumn> col = ColumnHeader(m_hfg->Col());
    if (!col || !col->Editable)
        return true;
    // a character the cell itself takes stays the cell's
    switch (col->FieldType) {
    case TipoCampo::Testo:
        return false;
    case TipoCampo::Unita:
        return c.toLower() != u'k' && c.toLower() != u't';
    default:
        return true;
    }
}

void slxGrid::searchCode(int KeyAscii)
{
    const qint32 valore = valueColumn();
    switch (KeyAscii) {
    case keycode::Return:
        // the row shown is the one meant: its value is typed next
        endCodeSearch();
        if (valore > 0 && returnkey::move(returnkey::Control::GridCodeSearch) == returnkey::Move::RowValue) {
            moveTo(m_hfg->Row(), valore);
            m_hfg->showCell(m_hfg->Row(), valore);
        }
        return;
    case keycode::Escape:
        endCodeSearch();
        return;
    case keycode::Back:
        m_cercato.chop(1);
        break;
    default: {
        const QChar c = keycode::charOfAscii(KeyAscii);
        if (KeyAscii < 32 || c.isNull())
            return;
        const QString testo = m_cercato + c;
        if (rowsWithCode(testo).isEmpty()) {
            // the code typed so far stays found: the key that would run past it is no part of the value
            const bool intero = !m_cercato.isEmpty() && m_hfg->TextMatrix(m_hfg->Row(), m_codeCol)
                                                                .trimmed()
                                                                .compare(m_cercato, Qt::CaseInsensitive) == 0;
            QString testoRifiuto =
                QStringLiteral("Attenzione, nessuna riga ha un codice che comincia con \"%1\"")
                    .arg(testo.toUpper());
            if (intero)
                testoRifiuto += QStringLiteral(": Invio conferma la riga %1, poi si scrive la quantità")
                                    .arg(m_cercato.toUpper());
            refuseKey(testoRifiuto + u'.');
            return;
        }
        m_cercato = testo;
        break;
    }
    }
    const QList<qint32> righe = rowsWithCode(m_cercato);
    if (righe.isEmpty())
        return;
    // the row whose whole code was typed, else the first that goes on from it
    qint32 riga = righe.first();
    for (qint32 r : righe)
        if (m_hfg->TextMatrix(r, m_codeCol).trimmed().compare(m_cercato, Qt::CaseInsensitive) == 0) {
            riga = r;
            break;
        }
    // the frame stays on the code while it is typed, where the code column can be current; the value
    // is typed once Return has ended the search
    const bool colonnaCodice =
        m_codeCol >= m_hfg->FixedCols() && m_hfg->ColWidth(m_codeCol) / twipsPerPixelX > 0;
    const qint32 col = colonnaCodice ? m_codeCol : valore > 0 ? valore : m_hfg->Col();
    {
        const QScopedValueRollback<bool> spostamento(m_searchMoving, true);
        moveTo(riga, col);
    }
    m_hfg->showCell(riga, col);
    // a click before the code and one after it are not two clicks on one cell
    m_secondClick = false;
}

// ---------------------------------------------------------------------------------------------
// A click on a row

void slxGrid::rowClicked(int Button, int Shift, float X, float Y)
{
    m_clickOnFrozen = false;
    if (m_codeCol < 0 || Button != 1 || (Shift & keycode::ShiftMask) || m_rows <= 0)
        return;
    int row, col;
    m_hfg->cellAtPoint(QPoint(int(X), int(Y)), row, col);
    if (row < m_hfg->FixedRows() || row >= m_hfg->FixedRows() + m_rows || col < 0)
        return;
    if (col < m_hfg->FixedCols()) {
        // a frozen code or description never becomes current: its row's entry cell does
        const qint32 valore = valueColumn();
        if (valore <= 0)
            return;
        moveTo(row, valore);
        m_hfg->showCell(row, valore);
        m_clickOnFrozen = true;
        return;
    }
    const std::shared_ptr<gridColumn> c = ColumnHeader(col);
    const bool senzaValore = !c || !c->Editable || (col == m_codeCol && !codeEntryRow(row));
    if (senzaValore && m_hfg->Row() == row && m_hfg->Col() == col) {
        m_clickRow = row;
        m_clickCol = col;
    }
}

bool slxGrid::clickedNoValueCell() const
{
    return m_clickRow == m_hfg->Row() && m_clickCol == m_hfg->Col() && m_hfg->selectionIsCurrentCell();
}

void slxGrid::numberToQuantity(int KeyAscii, bool fromUnit)
{
    const qint32 row = m_hfg->Row();
    const qint32 quantita = numberColumnOf(row);
    if (quantita <= 0) {
        refuseKey(fromUnit ? keyRefusal(KeyAscii) : notEditableText());
        return;
    }
    if (fromUnit) {
        // a quantity that holds a value is never replaced from its unit
        const ::Value tenuto = cellValue(row, quantita);
        if (!tenuto.isNull() && tenuto.toDouble() != 0.0) {
            const std::shared_ptr<gridColumn> q = ColumnHeader(quantita);
            const std::shared_ptr<gridColumn> u = ColumnHeader(m_hfg->Col());
            refuseKey(
                QStringLiteral("Attenzione, la quantità di questa riga (%1) si cambia nella colonna \"%2\": "
                               "nella colonna \"%3\" si sceglie l'unità di misura.")
                    .arg(m_hfg->TextMatrix(row, quantita), q ? q->Caption.simplified() : QString(),
                         u ? u->Caption.simplified() : QString()));
            return;
        }
    }
    moveTo(row, quantita);
    if (!cellEditable())
        return;
    openEditor(KeyAscii);
}

// ---------------------------------------------------------------------------------------------
// Keys that move the current cell

bool slxGrid::keyMoves(int KeyCode, int Shift) const
{
    const int row = m_hfg->Row(), col = m_hfg->Col();
    const auto rigaVisibile = [this](int r) { return m_hfg->RowHeight(r) > 0; };
    const auto colonnaVisibile = [this](int c) { return m_hfg->ColWidth(c) / twipsPerPixelX > 0; };
    const auto rigaTra = [&](int da, int a) {
        for (int r = std::max(da, m_hfg->FixedRows()); r < std::min(a, m_hfg->Rows()); ++r)
            if (rigaVisibile(r))
                return true;
        return false;
    };
    const auto colonnaTra = [&](int da, int a) {
        for (int c = std::max(da, m_hfg->FixedCols()); c < std::min(a, m_hfg->Cols()); ++c)
            if (colonnaVisibile(c))
                return true;
        return false;
    };
    const bool ctrl = Shift & keycode::CtrlMask;
    switch (KeyCode) {
    case keycode::Up:
    case keycode::PageUp:
        return rigaTra(0, row);
    case keycode::Down:
    case keycode::PageDown:
        return rigaTra(row + 1, m_hfg->Rows());
    case keycode::Left:
        return colonnaTra(0, col);
    case keycode::Right:
        return colonnaTra(col + 1, m_hfg->Cols());
    case keycode::Home:
        return colonnaTra(0, col) || (ctrl && rigaTra(0, row));
    case keycode::End:
        return colonnaTra(col + 1, m_hfg->Cols()) || (ctrl && rigaTra(row + 1, m_hfg->Rows()));
    default:
        return true;
    }
}

QString slxGrid::noMoveText(int KeyCode)
{
    switch (KeyCode) {
    case keycode::Up:
    case keycode::PageUp:
        return QStringLiteral("Attenzione, sopra questa riga la griglia non ne ha altre.");
    case keycode::Down:
    case keycode::PageDown:
        return QStringLiteral("Attenzione, sotto questa riga la griglia non ne ha altre.");
    case keycode::Left:
    case keycode::Home:
        return QStringLiteral("Attenzione, a sinistra di questa cella la griglia non ha altre colonne.");
    default:
        return QStringLiteral("Attenzione, a destra di questa cella la griglia non ha altre colonne.");
    }
}

void slxGrid::refuseEdit(const QString &text)
{
    m_refusalSaid = true;
    refuseKey(text);
}
