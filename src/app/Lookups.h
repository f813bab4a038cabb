#pragma once

#include "CodiciRifiuto.h"
#include "Value.h"

#include <QString>

class Recordset;

bool esisteAttivita(const QString &code);
bool esisteRegCE(const QString &code);
bool rifiutoSelezionabile(const QString &code, bool silent);
// The ISTAT code of the province whose chamber of commerce is competent for the sign, 0 when no
// province has it; writes the competent sign and name.
qint32 checkProvincia(const Value &sign, QString &compSigla, QString &compDesc);
// (province, municipality) valid now for an old pair of codes.
QPair<qint32, qint32> convertiComune(const Value &oldPrv, const Value &oldCom);
bool hasAutorizzazioni(const Recordset &rs);
bool hasMateriali(const Recordset &rs);
