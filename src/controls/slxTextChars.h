#pragma once

#include "PropertyPage.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class slxText;

// The page "Caratteri": the set of characters that a typed text box accepts (`Characters` and
// `CharTable`), for every selected text box.
class slxTextChars : public PropertyPage
{
    Q_OBJECT
public:
    explicit slxTextChars(QWidget *parent = nullptr);

    void ApplyChanges() override;

    // "Ascii > 127", "Lettere maiuscole", "Lettere miniscole", "Numeri", "Spazi" (bits 1 to 16).
    QCheckBox *chk[5] = {};
    QRadioButton *optSi = nullptr;
    QRadioButton *optNo = nullptr;
    QRadioButton *optLista = nullptr;
    QLineEdit *txtCharTable = nullptr;
    QWidget *btnAll = nullptr;

protected:
    void SelectionChanged() override;

private:
    void allCharacters();
};
