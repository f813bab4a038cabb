/*
 * Carries what the section cards have in common around the row set in m_rs: placing the frame,
 * wiring the foot buttons, deleting the card and saving it with its waste rows. A save runs inside
 * one `scrivi` call, where the card's row yields the key its waste rows need, and the caller's id
 * changes after that call has succeeded. m_rs must be open before a save or a delete, since both
 * dereference it. A refused save rereads the row set and leaves the typed values on the screen.
 */
#include "SchedaSezione.h"

#include "AppError.h"
#include "Conflitto.h"
#include "LineeGriglia.h"
#include "MessageBoxes.h"
#include "ConsegnaFiglio.h"
#include "FocusValidator.h"
#include "Globals.h"
#include "Helpers.h"
#include "Recordset.h"
#include "dbClass.h"
#include "slxButton.h"

#include <algorithm>

// Defined here, where Recordset is a complete type: the header merely declares it, and
// std::unique_ptr needs the full type to delete m_rs.
SchedaSezione::~SchedaSezione() = default;

int SchedaSezione::altezzaRidotta() const
{
    return m_consegna->altezzaRidotta();
}

void SchedaSezione::chiudi()
{
    // m_rs is null when the card closes before a load has made a row set.
    if (m_rs)
        m_rs->close();
    m_rs.reset();
}

void SchedaSezione::resizeEvent(QResizeEvent *event)
{
    CardForm::resizeEvent(event);
    disponi();
}

int SchedaSezione::disponiCornice(const Cornice &c, int topPagine)
{
    const int w = width();
    c.titolo->resize(w, c.titolo->height());
    c.schede->resize(w, c.schede->height());
    const int bottone = c.bandaPulsanti->height();
    c.bandaPulsanti->setGeometry(0, std::max(0, height() - bottone), w, bottone);
    c.centro->move((w - c.centro->width()) / 2, c.salva->y());
    c.destra->move(leftADestra(c, c.destra), c.salva->y());
    // The band already has its new position, so its top is the lower edge of the pages: a band at
    // 500 with topPagine 60 leaves 440. A window that is too low gives 0 instead of a negative
    // height.
    return std::max(0, c.bandaPulsanti->y() - topPagine);
}

void SchedaSezione::allineaADestra(const Cornice &c, QWidget *pulsante)
{
    pulsante->move(leftADestra(c, pulsante), pulsante->y());
}

int SchedaSezione::leftADestra(const Cornice &c, const QWidget *pulsante) const
{
    // In a window 800 wide, a button 150 wide with "Salva scheda" at x 4 goes to 646, which leaves
    // the same 4 on the right. A window too narrow gives 0.
    return std::max(0, width() - pulsante->width() - c.salva->x());
}

slxButton *SchedaSezione::pulsanteModulo(QWidget *parent, int indice, const QString &caption, int left,
                                         int top, int width, int height)
{
    slxButton *b = pulsante(parent, caption, 0, left, top, width, height);
    b->setEnabled(false);
    connect(b, &slxButton::Click, this, [this, indice]() { apriModulo(indice); });
    return b;
}

bool SchedaSezione::carica(const std::function<void()> &carica)
{
    try {
        carica();
    } catch (const AppError &e) {
        msgErrore(QString(), e);
        return false;
    }
    return true;
}

bool SchedaSezione::eliminaRiga()
{
    Recordset &rs = *m_rs;
    return scrivi(db->vekCnn, rs, [&rs]() { rs.del(); });
}

void SchedaSezione::eliminaEChiudi(qint32 &id)
{
    if (id == 0 || !confermaElimina(windowTitle() + QStringLiteral(" e relativi moduli")))
        return;
    if (!eliminaRiga())
        return;
    // The id is the caller's own field: from here on the card counts as not stored, while the
    // window is still closing.
    id = 0;
    pulsanteSalva()->setEnabled(false);
    unload(unloadmode::FormCode);
}

void SchedaSezione::rileggiDopoRifiuto()
{
    try {
        m_rs->requery();
    } catch (const AppError &) {
        // the error that stopped the save has been shown
    }
}

void SchedaSezione::dopoSalvataggio()
{
    // the focus on the card's field after a save, as after every card's save: not on a button that a
    // Space or a Return would press
    QWidget *primo = campoDopoSalvataggio();
    if (!primo)
        primo = FocusValidator::firstTabStop(this);
    // The focus moves before the button is disabled; Qt would otherwise pass it on by itself from
    // a focused button that goes off.
    if (primo)
        mettiFuoco(primo);
    pulsanteSalva()->setEnabled(false);
}

void SchedaSezione::collegaPulsantiScheda(slxButton *salva, slxButton *elimina, slxButton *chiudi)
{
    salva->setEnabled(false);
    elimina->setEnabled(false);
    setPulsanteSalva(salva);
    connect(salva, &slxButton::Click, this, [this]() { salvaScheda(); });
    connect(elimina, &slxButton::Click, this, [this]() { eliminaScheda(); });
    collegaChiudi(chiudi);
}

Salvataggio SchedaSezione::salvaConRighe(qint32 &id, LineeGriglia &griglie, RigheGriglia &righe,
                                         const QVector<RigheGriglia::Linea> &linee, const SalvataggioRighe &s)
{
    Recordset &rs = *m_rs;
    const bool nuova = id == 0;
    // The key is kept in a local copy, so a failed write leaves the caller's id as it was and a
    // new card stays new for the next attempt.
    qint32 chiave = id;
    const bool scritto = scrivi(db->vekCnn, rs, [&]() {
        // the declaration holds one card of a kind: one stored meanwhile by another copy is not
        // made again
        if (nuova && !s.esistente.isEmpty()) {
            Recordset c;
            c.open(s.esistente, db->vekCnn, Recordset::LockType::ReadOnly, s.parametri);
            if (!c.eof())
                throw RigaGiaPresente(rs.tabellaBase(), qint64(c.field(0).toDouble()));
        }
        chiave = righe.salva(db->vekCnn, linee, [&]() {
            if (nuova) {
                rs.addNew();
                s.nuova(rs);
            }
            s.campi(rs);
            rs.update();
            return rs.field(s.chiave).toLong();
        });
        if (s.dopo)
            s.dopo(chiave);
    });
    {
        Caricamento guard(this);
        griglie.rinfresca(righe);
    }
    if (!scritto) {
        // A key other than 0 names the card another copy stored first, and the question below is
        // asked in that case alone.
        const qint64 salvata = giaPresente();
        if (s.dopoRifiuto)
            s.dopoRifiuto();
        else
            rileggiDopoRifiuto();
        if (salvata != 0) {
            MessageBoxes::beep();
            const int risposta = MessageBoxes::show(
                QStringLiteral(
                    "Attenzione, un'altra finestra del programma o un altro utente ha già inserito ") +
                    s.nomeScheda +
                    QStringLiteral(
                        " dopo che questa finestra l'ha aperta: la dichiarazione ne può avere una "
                        "sola.\rQuesta scheda non è stata salvata e i valori digitati sono ancora "
                        "sullo schermo.\r\rVuoi aprire la scheda salvata dall'altra finestra? I valori "
                        "digitati in questa finestra andranno persi."),
                mbstyle::YesNo + mbstyle::Question + mbstyle::DefaultButton2, MessageBoxes::caption());
            // Even after a Yes the answer stays Rifiutato, because nothing typed in this window
            // was written.
            if (risposta == answer::Yes && s.apriSalvata) {
                s.apriSalvata(qint32(salvata));
                pulsanteSalva()->setEnabled(false);
            }
        }
        return Salvataggio::Rifiutato;
    }
    id = chiave;
    dopoSalvataggio();
    return Salvataggio::Salvato;
}
