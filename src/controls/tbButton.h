#pragma once

#include "SystemColors.h"

#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <QWidget>

class PropertyBag;

// The toolbar button: a caption and an optional picture with no edge (flat) or a thin raised edge at
// rest, a raised line while hovered and a sunken line while pressed, the hover and pressed looks also
// switching the caption colour. It takes no focus, handles no keys and raises only Click.
class tbButton : public QWidget
{
    Q_OBJECT
public:
    explicit tbButton(QWidget *parent = nullptr);
    ~tbButton() override;

    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor value);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &value);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool value);
    bool Flat() const { return m_flat; }
    void setFlat(bool value);
    QFont Font() const { return font(); }
    void setFont(const QFont &value);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor value);
    OleColor ForeOver() const { return m_foreOver; }
    void setForeOver(OleColor value);
    QWidget *hWnd() { return this; }
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap &value);
    qint16 MousePointer() const { return m_mousePointer; }
    void setMousePointer(qint16 value);
    qint32 PicPosition() const { return m_picPosition; }
    void setPicPosition(qint32 value);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap &value);
    qint32 Spacing() const { return m_spacing; }
    void setSpacing(qint32 value);
    bool Underline() const { return m_underline; }
    void setUnderline(bool value);
    OleColor UnderlineColor() const { return m_underlineColor; }
    void setUnderlineColor(OleColor value);

    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool value);

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    // The layout's result, the current edge kind, the content offset and the caption colour.
    QRect captionBox() const { return m_captionBox; }
    QRect pictureBox() const { return m_pictureBox; }
    int currentEdge() const { return m_edge; }
    int contentOffset() const { return m_offset; }
    OleColor textColor() const { return m_textColor; }
    bool hovering() const { return m_overTimer.isActive(); }

signals:
    void Click();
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
    int restingEdge() const;
    void measureCaption();
    void measurePicture();
    void layoutContent();
    void overTimerTick();
    void applyBackColor();
    bool inside(const QPoint &pos) const;

    OleColor m_backColor;
    QString m_caption;
    bool m_enabled = true;
    bool m_flat = false;
    OleColor m_foreColor;
    OleColor m_foreOver;
    QPixmap m_mouseIcon;
    qint16 m_mousePointer = 0;
    qint32 m_picPosition = 0;
    QPixmap m_picture;
    qint32 m_spacing = 5;
    bool m_underline = false;
    OleColor m_underlineColor;
    bool m_causesValidation = true;

    QRect m_captionBox;
    QRect m_pictureBox;
    int m_edge;
    int m_offset = 0;
    OleColor m_textColor;
    QTimer m_overTimer; // OverTimer: the hover tracking; running while hovered
};
