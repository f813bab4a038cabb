#pragma once

#include <QPlainTextEdit>

#include <functional>

// The edit box inside the typed text box: a borderless multi-line edit whose pasted and dropped text
// is handed to its owner, which applies its own character rules, and which tells its owner when a
// mouse button has been released (after the box has placed the caret). Its context menu cuts and
// deletes through its owner too, so that the menu obeys the same rules as the keys.
class slxTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit slxTextEdit(QWidget *parent = nullptr);

    void setPasteHandler(std::function<void(const QString &)> handler) { m_paste = std::move(handler); }
    void setMouseReleaseHandler(std::function<void(QMouseEvent *)> handler)
    {
        m_release = std::move(handler);
    }
    void setCutHandler(std::function<void()> handler) { m_cut = std::move(handler); }
    void setDeleteHandler(std::function<void()> handler) { m_delete = std::move(handler); }
    // A box of numbers: while it does not have the focus, a text wider than the box is drawn cut with
    // the mark "…" at its right end, so that it never reads as another number.
    void setMarkCut(bool value);
    // The text shows cut (wider than the box, the box not being edited) and carries the mark.
    bool shownCut() const;

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(const QString &)> m_paste;
    std::function<void(QMouseEvent *)> m_release;
    std::function<void()> m_cut;
    std::function<void()> m_delete;
    bool m_markCut = false;
};
