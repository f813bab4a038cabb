#pragma once

#include <QList>
#include <QString>

class QCloseEvent;
class QWidget;

// Why a form is being closed (the platform's unload modes).
namespace unloadmode {
constexpr int FormControlMenu = 0; // the user closed it (close box, system menu)
constexpr int FormCode = 1;        // the program's own code unloads it
constexpr int AppWindows = 2;      // the system is shutting down or the user logging off
constexpr int AppTaskManager = 3;
constexpr int FormMdiForm = 4; // the main window is closing
constexpr int FormOwner = 5;   // the owner window is closing
} // namespace unloadmode

// What every form of the program shares: Load, QueryUnload(cancel, reason) and Unload(cancel), and
// the list of loaded forms in load order. A form is loaded once (load() or show), and unloading it
// destroys its window; loading it again makes a new one.
class FormBase
{
public:
    explicit FormBase(QWidget *self);
    virtual ~FormBase();
    FormBase(const FormBase &) = delete;
    FormBase &operator=(const FormBase &) = delete;

    QWidget *widget() const { return m_self; }
    const QString &formName() const { return m_name; }
    void setFormName(const QString &name) { m_name = name; }

    // Raises Load the first time; the form joins the list of loaded forms.
    void load();
    bool isLoaded() const { return m_loaded; }
    // QueryUnload, then Unload; answers true when the form has gone (its window is destroyed later,
    // when control returns to the event loop).
    bool unload(int reason = unloadmode::FormCode);
    // Before a switch of window or the shutdown closes the form along with the others: the form
    // offers to keep what the user changed in it. Answers false when it must stay open (the user
    // cancelled, or the save was refused); then nothing is closed.
    bool saveBeforeClosing() { return !m_loaded || m_unloading || formSaveBeforeClosing(); }

    // The field the focus goes to when the window opens: the one the user's first key is for. Null
    // leaves the focus where the form put it (or on its first Tab stop, when it put it nowhere).
    virtual QWidget *firstField() { return nullptr; }

    static QList<FormBase *> loadedForms();
    static FormBase *find(const QString &name); // the newest loaded form of that name

protected:
    virtual void formLoad() {}
    virtual void formQueryUnload(bool &cancel, int reason)
    {
        Q_UNUSED(cancel);
        Q_UNUSED(reason);
    }
    virtual void formUnload(bool &cancel) { Q_UNUSED(cancel); }
    // A form with nothing to save goes without a word.
    virtual bool formSaveBeforeClosing() { return true; }
    // Destroys the window once the form is unloaded; dialogs also end their modal loop.
    virtual void destroyWindow();
    // To be called by the widget's closeEvent: a close that did not come from unload() is the user's.
    void handleCloseEvent(QCloseEvent *event);

private:
    QWidget *m_self;
    QString m_name;
    bool m_loaded = false;
    bool m_unloading = false;
};
