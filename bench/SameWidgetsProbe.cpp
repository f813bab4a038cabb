// The second peer of the start-up probe: the widgets the program's first window shows, made with Qt
// alone and nothing of the program's own work (no database, no settings, no registry of windows, the
// pictures plain fills): a maximised main window with the same menus, a status bar with three labels
// in the program's status font, and a frameless MDI window with the splash window's labels in its
// fonts. When the event loop first waits with the window painted it writes the moment on its
// standard output (IdleStamp.h) and quits.
#include "IdleStamp.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace {

QFont font(const char *family, double points, bool bold = false)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel *label(QWidget *parent, const QString &text, const QFont &f, const QRect &where)
{
    auto *l = new QLabel(text, parent);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(where);
    return l;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    bench::stampWhenPaintedAndIdle();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vek 2015"));
    auto *mdi = new QMdiArea;
    mdi->setBackground(QColor(158, 197, 220));
    window.setCentralWidget(mdi);

    const QFont status = font("Verdana", 8.25);
    QLabel *panels[3];
    for (QLabel *&p : panels) {
        p = new QLabel;
        p->setFont(status);
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    panels[0]->setText(QStringLiteral("Vek 2015"));
    panels[2]->setText(QStringLiteral("15/12/2026"));
    window.statusBar()->addWidget(panels[0]);
    window.statusBar()->addWidget(panels[1], 1);
    window.statusBar()->addPermanentWidget(panels[2]);

    const char *menus[][8] = {
        {"&Schede", "&SA1 - Sezione anagrafica", "SA-&AUT - Autorizzazioni", "Comunicazione &rifiuti",
         "Comunicazione &veicoli fuori uso", "Comunicazione &Imballaggi", "Comunicazione RA&EE", "&Chiudi"},
        {"&Utilità", "&Verifica dati inseriti", "&Esportazioni", "&Importazioni", "&Registra utente",
         "&Collega archivi", nullptr, nullptr},
        {"Stam&pe", "&Dichiarazione", "Elenco dichiarazioni", nullptr, nullptr, nullptr, nullptr, nullptr},
        {"&?", "&Help", "&Informazioni su...", nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto &m : menus) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromUtf8(m[0]));
        for (int i = 1; i < 8 && m[i]; ++i)
            menu->addAction(QString::fromUtf8(m[i]));
    }

    // the splash window: its size, its labels and fonts, its two pictures as plain fills
    auto *splash = new QWidget;
    splash->setFixedSize(466, 285);
    auto *client = new QWidget(splash);
    client->setGeometry(1, 1, 464, 283);
    client->setAutoFillBackground(true);
    QPalette white = client->palette();
    white.setColor(QPalette::Window, Qt::white);
    client->setPalette(white);
    QPixmap background(301, 283);
    background.fill(QColor(235, 245, 252));
    label(client, QString(), QFont(), QRect(80, 0, 301, 283))->setPixmap(background);
    QPixmap emblem(164, 85);
    emblem.fill(QColor(40, 100, 170));
    label(client, QString(), QFont(), QRect(308, -8, 164, 85))->setPixmap(emblem);
    for (int i = 0; i < 3; ++i)
        label(client, QStringLiteral("VEK 2015"), font("Times New Roman", 24, true),
              QRect(8 + i, 8 + i, 130, 40));
    const char *texts[5] = {"Software per la compilazione del", "Tavorel Ambientale", "(Legge 70/94)",
                            "Da utilizzarsi per le dichiarazioni con riferimento all'anno: 2014",
                            "Prodotto in uso a:"};
    const int tops[5] = {84, 112, 140, 192, 236};
    for (int i = 0; i < 5; ++i)
        label(client, QString::fromUtf8(texts[i]), font("Verdana", i < 3 ? 14.25 : 9.75),
              QRect(8, tops[i], 448, 23));
    label(client, QStringLiteral("STUDIO"), font("Verdana", 9.75, true), QRect(8, 260, 448, 17));
    QMdiSubWindow *sub = mdi->addSubWindow(splash, Qt::FramelessWindowHint);

    window.showMaximized();
    sub->show();
    panels[1]->setText(QStringLiteral("ROSSI - U. L.: VIA ROMA 1 MILANO (MI)"));
    return app.exec();
}
