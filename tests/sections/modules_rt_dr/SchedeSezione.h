#pragma once

#include "AppHarness.h"
#include "CardForm.h"
#include "ModuloSezione.h"
#include "ScontroCampiSupport.h"
#include "FormBase.h"
#include "RegistraRaee.h"
#include "RegistraSchedeVfu.h"
#include "RegistraSezImb.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "NullValues.h"
#include "Recordset.h"
#include "dbClass.h"
#include "slxButton.h"
#include "SchedaSezione.h"
#include "SchedaVfu.h"
#include "SelettoreRifiuto.h"
#include "SezioneModuli.h"
#include "WindowSwitching.h"

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

// Opens, as the menu does, the card of a section whose modules are tested: for the vehicles the card
// of kind `vfuTipo` (1 AUT, 2 ROT, 3 FRA), for the electrical equipment the treatment card TRA-RAEE,
// for the packaging the card IMB. The card registrations must have run.
inline SchedaSezione *apriSchedaSezione(Sezione sezione, qint32 vfuTipo = 1)
{
    qint32 finestra = 11;
    QString nome = QStringLiteral("sezImb");
    if (sezione == Sezione::Veic) {
        finestra = 5 + vfuTipo;
        nome = SchedaVfu::nomeFinestra(vfuTipo);
    } else if (sezione == Sezione::Raee) {
        finestra = 9;
        nome = QStringLiteral("raee_TRA");
    }
    EXPECT_TRUE(apriFinestra(finestra));
    auto *card = dynamic_cast<SchedaSezione *>(mostraFinestra(nome));
    flushEvents();
    return card;
}

// The items of a section module's code list as "code:picture".
inline QStringList vociSelettore(const SelettoreRifiuto *sel)
{
    QStringList out;
    for (int i = 0; i < sel->conteggio(); ++i)
        out << sel->voce(i).testo + u':' + QString::number(sel->voce(i).immagine);
    return out;
}

// Registers the section cards, whose modules the tests open.
inline void registraSchedeSezioni()
{
    registraSchedeVfu();
    registraSchedeRaee();
    registraSezImb();
}

// Opens the child of button `indice` of `card` (3 RT, 4 DR, 5 TE, 6 MG) and answers it as a `T`.
template <class T> T *apriModuloDi(SchedaSezione *card, int indice)
{
    if (!card)
        return nullptr;
    card->apriModulo(indice);
    flushEvents();
    return dynamic_cast<T *>(FormBase::loadedForms().last());
}

// The stored operation rows of a module in `tabella` whose `chiave` is `id`: "key position code quantity
// unit", in key order.
inline QStringList righeOperazioni(const QString &tabella, const QString &chiave, qint32 id)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY 1").arg(tabella, chiave), db->vekCnn,
            Recordset::LockType::ReadOnly, {Value(id)});
    QStringList righe;
    for (; !rs.eof(); rs.moveNext())
        righe << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(rs.field(0).toLong())
                     .arg(rs.field(QStringLiteral("Posizione")).toLong())
                     .arg(nvlStr(rs.field(QStringLiteral("Codice"))))
                     .arg(rs.field(QStringLiteral("qta")).toDouble())
                     .arg(rs.field(QStringLiteral("Umi")).toLong());
    return righe;
}

// Chooses in a section module's list the item of key `chiave` ("K" + the code), as the user does:
// the item selected, then the code switch with its save question.
inline void scegliVoce(SelettoreRifiuto *sel, const QString &chiave)
{
    for (int i = 0; i < sel->conteggio(); ++i) {
        if (sel->voce(i).chiave == chiave) {
            sel->cmbRif()->setCurrentIndex(i);
            sel->cambia();
            flushEvents();
            return;
        }
    }
    ADD_FAILURE() << "no item " << chiave.toStdString();
}

// Opens the module of button `indice` of `card` on a stored module: when the module opens on a code
// without one, the first code of the list whose modules are stored is chosen. Null when none is.
inline ModuloSezione *apriModuloCaricato(SchedaSezione *card, int indice)
{
    auto *m = apriModuloDi<ModuloSezione>(card, indice);
    for (int i = 0; m && m->idModulo == 0 && i < m->selettore()->conteggio(); ++i)
        if (m->selettore()->voce(i).immagine != 0)
            scegliVoce(m->selettore(), m->selettore()->voce(i).chiave);
    return m && m->idModulo != 0 ? m : nullptr;
}

// Every field of the module of button `indice` of the card `apriCard` opens, on a stored module,
// tried against another copy's value (see `campiSenzaNome`); the card stays open between tries.
// `tabella`/`chiave`: the section's module table and its key.
inline QStringList campiSenzaNomeModulo(const std::function<SchedaSezione *()> &apriCard, int indice,
                                        const QString &tabella, const QString &chiave,
                                        ScriptedMessageBoxes &boxes)
{
    QPointer<SchedaSezione> card;
    ScontroSuScheda s;
    s.apri = [&]() -> CardForm * {
        if (!card)
            card = apriCard();
        return apriModuloCaricato(card, indice);
    };
    CardForm *primo = s.apri();
    auto *m = dynamic_cast<ModuloSezione *>(primo);
    if (!m)
        return {QStringLiteral("nessun modulo memorizzato da aprire")};
    s.riga = QStringLiteral("%1 = %2").arg(chiave).arg(m->idModulo);
    m->pulsanteSalva()->setEnabled(false);
    m->unload(0);
    flushEvents();
    s.tabella = tabella;
    // the EC regulation code is taken only from its list (the stored modules hold B1010)
    s.tipizzati = QStringList{QStringLiteral("RegCE=GB040")};
    // a landfill quantity of module MG is stored only with its class, and so refused: that pair's
    // clash is driven on its own
    s.altrove = QStringList{QStringLiteral("qtaDep"), QStringLiteral("qta191")};
    return campiSenzaNome(s, boxes);
}
