/*
 * Unpacks the character mask of the first selected slxText into five check boxes and three radio
 * buttons, and packs them into one number again for the selected text boxes. SelectionChanged
 * reads the mask, allCharacters sets the widest choice on the page, and ApplyChanges writes mask
 * and table to the controls. `kCaptions`, `kBits` and `chk` share one index, so their order must
 * stay the same.
 */
#include "slxTextChars.h"

#include "slxText.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const char *const kCaptions[5] = {"Ascii > 127", "Lettere maiuscole", "Lettere miniscole", "Numeri", "Spazi"};
const qint32 kBits[5] = {1, 2, 4, 8, 16};
} // namespace

slxTextChars::slxTextChars(QWidget *parent) : PropertyPage(QStringLiteral("Caratteri"), parent)
{
    auto *editable = new QGroupBox(QStringLiteral("Caratteri editabili"), this);
    auto *el = new QVBoxLayout(editable);
    for (int i = 0; i < 5; ++i) {
        chk[i] = new QCheckBox(QString::fromUtf8(kCaptions[i]), editable);
        chk[i]->setChecked(true);
        el->addWidget(chk[i]);
        watch(chk[i]);
    }
    auto *others = new QGroupBox(QStringLiteral("Altri caratteri"), this);
    auto *ol = new QVBoxLayout(others);
    optSi = new QRadioButton(QStringLiteral("Si"), others);
    optNo = new QRadioButton(QStringLiteral("No"), others);
    optLista = new QRadioButton(QStringLiteral("Lista"), others);
    optSi->setChecked(true);
    txtCharTable = textBox(false);
    // The three buttons have the same parent, so Qt unchecks the others when one is checked.
    for (QRadioButton *o : {optSi, optNo, optLista}) {
        ol->addWidget(o);
        watch(o);
    }
    ol->addWidget(txtCharTable);
    auto *all = new QPushButton(QStringLiteral("Tutti i caratteri"), this);
    btnAll = all;
    connect(all, &QPushButton::clicked, this, &slxTextChars::allCharacters);
    auto *page = new QVBoxLayout(this);
    page->addWidget(editable);
    page->addWidget(others);
    page->addWidget(all);
}

void slxTextChars::SelectionChanged()
{
    auto *first =
        SelectedControls().isEmpty() ? nullptr : qobject_cast<slxText *>(SelectedControls().first());
    if (!first)
        return;
    const qint32 ch = first->Characters();
    for (int i = 0; i < 5; ++i)
        chk[i]->setChecked(ch & kBits[i]);
    // Bit 32 is tested before 64, so a mask with both shows as Si. A mask of 69 (1 + 4 + 64) ticks
    // the first and third boxes and Lista.
    if (ch & 32)
        optSi->setChecked(true);
    else if (ch & 64)
        optLista->setChecked(true);
    else
        optNo->setChecked(true);
    txtCharTable->setText(first->CharTable());
    setChanged(false);
}

// Touches the page alone: the controls get 31 + 32 = 63 once ApplyChanges runs, and the table's
// text stays as it was.
void slxTextChars::allCharacters()
{
    for (QCheckBox *c : chk)
        c->setChecked(true);
    optSi->setChecked(true);
    setChanged(true);
}

void slxTextChars::ApplyChanges()
{
    qint32 characters = 0;
    for (int i = 0; i < 5; ++i)
        if (chk[i]->checkState() != Qt::Unchecked)
            characters += kBits[i];
    if (optSi->isChecked())
        characters += 32;
    else if (optLista->isChecked())
        characters += 64;
    // yielding to the event loop after each control: the list is copied and its controls guarded
    QList<QPointer<QWidget>> controls;
    for (QWidget *w : SelectedControls())
        controls.append(w);
    for (const QPointer<QWidget> &w : controls) {
        // A control destroyed while events ran has left a null pointer, whose cast is null too, so
        // it is skipped.
        if (auto *t = qobject_cast<slxText *>(w.data())) {
            t->setCharacters(characters);
            t->setCharTable(txtCharTable->text());
        }
        QCoreApplication::processEvents();
    }
    setChanged(false);
}
