#pragma once

#include "SystemColors.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>

class QShortcut;

// What the kit's two buttons (slxButton, tbButton) share: the caption and picture with their layout,
// the colours, the mouse pointer, the hover timer, the property notifications and the error boundary
// around the handlers. Enabled() reads the button's own enabled state (not the one it takes from a
// disabled parent), so it agrees with setEnabled whether that is called on the button or through a
// QWidget pointer.
class ButtonBase : public QWidget
{
    Q_OBJECT
public:
    explicit ButtonBase(QWidget *parent = nullptr);
    ~ButtonBase() override;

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

    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool value);

    // The layout's result, in pixels.
    QRect captionBox() const { return m_captionBox; }
    QRect pictureBox() const { return m_pictureBox; }

signals:
    void Click();
    void Validate(bool &Cancel);
    // A property was assigned (the notification a designer would receive).
    void propertyChanged(const QString &name);

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Called after the caption and the text colour are assigned, for what a button adds to them.
    virtual void captionAssigned() {}
    virtual void foreColorAssigned() {}

    void notify(const char *name) { emit propertyChanged(QString::fromLatin1(name)); }
    void applyBackColor();
    void applyMousePointer();
    void measureCaption();
    void measurePicture();
    void layoutContent();
    bool inside(const QPoint &pos) const;
    // Makes anew the shortcut of Alt with the caption's access letter, which runs `premuta` in this
    // window; none when the caption has no letter.
    void rifaiLetteraDiAccesso(const std::function<void()> &premuta);

    OleColor m_backColor;
    QString m_caption;
    OleColor m_foreColor;
    OleColor m_foreOver;
    QPixmap m_mouseIcon;
    qint16 m_mousePointer = 0;
    qint32 m_picPosition = 0;
    QPixmap m_picture;
    qint32 m_spacing = 5;
    bool m_causesValidation = true;

    QRect m_captionBox;
    QRect m_pictureBox;
    int m_contentBorder = 0; // the edge width the content is laid out inside
    QTimer m_overTimer;      // OverTimer: the hover tracking
    QPointer<QShortcut> m_accessKey;
};
