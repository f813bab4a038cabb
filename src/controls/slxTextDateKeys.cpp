// The keys of a date box: the digits fill the template "  /  /    " past its slashes, and a deletion
// puts the template back in place of what it takes.
#include "slxText.h"

#include "KeyCodes.h"
#include "KeyQueue.h"
#include "slxTextEdit.h"

#include <QApplication>
#include <QClipboard>

bool slxText::dateDelete()
{
    const QString t = m_testo->toPlainText();
    if (m_locked || SelStart() == 10)
        return false;
    int start = SelStart();
    int length = SelLength() > 0 ? SelLength() : 1;
    if (start == 2 || start == 5) {
        ++start;
        --length;
    }
    if (length > 0) {
        QString s = t;
        for (int i = start; i < start + length && i < s.size(); ++i)
            s[i] = modelloData()[i];
        setEditText(s);
    }
    setSelection(start, 1);
    return true;
}

void slxText::dateKeyPress(int keyAscii)
{
    if (m_locked)
        return;
    const QString t = m_testo->toPlainText();
    if (keyAscii >= '0' && keyAscii <= '9') {
        int start = SelStart();
        int length = SelLength() > 0 ? SelLength() : 1;
        if (start >= 10) {
            sayFull(QString(QChar(keyAscii)));
            return;
        }
        if (start == 2 || start == 5) {
            ++start;
            --length;
        }
        if (length <= 0)
            return;
        QString s = t.left(start) + QChar(keyAscii);
        for (int i = start + 1; i < start + length; ++i)
            s += i < modelloData().size() ? modelloData()[i] : QChar(u' ');
        s += t.mid(start + length);
        setEditText(s.left(10));
        if (start == 0)
            m_dateFromStart = true;
        // a whole date typed moves on; digits typed over part of one (a click put the caret inside it)
        // stay in the box, the ones past its end refused and said, never sent to the next field
        if (start == 9 && m_movesOnWhenFull && m_dateFromStart)
            KeyQueue::sendFieldFullTab();
        else
            setSelection((start == 1 || start == 4) ? start + 2 : start + 1, 1);
        return;
    }
    switch (keyAscii) {
    case keycode::Back: {
        const int len = SelLength();
        if (len == 0)
            return;
        const int c = SelStart();
        QString s = t;
        if (len > 1) {
            for (int i = c; i < c + len && i < s.size(); ++i)
                s[i] = modelloData()[i];
            setEditText(s);
            setSelection(c, 1);
            return;
        }
        int to = c;
        if (c > 0) {
            if (c == 3 || c == 6) {
                s[c - 2] = u' ';
                to = c - 2;
            } else if (c == 2 || c == 5) {
                to = c - 1;
            } else {
                s[c - 1] = u' ';
                to = c - 1;
            }
            setEditText(s);
        }
        setSelection(to, 1);
        return;
    }
    case 22:
        pasteText(QApplication::clipboard()->text());
        return;
    case 24:
        QApplication::clipboard()->setText(SelText());
        setEditText(modelloData());
        SelectAll();
        return;
    default:
        return;
    }
}
