#pragma once

#include "NavButtons.h"
#include "SystemColors.h"

#include <QWidget>

class PropertyBag;
class QTreeWidget;
class QTreeWidgetItem;
class slxText;
class tbButton;

// The find bar: a text box between two pairs of picture buttons that find the first, previous, next
// and last item whose text contains what was typed. It does not know the list: a button raises Find,
// and the form's handler calls findListView or findTreeView with its own list and the button code.
// Return in the text box raises Find as the first button does, or as the next one when the text is
// the one Return searched last; the item found is selected, and the focus stays in the text box.
// Return with no text is offered first to the list's owner (ReturnWithoutText), which may take it.
// List views and tree views are QTreeWidget (a report-style list holds top-level items only).
class fndBar : public QWidget
{
    Q_OBJECT
public:
    explicit fndBar(QWidget *parent = nullptr);
    ~fndBar() override;

    qint32 Appearance() const { return m_appearance; }
    void setAppearance(qint32 value);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor value);
    bool ButtonsFlat() const;
    void setButtonsFlat(bool value);
    bool Enabled() const { return m_enabled && !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabled(bool value);
    OleColor ForeColor() const;
    void setForeColor(OleColor value);
    QFont Font() const;
    void setFont(const QFont &value);
    qint32 TextAppearance() const;
    void setTextAppearance(qint32 value);
    OleColor TextBackColor() const;
    void setTextBackColor(OleColor value);
    QString Text() const;
    void setText(const QString &value);

    // Searches the items of `lv` (column `fndDove`: 0 the item's text, k the k-th sub-item) from its
    // selected item; `fndMode` 0 first, 1 previous, 2 next, any other last. True when an item was
    // selected.
    bool findListView(QTreeWidget *lv, qint32 fndDove, qint32 fndMode);
    // The same on the nodes of a tree, in the order they were added (see trackNodes).
    bool findTreeView(QTreeWidget *tv, qint32 Modo);

    // A tree keeps no record of the order in which its nodes were added: a form whose tree the find
    // bar searches calls this once, before adding nodes, and every node added from then on is
    // numbered in turn. The nodes of an untracked tree (and nodes added before the call) are
    // searched in the order they appear, parents before their children.
    static void trackNodes(QTreeWidget *tv);

    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool value);

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    tbButton *tbn(int index) const { return m_tbn[index]; }
    slxText *slt() const { return m_slt; }
    int borderWidth() const { return m_border.width; }

signals:
    void Find(qint32 &Modo);
    void Validate(bool &Cancel);
    // Return in the text box while it holds no text: `taken` set to true when the handler did what
    // it means there (a list chooses its selected row); otherwise Return searches as ever.
    void ReturnWithoutText(bool &taken);
    void propertyChanged(const QString &name);

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void notify(const char *name) { emit propertyChanged(QString::fromLatin1(name)); }
    void applyBackColor();
    void computeBorder();
    void layoutChildren();
    // The position (1-based) to select among `n` items whose texts `textAt` gives, from the
    // selected position `cur` (0 when none is selected); 0 when there is none.
    template <class TextAt> int findPosition(int n, int cur, qint32 mode, TextAt textAt) const;
    void selectFound(QTreeWidget *view, QTreeWidgetItem *item);

    tbButton *m_tbn[4];
    slxText *m_slt;

    qint32 m_appearance = 0;
    OleColor m_backColor = syscolor::ButtonFaceColor;
    bool m_enabled = true;
    navbuttons::Border m_border;
    bool m_causesValidation = true;
    QString m_cercato;      // the text searched by the last Return
    bool m_daInvio = false; // the search under way comes from Return in the text box
};
