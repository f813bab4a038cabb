#pragma once

#include "SystemColors.h"
#include "Value.h"

#include "InnerCombo.h"

class PropertyBag;
class QComboBox;
class QKeyEvent;

// The kilogram/tonne picker: a drop-down list of "Kg" (value 1) and "t" (value 2), the unit of a
// quantity. `Changed` tells whether the user switched the unit since the picker got the focus.
class comboKgt : public InnerCombo
{
    Q_OBJECT
public:
    explicit comboKgt(QWidget *parent = nullptr);
    ~comboKgt() override;

    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor value);
    bool Changed() const;
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabled(bool value);
    QString Field() const { return m_field; }
    void setField(const QString &value);
    void setFont(const QFont &value);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor value);
    QWidget *hWnd() { return this; }
    bool Locked() const { return m_locked; }
    void setLocked(bool value);
    QString Text() const;
    qint16 Value() const;
    void setValue(const ::Value &value);

    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool value);

    // "t" for 2, "Kg" for 1, "" for anything else.
    QString Text4Value(const ::Value &Valore) const;
    // 2 for "t", 1 for "Kg", 0 for anything else (case counts).
    qint16 Value4Text(const QString &Testo) const;

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    QComboBox *innerList() const { return m_list; }

signals:
    void KeyPress(int &KeyAscii);
    void Validate(bool &Cancel);
    void propertyChanged(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void notify(const char *name) { emit propertyChanged(QString::fromLatin1(name)); }
    void applyColors();
    bool listKeyPress(QKeyEvent *event);

    qint16 m_selectionAtFocus = 0;
    bool m_forwarding = false;
    bool m_focusAway = false; // the focus went to the open list or another window, and comes back

    OleColor m_backColor = syscolor::WindowBackground;
    OleColor m_foreColor = syscolor::WindowTextColor;
    QString m_field;
    bool m_locked = false;
    bool m_causesValidation = true;
};
