#pragma once

#include "SystemColors.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class PropertyBag;
class QShortcut;

// The program's label: a caption on one line or word-wrapped, with margins, horizontal alignment and
// vertical position, inside one of the frames of `Appearance`.
class slxLabel : public QWidget
{
    Q_OBJECT
public:
    explicit slxLabel(QWidget *parent = nullptr);
    ~slxLabel() override;

    qint32 Alignment() const { return m_alignment; }
    void setAlignment(qint32 value);
    qint32 Appearance() const { return m_appearance; }
    void setAppearance(qint32 value);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor value);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &value);
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabled(bool value);
    QFont Font() const { return font(); }
    void setFont(const QFont &value);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor value);
    QWidget *hWnd() { return this; }
    qint32 MarginX() const { return m_marginX; }
    void setMarginX(qint32 value);
    qint32 MarginY() const { return m_marginY; }
    void setMarginY(qint32 value);
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap &value);
    qint16 MousePointer() const { return m_mousePointer; }
    void setMousePointer(qint16 value);
    bool MultiLine() const { return m_multiLine; }
    void setMultiLine(bool value);
    qint32 Position() const { return m_position; }
    void setPosition(qint32 value);
    void Refresh() { update(); }

    // The access key the caption gives; the label takes no action on it.
    QString AccessKeys() const { return m_accessKeys; }
    // The field the label names, as a label followed by its field in the Tab order: the caption's
    // access key puts the focus there (the field is checked as Tab leaves it). A field disabled or
    // not shown takes no key, and the keyboard watch says so, with the field's name, the caption.
    void setCampo(QWidget *campo);
    QWidget *campo() const { return m_campo; }

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    // Internal values of the last layout: the edge kind, the side flags, the text format flags, and
    // the text box (on several lines left, top, right, bottom; on one line left, top, width, height).
    qint32 edgeKind() const { return m_edge; }
    qint32 sides() const;
    qint32 textFormat() const { return m_format; }
    QRect textBox() const { return QRect(m_box[0], m_box[1], m_box[2], m_box[3]); }
    OleColor textColor() const { return m_textColor; }

signals:
    void Click();
    void MouseDown(int &Button, int &Shift, float &X, float &Y);
    void MouseMove(int &Button, int &Shift, float &X, float &Y);
    void MouseUp(int &Button, int &Shift, float &X, float &Y);
    void Validate(bool &Cancel);
    void propertyChanged(const QString &name);

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void notify(const char *name) { emit propertyChanged(QString::fromLatin1(name)); }
    void computeEdge();
    void computeFormat();
    void colourRule();
    void layoutText();
    void applyBackColor();
    void mouseEvent(QMouseEvent *event, int which);
    void chiaveDelCampo();

    qint32 m_alignment = 0;
    qint32 m_appearance = 0;
    OleColor m_backColor;
    QString m_caption;
    OleColor m_foreColor;
    qint32 m_marginX = 5;
    qint32 m_marginY = 3;
    QPixmap m_mouseIcon;
    qint16 m_mousePointer = 0;
    bool m_multiLine = false;
    qint32 m_position = 0;

    QString m_accessKeys;
    QPointer<QWidget> m_campo;
    QPointer<QShortcut> m_chiaveCampo;
    qint32 m_edge = 0;
    qint32 m_format = 20;
    qint32 m_box[4] = {0, 0, 0, 0};
    OleColor m_textColor;
};
