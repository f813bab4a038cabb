#pragma once
// The program's global objects (database, settings, dialog hub) as the benchmarks that drive its
// forms release them at the end: the settings are left unwritten.
#include "Globals.h"
#include "dbClass.h"
#include "modalClass.h"
#include "vekClass.h"

namespace bench {

inline void releaseProgram()
{
    delete db;
    db = nullptr;
    vek->rilasciaSenzaScrivere();
    delete vek;
    vek = nullptr;
    delete modal;
    modal = nullptr;
}

} // namespace bench
