/*
 * A plain text editor that leaves the rules about its content to its owner. Pasted text, the
 * menu's cut and delete, and mouse releases go to handlers held as members, so that the owner
 * decides what is written. It also paints an ellipsis over text too wide for the box while the box
 * lacks the focus.
 */
#include "slxTextEdit.h"

#include "ErrorBoundary.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

slxTextEdit::slxTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // Without a history, Ctrl+Z cannot bring back an earlier text.
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    document()->setDocumentMargin(0);
    setViewportMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
}

bool slxTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText();
}

// The base method is not called, so without a paste handler nothing is inserted.
void slxTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    if (m_paste)
        m_paste(source->text());
}

void slxTextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler may end in the deletion of this box; the handler runs after it, and only if
    // the box still exists.
    QPointer<slxTextEdit> self(this);
    QPlainTextEdit::mouseReleaseEvent(event);
    if (self && m_release)
        m_release(event);
}

void slxTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    if (!menu)
        return;
    for (QAction *a : menu->actions()) {
        const QString name = a->objectName();
        std::function<void()> *handler = name == QLatin1String("edit-cut")      ? &m_cut
                                         : name == QLatin1String("edit-delete") ? &m_delete
                                                                                : nullptr;
        if (handler && *handler) {
            // Drops the standard action first, or it would edit the text as well as the handler.
            a->disconnect();
            connect(a, &QAction::triggered, this, [handler]() { (*handler)(); });
        } else if (!a->isSeparator() && !name.startsWith(QLatin1String("edit-")) &&
                   name != QLatin1String("select-all")) {
            // anything else (the insertion of control characters) would write past the rules
            menu->removeAction(a);
        }
    }
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void slxTextEdit::setMarkCut(bool value)
{
    m_markCut = value;
    viewport()->update();
}

bool slxTextEdit::shownCut() const
{
    if (!m_markCut || hasFocus())
        return false;
    // the widest line as laid out (a box that does not wrap has one), against the room it shows in
    qreal widest = 0;
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) {
        const QTextLayout *l = b.layout();
        for (int i = 0; l && i < l->lineCount(); ++i)
            widest = std::max(widest, l->lineAt(i).naturalTextWidth());
    }
    // A line exactly as wide as the viewport is not cut: with 100 pixels of room, 100 passes and
    // 100.5 gets the mark.
    return widest > viewport()->width();
}

void slxTextEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (!shownCut())
        return;
    QPainter p(viewport());
    const QString mark(QChar(0x2026));
    const int w = fontMetrics().horizontalAdvance(mark) + 2;
    // With a mark 10 pixels wide in a viewport of 100, the strip is 12 wide and starts at 88. It
    // is filled before drawing, so that the letters beneath do not show through.
    const QRect area(viewport()->width() - w, 0, w, viewport()->height());
    p.fillRect(area, palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Text));
    p.setFont(font());
    // on the first line, where the text is
    const QRectF first = blockBoundingGeometry(document()->firstBlock()).translated(contentOffset());
    const QRect line(area.left(), int(first.top()), w, fontMetrics().height());
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, mark);
}

bool slxTextEdit::event(QEvent *event)
{
    return errorboundary::guard([&]() { return QPlainTextEdit::event(event); });
}
