#pragma once

#include "SystemColors.h"
#include "Value.h"

#include <QPixmap>
#include <QStringList>
#include "InnerCombo.h"

class Connection;
class PropertyBag;
class QComboBox;
class QKeyEvent;

// The lookup combo: an editable drop-down list of texts, each with a key, filled from a query on this
// year's database (first column the key, second the text) or item by item; maps between keys and
// texts and checks a typed text against its list (Match). Keys are whole numbers (`KeyString`
// False) or texts.
class slxCombo : public InnerCombo
{
    Q_OBJECT
public:
    explicit slxCombo(QWidget *parent = nullptr);
    ~slxCombo() override;

    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor value);
    int Count() const;
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabled(bool value);
    void setFont(const QFont &value);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor value);
    QWidget *hWnd() const;
    bool KeyString() const { return m_keyString; }
    void setKeyString(bool value);
    QString List(int Indice) const;
    int ListIndex() const;
    void setListIndex(int value);
    bool Locked() const { return m_locked; }
    void setLocked(bool value);
    qint32 MatchEntry() const { return m_matchEntry; }
    void setMatchEntry(qint32 value);
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap &value);
    qint16 MousePointer() const { return m_mousePointer; }
    void setMousePointer(qint16 value);
    qint16 OLEDragMode() const { return m_oleDragMode; }
    qint16 OleDropMode() const { return m_oleDropMode; }
    void setOleDropMode(qint16 value);
    QString Text() const;
    ::Value Value() const;
    void setValue(const ::Value &value);

    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool value);

    // The database from which it reads its lists; the form that owns it sets it before any use.
    Connection *connection() const { return m_cnn; }
    void setConnection(Connection *cnn) { m_cnn = cnn; }

    // Public fields.
    QString sqlString;   // the query Refresh runs; empty: Refresh does nothing
    QString MsgRequired; // the message of an empty required field; empty: the control's own
    qint32 Required = 0; // 0 may stay empty; 1 refused once in the control's life; 2 always refused

    void Refresh();
    // Inserts a text in text order; `Valore` left Empty stores no key.
    void AddItem(const QString &Testo, const ::Value &Valore = ::Value());
    void Clear();
    QString getText(const ::Value &Codice) const;
    bool Match(bool &Modificato);

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    QComboBox *innerList() const { return m_list; }

signals:
    void Change();
    void Click();
    void DblClick();
    void KeyDown(int &KeyCode, int &Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int &Shift);
    void Validate(bool &Cancel);
    void propertyChanged(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void notify(const char *name) { emit propertyChanged(QString::fromLatin1(name)); }
    void applyColors();
    void select(int index);
    int slot(int index) const;
    QString keyOf(int index) const;
    bool listKeyPress(QKeyEvent *event);
    void pasteText(const QString &text);

    QStringList m_keys; // text-key mode: the keys, by the position an item's slot holds
    int m_selectionAtFocus = -1;
    bool m_warned = false;
    bool m_settingByCode = false;
    bool m_focusAway = false; // the focus went to the open list or another window, and comes back

    OleColor m_backColor = syscolor::WindowBackground;
    OleColor m_foreColor = syscolor::WindowTextColor;
    bool m_keyString = false;
    bool m_locked = false;
    qint32 m_matchEntry = 0;
    QPixmap m_mouseIcon;
    qint16 m_mousePointer = 0;
    qint16 m_oleDragMode = 0;
    qint16 m_oleDropMode = 0;
    bool m_causesValidation = true;
    Connection *m_cnn = nullptr;
};
