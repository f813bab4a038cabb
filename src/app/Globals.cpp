/*
 * Holds the program's global pointers and window state, takes the objects down in a fixed order,
 * and ends the process through a handler that can be replaced.
 */
#include "Globals.h"

#include "Startup.h"
#include "dbClass.h"
#include "modalClass.h"
#include "vekClass.h"

#include <cstdlib>

vekClass *vek = nullptr;
dbClass *db = nullptr;
modalClass *modal = nullptr;
mainForm *frmMain = nullptr;

bool modoSviluppo = false;
qint32 livelloFiltroRifiuto = 0;
qint32 finestraCorrente = 0;
qint16 chiusuraInCorso = 0;
qint32 moduloAperto = 0;
qint32 idScheda = 0;
qint32 codTypeScheda = 0;

namespace {
std::function<void(int)> g_end;
} // namespace

void rilasciaOggetti(bool scriviImpostazioni)
{
    delete db;
    db = nullptr;
    // Must come before the delete, since the settings object writes the INI file as it is
    // destroyed.
    if (vek && !scriviImpostazioni)
        vek->rilasciaSenzaScrivere();
    delete vek;
    vek = nullptr;
    delete modal;
    modal = nullptr;
    // last, this copy lets its lock go
    rilasciaIstanza();
}

void setTerminaProgramma(std::function<void(int)> handler)
{
    g_end = std::move(handler);
}

void terminaProgramma(int code)
{
    if (g_end)
        g_end(code); // a replacement must not return (it throws in tests)
    // Runs no destructors and no atexit handlers.
    std::_Exit(code);
}
