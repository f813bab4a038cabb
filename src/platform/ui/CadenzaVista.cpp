/*
 * Paces redraws by the time since the last accepted call; refused calls leave that time alone, so
 * asking often never postpones the next yes.
 */
#include "CadenzaVista.h"

#include "SystemServices.h"

CadenzaVista::CadenzaVista(qint64 intervallo, bool subito)
    : m_intervallo(intervallo), m_ultima(SystemServices::milliseconds() - (subito ? intervallo : 0))
{}

bool CadenzaVista::tocca()
{
    const qint64 ora = SystemServices::milliseconds();
    if (ora - m_ultima < m_intervallo)
        return false;
    m_ultima = ora;
    return true;
}

bool CadenzaVista::tocca(qint64 fatti, qint64 totale)
{
    const qint64 ora = SystemServices::milliseconds();
    const qint64 trascorso = ora - m_ultima;
    if (trascorso < m_intervallo)
        return false;
    // With `totale` under 100 the hundredth is 0, so the interval alone decides; a count lower
    // than the last drawn passes too.
    if (fatti - m_disegnati < totale / 100 && fatti >= m_disegnati && trascorso < kRinfresco)
        return false;
    m_ultima = ora;
    m_disegnati = fatti;
    return true;
}
