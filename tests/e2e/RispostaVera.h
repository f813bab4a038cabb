#pragma once

#include "MessageBoxes.h"
#include "Percorso.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace percorso {

// Answers the program's real message box (no scripted answers while it lives) whose text holds
// `testo`, once: by a click on the button `pulsante`, or by the key `tasto`, as a user does after
// having read it. The box is kept as a picture ("schermo-<foto>"), its title and text for the test.
class RispostaVera
{
public:
    RispostaVera(const QString &testo, const QString &pulsante, const QString &tasto, const QString &foto)
    {
        MessageBoxes::setResponder(nullptr);
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [=]() {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || m_vista || !box->text().contains(testo))
                return;
            m_vista = true;
            m_testo = box->text();
            m_titolo = box->windowTitle();
            Percorso::sulloSchermo(box, foto);
            QPointer<QMessageBox> guard(box);
            EXPECT_TRUE(QTest::qWaitFor([&]() { return !guard || guard->isActiveWindow(); }, 3000));
            if (!guard)
                return;
            if (!tasto.isEmpty()) {
                Percorso::xdotool({QStringLiteral("key"), tasto});
                return;
            }
            for (QAbstractButton *b : box->buttons())
                if (b->text() == pulsante)
                    Percorso::clicca(b, b->rect().center());
        });
        m_timer.start();
    }
    ~RispostaVera() { MessageBoxes::setResponder(m_scriptate); }
    bool vista() const { return m_vista; }
    const QString &testo() const { return m_testo; }
    const QString &titolo() const { return m_titolo; }

private:
    MessageBoxResponder *m_scriptate = MessageBoxes::responder();
    QTimer m_timer;
    bool m_vista = false;
    QString m_testo, m_titolo;
};

} // namespace percorso
