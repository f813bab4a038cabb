/*
 * Provides a search bar of four buttons around a text box, and the search itself over flat lists
 * and trees. A button, or Return in the box, emits Find with a mode; the receiver is expected to
 * answer by calling findListView or findTreeView with it. Both turn the current item into a
 * position counted from 1, let findPosition choose the target and pass it to selectFound. Trees
 * given to trackNodes are searched in the order their nodes were added, others from top to bottom.
 * The colours and font of the text live in the text box, while the bar keeps its own background,
 * border and enabled state.
 */
#include "fndBar.h"

#include "ErrorBoundary.h"
#include "FocusValidator.h"
#include "PropertyBag.h"
#include "slxModule.h"
#include "slxText.h"
#include "tbButton.h"
#include "ReturnKey.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace {

// With 15 twips to a pixel this makes a button of 25 pixels.
constexpr int kButtonTwips = 375;
// The data role under which a tracked tree numbers its nodes in the order they were added.
constexpr int kNodeOrderRole = Qt::UserRole + 1000;
// Dynamic property of the tree that holds the next number to give out. Its presence also marks the
// tree as tracked, so trackNodes connects only once.
const char *const kNodeSerialProp = "vekNodeSerial";

int buttonPx()
{
    return kButtonTwips / twipsPerPixelX;
}

// The index is the search mode: 0 first, 1 previous, 2 next, 3 last. The buttons, their pictures
// and findPosition rely on the same order.
const char *const kTips[4] = {"Cerca la prima ricorrenza", "Cerca la ricorrenza precedente",
                              "Cerca la ricorrenza successiva", "Cerca l'ultima ricorrenza"};

// Blanks removed at both ends.
QString trimBlanksFind(const QString &s)
{
    // Only the space character is removed; tabs stay. In "  ab " the bounds become 2 and 4, which
    // leaves "ab"; a text of blanks alone makes the bounds meet and gives an empty string.
    int a = 0, b = int(s.size());
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.mid(a, b - a);
}

// A node comes before its children, and collapsed branches are included, since expansion is not
// looked at.
void preOrder(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &out)
{
    out.append(item);
    for (int i = 0; i < item->childCount(); ++i)
        preOrder(item->child(i), out);
}

// The nodes of a tree in the order of its node collection.
QList<QTreeWidgetItem *> treeNodes(const QTreeWidget *tv)
{
    // The top-to-bottom order is built first because the stable sort keeps it among equal keys.
    // Unnumbered nodes all count as -1: A, B unnumbered and C, D numbered 1 and 0 come out as A,
    // B, D, C. In a tree that was never tracked nothing moves.
    QList<QTreeWidgetItem *> all;
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        preOrder(tv->topLevelItem(i), all);
    // nodes numbered when they were added follow, in their numbers' order, those that were not
    std::stable_sort(all.begin(), all.end(), [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        const QVariant va = a->data(0, kNodeOrderRole), vb = b->data(0, kNodeOrderRole);
        const qint64 ka = va.isValid() ? va.toLongLong() : -1;
        const qint64 kb = vb.isValid() ? vb.toLongLong() : -1;
        return ka < kb;
    });
    return all;
}

// The item of a model index of a tree widget, found through the rows from the top.
QTreeWidgetItem *itemAt(QTreeWidget *tv, const QModelIndex &index)
{
    // The walk goes from the index up to the root, and prepending turns it round: the second child
    // of the fourth top-level node gives the rows 3, 1. An invalid index gives no rows and so
    // null, and a row that does not exist ends the descent with null.
    QList<int> rows;
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        rows.prepend(i.row());
    if (rows.isEmpty())
        return nullptr;
    QTreeWidgetItem *item = tv->topLevelItem(rows[0]);
    for (int k = 1; item && k < rows.size(); ++k)
        item = item->child(rows[k]);
    return item;
}

void numberNodes(QTreeWidget *tv, QTreeWidgetItem *item)
{
    // A node that already has a number keeps it, so one taken out and put back does not move to
    // the end of the order.
    if (!item->data(0, kNodeOrderRole).isValid()) {
        const qint64 serial = tv->property(kNodeSerialProp).toLongLong();
        tv->setProperty(kNodeSerialProp, serial + 1);
        item->setData(0, kNodeOrderRole, serial);
    }
    // A node inserted together with its children is announced by its own row alone, so the
    // children have to be numbered from here, after their parent.
    for (int i = 0; i < item->childCount(); ++i)
        numberNodes(tv, item->child(i));
}

} // namespace

fndBar::fndBar(QWidget *parent) : QWidget(parent)
{
    initMetrics();
    setAutoFillBackground(true);
    // the container colour that the text box shows
    setProperty("BackColor", m_backColor);
    // Qt's default tab order follows creation, so the text box is created between the second and
    // the third button, where it also stands in the search order of the controls.
    for (int i = 0; i < 2; ++i)
        m_tbn[i] = new tbButton(this);
    m_slt = new slxText(this);
    for (int i = 2; i < 4; ++i)
        m_tbn[i] = new tbButton(this);
    for (int i = 0; i < 4; ++i) {
        m_tbn[i]->setPicture(navbuttons::picture(i));
        m_tbn[i]->setToolTip(QString::fromUtf8(kTips[i]));
        m_tbn[i]->resize(buttonPx(), buttonPx());
        // The button's index is sent unchanged as the search mode.
        connect(m_tbn[i], &tbButton::Click, this, [this, i]() {
            qint32 modo = i;
            emit Find(modo);
        });
    }
    m_slt->setAppearance(3);
    m_slt->setForeColor(0);
    m_slt->setFont(ambientFont(this));
    m_slt->setBackColor(0x00FFFFFF);
    m_slt->setBackStyle(0);
    m_slt->resize(buttonPx(), kButtonTwips / twipsPerPixelY);
    // Return in the text box searches: the first item that holds a new text, the next one when the
    // text is the one searched last. The focus stays in the box, where the user typed: the item found
    // is shown selected in the list, Tab goes on to it and Return there chooses it; a key typed ahead
    // of the search never lands anywhere the user did not send it.
    // With no text there is nothing to search: a list that chooses its selected row with Return
    // takes that Return (ReturnWithoutText), as Return on the row would.
    connect(m_slt, &slxText::KeyPress, this, [this](int &key) {
        if (!returnkey::is(key) || returnkey::move(returnkey::Control::FindBox) != returnkey::Move::Search)
            return;
        // Clearing the key consumes the Return before any signal is sent, whichever way the
        // handler then ends.
        key = 0;
        const QString testo = m_slt->Text();
        if (trimBlanksFind(testo).isEmpty()) {
            bool preso = false;
            emit ReturnWithoutText(preso);
            if (preso)
                return;
        }
        // The text is compared as typed, blanks and case included: "rossi" with Return sends mode
        // 0, a second Return sends 2, and "Rossi" starts again with 0.
        qint32 modo = testo == m_cercato ? 2 : 0;
        m_cercato = testo;
        // The flag is up only while Find is being delivered, so a receiver must search during the
        // signal for selectFound to leave the focus in the box. Restoring the earlier value,
        // instead of writing false, keeps an outer search marked when one runs inside another.
        const bool prima = std::exchange(m_daInvio, true);
        emit Find(modo);
        m_daInvio = prima;
    });
    // leaving the text box takes what was typed as its value; it is never refused
    connect(m_slt, &slxText::Validate, this, [this](bool &) {
        bool scratch = false;
        m_slt->Match(scratch);
    });
    FocusValidator::setValidateHandler(this, [this](bool &cancel) { emit Validate(cancel); });
    applyBackColor();
    computeBorder();
    // Four buttons and a text box as wide as one button make five widths. The border has to be
    // computed before layoutChildren, which uses its width.
    resize(5 * buttonPx(), buttonPx());
    layoutChildren();
}

fndBar::~fndBar() = default;

// ---------------------------------------------------------------------------------------------
// Properties

void fndBar::setAppearance(qint32 value)
{
    m_appearance = value;
    notify("Appearance");
    computeBorder();
    layoutChildren();
    update();
}

void fndBar::applyBackColor()
{
    // The colour is published in three ways: as the property the children look up, as the palette
    // with which Qt fills the bar, and directly to each button.
    setProperty("BackColor", m_backColor);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, syscolor::toColor(m_backColor));
    setPalette(pal);
    for (tbButton *b : m_tbn)
        b->setBackColor(m_backColor);
}

void fndBar::setBackColor(OleColor value)
{
    m_backColor = value;
    applyBackColor();
    m_slt->setBackStyle(0);
    update();
    notify("BackColor");
}

bool fndBar::ButtonsFlat() const
{
    // The first button answers for all four, because setButtonsFlat gives them the same value.
    return m_tbn[0]->Flat();
}

void fndBar::setButtonsFlat(bool value)
{
    for (tbButton *b : m_tbn)
        b->setFlat(value);
    notify("ButtonsFlat");
}

void fndBar::setEnabled(bool value)
{
    // The bar's own QWidget state does not follow a disabling, so the setting is kept in this
    // member and only the children are switched off.
    m_enabled = value;
    for (tbButton *b : m_tbn)
        b->setEnabled(value);
    m_slt->setEnabled(value);
    // the bar itself stays enabled; enabling it also undoes a disabling through a QWidget pointer
    if (value)
        QWidget::setEnabled(true);
    notify("Enabled");
}

OleColor fndBar::ForeColor() const
{
    return m_slt->ForeColor();
}

void fndBar::setForeColor(OleColor value)
{
    m_slt->setForeColor(value);
    notify("ForeColor");
}

QFont fndBar::Font() const
{
    return m_slt->Font();
}

void fndBar::setFont(const QFont &value)
{
    m_slt->setFont(value);
    notify("Font");
}

qint32 fndBar::TextAppearance() const
{
    return m_slt->Appearance();
}

void fndBar::setTextAppearance(qint32 value)
{
    m_slt->setAppearance(value);
    notify("TextAppearance");
}

OleColor fndBar::TextBackColor() const
{
    return m_slt->BackColor();
}

void fndBar::setTextBackColor(OleColor value)
{
    m_slt->setBackColor(value);
    notify("TextBackColor");
}

QString fndBar::Text() const
{
    return m_slt->Text();
}

void fndBar::setText(const QString &value)
{
    // The text enters as a value of the text box, as set by code and not as typed.
    m_slt->setValue(::Value(value));
    notify("Text");
}

void fndBar::setCausesValidation(bool value)
{
    m_causesValidation = value;
    FocusValidator::setCausesValidation(this, value);
}

// ---------------------------------------------------------------------------------------------
// Searching

template <class TextAt> int fndBar::findPosition(int n, int cur, qint32 mode, TextAt textAt) const
{
    // Positions run from 1 to n. In cur, 0 means that no item is selected; as an answer, 0 means
    // that there is nowhere to go and the selection stays.
    if (n < 2)
        return 0;
    const QString s = trimBlanksFind(m_slt->Text());
    if (s.isEmpty()) {
        // no text: the buttons move without comparing; with no selected item the list is entered
        // at its first item (first, next) or its last (last)
        switch (mode) {
        // With 5 items and the third selected, the four modes give 1, 2, 4 and 5. With none
        // selected they give 1, 0, 1 and 5. At the end of the list in the direction asked, the
        // answer is 0.
        case 0:
            return cur == 1 ? 0 : 1;
        case 1:
            return cur >= 2 ? cur - 1 : 0;
        case 2:
            return cur < n ? cur + 1 : 0;
        default:
            return cur < n ? n : 0;
        }
    }
    // The text may stand anywhere in the item and case does not count: "oss" finds "Rossi". Only
    // the searched text was trimmed, not the item's.
    const auto matches = [&](int i) { return textAt(i).contains(s, Qt::CaseInsensitive); };
    switch (mode) {
    case 0:
        for (int i = 1; i <= n; ++i)
            if (matches(i))
                return i;
        return 0;
    case 1:
        // The search starts beside the current item and does not wrap round. With matches at 2 and
        // 4 and the current item at 4, previous gives 2 and next gives 0; with no current item
        // next starts from 1 and gives 2.
        if (cur <= 1)
            return 0;
        for (int i = cur - 1; i >= 1; --i)
            if (matches(i))
                return i;
        return 0;
    case 2:
        if (cur == n)
            return 0;
        for (int i = cur + 1; i <= n; ++i)
            if (matches(i))
                return i;
        return 0;
    default:
        // Searched backwards from the end whatever the current position, so the answer can be the
        // item already selected.
        for (int i = n; i >= 1; --i)
            if (matches(i))
                return i;
        return 0;
    }
}

void fndBar::selectFound(QTreeWidget *view, QTreeWidgetItem *item)
{
    // The ancestors are opened first, so that the item can be seen when the view scrolls to it.
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    view->setCurrentItem(item);
    view->scrollToItem(item);
    // A search by button moves the focus to the list; one started by Return leaves it in the text
    // box, as m_daInvio tells.
    if (!m_daInvio && QApplication::focusWidget() != view)
        view->setFocus(Qt::OtherFocusReason);
}

bool fndBar::findListView(QTreeWidget *lv, qint32 fndDove, qint32 fndMode)
{
    if (!lv)
        return false;
    const int n = lv->topLevelItemCount();
    QTreeWidgetItem *selected = lv->currentItem();
    // Only top-level rows have a position here; a nested current item counts as none. Row index 2
    // becomes position 3, and a found position 4 is turned back into index 3 below.
    const int cur = selected && !selected->parent() ? lv->indexOfTopLevelItem(selected) + 1 : 0;
    const int found =
        findPosition(n, cur, fndMode, [&](int i) { return lv->topLevelItem(i - 1)->text(fndDove); });
    // The selection is left as it was, and the caller learns from false that nothing was found.
    if (found == 0)
        return false;
    selectFound(lv, lv->topLevelItem(found - 1));
    return true;
}

bool fndBar::findTreeView(QTreeWidget *tv, qint32 Modo)
{
    if (!tv)
        return false;
    // The node list is built anew for each search, so nodes added or removed in the meantime are
    // accounted for. In a tracked tree, next and previous follow the numbers and can jump between
    // branches.
    const QList<QTreeWidgetItem *> nodes = treeNodes(tv);
    QTreeWidgetItem *selected = tv->currentItem();
    // indexOf answers -1 for a node not in the list, which becomes 0, the same as no selection.
    const int cur = selected ? int(nodes.indexOf(selected)) + 1 : 0;
    const int found =
        findPosition(int(nodes.size()), cur, Modo, [&](int i) { return nodes[i - 1]->text(0); });
    if (found == 0)
        return false;
    selectFound(tv, nodes[found - 1]);
    return true;
}

void fndBar::trackNodes(QTreeWidget *tv)
{
    if (!tv || tv->property(kNodeSerialProp).isValid())
        return;
    // Nodes already in the tree get no number and sort before the later ones, so tracking has to
    // start before the tree is filled for the whole order to be that of adding. The tree is the
    // context of the connection, which therefore ends with it.
    tv->setProperty(kNodeSerialProp, qint64(0));
    QAbstractItemModel *model = tv->model();
    QObject::connect(
        model, &QAbstractItemModel::rowsInserted, tv, [tv](const QModelIndex &parent, int first, int last) {
            // An invalid parent means top-level rows, which is different from a valid parent whose
            // item cannot be found; the latter is passed over. The range from first to last
            // includes both ends.
            QTreeWidgetItem *parentItem = parent.isValid() ? itemAt(tv, parent) : nullptr;
            if (parent.isValid() && !parentItem)
                return;
            for (int row = first; row <= last; ++row) {
                QTreeWidgetItem *item = parentItem ? parentItem->child(row) : tv->topLevelItem(row);
                if (item)
                    numberNodes(tv, item);
            }
        });
}

// ---------------------------------------------------------------------------------------------
// Design data

void fndBar::readProperties(const PropertyBag &bag)
{
    // Members and text box are set directly, so these values are loaded without the bar's own
    // change notifications. The border is computed only after the appearance is known, and the
    // layout after the border.
    m_appearance = bag.readProperty(QStringLiteral("Appearance"), 0).toInt();
    m_backColor = bag.readProperty(QStringLiteral("BackColor"), syscolor::ButtonFaceColor).toUInt();
    applyBackColor();
    m_enabled = bag.readProperty(QStringLiteral("Enabled"), true).toBool();
    const QVariant f = bag.readProperty(QStringLiteral("Font"));
    m_slt->setFont(f.isValid() ? f.value<QFont>() : ambientFont(this));
    m_slt->setForeColor(bag.readProperty(QStringLiteral("ForeColor"), 0).toUInt());
    m_slt->setBackColor(bag.readProperty(QStringLiteral("TextBackColor"), 0x00FFFFFF).toUInt());
    m_slt->setAppearance(bag.readProperty(QStringLiteral("TextAppearance"), 3).toInt());
    const bool flat = bag.readProperty(QStringLiteral("ButtonsFlat"), false).toBool();
    for (tbButton *b : m_tbn)
        b->setBackColor(m_backColor);
    if (flat)
        for (tbButton *b : m_tbn)
            b->setFlat(true);
    m_slt->setBackStyle(0);
    computeBorder();
    layoutChildren();
    update();
    // Comes last and through the setter, because the stored flag has still to reach the buttons
    // and the text box; this one does announce the change.
    setEnabled(m_enabled);
}

void fndBar::writeProperties(PropertyBag &bag) const
{
    // The font and the text's colours are asked of the text box, as the bar holds no copy of them.
    // What is typed in the box is not saved.
    bag.writeProperty(QStringLiteral("Appearance"), m_appearance, 0);
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, syscolor::ButtonFaceColor);
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeProperty(QStringLiteral("Font"), m_slt->Font(), ambientFont(this));
    bag.writeProperty(QStringLiteral("ForeColor"), m_slt->ForeColor(), OleColor(0));
    bag.writeProperty(QStringLiteral("ButtonsFlat"), m_tbn[0]->Flat(), false);
    bag.writeProperty(QStringLiteral("TextAppearance"), m_slt->Appearance(), 3);
    bag.writeProperty(QStringLiteral("TextBackColor"), m_slt->BackColor(), OleColor(0x00FFFFFF));
}

// ---------------------------------------------------------------------------------------------
// Look and layout

void fndBar::computeBorder()
{
    // A value that navbuttons does not accept is replaced in the member itself, so painting and
    // saving also see 0.
    if (!navbuttons::isValidAppearance(m_appearance))
        m_appearance = 0;
    m_border = navbuttons::borderOf(m_appearance);
}

void fndBar::layoutChildren()
{
    // Passed in search order, 0 to 3, with the first button's present height as the measure for
    // the bar.
    QWidget *const buttons[4] = {m_tbn[0], m_tbn[1], m_tbn[2], m_tbn[3]};
    navbuttons::layoutBar(this, buttons, m_slt, m_tbn[0]->height(), m_border.width);
}

void fndBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void fndBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    navbuttons::paintBorder(p, m_appearance, m_border, width(), height());
}

bool fndBar::event(QEvent *event)
{
    // QWidget::event is what calls resizeEvent and paintEvent, so wrapping it here puts both
    // inside the guard.
    return errorboundary::guard([&]() { return QWidget::event(event); });
}
