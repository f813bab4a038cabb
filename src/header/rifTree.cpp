/*
 * Turns the table of waste codes into a tree and lets the user pick one node. Visualizza shows the
 * window, has costruisci build the nodes apart from the widget, adds them at once and then selects
 * the given code. Each change of the current node runs through nodoSelezionato, which fills the
 * lower panel and enables or disables the choice button. The panel is also the source of the
 * result: scegli only marks the choice and closes, and formQueryUnload copies code, description
 * and hazard flag from the boxes and the label into modal.
 */
#include "rifTree.h"

#include "Fonts.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "Lookups.h"
#include "Recordset.h"
#include "Twips.h"
#include "dbClass.h"
#include "fndBar.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxText.h"
#include "tbButton.h"
#include "ReturnKey.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTreeWidget>

namespace {

// layoutInside counts on this height: the description box starts at 48 and is 104 - 56 = 48 high,
// which leaves 8 pixels below it.
constexpr int kPanelHeightPx = 104;
constexpr int kMarginAlberoPx = 10;

// The pictures of the tree: a closed and an open folder for the chapters and sub-chapters, a sheet
// marked red for a hazardous code, a plain sheet for the others, and a table for the root.
QPixmap immagine(int index)
{
    QPixmap px(16, 16);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen dark(QColor(90, 90, 90), 1);
    // The coordinates end in .5 because a pen one pixel wide is centred on its line: with
    // antialiasing, a line on whole coordinates would spread over two rows of pixels.
    switch (index) {
    case rifTree::CartellaChiusa:
    case rifTree::CartellaAperta: {
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(235, 190, 70));
        p.drawRect(QRectF(1.5, 3.5, 6, 2));
        if (index == rifTree::CartellaChiusa) {
            p.drawRect(QRectF(1.5, 4.5, 13, 9));
        } else {
            p.drawRect(QRectF(1.5, 4.5, 12, 9));
            p.setBrush(QColor(250, 220, 120));
            QPolygonF flap;
            flap << QPointF(3.5, 7.5) << QPointF(15.5, 7.5) << QPointF(13.5, 13.5) << QPointF(1.5, 13.5);
            p.drawPolygon(flap);
        }
        break;
    }
    case rifTree::Pericoloso:
    case rifTree::NonPericoloso: {
        p.setPen(dark);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 10, 13));
        p.setPen(QPen(QColor(160, 160, 160), 1));
        for (int y = 5; y <= 11; y += 3)
            p.drawLine(QPointF(4.5, y + 0.5), QPointF(10.5, y + 0.5));
        if (index == rifTree::Pericoloso) {
            p.setPen(QPen(QColor(150, 0, 0), 1));
            p.setBrush(QColor(220, 30, 30));
            QPolygonF t;
            t << QPointF(11, 7) << QPointF(15.5, 15) << QPointF(6.5, 15);
            p.drawPolygon(t);
            p.setPen(QPen(Qt::white, 1.2));
            p.drawLine(QPointF(11, 9.5), QPointF(11, 12.5));
        }
        break;
    }
    default: { // the root: a table
        p.setPen(QPen(QColor(0, 64, 64), 1));
        p.setBrush(QColor(210, 235, 235));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.drawLine(QPointF(1.5, 5.5), QPointF(14.5, 5.5));
        p.drawLine(QPointF(5.5, 5.5), QPointF(5.5, 13.5));
        p.drawLine(QPointF(1.5, 9.5), QPointF(14.5, 9.5));
        break;
    }
    }
    return px;
}

// The folder icon holds two pictures, one for each icon mode. The tree draws a selected item in
// Selected mode, so the folder looks open while it is selected, with no code to swap icons.
struct Icone
{
    QIcon cartella, pericoloso, nonPericoloso, radice;
    Icone()
    {
        cartella.addPixmap(immagine(rifTree::CartellaChiusa), QIcon::Normal);
        cartella.addPixmap(immagine(rifTree::CartellaAperta), QIcon::Selected);
        pericoloso.addPixmap(immagine(rifTree::Pericoloso));
        nonPericoloso.addPixmap(immagine(rifTree::NonPericoloso));
        radice.addPixmap(immagine(rifTree::Radice));
    }
};

const Icone &icone()
{
    // Built at the first call and shared by all windows. It cannot be a plain global, because a
    // QPixmap needs the application object to exist.
    static const Icone i;
    return i;
}

// Makes one node below parent, which owns it from then on. The key is a letter for the level (F
// chapter, G sub-chapter, K code) followed by the full code. The shown text may hold only the last
// digits, so the code must be read from the key.
QTreeWidgetItem *nodo(QTreeWidgetItem *parent, const QString &key, const QString &text, const QString &desc,
                      int image)
{
    auto *n = new QTreeWidgetItem(QStringList{text});
    n->setData(0, rifTree::kKeyRole, key);
    n->setData(0, rifTree::kImageRole, image);
    n->setData(0, rifTree::kDescRole, desc);
    parent->addChild(n);
    return n;
}

} // namespace

rifTree::rifTree(QWidget *parent) : VekForm(parent)
{
    setWindowTitle(QStringLiteral("Tabella rifiuti speciali"));
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75));
    m_band = new ListBand(this, QStringLiteral("Annulla"));
    // Nothing is selected yet; nodoSelezionato enables the button when a node that may be chosen
    // becomes current.
    tbb(0)->setEnabled(false);
    m_tv = new QTreeWidget(this);
    m_tv->setHeaderHidden(true);
    m_tv->setColumnCount(1);
    m_tv->setUniformRowHeights(true);
    m_tv->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets eventFilter see Return before the tree handles it.
    m_tv->installEventFilter(this);
    lists::selezioneSecondoFuoco(m_tv);

    m_frame1 = new QGroupBox(this);
    m_frame1->setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));
    const QFont normal = windowsFont(QStringLiteral("Verdana"), 9.75);
    m_label1 = new QLabel(QStringLiteral("Codice rifiuto:"), m_frame1);
    m_label1->setFont(normal);
    for (int i = 0; i < NumeroCaselle; ++i) {
        m_slt[i] = new slxText(m_frame1);
        m_slt[i]->setControlType(TipoCampo::Testo);
        m_slt[i]->setLocked(true);
        m_slt[i]->setFont(normal);
    }
    m_slt[Codice]->setAlignment(2);
    m_slt[Codice]->setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));
    m_slt[Codice]->setForeColor(0x00006400); // dark green
    m_slt[Descrizione]->setMultiLine(1);
    m_labPer = new QLabel(QStringLiteral("Pericoloso"), m_frame1);
    m_labPer->setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));
    QPalette red = m_labPer->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_labPer->setPalette(red);
    m_labPer->hide();

    connect(tbb(0), &tbButton::Click, this, &rifTree::scegli);
    connect(tbb(1), &tbButton::Click, this, [this]() { unload(1); });
    m_band->tastiFinestra([this]() { unload(1); });
    // The panel is refreshed by hand because currentItemChanged is not emitted when the match is
    // the node that is already current.
    connect(fb(), &fndBar::Find, this, [this](qint32 &modo) {
        if (fb()->findTreeView(m_tv, modo))
            nodoSelezionato(m_tv->currentItem());
    });
    connect(m_tv, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { nodoSelezionato(current); });
    connect(m_tv, &QTreeWidget::itemDoubleClicked, this, [this]() {
        if (tbb(0)->Enabled())
            scegli();
    });
}

// Files each row by the form of its code. With the rows 170000, 170100 and 170101, the first
// becomes a chapter "17", the second a sub-chapter "01" below it and the third a code "01" below
// that. This relies on the rows being in code order, since only the latest chapter and sub-chapter
// are remembered. The new root belongs to the caller.
QTreeWidgetItem *rifTree::costruisci(Recordset &rs, const QString &codice, QTreeWidgetItem **given)
{
    const Icone &ico = icone();
    auto *root = new QTreeWidgetItem(QStringList{QStringLiteral("Tabella rifiuti")});
    root->setData(0, kKeyRole, QStringLiteral("ROOT"));
    root->setData(0, kImageRole, int(Radice));
    root->setIcon(0, ico.radice);
    root->setForeground(0, QColor(0, 64, 64));
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    const QBrush coloreCapitolo(QColor(0, 0, 128));
    const QBrush coloreSottocapitolo(QColor(0, 0, 64));
    const QString sep = QStringLiteral(" - ");

    // The table comes in code order, so the chapter and the sub-chapter added last are those of the
    // next code whenever the table has them; when it lacks one, its codes go to the node above.
    QTreeWidgetItem *capitolo = nullptr;
    QTreeWidgetItem *sottocapitolo = nullptr;
    QString prefissoCapitolo, prefissoSottocapitolo;
    if (given)
        *given = nullptr;
    for (; !rs.eof(); rs.moveNext()) {
        const QString cod = nvlStr(rs.field(0));
        // Only whether the class is null counts here; its value is not read.
        const bool classe = !rs.field(1).isNull();
        const QString desc = nvlStr(rs.field(2));
        const QString cap = cod.left(2);
        const QString sub = cod.left(4);
        // This test has to come before the one for "00", which a chapter code such as 170000 would
        // pass too.
        if (cod.size() >= 4 && cod.endsWith(QLatin1String("0000"))) {
            capitolo = nodo(root, u'F' + cod, cap + sep + desc, desc, CartellaChiusa);
            capitolo->setIcon(0, ico.cartella);
            capitolo->setForeground(0, coloreCapitolo);
            prefissoCapitolo = cap;
            // A new chapter starts without a sub-chapter, so its codes cannot land below one of
            // the chapter before.
            sottocapitolo = nullptr;
        } else if (cod.size() >= 2 && cod.endsWith(QLatin1String("00"))) {
            // Without its chapter row a sub-chapter goes below the root and shows four digits:
            // 170100 reads "1701" there, but "01" below chapter 17.
            const bool sotto = capitolo && prefissoCapitolo == cap;
            sottocapitolo = nodo(sotto ? capitolo : root, u'G' + cod,
                                 (sotto ? cod.mid(2, 2) : sub) + sep + desc, desc, CartellaChiusa);
            sottocapitolo->setIcon(0, ico.cartella);
            sottocapitolo->setForeground(0, coloreSottocapitolo);
            prefissoSottocapitolo = sub;
        } else {
            // The text drops the digits that the parent already shows: 170101 reads "01" below
            // sub-chapter 1701, "0101" directly below chapter 17 and "170101" below the root.
            QTreeWidgetItem *parent = root;
            QString text = cod;
            if (sottocapitolo && prefissoSottocapitolo == sub) {
                parent = sottocapitolo;
                text = cod.mid(4);
            } else if (capitolo && prefissoCapitolo == cap) {
                parent = capitolo;
                text = cod.mid(2);
            }
            QTreeWidgetItem *n =
                nodo(parent, u'K' + cod, text + sep + desc, desc, classe ? Pericoloso : NonPericoloso);
            n->setIcon(0, classe ? ico.pericoloso : ico.nonPericoloso);
            // Only nodes of this branch are compared, so a chapter or sub-chapter code passed as
            // codice leaves given null. If a code occurs twice, the last node wins.
            if (given && cod == codice)
                *given = n;
        }
    }
    return root;
}

void rifTree::Visualizza(const QString &codRifiuto)
{
    m_codice = codRifiuto;
    lists::finestraFissa(this);
    frmMain->showChild(this);
    // The window may not be loaded after showChild; then there is no tree to fill and the query is
    // not run.
    if (!isLoaded())
        return;
    QTreeWidgetItem *given = nullptr;
    try {
        db->listRsOpen(QStringLiteral("SELECT RifCod, RifClass, RifDesc FROM Rifiuti ORDER BY RifCod"));
        QTreeWidgetItem *root = costruisci(db->listRs, m_codice, &given);
        db->listRs.close();
        // The nodes are built apart and added at once. Each lies under the node of its code prefix, so
        // the tree's own order (parents before children) is the order of the codes, the order in which
        // they were added: the find bar needs no numbering of its own.
        m_tv->addTopLevelItem(root);
        root->setExpanded(true);
    } catch (...) {
        // formLoad turned the hourglass on, so it must be turned off before the error travels on
        // to the caller.
        setClessidra(false);
        throw;
    }
    // the tree paints before the given code is looked for; keys typed meanwhile wait for the tree to
    // be ready, and go to its find box
    QPointer<rifTree> self(this);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!self || !isLoaded()) {
        setClessidra(false);
        return;
    }
    if (given) {
        // Opens every node from the parent up to the root, since a node below a closed one is not
        // visible.
        for (QTreeWidgetItem *p = given->parent(); p; p = p->parent())
            p->setExpanded(true);
        // Making the node current also emits currentItemChanged, so nodoSelezionato fills the
        // panel for it.
        m_tv->setCurrentItem(given);
        m_tv->scrollToItem(given);
    }
    setClessidra(false);
}

void rifTree::formLoad()
{
    setClessidra(true);
    // Lowered at the start, so that the caller finds no choice until scegli raises it.
    modal->Status = false;
    m_scelto = false;
    lists::collocaSottoChiamante(this);
}

void rifTree::resizeEvent(QResizeEvent *event)
{
    VekForm::resizeEvent(event);
    layoutInside();
}

void rifTree::layoutInside()
{
    const int w = width();
    const int h = height();
    const int band = twips::toPxY(ListBand::kHeightTwips);
    m_band->setGeometry(0, 0, w, band);
    // The panel sticks to the bottom edge and the tree gets what is left: at a height of 600 the
    // panel starts at 600 - 104 - 2 = 494. In a very low window it stops at the band and the tree
    // shrinks to height 0.
    const int frameTop = std::max(band, h - kPanelHeightPx - 2);
    m_frame1->setGeometry(0, frameTop, w, kPanelHeightPx);
    const int labelWidth = m_label1->fontMetrics().horizontalAdvance(m_label1->text()) + 4;
    m_label1->setGeometry(kMarginAlberoPx, 18, labelWidth, 24);
    m_slt[Codice]->setGeometry(kMarginAlberoPx + labelWidth + 6, 18, 90, 24);
    // "Pericoloso" keeps the right margin that "Codice rifiuto:" keeps at the left
    const int perWidth = m_labPer->fontMetrics().horizontalAdvance(m_labPer->text()) + 4;
    m_labPer->setGeometry(w - kMarginAlberoPx - perWidth, 18, perWidth, 24);
    m_slt[Descrizione]->setGeometry(kMarginAlberoPx, 48, std::max(0, w - 2 * kMarginAlberoPx),
                                    kPanelHeightPx - 56);
    m_tv->setGeometry(0, band, w, std::max(0, frameTop - band));
}

// Brings panel and button in line with the node. No node and the root are treated alike: empty
// boxes, no hazard label and a disabled button, so scegli does nothing there.
void rifTree::nodoSelezionato(QTreeWidgetItem *node)
{
    const QString key = node ? node->data(0, kKeyRole).toString() : QString();
    if (!node || key == QLatin1String("ROOT")) {
        m_slt[Codice]->setValue(Value());
        m_slt[Descrizione]->setValue(Value());
        m_labPer->hide();
        tbb(0)->setEnabled(false);
        return;
    }
    // Cuts off the level letter: "K170101" gives 170101.
    const QString code = key.mid(1);
    m_slt[Codice]->setValue(Value(code));
    m_slt[Descrizione]->setValue(Value(node->data(0, kDescRole).toString()));
    // The picture index doubles as the hazard flag of the node. formQueryUnload later reads the
    // flag from this label, so the label must follow each change of node.
    m_labPer->setVisible(node->data(0, kImageRole).toInt() == Pericoloso);
    tbb(0)->setEnabled(rifiutoSelezionabile(code, true));
}

bool rifTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tv && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return chooses only with the button enabled and when the setting behind returnkey asks
        // for it; otherwise the key goes on to the normal handling. Answering true keeps the tree
        // from handling the key as well.
        if (returnkey::isKey(key) && tbb(0)->Enabled() &&
            returnkey::move(returnkey::Control::ChoiceList) == returnkey::Move::Choose) {
            scegli();
            return true;
        }
    }
    return VekForm::eventFilter(watched, event);
}

void rifTree::scegli()
{
    // The button state is the one test of whether the node may be chosen, so it is repeated here
    // for every way in.
    if (!tbb(0)->Enabled())
        return;
    // Both flags must be set before unload: formQueryUnload reads m_scelto, and it may lower
    // Status again.
    m_scelto = true;
    modal->Status = true;
    unload(1);
}

void rifTree::formQueryUnload(bool &cancel, int reason)
{
    Q_UNUSED(cancel);
    Q_UNUSED(reason);
    if (!m_scelto) {
        // a close without a choice hands nothing back, whatever another window left in the hub
        modal->Status = false;
        return;
    }
    const QString code = nvlStr(m_slt[Codice]->Value());
    // Tested before the fields are written, so that picking the given code again leaves the waste
    // fields of modal as they were.
    if (code == m_codice) {
        modal->Status = false; // the given code itself: the caller keeps its code
        return;
    }
    modal->codiceRifiuto = code;
    modal->descRifiuto = nvlStr(m_slt[Descrizione]->Value());
    // isHidden tells only whether the label itself was hidden. isVisible would also be false when
    // the window around it is not showing, and a hazardous code would then be handed back as
    // harmless.
    modal->Pericoloso = !m_labPer->isHidden();
}

void rifTree::formUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    lists::riabilitaChiamante(this);
}
