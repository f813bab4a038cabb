#pragma once

#include "SystemColors.h"
#include "Value.h"

#include <QList>
#include <QStringList>
#include <QTimer>
#include "InnerCombo.h"

class Connection;
class PropertyBag;
class QComboBox;
class QKeyEvent;

// The municipality picker: the user types the beginning of a municipality's name; on leaving the
// field (Match) the picker searches the municipalities and takes the only one found, or selects the
// first of several and opens its list 100 ms later, or reports that none exists; Return or Tab in
// the open list takes the name highlighted and moves on. Its value is the province's ISTAT code x
// 1000 + the municipality's ISTAT code; 0 means none.
class comboCom : public InnerCombo
{
    Q_OBJECT
public:
    explicit comboCom(QWidget *parent = nullptr);
    ~comboCom() override;

    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor value);
    qint32 BackStyle() const { return m_backStyle; }
    void setBackStyle(qint32 value);
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabled(bool value);
    void setFont(const QFont &value);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor value);
    QWidget *hWnd() { return this; }
    bool Locked() const { return m_locked; }
    void setLocked(bool value);
    QString Text() const;
    ::Value Value() const;
    void setValue(const ::Value &value);
    qint32 istatComune() const;
    qint32 istatProvincia() const;
    QString cap() const;
    qint32 CCIAA() const;
    QString Provincia() const;
    QString Sigla() const;

    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool value);

    // The database from which it reads the municipalities; the form that owns it sets it before any use.
    Connection *connection() const { return m_cnn; }
    void setConnection(Connection *cnn) { m_cnn = cnn; }

    // Public fields.
    QString MsgRequired; // the message of an empty required field; empty: the picker's own
    qint32 Required = 0; // 0 may stay empty; 1 refused once after each load; 2 always refused

    // Loads the municipality with these two ISTAT codes; answers its code, or 0 when there is none.
    qint32 letValue(const ::Value &myProv, const ::Value &myCom);
    bool Match(bool &Modificato);

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    QComboBox *innerList() const { return m_list; }
    bool dropDownPending() const { return m_dropTimer.isActive(); }

signals:
    void Validate(bool &Cancel);
    void propertyChanged(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Details
    {
        QString cap;
        QString cciaa;
        QString provincia;
        QString sigla;
    };

    void notify(const char *name) { emit propertyChanged(QString::fromLatin1(name)); }
    void applyColors(bool focused);
    void clearList();
    void selectItem(int index);
    bool search(const QString &t);
    bool requiredCheck();
    const Details *selectedDetails() const;
    bool listKeyPress(QKeyEvent *event);
    // The arrow (and F4, Alt+Down): the municipalities that begin with the text typed, in the open
    // list; a word when nothing is typed.
    void elencoDaTesto();
    void pasteText(const QString &text);

    QList<Details> m_details;
    QString m_lastSearched;
    bool m_changedSinceFocus = false;
    bool m_warned = false;
    QTimer m_dropTimer;
    bool m_settingByCode = false;
    bool m_focusAway = false; // the focus went to the open list or another window, and comes back

    OleColor m_backColor = syscolor::WindowBackground;
    qint32 m_backStyle = 1;
    OleColor m_foreColor = syscolor::WindowTextColor;
    bool m_locked = false;
    bool m_causesValidation = true;
    Connection *m_cnn = nullptr;
};
