/*
 * Lays out and wires the toolbar band of a list window, and holds the helpers that set up the list
 * and place its window in the workspace. A choice from the button, Return on a row or Return in
 * the empty find box runs the same callback at once, while a double click reaches it through a
 * timer. Each of these paths, and Esc for closing, first checks that the matching button is
 * enabled, so disabling a button also blocks its keys. The window helpers find a form's caller by
 * its place in the list of loaded forms.
 */
#include "ListBand.h"

#include "FormBase.h"
#include "Globals.h"
#include "SystemColors.h"
#include "Twips.h"
#include "fndBar.h"
#include "mainForm.h"
#include "tbButton.h"
#include "ReturnKey.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QShortcut>
#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr int kMarginPx = 4;
constexpr int kGapPx = 6;
constexpr int kButtonHeightPx = 27;
constexpr int kFindHeightPx = 25;

int buttonWidth(const tbButton *b)
{
    // A caption 60 px wide with a spacing of 4 gives 60 + 16 + 4 + 14 = 94 px.
    return b->fontMetrics().horizontalAdvance(b->Caption()) + 16 + b->Spacing() + 14;
}

Qt::Alignment alignmentOf(int alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The window of a workspace child that the user may not move: a drag on its title bar does nothing.
class FixedSubWindow : public QMdiSubWindow
{
public:
    FixedSubWindow()
    {
        // With `CustomizeWindowHint` only the hints listed here apply, so the title bar gets no
        // minimise or maximise button.
        setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        // Closing destroys the window together with the form set as its widget, so pointers to
        // either must not be used after that.
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Moves with the left button held stop here, before the base class can turn them into a
        // drag; other moves still reach it.
        if (event->buttons() & Qt::LeftButton) {
            event->accept();
            return;
        }
        QMdiSubWindow::mouseMoveEvent(event);
    }
    // The base class would maximise or restore the window on a double click on its title bar.
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
};

// The selected row of a list in the highlight colour while the list has the focus, in the colour of
// the buttons while the focus is elsewhere, as the desktop's lists draw it.
class SelezioneSecondoFuoco : public QObject
{
public:
    using QObject::QObject;

    static void colora(QWidget *lv)
    {
        const bool fuoco = lv->hasFocus();
        // Read from the application's palette, because an earlier call may already have replaced
        // the highlight in the list's own.
        const QPalette app = QApplication::palette(lv);
        const QColor sfondo = fuoco ? app.color(QPalette::Active, QPalette::Highlight)
                                    : syscolor::systemColor(syscolor::ButtonFace);
        const QColor testo = fuoco ? app.color(QPalette::Active, QPalette::HighlightedText)
                                   : syscolor::systemColor(syscolor::ButtonText);
        QPalette pal = lv->palette();
        // Both groups get the same colours, so that the focus of the list alone decides how the
        // row looks, not whether its window is active.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(g, QPalette::Highlight, sfondo);
            pal.setColor(g, QPalette::HighlightedText, testo);
        }
        lv->setPalette(pal);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            colora(static_cast<QWidget *>(watched));
        // The event is only observed; the list must still handle its own focus change.
        return false;
    }
};

// The form loaded just before `form`, or none.
FormBase *chiamante(FormBase *form)
{
    const QList<FormBase *> loaded = FormBase::loadedForms();
    const qsizetype i = loaded.indexOf(form);
    // A form that is not loaded gives -1 and the first one loaded gives 0, and neither has a
    // caller; the form at index 2 has the one at index 1.
    return i > 0 ? loaded[i - 1] : nullptr;
}

} // namespace

ListBand::ListBand(QWidget *parent, const QString &closeCaption, const QString &findCaption)
    : slxLabel(parent)
{
    setAppearance(10);
    m_tbb[0] = new tbButton(this);
    m_tbb[0]->setCaption(QStringLiteral("Seleziona"));
    if (!findCaption.isEmpty()) {
        m_label = new QLabel(findCaption, this);
        m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_fb = new fndBar(this);
    m_tbb[1] = new tbButton(this);
    m_tbb[1]->setCaption(closeCaption);
    if (frmMain) {
        m_tbb[0]->setPicture(frmMain->img16(9));
        m_tbb[1]->setPicture(frmMain->img16(2));
    }
    // Needs both buttons and the find bar to exist, so it comes last; only the label may be
    // missing.
    layoutBand();
}

void ListBand::collega(QTreeWidget *lv, QTimer &timer1, const std::function<void()> &scelta,
                       const std::function<void()> &chiudi)
{
    timer1.setInterval(200);
    timer1.setSingleShot(true);
    // Only the address is kept, so the timer must live as long as the list can be double-clicked.
    QTimer *t = &timer1;
    connect(t, &QTimer::timeout, this, [t, scelta]() {
        t->stop();
        scelta();
    });
    connect(m_tbb[0], &tbButton::Click, this, scelta);
    connect(m_tbb[1], &tbButton::Click, this, chiudi);
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this, t]() {
        if (m_tbb[0]->Enabled())
            t->start();
    });
    // Kept for `eventFilter` and the find box. One call per band is expected: a second would
    // replace these two but add to the connections made above.
    m_lv = lv;
    m_scelta = scelta;
    lv->installEventFilter(this);
    // Return in the find box with nothing typed in it chooses the row shown selected, as on the row
    connect(m_fb, &fndBar::ReturnWithoutText, this, [this](bool &preso) {
        if (!m_tbb[0]->Enabled() || !m_lv->currentItem())
            return;
        preso = true;
        m_scelta();
    });
    tastiFinestra(chiudi);
}

void ListBand::tastiFinestra(const std::function<void()> &chiudi)
{
    // The shortcut belongs to the band's parent, so it also works while the focus is in the list
    // beside the band; on the band itself it would cover only the band's own children.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), parentWidget());
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this, chiudi]() {
        if (m_tbb[1]->Enabled())
            chiudi();
    });
}

bool ListBand::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lv && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (returnkey::isKey(key) &&
            returnkey::move(returnkey::Control::ChoiceList) == returnkey::Move::Choose) {
            // Return is consumed even when nothing can be chosen, so the list never acts on it by
            // itself in this mode.
            if (m_tbb[0]->Enabled() && m_lv->currentItem())
                m_scelta();
            return true;
        }
    }
    return slxLabel::eventFilter(watched, event);
}

void ListBand::resizeEvent(QResizeEvent *event)
{
    slxLabel::resizeEvent(event);
    layoutBand();
}

void ListBand::layoutBand()
{
    const int h = height();
    const int bw0 = buttonWidth(m_tbb[0]);
    const int bw1 = buttonWidth(m_tbb[1]);
    // In a band 33 px high the buttons start at (33 - 27) / 2 = 3; in one lower than a button they
    // start at 0.
    const int by = std::max(0, (h - kButtonHeightPx) / 2);
    m_tbb[0]->setGeometry(kMarginPx, by, bw0, kButtonHeightPx);
    // the closing button sits at the right edge with the margin of "Seleziona" at the left
    const int closeLeft = width() - bw1 - kMarginPx;
    m_tbb[1]->setGeometry(closeLeft, by, bw1, kButtonHeightPx);
    int left = kMarginPx + bw0 + kGapPx * 2;
    if (m_label) {
        const int lw = m_label->fontMetrics().horizontalAdvance(m_label->text()) + 4;
        m_label->setGeometry(left, 0, lw, h);
        left += lw + kGapPx;
    }
    // The find bar takes what is left between the two sides, but never less than 60 px. With a
    // width of 600, buttons of 94 and 80 and no label, `closeLeft` is 516 and `left` is 110, so it
    // gets 516 - 12 - 110 = 394.
    m_fb->setGeometry(left, std::max(0, (h - kFindHeightPx) / 2), std::max(60, closeLeft - kGapPx * 2 - left),
                      kFindHeightPx);
}

namespace lists {

void preparaListView(QTreeWidget *lv, const QList<ListColumn> &columns)
{
    lv->setRootIsDecorated(false);
    lv->setUniformRowHeights(true);
    lv->setItemsExpandable(false);
    lv->setAllColumnsShowFocus(true);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lv->setColumnCount(int(columns.size()));
    QStringList captions;
    for (const ListColumn &c : columns)
        captions << QString::fromUtf8(c.caption);
    lv->setHeaderLabels(captions);
    QHeaderView *header = lv->header();
    header->setStretchLastSection(false);
    // This stops only the user from reordering columns; `spostaInTesta` can still move them from
    // code.
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (int i = 0; i < columns.size(); ++i) {
        lv->headerItem()->setTextAlignment(i, alignmentOf(columns[i].alignment));
        // The alignment code is stored on the header for `aggiungiRiga` to read back, so the
        // columns must be prepared before rows are added.
        lv->headerItem()->setData(i, Qt::UserRole, columns[i].alignment);
        if (columns[i].widthTwips > 0)
            lv->setColumnWidth(i, twips::toPxX(columns[i].widthTwips));
    }
    selezioneSecondoFuoco(lv);
}

void selezioneSecondoFuoco(QTreeWidget *lv)
{
    // The filter is a child of the list and is destroyed with it.
    lv->installEventFilter(new SelezioneSecondoFuoco(lv));
    // No focus event has arrived yet, so the starting colours are set by hand.
    SelezioneSecondoFuoco::colora(lv);
}

void spostaInTesta(QTreeWidget *lv, int logical)
{
    QHeaderView *header = lv->header();
    // `moveSection` works on shown positions, hence the conversion. Logical indexes do not change,
    // so cells are still passed in creation order after the move.
    header->moveSection(header->visualIndex(logical), 0);
}

QTreeWidgetItem *aggiungiRiga(QTreeWidget *lv, const QStringList &cells)
{
    auto *item = new QTreeWidgetItem(cells);
    for (int i = 0; i < cells.size(); ++i) {
        const int alignment = lv->headerItem()->data(i, Qt::UserRole).toInt();
        if (alignment != 0)
            item->setTextAlignment(i, alignmentOf(alignment));
    }
    lv->addTopLevelItem(item);
    return item;
}

void rendiCorrente(QTreeWidget *lv, QTreeWidgetItem *item)
{
    if (!item)
        return;
    lv->setCurrentItem(item);
    lv->scrollToItem(item);
}

QMdiSubWindow *finestraFissa(QWidget *form)
{
    if (!frmMain)
        return nullptr;
    // The window is built by hand because `addSubWindow`, given the bare form, would wrap it in a
    // plain `QMdiSubWindow` that the user can drag.
    auto *sub = new FixedSubWindow;
    sub->setWidget(form);
    frmMain->mdiArea()->addSubWindow(sub);
    return sub;
}

void collocaSottoChiamante(FormBase *form)
{
    if (!frmMain)
        return;
    QWidget *w = form->widget();
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    if (!sub)
        return;
    int top = 0;
    if (FormBase *caller = chiamante(form)) {
        QWidget *cw = caller->widget();
        if (auto *csub = qobject_cast<QMdiSubWindow *>(cw->parentWidget()))
            top = csub->geometry().top() + csub->height();
    }
    const QSize area = frmMain->mdiArea()->viewport()->size();
    // a caller that did not collapse would leave no room: the window keeps a usable height
    const int minHeight = std::min(area.height(), 200);
    // In an area 600 high with the caller ending at 450, only 150 would remain: the height becomes
    // 200 and the top moves up to 400, covering the caller's last 50 px. With the caller ending at
    // 100, the window gets 500 and stays at 100.
    const int height = std::max(area.height() - top, minHeight);
    top = std::min(top, area.height() - height);
    sub->setFixedSize(area.width(), height);
    sub->move(0, std::max(0, top));
}

void riabilitaChiamante(FormBase *form)
{
    // The caller is found through the position of `form`, so this must run while `form` is still
    // among the loaded forms.
    if (FormBase *caller = chiamante(form)) {
        QWidget *cw = caller->widget();
        // Form and window are enabled separately, since a widget disabled explicitly stays so when
        // its parent is enabled.
        cw->setEnabled(true);
        if (auto *csub = qobject_cast<QMdiSubWindow *>(cw->parentWidget()))
            csub->setEnabled(true);
    }
}

} // namespace lists
