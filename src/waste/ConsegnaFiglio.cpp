#include "ConsegnaFiglio.h"

#include "AppError.h"
#include "FocusValidator.h"
#include "FormBase.h"
#include "Globals.h"
#include "Helpers.h"
#include "ListBand.h"
#include "Twips.h"
#include "mainForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>

ConsegnaFiglio::ConsegnaFiglio(QWidget *card, QWidget *sottoTestata, QWidget *bandaPulsanti,
                               std::function<void(bool)> abilitaTestata)
    : QObject(card), m_card(card), m_sottoTestata(sottoTestata), m_bandaPulsanti(bandaPulsanti),
      m_abilitaTestata(std::move(abilitaTestata))
{
    if (frmMain) {
        connect(frmMain->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            if (!m_ridotta || !sub || sub != finestra())
                return;
            if (m_figlio && !m_card->isEnabled())
                ridaiAlFiglio();
            else
                segnala();
        });
    }
}

QMdiSubWindow *ConsegnaFiglio::finestra() const
{
    return qobject_cast<QMdiSubWindow *>(m_card->parentWidget());
}

int ConsegnaFiglio::altezzaRidotta() const
{
    const QMdiSubWindow *sub = finestra();
    const QMargins m = sub ? sub->contentsMargins() : QMargins();
    return m_sottoTestata->y() + m.top() + m.bottom();
}

void ConsegnaFiglio::impostaAltezza(int altezza)
{
    QMdiSubWindow *sub = finestra();
    if (!frmMain || !sub)
        return;
    const int larghezza = frmMain->mdiArea()->viewport()->width();
    const QMargins m = sub->contentsMargins();
    m_card->setFixedSize(std::max(0, larghezza - m.left() - m.right()),
                         std::max(0, altezza - m.top() - m.bottom()));
    sub->setFixedSize(larghezza, altezza);
    sub->move(0, 0);
}

void ConsegnaFiglio::riempiArea(int minimaTwips)
{
    if (!frmMain)
        return;
    const int area = frmMain->mdiArea()->viewport()->height();
    impostaAltezza(std::max(area, twips::toPxY(minimaTwips)));
}

void ConsegnaFiglio::affida(qint32 codice, const std::function<FormBase *()> &mostra)
{
    QWidget *fuoco = QApplication::focusWidget();
    m_fuoco = fuoco && m_card->isAncestorOf(fuoco) ? fuoco : nullptr;
    m_figlio = nullptr;
    m_bandaPulsanti->hide();
    impostaAltezza(altezzaRidotta());
    m_ridotta = true;
    m_segnalata = false;
    // the card is drawn at its reduced height before the child loads; the user's input waits, so
    // that a second click cannot open another child meanwhile
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    moduloAperto = codice;
    FormBase *figlio = nullptr;
    try {
        figlio = mostra();
    } catch (const AppError &e) {
        msgErrore(QString(), e); // the card comes back below
    }
    if (figlio && figlio->isLoaded()) {
        m_figlio = figlio->widget();
        // the card comes back also when the window system activates nothing after the child
        connect(figlio->widget(), &QObject::destroyed, this, &ConsegnaFiglio::segnala);
    }
    m_abilitaTestata(false);
    m_card->setEnabled(false);
    if (!figlio || !figlio->isLoaded()) {
        // no child came up: nothing will hand the card back
        m_card->setEnabled(true);
        if (QMdiSubWindow *sub = finestra())
            sub->setEnabled(true);
        if (moduloAperto == codice)
            moduloAperto = 0;
        segnala();
    }
}

void ConsegnaFiglio::segnala()
{
    if (!m_ridotta || m_segnalata)
        return;
    m_segnalata = true;
    // after the child's closing has run to its end
    QTimer::singleShot(0, this, [this]() {
        m_segnalata = false;
        if (m_ridotta && m_card->isEnabled())
            emit riattivata();
    });
}

void ConsegnaFiglio::ridaiAlFiglio()
{
    // once the activation that reached the card has run to its end
    QTimer::singleShot(0, this, [this]() {
        if (!m_figlio || m_card->isEnabled() || !frmMain)
            return;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(m_figlio->parentWidget()))
            frmMain->mdiArea()->setActiveSubWindow(sub);
    });
}

bool ConsegnaFiglio::ripristina()
{
    if (!m_ridotta)
        return false;
    m_ridotta = false;
    if (frmMain)
        impostaAltezza(frmMain->mdiArea()->viewport()->height());
    m_bandaPulsanti->show();
    m_abilitaTestata(true);
    ridisegna();
    QWidget *fuoco = m_fuoco;
    if (!fuoco || !fuoco->isVisible() || !fuoco->isEnabled())
        fuoco = FocusValidator::firstTabStop(m_card);
    if (fuoco)
        fuoco->setFocus(Qt::OtherFocusReason);
    return true;
}

void ConsegnaFiglio::ridisegna()
{
    // Repainting the main window alone leaves the body of the card in the workspace's colour after
    // a child closed with the mouse: every widget of the card's window is marked for painting itself.
    QWidget *radice = finestra();
    if (!radice)
        radice = m_card;
    radice->update();
    const QList<QWidget *> figli = radice->findChildren<QWidget *>();
    for (QWidget *w : figli)
        w->update();
}

void ConsegnaFiglio::collocaModulo(FormBase *modulo)
{
    lists::collocaSottoChiamante(modulo);
    // the form fills its window
    QWidget *w = modulo->widget();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        const QMargins m = sub->contentsMargins();
        w->setFixedSize(std::max(0, sub->width() - m.left() - m.right()),
                        std::max(0, sub->height() - m.top() - m.bottom()));
    }
}

void ConsegnaFiglio::rilasciaModulo(FormBase *modulo)
{
    lists::riabilitaChiamante(modulo);
    moduloAperto = 0;
}
