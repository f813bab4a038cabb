// The design-time property pages "Colonne", "Caratteri" and "Dati", driven as a form designer would:
// a selection, the fields loaded, edits that mark the page changed, and applying.
#include "GridTestSupport.h"
#include "slxGridCol.h"
#include "slxTextChars.h"
#include "slxTextData.h"
#include "tbButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Shared setup for the three pages: a shown form, a grid of a given size, a page opened on a
// selection, and helpers that work its fields with the keyboard.
class PageTest : public FormTest
{
protected:
    void SetUp() override
    {
        // The base class must run first, since the grids and pages take m_form as their parent.
        // The form is shown before they are made so that they can receive focus and keys.
        FormTest::SetUp();
        showForm();
    }
    // A grid with `n` columns named A, B, C ...
    slxGrid *gridOf(int n)
    {
        // The form is the parent and deletes the grid, so the tests only borrow the pointer.
        auto *g = new slxGrid(m_form);
        // A new grid already has column 1, which only needs its caption; the loop adds the others
        // from 2 on.
        g->ColumnHeader(1)->Caption = QStringLiteral("A");
        // For i = 2 this gives caption "B" and width 1002, so each added column can be told by its
        // width too.
        for (int i = 2; i <= n; ++i)
            g->AddColumn(QString(QChar(u'A' + i - 1)), 1000 + i, true);
        g->Refresh();
        return g;
    }
    // Opens a page of the given class on a selection. settle() comes after setSelectedControls so
    // that the fields are loaded, and pending events handled, before a test looks at them. The
    // form owns the page.
    template <class Page> Page *page(QList<QWidget *> selection)
    {
        auto *p = new Page(m_form);
        p->setGeometry(0, 0, 420, 360);
        p->show();
        p->setSelectedControls(selection);
        settle();
        return p;
    }
    // Replaces the text of a box by real key presses. setText would bypass the box's validator and
    // would not count as an edit by the user.
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Moves the selection with the arrow keys, one item at a time, as a user would. The index must
    // exist in the list: past either end the keys no longer move it and the loop would not finish.
    static void choose(QComboBox *list, int index)
    {
        list->setFocus();
        while (list->currentIndex() < index)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > index)
            QTest::keyClick(list, Qt::Key_Up);
    }
};

// ---------------------------------------------------------------------------------------------
// "Colonne"

TEST_F(PageTest, ColumnsLoadTheFirstColumnUnchanged)
{
    slxGrid *g = gridOf(3);
    auto c = g->ColumnHeader(1);
    c->Caption = QStringLiteral("Quantità");
    // The number is also the position in the page's list: 7 shows as "Destra al centro".
    c->CaptionAlign = 7;
    c->FieldType = TipoCampo::Decimale;
    c->FieldFormat = QStringLiteral("#,##0.000");
    c->FieldLen = 7;
    c->FieldDec = 3;
    c->Editable = true;
    c->Visible = false;
    c->FieldName = QStringLiteral("Quantita");
    // The grid starts on column 2 to prove that opening the page moves it to column 1.
    g->setCol(2);
    auto *p = page<slxGridCol>({g});
    EXPECT_EQ(p->Caption(), QStringLiteral("Colonne"));
    EXPECT_EQ(p->txtColumn->text(), QStringLiteral("Colonna 1 di 3"));
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(p->txtCaption->text(), QStringLiteral("Quantità"));
    EXPECT_EQ(p->cmbCaptionAlign->currentText(), QStringLiteral("Destra al centro"));
    // The width was not set above; 1440 is what the first column of a new grid has.
    EXPECT_EQ(p->txtWidth->text(), QStringLiteral("1440"));
    EXPECT_FALSE(p->chkVisible->isChecked());
    EXPECT_EQ(p->txtFieldName->text(), QStringLiteral("Quantita"));
    EXPECT_EQ(p->cmbFieldType->currentText(), QStringLiteral("Decimale"));
    EXPECT_EQ(p->cmbFieldAlign->currentText(), QStringLiteral("Sinistra al centro"));
    EXPECT_EQ(p->txtFieldFormat->text(), QStringLiteral("#,##0.000"));
    EXPECT_EQ(p->txtFieldLen->text(), QStringLiteral("7"));
    EXPECT_EQ(p->txtFieldDec->text(), QStringLiteral("3"));
    EXPECT_TRUE(p->chkEditable->isChecked());
    EXPECT_FALSE(p->btnPrevious->Enabled());
    EXPECT_TRUE(p->btnNext->Enabled());
    EXPECT_TRUE(p->btnDelete->isEnabled());
    // Filling the fields from the column is not an edit, so the page must not offer to apply
    // anything yet.
    EXPECT_FALSE(p->Changed());
    EXPECT_EQ(p->cmbFieldType->count(), 6);
    EXPECT_EQ(p->cmbCaptionAlign->itemText(9), QStringLiteral("Generale"));
}

TEST_F(PageTest, ColumnsEditAndApplyTheColumnShown)
{
    slxGrid *g = gridOf(3);
    auto *p = page<slxGridCol>({g});
    QTest::mouseClick(p->btnNext, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(p->columnShown(), 2);
    EXPECT_EQ(p->txtCaption->text(), QStringLiteral("B"));
    EXPECT_TRUE(p->btnPrevious->Enabled());
    // Going to another column loads its fields and, like the first load, leaves the page
    // unchanged.
    EXPECT_FALSE(p->Changed());

    typeInto(p->txtCaption, QStringLiteral("Unita"));
    EXPECT_TRUE(p->Changed());
    // Position 5 in the list is the unit type, read back below as TipoCampo::Unita.
    choose(p->cmbFieldType, 5);
    choose(p->cmbCaptionAlign, 4);
    typeInto(p->txtWidth, QStringLiteral("700"));
    // The two clicks go opposite ways: the column starts not editable and visible, and ends
    // editable and hidden.
    p->chkEditable->click();
    p->chkVisible->click();
    p->ApplyChanges();

    auto c = g->ColumnHeader(2);
    EXPECT_EQ(c->Caption, QStringLiteral("Unita"));
    EXPECT_EQ(c->FieldType, TipoCampo::Unita);
    EXPECT_EQ(c->CaptionAlign, 4);
    EXPECT_EQ(c->Width, 700);
    EXPECT_TRUE(c->Editable);
    EXPECT_FALSE(c->Visible);
    // the grid shows the column at once
    EXPECT_EQ(g->hfg()->TextMatrix(0, 2), QStringLiteral("Unita"));
    // A hidden column takes no room in the grid, while its header keeps the width of 700 for when
    // it is shown again.
    EXPECT_EQ(g->colWidth(2), 0);
    EXPECT_EQ(g->ColumnHeader(1)->Caption, QStringLiteral("A"));
}

TEST_F(PageTest, ColumnsNumberFieldsTakeDigitsAndReadZeroWhenLeftEmpty)
{
    slxGrid *g = gridOf(2);
    auto *p = page<slxGridCol>({g});
    typeInto(p->txtFieldLen, QStringLiteral("1a2b"));
    // The letters are dropped one by one as they are typed, and the digits around them stay.
    EXPECT_EQ(p->txtFieldLen->text(), QStringLiteral("12"));
    typeInto(p->txtFieldDec, QStringLiteral("123"));
    // This field holds two digits, so the third key has no effect.
    EXPECT_EQ(p->txtFieldDec->text(), QStringLiteral("12"));
    p->txtWidth->setFocus();
    p->txtWidth->clear();
    // Leaving the box is what turns an empty number into 0. The box therefore needs the focus
    // first, and settle() lets the change of focus be handled.
    p->txtCaption->setFocus();
    settle();
    EXPECT_EQ(p->txtWidth->text(), QStringLiteral("0"));
    p->ApplyChanges();
    EXPECT_EQ(g->ColumnHeader(1)->Width, 0);
    EXPECT_EQ(g->ColumnHeader(1)->FieldLen, 12);
}

TEST_F(PageTest, TextBoxesSelectTheirWholeTextOnEntry)
{
    slxGrid *g = gridOf(2);
    auto *p = page<slxGridCol>({g});
    p->txtCaption->setFocus();
    settle();
    // Both boxes are checked because they differ in kind, a text and a number: typing right after
    // entering replaces the old value in either.
    EXPECT_EQ(p->txtCaption->selectedText(), QStringLiteral("A"));
    p->txtWidth->setFocus();
    settle();
    EXPECT_EQ(p->txtWidth->selectedText(), QStringLiteral("1440"));
}

TEST_F(PageTest, ColumnsOfAOneColumnGrid)
{
    slxGrid *g = gridOf(1);
    auto *p = page<slxGridCol>({g});
    EXPECT_EQ(p->txtColumn->text(), QStringLiteral("Colonna 1 di 1"));
    EXPECT_FALSE(p->btnPrevious->Enabled());
    EXPECT_FALSE(p->btnNext->Enabled());
    // The only column of a grid cannot be deleted, but another can still be inserted after it.
    EXPECT_FALSE(p->btnDelete->isEnabled());
    EXPECT_TRUE(p->btnInsert->isEnabled());
}

TEST_F(PageTest, ColumnsFallBackToTheFirstColumnOfASmallerGrid)
{
    slxGrid *three = gridOf(3);
    slxGrid *two = gridOf(2);
    auto *p = page<slxGridCol>({three});
    QTest::mouseClick(p->btnNext, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(p->btnNext, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(p->txtColumn->text(), QStringLiteral("Colonna 3 di 3"));
    EXPECT_FALSE(p->btnNext->Enabled());
    // The page loads the first control of the selection, here the grid with two columns. Column 3
    // was showing and does not exist there, so the page goes back to column 1.
    p->setSelectedControls({two, three});
    EXPECT_EQ(p->txtColumn->text(), QStringLiteral("Colonna 1 di 2"));
    EXPECT_EQ(p->txtCaption->text(), QStringLiteral("A"));
}

TEST_F(PageTest, ColumnsInsertAfterTheColumnShownAndApplyToIt)
{
    slxGrid *g = gridOf(2);
    auto *p = page<slxGridCol>({g});
    typeInto(p->txtCaption, QStringLiteral("Nuova"));
    // The caption typed above has not been applied yet. The new column goes in after column 1 and
    // becomes the one shown, which pushes "B" from 2 to 3.
    static_cast<QPushButton *>(p->btnInsert)->click();
    EXPECT_EQ(g->Cols(), 3);
    EXPECT_EQ(p->columnShown(), 2);
    EXPECT_EQ(g->hfg()->TextMatrix(0, 3), QStringLiteral("B"));
    // the fields were not loaded again: applying writes them into the new column
    EXPECT_EQ(p->txtCaption->text(), QStringLiteral("Nuova"));
    p->ApplyChanges();
    EXPECT_EQ(g->ColumnHeader(2)->Caption, QStringLiteral("Nuova"));
    // The pending caption went to the new column only; the column it was typed over keeps its own.
    EXPECT_EQ(g->ColumnHeader(1)->Caption, QStringLiteral("A"));
}

TEST_F(PageTest, ColumnsApplyAfterDeletingTheLastColumnWritesNothing)
{
    slxGrid *g = gridOf(2);
    auto *p = page<slxGridCol>({g});
    QTest::mouseClick(p->btnNext, Qt::LeftButton, {}, QPoint(5, 5));
    // Column 2 was the last one, so after the deletion the page's column number points to none.
    // What is typed next must not end up in column 1.
    static_cast<QPushButton *>(p->btnDelete)->click();
    EXPECT_EQ(g->Cols(), 1);
    typeInto(p->txtCaption, QStringLiteral("Altro"));
    p->ApplyChanges();
    EXPECT_EQ(g->Cols(), 1);
    EXPECT_EQ(g->ColumnHeader(1)->Caption, QStringLiteral("A"));
}

// ---------------------------------------------------------------------------------------------
// "Caratteri"

TEST_F(PageTest, CharactersLoadTheBitsOfTheFirstBox)
{
    auto *a = new slxText(m_form);
    // Box i of the page stands for the value 1 << i, so 2 and 8 tick boxes 1 and 3. The 64 selects
    // the "Lista" option, which goes with the character table.
    a->setCharacters(2 + 8 + 64);
    a->setCharTable(QStringLiteral("-/"));
    auto *b = new slxText(m_form);
    auto *p = page<slxTextChars>({a, b});
    EXPECT_EQ(p->Caption(), QStringLiteral("Caratteri"));
    const bool expected[5] = {false, true, false, true, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p->chk[i]->isChecked(), expected[i]) << i;
    EXPECT_TRUE(p->optLista->isChecked());
    EXPECT_EQ(p->txtCharTable->text(), QStringLiteral("-/"));
    EXPECT_FALSE(p->Changed());
    // 58 is 2 + 8 + 16 + 32, and the 32 selects "Si". With neither 32 nor 64, as in the plain 2
    // further down, "No" is selected.
    a->setCharacters(58);
    // The page reads a control when it is selected, so the selection is set again to load the new
    // value.
    p->setSelectedControls({a});
    EXPECT_TRUE(p->optSi->isChecked());
    a->setCharacters(2);
    p->setSelectedControls({a});
    EXPECT_TRUE(p->optNo->isChecked());
}

TEST_F(PageTest, CharactersApplyToEverySelectedBox)
{
    QList<QWidget *> boxes;
    for (int i = 0; i < 3; ++i)
        boxes << new slxText(m_form);
    auto *p = page<slxTextChars>(boxes);
    p->chk[0]->click(); // "Ascii > 127" cleared
    p->optLista->click();
    EXPECT_TRUE(p->Changed());
    typeInto(p->txtCharTable, QStringLiteral(".,"));
    p->ApplyChanges();
    for (QWidget *w : boxes) {
        // 94 is 2 + 4 + 8 + 16 + 64: the four boxes left ticked plus the list option. The first
        // box, worth 1, was cleared.
        EXPECT_EQ(static_cast<slxText *>(w)->Characters(), 94);
        EXPECT_EQ(static_cast<slxText *>(w)->CharTable(), QStringLiteral(".,"));
    }
    // Applying ends the edit, so the page counts as unchanged again.
    EXPECT_FALSE(p->Changed());
}

TEST_F(PageTest, CharactersPartlyTickedBoxCountsAsSet)
{
    auto *a = new slxText(m_form);
    auto *p = page<slxTextChars>({a});
    // A check box takes the partial state only when it is tristate. Qt's isChecked() is true for
    // that state as well.
    p->chk[3]->setTristate(true);
    p->chk[3]->setCheckState(Qt::PartiallyChecked);
    p->optNo->click();
    p->ApplyChanges();
    // 31 is the sum of all five boxes, so the partly ticked one gave its 8; "No" adds nothing.
    EXPECT_EQ(a->Characters(), 31);
}

TEST_F(PageTest, CharactersAllOfThem)
{
    auto *a = new slxText(m_form);
    a->setCharacters(8);
    auto *p = page<slxTextChars>({a});
    static_cast<QPushButton *>(p->btnAll)->click();
    EXPECT_TRUE(p->Changed());
    p->ApplyChanges();
    // 63 is the five boxes, 31, plus the 32 of the "Si" option, whatever was set before.
    EXPECT_EQ(a->Characters(), 63);
}

// ---------------------------------------------------------------------------------------------
// "Dati"

TEST_F(PageTest, DataLoadTheFirstBox)
{
    auto *a = new slxText(m_form);
    // The numbers given to the setters are list positions on the page: type 3 shows as "Decimale",
    // alignment 1 as "a destra".
    a->setControlType(3);
    a->setAlignment(1);
    a->setIntDigits(7);
    a->setDecDigits(3);
    a->setShowThouSep(false);
    a->setNegativeNumbers(true);
    a->setMultiLine(2);
    a->setScrollBars(3);
    a->setDateFormat(2);
    a->setMaxLength(16);
    a->setDisplayMask(QStringLiteral("!@@.@@.@@"));
    a->setMovesOnWhenFull(false);
    a->setLocked(true);
    a->setField(QStringLiteral("Quantita"));
    auto *p = page<slxTextData>({a});
    EXPECT_EQ(p->Caption(), QStringLiteral("Dati"));
    EXPECT_EQ(p->cmbControlType->currentText(), QStringLiteral("Decimale"));
    EXPECT_EQ(p->cmbAlignment->currentText(), QStringLiteral("a destra"));
    EXPECT_EQ(p->txtIntDigits->text(), QStringLiteral("7"));
    EXPECT_EQ(p->txtDecDigits->text(), QStringLiteral("3"));
    EXPECT_FALSE(p->chkThouSep->isChecked());
    EXPECT_TRUE(p->chkNegative->isChecked());
    // Never set above, so this is the state a new box starts with.
    EXPECT_TRUE(p->chkShowZero->isChecked());
    EXPECT_EQ(p->cmbMultiLine->currentText(), QStringLiteral("Invio nuova riga"));
    EXPECT_EQ(p->cmbScrollBars->currentText(), QStringLiteral("Entrambe"));
    EXPECT_EQ(p->cmbDateFormat->currentText(), QStringLiteral("Data lunga"));
    EXPECT_EQ(p->txtMaxLength->text(), QStringLiteral("16"));
    EXPECT_EQ(p->txtDisplayMask->text(), QStringLiteral("!@@.@@.@@"));
    EXPECT_FALSE(p->chkMovesOnWhenFull->isChecked());
    EXPECT_TRUE(p->chkLocked->isChecked());
    EXPECT_EQ(p->txtField->text(), QStringLiteral("Quantita"));
    // Many fields of several kinds were filled in, and none of them may count as an edit.
    EXPECT_FALSE(p->Changed());
}

TEST_F(PageTest, DataApplyToEverySelectedBox)
{
    QList<QWidget *> boxes;
    for (int i = 0; i < 3; ++i)
        boxes << new slxText(m_form);
    auto *p = page<slxTextData>(boxes);
    // The lists and boxes start from the first selected control; what is chosen here must reach
    // all three.
    choose(p->cmbControlType, 3);
    EXPECT_TRUE(p->Changed());
    choose(p->cmbAlignment, 1);
    typeInto(p->txtIntDigits, QStringLiteral("7"));
    typeInto(p->txtDecDigits, QStringLiteral("3"));
    p->chkShowZero->click(); // cleared
    p->chkLocked->click();
    typeInto(p->txtField, QStringLiteral("Peso"));
    p->ApplyChanges();
    for (QWidget *w : boxes) {
        auto *t = static_cast<slxText *>(w);
        EXPECT_EQ(t->ControlType(), 3);
        EXPECT_EQ(t->Alignment(), 1);
        EXPECT_EQ(t->IntDigits(), 7);
        EXPECT_EQ(t->DecDigits(), 3);
        EXPECT_FALSE(t->ShowZero());
        // Not touched on the page: applying must carry it over as loaded and not reset it.
        EXPECT_TRUE(t->ShowThouSep());
        EXPECT_TRUE(t->Locked());
        EXPECT_EQ(t->Field(), QStringLiteral("Peso"));
    }
}

TEST_F(PageTest, DataEmptiedNumberAppliesZero)
{
    auto *a = new slxText(m_form);
    a->setMaxLength(20);
    auto *p = page<slxTextData>({a});
    p->txtMaxLength->setFocus();
    p->txtMaxLength->clear();
    // Moving the focus to another box is what fills the emptied one with 0, which then replaces
    // the 20 when applied.
    p->txtField->setFocus();
    settle();
    EXPECT_EQ(p->txtMaxLength->text(), QStringLiteral("0"));
    p->ApplyChanges();
    EXPECT_EQ(a->MaxLength(), 0);
}

} // namespace
