#include "PrintState.h"

#include "clsPDFCreator.h"

std::unique_ptr<clsPDFCreator> pdf;
qint32 saIDStampa = 0;
QString codFiscStampa;
qint32 annoStampa = 0;
float rigaBase = 0.0f;
qint32 provinciaElenco = 0;
