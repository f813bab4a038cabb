/*
 * Builds a page of lists, check boxes and boxes for text and numbers, and carries the settings of
 * an slxText through it in both directions. SelectionChanged fills the page from the first
 * selected control, and ApplyChanges writes the whole page to each slxText in the selection. The
 * lists hold no separate codes: the position of an entry is the number stored in the control. A
 * setting added to the page therefore needs its line in both methods.
 */
#include "slxTextData.h"

#include "slxText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The order of `texts` is part of the stored data, because the pages exchange only the index. In
// the list of kinds, "Data" is entry 1 and so stands for ControlType 1; a new entry put before it
// would change what existing numbers show.
QComboBox *list(QWidget *parent, std::initializer_list<const char *> texts)
{
    auto *c = new QComboBox(parent);
    for (const char *t : texts)
        c->addItem(QString::fromUtf8(t));
    return c;
}

// The label starts with the same parent as the field. When the layout belongs to a group box,
// adding the two widgets moves them into that box, so the fields may be created on the page
// itself.
void addRow(QGridLayout *layout, int row, const char *label, QWidget *field)
{
    layout->addWidget(new QLabel(QString::fromUtf8(label), field->parentWidget()), row, 0);
    layout->addWidget(field, row, 1);
}

} // namespace

slxTextData::slxTextData(QWidget *parent) : PropertyPage(QStringLiteral("Dati"), parent)
{
    // opening: the five lists are filled
    cmbControlType = list(this, {"Testo", "Data", "Intero", "Decimale", "Valuta"});
    cmbAlignment = list(this, {"a sinistra", "a destra", "al centro"});
    auto *top = new QGridLayout;
    addRow(top, 0, "Tipo controllo:", cmbControlType);
    addRow(top, 1, "Allinea:", cmbAlignment);

    auto *text = new QGroupBox(QStringLiteral("Testo"), this);
    auto *tl = new QGridLayout(text);
    txtMaxLength = numberBox(4);
    cmbMultiLine = list(this, {"No", "Invio nuovo campo", "Invio nuova riga"});
    cmbScrollBars = list(this, {"No", "Orizzontale", "Verticale", "Entrambe"});
    txtDisplayMask = textBox();
    addRow(tl, 0, "Lunghezza:", txtMaxLength);
    addRow(tl, 1, "Multiriga:", cmbMultiLine);
    addRow(tl, 2, "Scrollbars:", cmbScrollBars);
    addRow(tl, 3, "Disp. mask:", txtDisplayMask);

    auto *number = new QGroupBox(QStringLiteral("Numerico"), this);
    auto *nl = new QGridLayout(number);
    txtIntDigits = numberBox(2);
    txtDecDigits = numberBox(1);
    chkNegative = new QCheckBox(QStringLiteral("Negativi"), this);
    chkThouSep = new QCheckBox(QStringLiteral("Sep. migliaia"), this);
    chkShowZero = new QCheckBox(QStringLiteral("Spazi se zero"), this);
    addRow(nl, 0, "Interi:", txtIntDigits);
    addRow(nl, 1, "Decimali:", txtDecDigits);
    // A check box carries its own caption, so it goes straight into column 1, under the fields,
    // and column 0 stays free for labels.
    nl->addWidget(chkNegative, 2, 1);
    nl->addWidget(chkThouSep, 3, 1);
    nl->addWidget(chkShowZero, 4, 1);

    auto *date = new QGroupBox(QStringLiteral("Data"), this);
    auto *dl = new QGridLayout(date);
    cmbDateFormat = list(this, {"Data corta", "Data media", "Data lunga"});
    addRow(dl, 0, "Formato:", cmbDateFormat);

    chkMovesOnWhenFull = new QCheckBox(QStringLiteral("Auto tab."), this);
    chkLocked = new QCheckBox(QStringLiteral("Bloccato"), this);
    txtField = textBox();
    // Has no parent yet, like `top`: the page layout adopts both further down, and their widgets
    // are then laid out on the page.
    auto *bottom = new QGridLayout;
    bottom->addWidget(chkMovesOnWhenFull, 0, 1);
    bottom->addWidget(chkLocked, 1, 1);
    addRow(bottom, 2, "DataField:", txtField);

    auto *page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(text);
    page->addWidget(number);
    page->addWidget(date);
    page->addLayout(bottom);

    // The casts give the braced list one element type; with pointers to different widget classes
    // the loop could not deduce it.
    for (QWidget *w : {static_cast<QWidget *>(cmbControlType), static_cast<QWidget *>(cmbAlignment),
                       static_cast<QWidget *>(cmbMultiLine), static_cast<QWidget *>(cmbScrollBars),
                       static_cast<QWidget *>(chkNegative), static_cast<QWidget *>(chkThouSep),
                       static_cast<QWidget *>(chkShowZero), static_cast<QWidget *>(cmbDateFormat),
                       static_cast<QWidget *>(chkMovesOnWhenFull), static_cast<QWidget *>(chkLocked)})
        watch(w);
}

// With an empty selection, or a first control that is no slxText, the page keeps what it showed
// before. Further selected controls are not read, so values in which they differ from the first do
// not appear.
void slxTextData::SelectionChanged()
{
    auto *t = SelectedControls().isEmpty() ? nullptr : qobject_cast<slxText *>(SelectedControls().first());
    if (!t)
        return;
    cmbControlType->setCurrentIndex(t->ControlType());
    cmbAlignment->setCurrentIndex(t->Alignment());
    txtMaxLength->setText(QString::number(t->MaxLength()));
    cmbMultiLine->setCurrentIndex(t->MultiLine());
    cmbScrollBars->setCurrentIndex(t->ScrollBars());
    txtDisplayMask->setText(t->DisplayMask());
    txtIntDigits->setText(QString::number(t->IntDigits()));
    txtDecDigits->setText(QString::number(t->DecDigits()));
    chkNegative->setChecked(t->NegativeNumbers());
    chkThouSep->setChecked(t->ShowThouSep());
    chkShowZero->setChecked(t->ShowZero());
    cmbDateFormat->setCurrentIndex(t->DateFormat());
    chkMovesOnWhenFull->setChecked(t->MovesOnWhenFull());
    chkLocked->setChecked(t->Locked());
    txtField->setText(t->Field());
    // Filling the page is not an edit by the user, so the changed mark is cleared last, after the
    // widgets have their values.
    setChanged(false);
}

// Writes all the settings and not just the edited ones: with two boxes of lengths 10 and 20
// selected, the page shows 10 and applying it gives both 10. The text, number and date groups are
// written whatever kind is chosen.
void slxTextData::ApplyChanges()
{
    for (QWidget *w : SelectedControls()) {
        auto *t = qobject_cast<slxText *>(w);
        if (!t)
            continue;
        t->setControlType(cmbControlType->currentIndex());
        t->setAlignment(cmbAlignment->currentIndex());
        t->setMultiLine(cmbMultiLine->currentIndex());
        t->setScrollBars(cmbScrollBars->currentIndex());
        t->setDateFormat(cmbDateFormat->currentIndex());
        t->setMaxLength(numberOf(txtMaxLength));
        t->setDisplayMask(txtDisplayMask->text());
        t->setIntDigits(numberOf(txtIntDigits));
        t->setDecDigits(numberOf(txtDecDigits));
        t->setField(txtField->text());
        t->setNegativeNumbers(chkNegative->isChecked());
        t->setShowThouSep(chkThouSep->isChecked());
        t->setShowZero(chkShowZero->isChecked());
        t->setMovesOnWhenFull(chkMovesOnWhenFull->isChecked());
        t->setLocked(chkLocked->isChecked());
    }
}
