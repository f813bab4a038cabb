#pragma once

#include "ScriptedUi.h"
#include "StandIns.h"
#include "TestSupport.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// A dialog used in place of a real one: it records that it was shown, runs the test's action,
// and closes at once.
class FakeDialog : public VekDialog
{
    Q_OBJECT
public:
    FakeDialog(QString name, std::function<void()> action, QWidget *parent)
        : VekDialog(parent), m_name(std::move(name)), m_action(std::move(action))
    {}

protected:
    void formLoad() override;

private:
    QString m_name;
    std::function<void()> m_action;
};

// A program folder in a temporary directory, the start-up and the shutdown of the application
// core, with message boxes scripted and the linking and registration dialogs replaced by fakes.
class AppHarness
{
public:
    AppHarness();
    ~AppHarness();

    QString folder() const { return m_dir.path() + u'/'; }
    QString iniPath() const { return folder() + QStringLiteral("vek2015.ini"); }
    void writeIni(const QByteArray &content) const;
    QByteArray readIni() const;
    // Copies a fixture database into the program folder; answers its path.
    QString copyDb(const QString &fixture, const QString &as = QString()) const;
    // An INI file whose PATH section names this year's (and last year's) database.
    void linkDatabases(const QString &thisYear, const QString &lastYear = QString(),
                       const QByteArray &vekSection = {}) const;

    // Replaces a dialog by a fake that runs `action` when it opens.
    void fake(const QString &form, std::function<void()> action = {});
    const QStringList &shown() const { return m_shown; }

    bool start(const QStringList &arguments = {QStringLiteral("Vek2015")});
    void shutdown();

    ScriptedMessageBoxes boxes;

private:
    QTemporaryDir m_dir;
    QStringList m_shown;
};

// Runs the events posted so far, deferred deletions included.
void flushEvents();
// Saves a picture to $VEK_SHOTS/<name>.png when that variable names a folder (to look at forms): of
// the main window, or of `w` when it is a window of its own (a dialog).
void salvaSchermata(const QString &name, QWidget *w = nullptr);
