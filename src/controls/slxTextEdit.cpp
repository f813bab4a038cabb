#include "slxTextEdit.h"

#include "ErrorBoundary.h"

#include <QMimeData>
#include <QPointer>

slxTextEdit::slxTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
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

void slxTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    if (m_paste)
        m_paste(source->text());
}

void slxTextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QPointer<slxTextEdit> self(this);
    QPlainTextEdit::mouseReleaseEvent(event);
    if (self && m_release)
        m_release(event);
}

bool slxTextEdit::event(QEvent *event)
{
    return errorboundary::guard([&]() { return QPlainTextEdit::event(event); });
}
