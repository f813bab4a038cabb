#include "SchedaSezione.h"

#include "AppError.h"
#include "ConsegnaFiglio.h"
#include "FocusValidator.h"
#include "Globals.h"
#include "Helpers.h"
#include "Recordset.h"
#include "dbClass.h"
#include "slxButton.h"

#include <algorithm>

SchedaSezione::~SchedaSezione() = default;

int SchedaSezione::altezzaRidotta() const
{
    return m_consegna->altezzaRidotta();
}

void SchedaSezione::chiudi()
{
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
    return std::max(0, c.bandaPulsanti->y() - topPagine);
}

void SchedaSezione::allineaADestra(const Cornice &c, QWidget *pulsante)
{
    pulsante->move(leftADestra(c, pulsante), pulsante->y());
}

int SchedaSezione::leftADestra(const Cornice &c, const QWidget *pulsante) const
{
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
    // the focus on the card's first field, as after every card's save: not on a button that a
    // Space or a Return would press
    QWidget *primo = primoCampo();
    if (!primo)
        primo = FocusValidator::firstTabStop(this);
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
