#pragma once

#include "PropertyPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class slxGrid;
class tbButton;

// The page "Colonne": edits the columns of an editable grid one at a time, and inserts and removes
// columns. It works on the first selected grid.
class slxGridCol : public PropertyPage
{
    Q_OBJECT
public:
    explicit slxGridCol(QWidget *parent = nullptr);

    void ApplyChanges() override;

    // The number of the column shown (1-based) and the grid's column count at the last selection.
    qint32 columnShown() const { return m_column; }
    qint32 columnCount() const { return m_count; }

    // The fields, in the order of the page.
    QLineEdit *txtCaption = nullptr;
    QComboBox *cmbCaptionAlign = nullptr;
    QLineEdit *txtWidth = nullptr;
    QCheckBox *chkVisible = nullptr;
    QLineEdit *txtFieldName = nullptr;
    QComboBox *cmbFieldType = nullptr;
    QComboBox *cmbFieldAlign = nullptr;
    QLineEdit *txtFieldFormat = nullptr;
    QLineEdit *txtFieldLen = nullptr;
    QLineEdit *txtFieldDec = nullptr;
    QCheckBox *chkEditable = nullptr;
    tbButton *btnPrevious = nullptr;
    QLineEdit *txtColumn = nullptr;
    tbButton *btnNext = nullptr;
    QWidget *btnInsert = nullptr;
    QWidget *btnDelete = nullptr;

protected:
    void SelectionChanged() override;

private:
    slxGrid *grid() const;
    void load();
    void insertColumn();
    void deleteColumn();

    qint32 m_column = 1;
    qint32 m_count = 0;
};
