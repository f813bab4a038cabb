#pragma once

#include "SystemColors.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class PropertyBag;
class QShortcut;

// The program's push button: draws its caption and picture with a thin or standard three-dimensional
// edge, with its own colours and pictures for the hover and pressed looks, an optional toggle, and
// two focus marks. Raises Click on a completed click, on Space and on its access key.
class slxButton : public QWidget
{
    Q_OBJECT
public:
    explicit slxButton(QWidget *parent = nullptr);
    ~slxButton() override;

    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor value);
    bool BorderFocus() const { return m_borderFocus; }
    void setBorderFocus(bool value);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &value);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool value);
    bool FlatOver() const { return m_flatOver; }
    void setFlatOver(bool value);
    bool FocusRect() const { return m_focusRect; }
    void setFocusRect(bool value);
    QFont Font() const { return font(); }
    void setFont(const QFont &value);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor value);
    OleColor ForeDown() const { return m_foreDown; }
    void setForeDown(OleColor value);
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
    QPixmap PictureDown() const { return m_pictureDown; }
    void setPictureDown(const QPixmap &value);
    QPixmap PictureOver() const { return m_pictureOver; }
    void setPictureOver(const QPixmap &value);
    qint32 Spacing() const { return m_spacing; }
    void setSpacing(qint32 value);
    qint32 State() const { return m_state; }
    void setState(qint32 value);
    qint32 Style() const { return m_style; }
    void setStyle(qint32 value);
    bool Toggle() const { return m_toggle; }
    void setToggle(bool value);

    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool value);

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    // The layout's result and the flags of the looks, in pixels.
    QRect captionBox() const { return m_captionBox; }
    QRect pictureBox() const { return m_pictureBox; }
    bool hoverFlag() const { return m_hover; }
    bool pressedFlag() const { return m_pressed; }
    bool focusFlag() const { return m_focus; }

signals:
    void Click();
    void MouseIn();
    void MouseOut();
    void Validate(bool &Cancel);
    // A property was assigned (the notification a designer would receive).
    void propertyChanged(const QString &name);

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void notify(const char *name) { emit propertyChanged(QString::fromLatin1(name)); }
    void measureCaption();
    void measurePicture();
    void setBorder();
    void layoutContent();
    void clickAction();
    void setAccessKey();
    void overTimerTick();
    void applyBackColor();

    OleColor m_backColor;
    bool m_borderFocus = false;
    QString m_caption;
    bool m_enabled = true;
    bool m_flatOver = false;
    bool m_focusRect = true;
    OleColor m_foreColor;
    OleColor m_foreDown;
    OleColor m_foreOver;
    QPixmap m_mouseIcon;
    qint16 m_mousePointer = 0;
    qint32 m_picPosition = 0;
    QPixmap m_picture;
    QPixmap m_pictureDown;
    QPixmap m_pictureOver;
    qint32 m_spacing = 5;
    qint32 m_state = 0;
    qint32 m_style = 1;
    bool m_toggle = false;
    bool m_causesValidation = true;

    QRect m_captionBox;
    QRect m_pictureBox;
    int m_borderWidth = 1;
    int m_upEdge = 0;
    int m_downEdge = 0;
    bool m_focus = false;
    bool m_hover = false;
    bool m_pressed = false;
    QTimer m_overTimer; // OverTimer: the hover tracking
    QPointer<QShortcut> m_accessKey;
};
