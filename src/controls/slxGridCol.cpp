/*
 * Builds a property page that shows one column of the first selected grid at a time and writes the
 * edited fields back to it. SelectionChanged() takes the column count from the grid and calls
 * load(), which copies the column at m_column into the widgets; ApplyChanges() copies the widgets
 * back into that column and has the grid refresh it. The previous and next buttons move m_column
 * and load again. Methods that touch the grid fetch it anew through grid() and do nothing when
 * there is none, so no grid pointer is kept between calls.
 */
#include "slxGridCol.h"

#include "NavButtons.h"
#include "slxGrid.h"
#include "tbButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The position in this list is itself the value stored in CaptionAlign and FieldAlign, for example
// 7 for "Destra al centro", so reordering or inserting entries changes what existing columns mean.
const char *const kAlignments[] = {
    "Sinistra in alto",  "Sinistra al centro", "Sinistra in basso", "Centrale in alto", "Centrale al centro",
    "Centrale in basso", "Destra in alto",     "Destra al centro",  "Destra in basso",  "Generale"};
// The order has to agree with valoreTipoCampo() and tipoCampoDi(), which convert between a field
// type and its position here.
const char *const kTypes[] = {"Stringa", "Data", "Intero", "Decimale", "Valuta", "Combo"};

template <size_t N> void fill(QComboBox *list, const char *const (&texts)[N])
{
    for (const char *t : texts)
        list->addItem(QString::fromUtf8(t));
}

} // namespace

slxGridCol::slxGridCol(QWidget *parent) : PropertyPage(QStringLiteral("Colonne"), parent)
{
    // the column bar: previous, "Colonna n di m", next, insert, delete
    btnPrevious = new tbButton(this);
    btnPrevious->setPicture(navbuttons::picture(1));
    btnPrevious->setFixedSize(25, 25);
    txtColumn = new QLineEdit(this);
    txtColumn->setReadOnly(true);
    txtColumn->setAlignment(Qt::AlignCenter);
    btnNext = new tbButton(this);
    btnNext->setPicture(navbuttons::picture(2));
    btnNext->setFixedSize(25, 25);
    auto *insert = new QPushButton(QStringLiteral("Inserisci colonna"), this);
    auto *remove = new QPushButton(QStringLiteral("Elimina colonna"), this);
    btnInsert = insert;
    btnDelete = remove;
    auto *bar = new QHBoxLayout;
    bar->addWidget(btnPrevious);
    bar->addWidget(txtColumn, 1);
    bar->addWidget(btnNext);
    bar->addWidget(insert);
    bar->addWidget(remove);

    auto *header = new QGroupBox(QStringLiteral("Intestazione"), this);
    txtCaption = textBox();
    cmbCaptionAlign = new QComboBox(header);
    txtWidth = numberBox(4);
    chkVisible = new QCheckBox(QStringLiteral("Visibile"), header);
    auto *hl = new QGridLayout(header);
    hl->addWidget(new QLabel(QStringLiteral("Intestazione"), header), 0, 0);
    hl->addWidget(txtCaption, 0, 1);
    hl->addWidget(new QLabel(QStringLiteral("Allineamento"), header), 1, 0);
    hl->addWidget(cmbCaptionAlign, 1, 1);
    hl->addWidget(new QLabel(QStringLiteral("Larghezza"), header), 2, 0);
    hl->addWidget(txtWidth, 2, 1);
    hl->addWidget(chkVisible, 3, 1);

    auto *dataFrame = new QGroupBox(QStringLiteral("Dati"), this);
    txtFieldName = textBox();
    cmbFieldType = new QComboBox(dataFrame);
    cmbFieldAlign = new QComboBox(dataFrame);
    txtFieldFormat = textBox();
    txtFieldLen = numberBox(4);
    txtFieldDec = numberBox(2);
    chkEditable = new QCheckBox(QStringLiteral("Editabile"), dataFrame);
    auto *dl = new QGridLayout(dataFrame);
    const char *const labels[] = {"Campo", "Tipo", "Allineamento", "Mask", "Lunghezza", "Decimali"};
    // Runs parallel to labels: entry i of both arrays makes row i, so a new field needs an entry
    // in each, a higher loop limit and a later row for the check box, now on row 6.
    QWidget *fields[] = {txtFieldName, cmbFieldType, cmbFieldAlign, txtFieldFormat, txtFieldLen, txtFieldDec};
    for (int i = 0; i < 6; ++i) {
        dl->addWidget(new QLabel(QString::fromUtf8(labels[i]), dataFrame), i, 0);
        dl->addWidget(fields[i], i, 1);
    }
    dl->addWidget(chkEditable, 6, 1);

    auto *page = new QVBoxLayout(this);
    page->addLayout(bar);
    page->addWidget(header);
    page->addWidget(dataFrame);

    for (QWidget *w : {static_cast<QWidget *>(cmbCaptionAlign), static_cast<QWidget *>(chkVisible),
                       static_cast<QWidget *>(cmbFieldType), static_cast<QWidget *>(cmbFieldAlign),
                       static_cast<QWidget *>(chkEditable)})
        watch(w);

    // opening: the first column, the lists filled
    fill(cmbCaptionAlign, kAlignments);
    fill(cmbFieldAlign, kAlignments);
    fill(cmbFieldType, kTypes);
    // Neither step checks a limit: load() keeps m_column in range by disabling the button that
    // would leave it, so at 1 of 3 only next can be pressed.
    connect(btnPrevious, &tbButton::Click, this, [this]() {
        --m_column;
        load();
    });
    connect(btnNext, &tbButton::Click, this, [this]() {
        ++m_column;
        load();
    });
    connect(insert, &QPushButton::clicked, this, &slxGridCol::insertColumn);
    connect(remove, &QPushButton::clicked, this, &slxGridCol::deleteColumn);
}

slxGrid *slxGridCol::grid() const
{
    // Only the first selected control counts: if it is no slxGrid the cast gives null, even when a
    // grid follows it in the selection.
    return SelectedControls().isEmpty() ? nullptr : qobject_cast<slxGrid *>(SelectedControls().first());
}

void slxGridCol::SelectionChanged()
{
    slxGrid *g = grid();
    if (!g)
        return;
    m_count = g->Cols();
    // The column shown is kept when the new selection still has it: column 3 stays with 4 columns,
    // but goes back to 1 with 2.
    if (m_count < m_column)
        m_column = 1;
    load();
}

void slxGridCol::load()
{
    slxGrid *g = grid();
    if (!g)
        return;
    g->setCol(m_column);
    const std::shared_ptr<gridColumn> c = g->ColumnHeader(m_column);
    txtColumn->setText(QStringLiteral("Colonna %1 di %2").arg(m_column).arg(m_count));
    // Without a column the fields keep their previous contents, while the position text and the
    // buttons are still brought up to date.
    if (c) {
        txtCaption->setText(c->Caption);
        cmbCaptionAlign->setCurrentIndex(c->CaptionAlign);
        txtWidth->setText(QString::number(c->Width));
        chkVisible->setChecked(c->Visible);
        txtFieldName->setText(c->FieldName);
        cmbFieldType->setCurrentIndex(valoreTipoCampo(c->FieldType));
        cmbFieldAlign->setCurrentIndex(c->FieldAlign);
        txtFieldFormat->setText(c->FieldFormat);
        txtFieldLen->setText(QString::number(c->FieldLen));
        txtFieldDec->setText(QString::number(c->FieldDec));
        chkEditable->setChecked(c->Editable);
    }
    btnPrevious->setEnabled(m_column > 1);
    btnNext->setEnabled(m_column < m_count);
    btnDelete->setEnabled(m_count > 1);
    // Comes last, so that filling the fields above does not leave the page marked as changed by
    // the user.
    setChanged(false);
}

void slxGridCol::insertColumn()
{
    slxGrid *g = grid();
    if (!g)
        return;
    // Raised before the call, so the grid gets the number after the column shown: with 2 on the
    // page, 3 is passed.
    ++m_column;
    g->InsColumn(m_column);
}

void slxGridCol::deleteColumn()
{
    slxGrid *g = grid();
    if (!g)
        return;
    // m_column is left as it was: after removing 4 of 4 it still says 4, until SelectionChanged()
    // finds 3 columns and returns to 1.
    g->delColumn(m_column);
}

void slxGridCol::ApplyChanges()
{
    slxGrid *g = grid();
    if (!g)
        return;
    // after a column was removed the number shown may name none: there is nothing to write
    const std::shared_ptr<gridColumn> c = g->ColumnHeader(m_column);
    if (!c)
        return;
    c->Caption = txtCaption->text();
    c->CaptionAlign = cmbCaptionAlign->currentIndex();
    c->Width = numberOf(txtWidth);
    c->Visible = chkVisible->isChecked();
    c->FieldName = txtFieldName->text();
    c->FieldType = tipoCampoDi(cmbFieldType->currentIndex());
    c->FieldAlign = cmbFieldAlign->currentIndex();
    c->FieldFormat = txtFieldFormat->text();
    c->Editable = chkEditable->isChecked();
    c->FieldLen = numberOf(txtFieldLen);
    c->FieldDec = numberOf(txtFieldDec);
    // Called once all fields are set, so the grid refreshes from the complete column rather than a
    // half-written one.
    g->RefreshColumn(m_column, c);
}
