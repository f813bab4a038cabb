#include "KeyQueue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

void KeyQueue::send(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QMetaObject::invokeMethod(
        qApp,
        [key, modifiers]() {
            QPointer<QWidget> target = QApplication::focusWidget();
            if (!target)
                return;
            const QString text =
                key == Qt::Key_Tab || key == Qt::Key_Backtab ? QStringLiteral("\t") : QString();
            QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
            QApplication::sendEvent(target, &press);
            if (target) {
                QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
                QApplication::sendEvent(target, &release);
            }
        },
        Qt::QueuedConnection);
}
