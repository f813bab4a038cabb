#pragma once

#include "NavButtons.h"
#include "SystemColors.h"

#include <QWidget>

class PropertyBag;
class slxLabel;
class tbButton;

// The record navigator: four picture buttons (first, previous, next, last) around a label that shows
// `Text`, the position and the count ("Record 2 di 5") or a text of the form's own. It keeps no
// records: a button raises Navigate, the form moves its recordset, and the navigator then moves its
// position `Value` within `Max`. It is a Tab stop (its buttons take no focus): while it has the
// focus, shown by a dotted frame inside the label, Page Up or Left and Page Down or Right press the
// previous and next buttons, Home and End the first and the last, each only while it is enabled.
class hNav : public QWidget
{
    Q_OBJECT
public:
    explicit hNav(QWidget *parent = nullptr);
    ~hNav() override;

    qint32 Appearance() const { return m_appearance; }
    void setAppearance(qint32 value);
    OleColor BackColor() const;
    void setBackColor(OleColor value);
    bool ButtonsFlat() const;
    void setButtonsFlat(bool value);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &value);
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabled(bool value);
    OleColor ForeColor() const;
    void setForeColor(OleColor value);
    QFont Font() const;
    void setFont(const QFont &value);
    qint32 LabelAppearance() const;
    void setLabelAppearance(qint32 value);
    qint32 Max() const { return m_max; }
    void setMax(qint32 value) { m_max = value; }
    QString Text() const { return m_text; }
    void setText(const QString &value);
    qint32 Value() const { return m_value; }
    void setValue(qint32 value);

    // Sets the buttons from `Value` and `Max` and shows `pCaption`, or the standard caption when it
    // is empty and there is a current record.
    void refreshBarra(const QString &pCaption = QString());

    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool value);

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    // The constituent controls: tbn(0) to tbn(3) and the label.
    tbButton *tbn(int index) const { return m_tbn[index]; }
    slxLabel *slNav() const { return m_label; }
    // The border's width in pixels.
    int borderWidth() const { return m_border.width; }

signals:
    void Navigate(bool &Cancel, qint32 &Bottone);
    void Validate(bool &Cancel);
    void propertyChanged(const QString &name);

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void notify(const char *name) { emit propertyChanged(QString::fromLatin1(name)); }
    void buttonClicked(int index);
    void computeBorder();
    void layoutChildren();
    void applyEnabled(bool value);

    tbButton *m_tbn[4];
    slxLabel *m_label;
    QWidget *m_cornice; // the focus frame over the label

    qint32 m_appearance = 0;
    QString m_caption;
    bool m_partsEnabled = true; // the state the label and the buttons were last given
    qint32 m_max = 0;
    qint32 m_value = 0;
    QString m_text;
    QString m_savedCaption;
    navbuttons::Border m_border;
    bool m_causesValidation = true;
};
