#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class FormBase;
class QMdiSubWindow;
class QWidget;

// The hand-over between a card that fills the workspace and the child windows it opens: its module
// forms, the list of its cards and the waste-code tree. While a child is open the card stands
// collapsed to its header band at the top of the workspace, its button band hidden, the controls of
// its header and the card itself disabled, and `moduloAperto` holds the child's code; the child fills
// the workspace below the card. The card activated meanwhile (Ctrl+Tab, a click on its caption)
// hands the activation straight back to its child. The child enables the card when it closes; when
// the card is then active again, `riattivata` is signalled and the card restores itself through
// `ripristina`, the focus back on the control that opened the child.
class ConsegnaFiglio : public QObject
{
    Q_OBJECT
public:
    // `card`: the card's form; `sottoTestata`: the first band below the header, whose top is the
    // collapsed card's inner height; `bandaPulsanti`: the bottom button band; `abilitaTestata`
    // enables or disables the header controls that stay visible (list and tree buttons, navigator).
    ConsegnaFiglio(QWidget *card, QWidget *sottoTestata, QWidget *bandaPulsanti,
                   std::function<void(bool)> abilitaTestata);

    // The card's window in the workspace (null before it has one).
    QMdiSubWindow *finestra() const;
    // Outer height in pixels of the collapsed card: its caption, its frame and the bands above
    // `sottoTestata`.
    int altezzaRidotta() const;
    bool ridotta() const { return m_ridotta; }

    // Moves the card to the top left of the workspace, as wide as the workspace and as high as it,
    // but at least `minimaTwips` high.
    void riempiArea(int minimaTwips = 0);

    // Collapses the card to its header band (button band hidden), lets it repaint, records `codice`
    // as the open child, shows the child through `mostra` and disables the header controls and the
    // card. The card comes back when the child has closed (`riattivata`).
    void affida(qint32 codice, const std::function<FormBase *()> &mostra);

    // After the child closed: when the card is collapsed, it takes the full height of the workspace
    // again, shows its button band, enables its header controls and puts the focus back on the
    // control that had it when the child opened (the card's first control when that one is gone,
    // hidden or disabled); answers whether it was collapsed.
    bool ripristina();

    // --- child side ---
    // A module form at load: takes the place below its card (the form loaded just before it).
    static void collocaModulo(FormBase *modulo);
    // A module form at unload: enables its card again and clears the open child's code.
    static void rilasciaModulo(FormBase *modulo);

signals:
    // The card is active again after a child closed (raised once the events of the closing ran).
    void riattivata();

private:
    void impostaAltezza(int altezza);
    void ridisegna();
    void segnala();
    void ridaiAlFiglio();

    QWidget *m_card;
    QWidget *m_sottoTestata;
    QWidget *m_bandaPulsanti;
    std::function<void(bool)> m_abilitaTestata;
    bool m_ridotta = false;
    bool m_segnalata = false;
    QPointer<QWidget> m_figlio; // the child's form while it is open
    QPointer<QWidget> m_fuoco;  // the control that had the focus when the child opened
};
