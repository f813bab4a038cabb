#pragma once

#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "SystemServices.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Answers message boxes from a queue and records every box. A box with no answer queued fails the
// test (and is answered with its default button, so nothing hangs).
class ScriptedMessageBoxes : public MessageBoxResponder
{
public:
    ScriptedMessageBoxes() { MessageBoxes::setResponder(this); }
    ~ScriptedMessageBoxes() override { MessageBoxes::setResponder(nullptr); }

    void answer(int a) { m_answers.enqueue(a); }
    const QList<MessageBoxRecord> &boxes() const { return m_boxes; }
    int count() const { return int(m_boxes.size()); }
    const MessageBoxRecord &last() const { return m_boxes.last(); }
    // The notices of refused keys (MessageBoxes::notice), in order.
    const QStringList &notices() const { return m_notices; }
    void clear()
    {
        m_boxes.clear();
        m_answers.clear();
        m_notices.clear();
    }
    bool pending() const { return !m_answers.isEmpty(); }

    int respond(const MessageBoxRecord &box) override
    {
        m_boxes.append(box);
        if (m_answers.isEmpty()) {
            ADD_FAILURE() << "unexpected message box: \"" << box.text.toStdString() << "\" (style "
                          << box.style << ", title \"" << box.title.toStdString() << "\")";
            return defaultAnswer(box.style);
        }
        return m_answers.dequeue();
    }
    void notice(const QString &text) override { m_notices.append(text); }

    static int defaultAnswer(int style)
    {
        const int set = style & 0x0F;
        const int def = (style & 512) ? 2 : (style & 256) ? 1 : 0;
        static const int answers[6][3] = {{1, 1, 1}, {1, 2, 1}, {3, 4, 5}, {6, 7, 2}, {6, 7, 6}, {4, 2, 4}};
        return answers[set <= 5 ? set : 0][def];
    }

private:
    QQueue<int> m_answers;
    QList<MessageBoxRecord> m_boxes;
    QStringList m_notices;
};

// Answers open and save dialogs from a queue of paths ("" = Cancel) and records the requests.
class ScriptedFileDialogs : public FileDialogResponder
{
public:
    ScriptedFileDialogs() { FileDialogs::setResponder(this); }
    ~ScriptedFileDialogs() override { FileDialogs::setResponder(nullptr); }

    void answer(const QString &path) { m_answers.enqueue(path); }
    const QList<FileDialogRequest> &requests() const { return m_requests; }

    QString respond(const FileDialogRequest &request) override
    {
        m_requests.append(request);
        if (m_answers.isEmpty()) {
            ADD_FAILURE() << "unexpected file dialog: " << request.title.toStdString();
            return QString();
        }
        return m_answers.dequeue();
    }

private:
    QQueue<QString> m_answers;
    QList<FileDialogRequest> m_requests;
};

// A monotonic clock that stands still while the object lives: a run paced by it draws its progress
// only when it pauses or ends.
class OrologioFermo
{
public:
    OrologioFermo()
    {
        SystemServices::setMilliseconds([]() { return qint64(0); });
    }
    ~OrologioFermo() { SystemServices::setMilliseconds(nullptr); }
    OrologioFermo(const OrologioFermo &) = delete;
    OrologioFermo &operator=(const OrologioFermo &) = delete;
};
