// The keys of a number box: each character is tried on the text it would make, against the box's
// rules of digits, separators and sign, and a refusal is said.
#include "slxText.h"

#include "KeyCodes.h"
#include "MessageBoxes.h"
#include "NumeroDigitato.h"
#include "slxTextEdit.h"

#include <QApplication>
#include <QClipboard>

bool slxText::checkNumber(const QString &text, bool say)
{
    // A number never moves the focus on by itself when it is full: what the user types next is
    // either part of it or refused here, and said, never sent to the next field.
    const NumeroDigitato::Regole regole = numberRules();
    const NumeroDigitato::Esito esito = NumeroDigitato::leggi(text, regole, false).esito;
    if (esito == NumeroDigitato::Esito::Ammesso)
        return true;
    if (say)
        MessageBoxes::notice(NumeroDigitato::avviso(esito, regole), this);
    return false;
}

void slxText::numberKeyPress(int keyAscii)
{
    if (m_locked)
        return;
    switch (keyAscii) {
    case keycode::Back:
        if (SelLength() == 0) {
            if (SelStart() == 0) {
                return;
            }
            setSelection(SelStart() - 1, 1);
        }
        if (checkNumber(candidateText(QString()), true))
            removeSelection();
        return;
    case 22:
        pasteText(QApplication::clipboard()->text());
        return;
    case 24:
        if (checkNumber(candidateText(QString()), true))
            m_testo->cut();
        return;
    default: {
        const QChar c = keycode::charOfAscii(keyAscii);
        if (c.isNull() || keyAscii < 32)
            return;
        const NumeroDigitato::Regole regole = numberRules();
        if (m_numberRefused) {
            // what follows a refused key: joined to the number it would make another one than the
            // user meant ("1e3" is no 13, "-5" no 5, "1,2,3" no 1,23)
            MessageBoxes::notice(NumeroDigitato::avvisoDopoRifiuto(m_testo->toPlainText()), this);
            return;
        }
        const NumeroDigitato::Esito esito =
            NumeroDigitato::leggi(candidateText(QString(c)), regole, false).esito;
        if (esito == NumeroDigitato::Esito::Ammesso) {
            insertTyped(QString(c));
            return;
        }
        MessageBoxes::notice(NumeroDigitato::avvisoTenuto(esito, regole, m_testo->toPlainText()), this);
        m_numberRefused = true;
        return;
    }
    }
}
