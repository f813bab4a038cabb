#pragma once

#include "slxLabel.h"

#include <QList>
#include <QTimer>
#include <QString>

#include <functional>

class FormBase;
class QLabel;
class QMdiSubWindow;
class QTreeWidget;
class QTreeWidgetItem;
class fndBar;
class tbButton;

// The toolbar band of the lists and of the waste-code tree, aligned to the top of its window:
// "Seleziona" at the left, an optional caption and the find bar in the middle, and the closing
// button at the right edge with the same margin as "Seleziona" at the left.
class ListBand : public slxLabel
{
    Q_OBJECT
public:
    ListBand(QWidget *parent, const QString &closeCaption, const QString &findCaption = QString());

    tbButton *tbb(int index) const { return m_tbb[index]; }
    fndBar *fb() const { return m_fb; }

    // Wires a list to the band: Seleziona runs `scelta`, the closing button `chiudi`, and a double
    // click on a row, while Seleziona is enabled, starts the 200 ms one-shot `timer1`, which then
    // runs `scelta` (so the list closes only after the double click has been handled). Return on a
    // row chooses it as Seleziona does, and so does Return in the find box while it holds no text;
    // the keys of `tastiFinestra` close the window.
    void collega(QTreeWidget *lv, QTimer &timer1, const std::function<void()> &scelta,
                 const std::function<void()> &chiudi);
    // Esc anywhere in the band's window runs `chiudi`, as its closing button does: the toolbar
    // buttons take no focus, and without it a keyboard user could not leave the list.
    void tastiFinestra(const std::function<void()> &chiudi);

    static constexpr int kHeightTwips = 495;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutBand();

    tbButton *m_tbb[2];
    fndBar *m_fb;
    QTreeWidget *m_lv = nullptr;
    std::function<void()> m_scelta;
    QLabel *m_label = nullptr;
};

// A column of a report-style list: caption, alignment (0 left, 1 right, 2 centred) and design width
// in twips (0 for the column that takes the remaining width).
struct ListColumn
{
    const char *caption;
    int alignment;
    int widthTwips;
};

namespace lists {

// Sets up a report-style list view with the columns in creation order; it shows whether it has the
// focus (see selezioneSecondoFuoco).
void preparaListView(QTreeWidget *lv, const QList<ListColumn> &columns);
// The list shows whether it has the focus: its selected row in the highlight colour while it has it,
// in the colour of the buttons while the focus is elsewhere (a search from the find box selects a row
// and leaves the focus in the box).
void selezioneSecondoFuoco(QTreeWidget *lv);
// Moves the column created at `logical` to the first position shown.
void spostaInTesta(QTreeWidget *lv, int logical);
// Adds a row with its cells aligned as their columns.
QTreeWidgetItem *aggiungiRiga(QTreeWidget *lv, const QStringList &cells);
// Makes a row current and scrolls it into view.
void rendiCorrente(QTreeWidget *lv, QTreeWidgetItem *item);

// A workspace child that the user can neither move nor resize, with a close box only.
QMdiSubWindow *finestraFissa(QWidget *form);
// Places a workspace child below the form loaded just before it (its caller, already collapsed to its
// header band), across the whole width of the workspace and down to its bottom.
void collocaSottoChiamante(FormBase *form);
// Enables the form loaded just before `form` again (its caller).
void riabilitaChiamante(FormBase *form);

} // namespace lists
