#pragma once

#include "AppHarness.h"
#include "FormBase.h"
#include "RegistraRaee.h"
#include "RegistraSchedeVfu.h"
#include "RegistraSezImb.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "NullValues.h"
#include "Recordset.h"
#include "dbClass.h"
#include "SchedaSezione.h"
#include "SchedaVfu.h"
#include "SelettoreRifiuto.h"
#include "SezioneModuli.h"
#include "WindowSwitching.h"

#include <QComboBox>
#include <QString>
#include <QStringList>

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
