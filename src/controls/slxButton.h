#pragma once

#include "ButtonBase.h"

#include <QPointer>

class PropertyBag;

// The program's push button: draws its caption and picture with a thin or standard three-dimensional
// edge, with its own colours and pictures for the hover and pressed looks, an optional toggle, and
// two focus marks. Raises Click on a completed click, on Space, on Return and on its access key.
class slxButton : public ButtonBase
{
    Q_OBJECT
public:
    explicit slxButton(QWidget *parent = nullptr);
    ~slxButton() override;

    bool BorderFocus() const { return m_borderFocus; }
    void setBorderFocus(bool value);
    bool FlatOver() const { return m_flatOver; }
    void setFlatOver(bool value);
    bool FocusRect() const { return m_focusRect; }
    void setFocusRect(bool value);
    OleColor ForeDown() const { return m_foreDown; }
    void setForeDown(OleColor value);
    QPixmap PictureDown() const { return m_pictureDown; }
    QPixmap PictureOver() const { return m_pictureOver; }
    qint32 State() const { return m_state; }
    void setState(qint32 value);
    qint32 Style() const { return m_style; }
    void setStyle(qint32 value);
    bool Toggle() const { return m_toggle; }
    void setToggle(bool value);

    // Presses the button as its keys do: the click action runs (a toggle flips), Click is raised.
    void click();

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    // The flags of the looks.
    bool hoverFlag() const { return m_hover; }
    bool pressedFlag() const { return m_pressed; }
    bool focusFlag() const { return m_focus; }

signals:
    void MouseIn();
    void MouseOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void captionAssigned() override { setAccessKey(); }

private:
    void setBorder();
    void clickAction();
    void setAccessKey();
    void overTimerTick();

    bool m_borderFocus = false;
    bool m_flatOver = false;
    bool m_focusRect = true;
    OleColor m_foreDown;
    QPixmap m_pictureDown;
    QPixmap m_pictureOver;
    qint32 m_state = 0;
    qint32 m_style = 1;
    bool m_toggle = false;

    int m_upEdge = 0;
    int m_downEdge = 0;
    bool m_focus = false;
    bool m_hover = false;
    bool m_pressed = false;
};
