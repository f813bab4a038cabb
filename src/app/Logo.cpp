/*
 * Builds and places the splash window of the idle workspace, and provides label, twips and title
 * helpers. The constructor lays out the labels over a client widget that paints the background;
 * formLoad then fills in the years and the user's name from vek and centres the window. From then
 * on an event filter on the workspace viewport centres it again at each resize.
 */
#include "Logo.h"

#include "FormBase.h"
#include "Globals.h"
#include "Images.h"
#include "SystemColors.h"
#include "Twips.h"
#include "mainForm.h"
#include "vekClass.h"

#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

QLabel *makeLabel(QWidget *parent, const QString &family, double pt, bool bold, const QColor &colour,
                  Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    QFont f(family);
    f.setPointSizeF(pt);
    f.setBold(bold);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAlignment(align);
    // The label paints no ground of its own, so the picture and the labels behind it show through.
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAutoFillBackground(false);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Each value is divided on its own and truncated: at 15 twips per pixel, 4515 by 4245 becomes 301
// by 283.
QRect tw(int left, int top, int width, int height)
{
    const int x = twips::perPixelX(), y = twips::perPixelY();
    return QRect(left / x, top / y, width / x, height / y);
}

// Text and font must be set first, because each label is sized to its contents. Only positions
// change here, so the caller must have created the shadow labels before labVek[0] for the title to
// lie on top.
void placeTitle(QLabel *labVek[3], const QPoint &topLeft)
{
    for (int i = 0; i < 3; ++i)
        labVek[i]->adjustSize();
    labVek[0]->move(topLeft);
    labVek[1]->move(topLeft + QPoint(1, 2));
    labVek[2]->move(topLeft + QPoint(2, 3));
}

namespace {

// The white client area of the splash window, with its background picture behind the labels.
class LogoClient : public QWidget
{
public:
    explicit LogoClient(QWidget *parent) : QWidget(parent)
    {
        // The picture covers only part of the width, pixels 80 to 381 of 464 at 15 twips per
        // pixel; the white fill supplies the rest.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // drawn once: the splash window repaints whenever the workspace changes under it
        const QRect r1 = tw(1200, 0, 4515, 4245);
        if (m_background.size() != r1.size())
            m_background = images::splashBackground(r1.size());
        QPainter p(this);
        p.drawPixmap(r1.topLeft(), m_background);
    }

private:
    QPixmap m_background;
};

} // namespace

Logo::Logo(QWidget *parent) : VekForm(parent)
{
    // no title bar, a fixed one-pixel border around the client area
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // At 15 twips per pixel the client is 464 by 283, and the border makes the window 466 by 285.
    const QSize client = tw(0, 0, 6960, 4245).size();
    setFixedSize(client + QSize(2 * kBorder, 2 * kBorder));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, syscolor::systemColor(syscolor::WindowFrame));
    setPalette(pal);
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(14.25);
    setFont(f);
    m_client = new LogoClient(this);
    m_client->setGeometry(QRect(QPoint(kBorder, kBorder), client));

    const QColor navy(0, 0, 64);
    // back to front: labVek(2), the texts, labUser, labVek(1), labVek(0), Image3
    m_labVek[2] = makeLabel(m_client, QStringLiteral("Times New Roman"), 24, true, QColor(128, 128, 128),
                            Qt::AlignLeft);
    const char *texts[5] = {
        "Software per la compilazione del", "Tavorel Ambientale", "(Legge 70/94)",
        "Da utilizzarsi per le dichiarazioni con riferimento all'anno:", "Prodotto in uso a:"};
    const int tops[5] = {1260, 1680, 2100, 2880, 3540};
    const int heights[5] = {345, 345, 345, 255, 255};
    for (int i = 0; i < 5; ++i) {
        const bool small = i >= 3;
        m_label1[i] = makeLabel(m_client, QStringLiteral("Verdana"), small ? 9.75 : 14.25, false, navy,
                                i == 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
        m_label1[i]->setText(QString::fromUtf8(texts[i]));
        m_label1[i]->setGeometry(tw(120, tops[i], 6720, heights[i]));
    }
    m_labUser = makeLabel(m_client, QStringLiteral("Verdana"), 9.75, true, navy, Qt::AlignCenter);
    m_labUser->setObjectName(QStringLiteral("labUser"));
    m_labUser->setGeometry(tw(120, 3900, 6720, 255));
    m_labVek[1] = makeLabel(m_client, QStringLiteral("Times New Roman"), 24, true, QColor(192, 192, 192),
                            Qt::AlignLeft);
    m_labVek[0] =
        makeLabel(m_client, QStringLiteral("Times New Roman"), 24, true, QColor(0, 0, 128), Qt::AlignLeft);
    m_image3 = new QLabel(m_client);
    // At 15 twips per pixel this is 164 by 85 at (308, -8), so 8 pixels hang over the top and the
    // right of the client and are clipped.
    const QRect r3 = tw(4620, -120, 2460, 1275);
    m_image3->setGeometry(r3);
    m_image3->setPixmap(images::splashEmblem(r3.size()));
    m_image3->setAttribute(Qt::WA_TranslucentBackground);
}

void Logo::formLoad()
{
    // This id lies outside the card ids 1 to 11, so no card counts as the current window.
    finestraCorrente = 100;
    const int year = vek ? vek->AnnoElaborazione() : 2015;
    const int refYear = vek ? vek->AnnoDichiarazione() : 2014;
    // The year is appended to the text from the constructor, so a second run on the same window
    // would add it twice.
    m_label1[3]->setText(m_label1[3]->text() + u' ' + QString::number(refYear));
    for (QLabel *l : m_labVek)
        l->setText(QStringLiteral("VEK ") + QString::number(year));
    placeTitle(m_labVek, QPoint(120 / twips::perPixelX(), 120 / twips::perPixelY()));
    // a plain-text label shows every "&" as it is, never as an access-key mark
    m_labUser->setTextFormat(Qt::PlainText);
    m_labUser->setText(vek ? vek->Utente : QString());
    // centred in the workspace (negative places when the workspace is smaller); the window manager
    // may size the main window only after it has shown, so a change of the workspace's size places
    // the splash window again
    if (frmMain) {
        // The subwindow needs its final size first, because centre() works from it.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->adjustSize();
        frmMain->mdiArea()->viewport()->installEventFilter(this);
        centre();
    }
}

// Halves are truncated: an area of 1024 by 700 puts a subwindow of 466 by 285 at (279, 207).
void Logo::centre()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || !frmMain)
        return;
    const QSize area = frmMain->mdiArea()->viewport()->size();
    sub->move((area.width() - sub->width()) / 2, (area.height() - sub->height()) / 2);
}

bool Logo::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport already has its new size when this event arrives, so centre() can read it.
    if (event->type() == QEvent::Resize && frmMain && watched == frmMain->mdiArea()->viewport())
        centre();
    return VekForm::eventFilter(watched, event);
}

// Updates the splash window if one is open; otherwise nothing happens, and the next one reads
// vek->Utente in formLoad.
void Logo::mostraUtente(const QString &utente)
{
    if (auto *logo = dynamic_cast<Logo *>(FormBase::find(QStringLiteral("Logo")))) {
        logo->m_labUser->setTextFormat(Qt::PlainText);
        logo->m_labUser->setText(utente);
    }
}
