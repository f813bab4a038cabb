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
    // Input typed or picked by the user that no check has read yet.
    bool inputNonLetto() const { return m_unchecked; }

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

    // Input typed or picked by the user that no check has read yet (`m_unchecked`): left for a control
    // that checks nothing, the combo keeps it pending for the next check (see FocusValidator).
    void tieniInputNonLetto();
    // Held by a check while it runs: what the check finds or refuses, it has read.
    struct Lettura
    {
        InnerCombo &combo;
        ~Lettura() { combo.m_unchecked = false; }
    };
    bool m_unchecked = false;

    QComboBox *const m_list;
};
