/*
 * Shows a fixed-size information box about the program. The constructor lays out texts and
 * pictures, formLoad fills in what depends on the running program, and paintEvent draws the
 * backdrop behind the labels. A key or a click closes the box through unload(1), but on its
 * release, and only if the press was noted here first: the key handlers share m_tastiPremuti and
 * m_rilascio, while the mouse handlers and eventFilter share m_clicPremuto.
 */
#include "infoForm.h"

#include "Globals.h"
#include "Images.h"
#include "Logo.h"
#include "Twips.h"
#include "vekClass.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

// Minor and revision are padded to two digits, and the revision keeps its last two: 3, 4, 107
// gives "Rev. 3.04.07".
QString infoForm::versione(int major, int minor, int revision)
{
    return QStringLiteral("Rev. %1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QChar(u'0'))
        .arg(revision % 100, 2, 10, QChar(u'0'));
}

infoForm::infoForm(QWidget *parent) : VekDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(tw(0, 0, 6105, 4650).size());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(12);
    setFont(f);

    const QColor dark(128, 0, 0);
    const char *texts[3] = {"Software per la compilazione del", "Tavorel Ambientale", "(Legge 70/94)"};
    const QRect rects[3] = {tw(135, 1740, 5850, 270), tw(120, 2100, 5850, 270), tw(120, 2460, 5850, 270)};
    for (int i = 0; i < 3; ++i) {
        QLabel *l = makeLabel(this, QStringLiteral("Verdana"), 12, true, dark,
                              i == 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
        l->setText(QString::fromUtf8(texts[i]));
        l->setGeometry(rects[i]);
    }
    QLabel *credit0 = makeLabel(this, QStringLiteral("MS Sans Serif"), 8.25, false, Qt::black, Qt::AlignLeft);
    credit0->setText(QStringLiteral("Realizzato con Qt e SQLite"));
    credit0->adjustSize();
    credit0->move(tw(540, 4440, 0, 0).topLeft());
    QLabel *credit1 = makeLabel(this, QStringLiteral("MS Sans Serif"), 8.25, false, Qt::black, Qt::AlignLeft);
    credit1->setText(QStringLiteral("Elenchi: ISTAT, ANPR, UE"));
    credit1->adjustSize();
    credit1->move(tw(3840, 4440, 0, 0).topLeft());
    // The order of creation is the stacking order: index 0, the dark red title, is made last so
    // that it lies above the two grey ones.
    m_labVek[1] =
        makeLabel(this, QStringLiteral("Times New Roman"), 24, true, QColor(192, 192, 192), Qt::AlignLeft);
    m_labVek[2] =
        makeLabel(this, QStringLiteral("Times New Roman"), 24, true, QColor(128, 128, 128), Qt::AlignLeft);
    m_labVek[0] = makeLabel(this, QStringLiteral("Times New Roman"), 24, true, dark, Qt::AlignLeft);
    m_label3[0] = makeLabel(this, QStringLiteral("Verdana"), 11.25, true, QColor(64, 0, 0), Qt::AlignLeft);
    m_label3[0]->move(tw(4260, 1080, 0, 0).topLeft());
    m_label3[1] = makeLabel(this, QStringLiteral("Verdana"), 9.75, false, QColor(64, 0, 0), Qt::AlignLeft);
    m_label3[1]->setGeometry(tw(4500, 1320, 1140, 240));
    m_image2 = new QLabel(this);
    m_image2->setGeometry(tw(240, 3240, 2460, 1275));
    // The pictures are made to the label's size, so the geometry has to be set first.
    m_image2->setPixmap(images::splashEmblem(m_image2->size()));
    m_image3 = new QLabel(this);
    m_image3->setGeometry(tw(4080, 2880, 1290, 1500));
    m_image3->setPixmap(images::programIcon().pixmap(m_image3->size().boundedTo(QSize(64, 64))));
    m_image3->setAlignment(Qt::AlignCenter);
    // Reaches only the labels that exist by now; one added later needs its own installEventFilter,
    // as in formLoad.
    for (QLabel *l : findChildren<QLabel *>())
        l->installEventFilter(this);
}

void infoForm::formLoad()
{
    // Without `vek` the box still opens, with a fixed year and date and no folder line.
    const int year = vek ? vek->AnnoElaborazione() : 2015;
    setWindowTitle(QStringLiteral("Informazioni su VEK  ") + QString::number(year));
    for (QLabel *l : m_labVek)
        l->setText(QStringLiteral("VEK ") + QString::number(year));
    placeTitle(m_labVek, tw(1920, 360, 0, 0).topLeft());
    m_label3[0]->setText(versione(VEK_VERSION_MAJOR, VEK_VERSION_MINOR, VEK_VERSION_PATCH));
    // The constructor only positioned this label, so its size must follow the text once that is
    // known.
    m_label3[0]->adjustSize();
    m_label3[1]->setText(vek ? vek->DataRilascio() : QStringLiteral("06/02/2015"));
    if (vek) { // the program folder in use: beside the executable, or the user's own when installed
        QLabel *cartella =
            makeLabel(this, QStringLiteral("MS Sans Serif"), 8.25, false, Qt::darkGray, Qt::AlignCenter);
        cartella->setGeometry(tw(120, 2790, 5850, 210));
        cartella->setText(QStringLiteral("Cartella: ") + QDir::toNativeSeparators(vek->Path()));
        cartella->installEventFilter(this); // a click closes the box, as on the other texts
    }
    // With the parent's centre at (500, 400) and a box of 400 x 300, whose own centre is (199,
    // 149), the corner goes to (301, 251).
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void infoForm::paintEvent(QPaintEvent *event)
{
    VekDialog::paintEvent(event);
    QPainter p(this);
    const QRect r1 = tw(780, 120, 4515, 4245);
    p.drawPixmap(r1.topLeft(), images::splashBackground(r1.size()));
}

// The base handler is not called, so Escape too closes the box by its release, like other keys.
void infoForm::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    // A key held down since before the box showed (the one that chose the menu item) repeats. Qt
    // marks the repeats, but on X the mark can be missing on one: the X server sends each repeat as
    // a release and a press of the same key at the same time, and such a press is a repeat too.
    const bool ripetuto =
        event->isAutoRepeat() || (event->timestamp() != 0 && event->key() == m_rilascio.tasto &&
                                  event->timestamp() == m_rilascio.quando);
    if (!ripetuto)
        m_tastiPremuti.insert(event->key());
}

void infoForm::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    // Recorded for repeats too, and before the test below, because the next press is compared with
    // it.
    m_rilascio = {event->key(), event->timestamp()};
    // The key that opened the box may be released here without having been pressed here; it is not
    // in the set, so the box stays.
    if (!event->isAutoRepeat() && m_tastiPremuti.contains(event->key()))
        unload(1);
}

void infoForm::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_clicPremuto = true;
}

void infoForm::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A release whose press went elsewhere finds the flag unset and is ignored.
    if (m_clicPremuto)
        unload(1);
}

bool infoForm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the event from the label, so the press has to be noted here as
    // mousePressEvent would.
    if (event->type() == QEvent::MouseButtonPress) {
        m_clicPremuto = true;
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // the two pictures do nothing; every other label closes the box
        if (m_clicPremuto && watched != m_image2 && watched != m_image3)
            unload(1);
        return true;
    }
    return VekDialog::eventFilter(watched, event);
}
