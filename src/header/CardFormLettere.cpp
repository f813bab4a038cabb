// The access letters of a card: each button, label, check box and page tab takes a letter the
// menu bar and the card's other commands leave free, and a field takes the letter of its label.
#include "CardForm.h"

#include "Globals.h"
#include "Conversions.h"
#include "LettereComandi.h"
#include "comboCom.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QCheckBox>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>

#include <algorithm>

namespace {

using lettere::sceltaLettera;
using lettere::senzaLettera;

// The access letters of the menu bar's menus shown, lower case: a button of a window in the
// workspace that took one would share its Alt key with the menu. A menu hidden (the developer's,
// outside development mode) takes no key, so its letter stays free for the windows.
QString lettereDelMenu()
{
    QString out;
    if (!frmMain)
        return out;
    const QList<QAction *> voci = frmMain->menuBar()->actions();
    for (QAction *a : voci)
        if (a->isVisible())
            out += lettere::lettereDi(a->text());
    return out;
}

} // namespace

void CardForm::lettereDiAccesso()
{
    if (m_inLettere)
        return;
    m_inLettere = true;
    // the buttons in the order of the Tab chain, then those out of it
    QList<slxButton *> pulsanti;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        auto *b = qobject_cast<slxButton *>(w);
        if (b && isAncestorOf(b) && !pulsanti.contains(b))
            pulsanti << b;
    }
    const QList<slxButton *> tutti = findChildren<slxButton *>();
    for (slxButton *b : tutti)
        if (!pulsanti.contains(b))
            pulsanti << b;
    // the window's own commands first, so that each keeps its letter in every window
    std::stable_partition(pulsanti.begin(), pulsanti.end(),
                          [](const slxButton *b) { return lettere::comandoProprio(b); });
    QString prese = lettereDelMenu();
    for (slxButton *b : std::as_const(pulsanti)) {
        b->setBorderFocus(true);
        if (!b->property("vekLettera").isValid()) {
            b->setProperty("vekLettera", true);
            connect(b, &ButtonBase::propertyChanged, this, [this](const QString &nome) {
                if (nome == QLatin1String("Caption"))
                    lettereDiAccesso();
            });
        }
        const QString testo = senzaLettera(b->Caption());
        if (testo.isEmpty())
            continue;
        const qsizetype i = sceltaLettera(testo, prese);
        QString conLettera = testo;
        if (i >= 0) {
            prese += testo[i].toLower();
            conLettera.insert(i, u'&');
        }
        if (b->Caption() != conLettera)
            b->setCaption(conLettera);
    }
    // then the labels that name a field, each to the first free letter of its caption in the same way
    for (const auto &[etichetta, campo] : std::as_const(m_campiNominati)) {
        if (!etichetta || !campo)
            continue;
        const QString testo = senzaLettera(etichetta->Caption());
        const qsizetype i = sceltaLettera(testo, prese);
        QString conLettera = testo;
        if (i >= 0) {
            prese += testo[i].toLower();
            conLettera.insert(i, u'&');
        }
        if (etichetta->Caption() != conLettera)
            etichetta->setCaption(conLettera);
        if (etichetta->campo() != campo)
            etichetta->setCampo(campo);
    }
    // then the pages of the tab strips, each to a free letter of its caption: Alt with it shows the
    // page, as a click on its tab, with the focus on the page's first field, from anywhere in the
    // window (a field's letter acts on its own page only)
    for (const QPointer<QTabBar> &ts : std::as_const(m_schede)) {
        for (int i = 0; ts && i < ts->count(); ++i) {
            const QString testo = senzaLettera(ts->tabText(i));
            const qsizetype l = sceltaLettera(testo, prese);
            QString conLettera = testo;
            if (l >= 0) {
                prese += testo[l].toLower();
                conLettera.insert(l, u'&');
            }
            if (ts->tabText(i) != conLettera)
                ts->setTabText(i, conLettera);
        }
    }
    lettereDeiCampi(prese);
    m_inLettere = false;
}

namespace {

// The caption of field `campo`: a label of its container on its line, ending left of it, the nearest;
// null when none.
slxLabel *etichettaDi(QWidget *campo)
{
    QWidget *contenitore = campo->parentWidget();
    if (!contenitore)
        return nullptr;
    const QRect g = campo->geometry();
    slxLabel *scelta = nullptr;
    const QList<slxLabel *> etichette = contenitore->findChildren<slxLabel *>(Qt::FindDirectChildrenOnly);
    for (slxLabel *l : etichette) {
        const QRect e = l->geometry();
        if (l->Caption().trimmed().isEmpty() || e.height() > 2 * g.height() || e.left() >= g.left() ||
            e.right() > g.left() + 2 || e.top() > g.center().y() || e.bottom() < g.center().y())
            continue;
        if (!scelta || e.right() > scelta->geometry().right())
            scelta = l;
    }
    return scelta;
}

} // namespace

void CardForm::lettereDeiCampi(QString &prese)
{
    // the letters given before, taken back
    for (const LetteraCampo &l : std::as_const(m_lettereCampi)) {
        delete l.tasto.data();
        if (l.etichetta)
            l.etichetta->setCaption(l.caption);
    }
    m_lettereCampi.clear();
    for (const auto &[spunta, caption] : std::as_const(m_lettereSpunte))
        if (spunta)
            spunta->setText(caption);
    m_lettereSpunte.clear();
    // the fields with the label that gives their letter, and the check boxes, in the Tab chain
    struct Voce
    {
        QWidget *campo;
        slxLabel *etichetta; // null for a check box, whose caption is its own
        QString testo;
    };
    QList<Voce> voci;
    QList<QWidget *> visti;
    QHash<QString, int> stessoTesto;
    const auto chiave = [](const QString &testo) {
        QString t = senzaLettera(testo).simplified().toLower();
        while (t.endsWith(u':'))
            t.chop(1);
        return t;
    };
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || visti.contains(w))
            continue;
        visti << w;
        if (auto *spunta = qobject_cast<QCheckBox *>(w)) {
            if (spunta->focusPolicy() == Qt::NoFocus || spunta->text().trimmed().isEmpty())
                continue;
            voci << Voce{spunta, nullptr, spunta->text()};
            ++stessoTesto[chiave(spunta->text())];
            continue;
        }
        auto *testo = qobject_cast<slxText *>(w);
        if (!(testo && !testo->Locked()) && !qobject_cast<comboCom *>(w))
            continue;
        if (!prendeValore(w) || (w->focusPolicy() == Qt::NoFocus && !w->focusProxy()))
            continue;
        // a field that a label names has that label's letter
        if (std::any_of(m_campiNominati.cbegin(), m_campiNominati.cend(),
                        [w](const auto &n) { return n.second == w; }))
            continue;
        slxLabel *etichetta = etichettaDi(w);
        if (!etichetta || etichetta->Caption().contains(u'&') ||
            std::any_of(voci.cbegin(), voci.cend(),
                        [etichetta](const Voce &v) { return v.etichetta == etichetta; }))
            continue;
        voci << Voce{w, etichetta, etichetta->Caption()};
        ++stessoTesto[chiave(etichetta->Caption())];
    }
    // the fields take their letters first, the check boxes the letters still free after them: a box
    // that comes before a field in the Tab chain does not take the letter its caption shares with it
    std::stable_partition(voci.begin(), voci.end(), [](const Voce &v) { return v.etichetta != nullptr; });
    for (const Voce &v : std::as_const(voci)) {
        // a caption that several fields or boxes of the window share would not say which one
        if (v.testo.contains(u'&') || stessoTesto.value(chiave(v.testo)) > 1)
            continue;
        const qsizetype i = sceltaLettera(v.testo, prese);
        if (i < 0)
            continue;
        const QChar lettera = v.testo[i].toLower();
        prese += lettera;
        QString conLettera = v.testo;
        conLettera.insert(i, u'&');
        if (auto *spunta = qobject_cast<QCheckBox *>(v.campo)) {
            // the box's own mnemonic: Alt with it ticks or unticks it and puts the focus there
            m_lettereSpunte << qMakePair(QPointer<QCheckBox>(spunta), v.testo);
            spunta->setText(conLettera);
            continue;
        }
        v.etichetta->setCaption(conLettera);
        if (v.campo->accessibleName().isEmpty()) {
            QString nome = v.testo.trimmed();
            if (nome.endsWith(u':'))
                nome.chop(1);
            v.campo->setAccessibleName(nome);
        }
        // the shortcut belongs to the field: one that cannot take the focus now is said by the
        // keyboard's watch, which finds it there
        auto *tasto = new QShortcut(QKeySequence(QStringLiteral("Alt+") + lettera.toUpper()), v.campo);
        tasto->setContext(Qt::WindowShortcut);
        connect(tasto, &QShortcut::activated, this,
                [campo = QPointer<QWidget>(v.campo)]() { campo->setFocus(Qt::ShortcutFocusReason); });
        m_lettereCampi << LetteraCampo{v.etichetta, v.testo, tasto};
    }
}

void CardForm::nominaCampo(slxLabel *etichetta, QWidget *campo)
{
    m_campiNominati << qMakePair(QPointer<slxLabel>(etichetta), QPointer<QWidget>(campo));
}
