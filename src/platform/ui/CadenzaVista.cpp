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
