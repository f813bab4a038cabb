#pragma once

#include "ButtonBase.h"

#include <QPointer>

class PropertyBag;

// The toolbar button: a caption and an optional picture with no edge (flat) or a thin raised edge at
// rest, a raised line while hovered and a sunken line while pressed, the hover and pressed looks also
// switching the caption colour. It takes no focus and raises only Click; Alt with the access letter
// of its caption clicks it while it is enabled and shown (said by the keyboard's rule otherwise).
class tbButton : public ButtonBase
{
    Q_OBJECT
public:
    explicit tbButton(QWidget *parent = nullptr);
    ~tbButton() override;

    bool Flat() const { return m_flat; }
    void setFlat(bool value);
    bool Underline() const { return m_underline; }
    void setUnderline(bool value);
    OleColor UnderlineColor() const { return m_underlineColor; }
    void setUnderlineColor(OleColor value);

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    // The current edge kind, the content offset and the caption colour.
    int currentEdge() const { return m_edge; }
    int contentOffset() const { return m_offset; }
    OleColor textColor() const { return m_textColor; }
    bool hovering() const { return m_overTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void foreColorAssigned() override { m_textColor = m_foreColor; }
    void captionAssigned() override { setAccessKey(); }

private:
    int restingEdge() const;
    void setAccessKey();
    void overTimerTick();

    bool m_flat = false;
    bool m_underline = false;
    OleColor m_underlineColor;

    int m_edge;
    int m_offset = 0;
    OleColor m_textColor;
};
