#pragma once

#include "ControlsTestSupport.h"
#include "GridTable.h"
#include "comboKgt.h"
#include "slxGrid.h"
#include "slxModule.h"
#include "slxText.h"
#include "slxTextEdit.h"

#include <QComboBox>
#include <QStringList>

// A form with a grid of the shape the module forms use, and a text box after it in the tab order:
//   column 1 code (text, 6 characters, editable, centred)
//   column 2 description (text, read-only)
//   column 3 quantity (decimal "#,##0.000", 7 + 3 digits, editable, right-aligned)
//   column 4 unit (Kg/t picker, editable, centred)
//   column 5 date (editable)
// Every event of the grid is written to `log` as text.
class GridFormTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        m_grid = new slxGrid(m_form);
        m_grid->setGeometry(10, 10, 460, 240);
        m_next = add<slxText>(10, 300, 200, 22);
        m_grid->setRows(0);
        m_grid->delColumn(1);
        addColumn(QStringLiteral("Codice"), 900, 0, true, 4, 6);
        addColumn(QStringLiteral("Descrizione"), 1800, 0, false, 1);
        auto q = addColumn(QStringLiteral("Quantità"), 1400, 3, true, 7, 7, 3);
        q->FieldFormat = QStringLiteral("#,##0.000");
        addColumn(QStringLiteral("U.M."), 700, 5, true, 4);
        addColumn(QStringLiteral("Data"), 1300, 1, true, 4);
        m_grid->Refresh();
        connectLog();
    }

    std::shared_ptr<gridColumn> addColumn(const QString &caption, int width, int type, bool editable,
                                          int align, int len = 0, int dec = 0)
    {
        auto c = m_grid->AddColumn(caption, width, true);
        c->FieldType = tipoCampoDi(type);
        c->Editable = editable;
        c->FieldAlign = align;
        c->FieldLen = len;
        c->FieldDec = dec;
        return c;
    }

    // Rows of codes, descriptions, quantities and units; the current cell becomes row 1, column 3.
    void fillRows(int count)
    {
        for (int i = 1; i <= count; ++i)
            m_grid->addRow(0, {QStringLiteral("%1").arg(10 + i), QStringLiteral("Riga %1").arg(i), 0.0, 1});
        m_grid->setRow(1);
        m_grid->setCol(3);
    }

    void start()
    {
        showForm();
        focusOn(m_grid);
        settle();
        m_log.clear();
    }

    // Makes the grid exactly tall enough for `rows` whole data rows below row 0.
    void heightForRows(int rows)
    {
        GridTable *t = m_grid->hfg();
        const int h = (t->RowHeight(0) + rows * t->RowHeight(1)) / twipsPerPixelY;
        // the sunken border takes two pixels on each side
        m_grid->resize(m_grid->width(), h + 4);
        ASSERT_EQ(m_grid->visibleRows(), rows);
    }

    QString cellText(int row, int col) const { return m_grid->hfg()->TextMatrix(row, col); }
    bool editorOpen() const { return m_grid->slt()->isVisible() || m_grid->cmb(0)->isVisible(); }
    bool inTextEditor() const { return hasFocusWithin(m_grid->slt()); }
    bool inTable() const { return QApplication::focusWidget() == m_grid->hfg(); }
    QString editText() const { return m_grid->slt()->Text(); }

    // A handler for RequestEdit or ValidateEdit set by a test.
    std::function<void(bool &, int &, Value &)> onRequest;
    std::function<void(bool &, Value &)> onValidate;

    void connectLog()
    {
        QObject::connect(m_grid, &slxGrid::KeyDown, m_grid,
                         [this](int &k, int &) { m_log << QStringLiteral("KeyDown %1").arg(k); });
        QObject::connect(m_grid, &slxGrid::KeyPress, m_grid,
                         [this](int &k) { m_log << QStringLiteral("KeyPress %1").arg(k); });
        QObject::connect(m_grid, &slxGrid::RowColChange, m_grid, [this]() {
            m_log << QStringLiteral("RowColChange %1,%2").arg(m_grid->Row()).arg(m_grid->Col());
        });
        QObject::connect(m_grid, &slxGrid::RequestEdit, m_grid, [this](bool &cancel, int &key, Value &v) {
            m_log << QStringLiteral("RequestEdit %1 %2").arg(key).arg(show(v));
            if (onRequest)
                onRequest(cancel, key, v);
        });
        QObject::connect(m_grid, &slxGrid::ValidateEdit, m_grid, [this](bool &cancel, Value &v) {
            m_log << QStringLiteral("ValidateEdit %1").arg(show(v));
            if (onValidate)
                onValidate(cancel, v);
        });
        QObject::connect(m_grid, &slxGrid::RequestDelete, m_grid,
                         [this](bool &) { m_log << QStringLiteral("RequestDelete"); });
        QObject::connect(m_grid, &slxGrid::RequestInsert, m_grid,
                         [this](bool &) { m_log << QStringLiteral("RequestInsert"); });
    }

    static QString show(const Value &v)
    {
        if (v.isNull())
            return QStringLiteral("Null");
        if (v.type() == Value::Type::Date)
            return v.dateValue().date().toString(QStringLiteral("dd/MM/yyyy"));
        return v.toString();
    }

    // The log entries of one kind.
    QStringList logOf(const QString &prefix) const
    {
        QStringList out;
        for (const QString &e : m_log)
            if (e.startsWith(prefix))
                out << e;
        return out;
    }

    slxGrid *m_grid = nullptr;
    slxText *m_next = nullptr;
    QStringList m_log;
    ScriptedMessageBoxes m_boxes; // the boxes and the notices of refused keys
};
