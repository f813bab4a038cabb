#include "CadenzaVista.h"

#include "SystemServices.h"

CadenzaVista::CadenzaVista() : m_ultima(SystemServices::milliseconds()) {}

bool CadenzaVista::tocca()
{
    const qint64 ora = SystemServices::milliseconds();
    if (ora - m_ultima < kIntervallo)
        return false;
    m_ultima = ora;
    return true;
}
