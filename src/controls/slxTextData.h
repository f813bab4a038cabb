#pragma once

#include "PropertyPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The page "Dati": a typed text box's kind, layout, number and date settings, for every selected
// text box.
class slxTextData : public PropertyPage
{
    Q_OBJECT
public:
    explicit slxTextData(QWidget *parent = nullptr);

    void ApplyChanges() override;

    QComboBox *cmbControlType = nullptr;
    QComboBox *cmbAlignment = nullptr;
    QLineEdit *txtMaxLength = nullptr;
    QComboBox *cmbMultiLine = nullptr;
    QComboBox *cmbScrollBars = nullptr;
    QLineEdit *txtDisplayMask = nullptr;
    QLineEdit *txtIntDigits = nullptr;
    QLineEdit *txtDecDigits = nullptr;
    QCheckBox *chkNegative = nullptr;
    QCheckBox *chkThouSep = nullptr;
    QCheckBox *chkShowZero = nullptr;
    QComboBox *cmbDateFormat = nullptr;
    QCheckBox *chkMovesOnWhenFull = nullptr;
    QCheckBox *chkLocked = nullptr;
    QLineEdit *txtField = nullptr;

protected:
    void SelectionChanged() override;
};
