#pragma once

#include "SystemColors.h"

#include <QFont>
#include <QWidget>

class QComboBox;
class QFocusEvent;

// What the kit's three combos share: a platform combo box that fills the control over its whole
// width at its own height, the font it shows and the colours it is painted in.
class InnerCombo : public QWidget
{
public:
    explicit InnerCombo(QWidget *parent = nullptr);

    QFont Font() const;

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    // The control takes the inner list's height; the list takes the whole width.
    void sizeRule();
    void colourList(OleColor back, OleColor fore, bool buttonToo = false);
    // The inner list loses the focus to its own open list or to another window, and gets it back
    // without the user having left the field.
    bool focusGoesAway(const QFocusEvent *event) const;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    QComboBox *const m_list;
};
