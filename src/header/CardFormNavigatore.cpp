// The navigator of a card or module: its moves, the count of records that follows what another copy of
// the program adds and deletes, and the move after a deletion.
#include "CardForm.h"

#include "AppError.h"
#include "Connection.h"
#include "FocusValidator.h"
#include "Globals.h"
#include "Recordset.h"
#include "dbClass.h"
#include "hNav.h"

#include <QApplication>
#include <QTimer>

void CardForm::collegaNavigatore(hNav *nav, const std::function<Recordset *()> &rs, const QString &prompt,
                                 const std::function<void()> &dopo)
{
    m_navigatori.emplace_back(nav, rs);
    // Return at the end of a field goes past the navigator to the next field
    FocusValidator::setNoValue(nav);
    if (!m_controlloAltri) {
        // another copy's change is looked for once a second, at the cost of one reading of a number
        m_controlloAltri = new QTimer(this);
        m_controlloAltri->setInterval(1000);
        connect(m_controlloAltri, &QTimer::timeout, this, &CardForm::aggiornaNavigatori);
        m_controlloAltri->start();
    }
    connect(nav, &hNav::Navigate, this, [this, nav, rs, prompt, dopo](bool &cancel, qint32 &bottone) {
        if (!askSave(prompt)) {
            cancel = true;
            return;
        }
        Recordset *r = rs();
        // the record shown was deleted by another copy: the move goes from where it stood, among the
        // records stored now
        if (muoviDopoEliminazioneAltrove(nav, *r, bottone)) {
            cancel = true;
            caricaScheda();
            if (dopo)
                dopo();
            return;
        }
        switch (bottone) {
        case 0:
            r->moveFirst();
            break;
        case 1:
            r->movePrevious();
            if (r->bof()) {
                // the save asked for above may have filed a new record at an end of the set while
                // the buttons still stand for the position shown before it: a move past that end
                // stays on the record shown
                r->moveNext();
                cancel = true;
                return;
            }
            break;
        case 2:
            r->moveNext();
            if (r->eof()) {
                r->movePrevious();
                cancel = true;
                return;
            }
            break;
        default:
            r->moveLast();
            break;
        }
        caricaScheda();
        if (dopo)
            dopo();
    });
}

void CardForm::aggiornaNavigatori()
{
    // not while the user works on the record (or a list reads the row set), nor on a new record
    if (!isLoaded() || !isVisible() || !isEnabled() || inCaricamento() || modificato() || recordNuovo() ||
        QApplication::activeModalWidget() || !db || !db->vekCnn.isOpen())
        return;
    qint64 versione = 0;
    try {
        versione = db->vekCnn.versioneDati();
    } catch (const AppError &) {
        return;
    }
    if (versione == m_versioneDati)
        return;
    m_versioneDati = versione;
    for (const auto &[nav, getter] : m_navigatori) {
        Recordset *rs = getter();
        if (!rs || !rs->isOpen() || rs->editMode() != Recordset::EditMode::None)
            continue;
        const qint64 rowid = rs->rowidCorrente();
        try {
            if (rowid < 0)
                continue;
            // a record shown that another copy deleted stays on the screen (its save says so) and in
            // the row set until the navigator leaves it, without it; the change is counted again
            // meanwhile, so that the count follows once the record is left
            if (!rs->rigaPresente()) {
                m_versioneDati = -1;
                continue;
            }
            rs->requeryTenendoCorrente();
            nav->setMax(rs->recordCount());
            nav->setValue(rs->absolutePosition() > 0 ? rs->absolutePosition() : rs->recordCount());
        } catch (const AppError &) {
            // the count stays as it was
        }
    }
}

bool CardForm::dopoEliminazione(hNav *nav, Recordset &rs)
{
    nav->setMax(nav->Max() - 1);
    if (nav->Max() <= 0)
        return false;
    if (nav->Max() < nav->Value()) {
        rs.movePrevious();
        nav->setValue(nav->Max());
    } else {
        rs.moveNext();
        nav->refreshBarra();
    }
    return true;
}

bool CardForm::muoviDopoEliminazioneAltrove(hNav *nav, Recordset &rs, qint32 bottone)
{
    if (rs.editMode() != Recordset::EditMode::None || rs.rowidCorrente() < 0)
        return false;
    try {
        if (rs.rigaPresente())
            return false;
        // where the record stood, and how many are stored now (none left: the card stays on it, and
        // its save says that it was deleted)
        const int dove = rs.absolutePosition();
        Recordset conta;
        conta.open(QStringLiteral("SELECT COUNT(*) FROM (") + rs.testo() + u')', db->vekCnn,
                   Recordset::LockType::ReadOnly, rs.parametri());
        if (conta.eof() || conta.field(0).toLong() <= 0)
            return false;
        rs.requery();
        const int n = rs.recordCount();
        if (n <= 0)
            return false;
        // first, the one before it, the one that took its place, last
        int verso = bottone == 0 ? 1 : bottone == 1 ? dove - 1 : bottone == 2 ? dove : n;
        verso = qBound(1, verso, n);
        rs.moveFirst();
        for (int i = 1; i < verso; ++i)
            rs.moveNext();
        nav->setMax(n);
        nav->setValue(verso);
        return true;
    } catch (const AppError &) {
        return false; // the move goes on in the row set as it is
    }
}
