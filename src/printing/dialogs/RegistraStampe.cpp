#include "RegistraStampe.h"

#include "FormRegistry.h"
#include "prnList.h"

void registraStampe()
{
    FormRegistry::set(QStringLiteral("prnList"), [](QWidget *p) { return new prnList(p); });
}
