#pragma once

#include "ScriptedUi.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Lets the keystrokes that the controls queue (Tab, Shift+Tab) arrive.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Types into the widget that has the focus, as a keyboard does, letting queued keys arrive after
// each one. Plain characters are typed as they are; in braces: {BS} {DEL} {LEFT} {RIGHT} {UP} {DOWN}
// {HOME} {END} {ENTER} {TAB} {ESC}; ^x is Ctrl+x, +{...} adds Shift to a named key.
inline void typeKeys(const QString &keys)
{
    static const struct
    {
        const char *name;
        Qt::Key key;
    } named[] = {{"BS", Qt::Key_Backspace}, {"DEL", Qt::Key_Delete}, {"LEFT", Qt::Key_Left},
                 {"RIGHT", Qt::Key_Right},  {"UP", Qt::Key_Up},      {"DOWN", Qt::Key_Down},
                 {"HOME", Qt::Key_Home},    {"END", Qt::Key_End},    {"ENTER", Qt::Key_Return},
                 {"TAB", Qt::Key_Tab},      {"ESC", Qt::Key_Escape}, {"INS", Qt::Key_Insert}};
    for (int i = 0; i < keys.size(); ++i) {
        QWidget *target = QApplication::focusWidget();
        if (!target) {
            ADD_FAILURE() << "no widget has the focus";
            return;
        }
        Qt::KeyboardModifiers mods;
        if (keys[i] == u'^' && i + 1 < keys.size()) {
            const QChar c = keys[++i].toUpper();
            QTest::keyClick(target, Qt::Key(Qt::Key_A + (c.unicode() - 'A')), Qt::ControlModifier);
            settle();
            continue;
        }
        if (keys[i] == u'+' && i + 1 < keys.size() && keys[i + 1] == u'{') {
            mods |= Qt::ShiftModifier;
            ++i;
        }
        if (keys[i] == u'{') {
            const int end = int(keys.indexOf(u'}', i));
            const QString name = keys.mid(i + 1, end - i - 1);
            i = end;
            bool found = false;
            for (const auto &n : named) {
                if (name == QLatin1String(n.name)) {
                    QTest::keyClick(target, n.key, mods);
                    found = true;
                    break;
                }
            }
            if (!found)
                ADD_FAILURE() << "unknown key " << name.toStdString();
            settle();
            continue;
        }
        const QChar c = keys[i];
        Qt::Key k = Qt::Key_unknown;
        if (c.isLetter() && c.unicode() < 128)
            k = Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'));
        else if (c.isDigit())
            k = Qt::Key(Qt::Key_0 + (c.unicode() - '0'));
        else if (c == u' ')
            k = Qt::Key_Space;
        else if (c.unicode() < 128)
            k = Qt::Key(c.unicode());
        QTest::sendKeyEvent(QTest::Press, target, k, QString(c), Qt::NoModifier);
        if (QApplication::focusWidget() == target)
            QTest::sendKeyEvent(QTest::Release, target, k, QString(c), Qt::NoModifier);
        settle();
    }
}

// The pointer moves to `pos` of `w` with no button held.
inline void hoverAt(QWidget *w, const QPoint &pos)
{
    const QPoint global = w->mapToGlobal(pos);
    QCursor::setPos(global);
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(global), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// A form window on the offscreen screen, active, holding the controls of a test.
class FormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_form = new QWidget;
        m_form->resize(480, 360);
        m_form->setWindowTitle(QStringLiteral("Prova"));
    }
    void TearDown() override
    {
        delete m_form;
        m_form = nullptr;
        settle();
    }

    template <class T> T *add(int x, int y, int w, int h)
    {
        auto *c = new T(m_form);
        c->setGeometry(x, y, w, h);
        return c;
    }

    void showForm()
    {
        m_form->show();
        QApplication::setActiveWindow(m_form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
    }

    // Gives the focus to a control, as a click or a Tab would, and lets its focus entry run.
    static void focusOn(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        settle();
    }

    static bool hasFocusWithin(const QWidget *w)
    {
        const QWidget *f = QApplication::focusWidget();
        return f && (f == w || w->isAncestorOf(f));
    }

    QWidget *m_form = nullptr;
};
