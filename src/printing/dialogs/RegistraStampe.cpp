#include "RegistraStampe.h"

#include "FormRegistry.h"
#include "prnDich.h"
#include "prnList.h"

void registraStampe()
{
    FormRegistry::set(QStringLiteral("prnDich"), [](QWidget *p) { return new prnDich(p); });
    FormRegistry::set(QStringLiteral("prnList"), [](QWidget *p) { return new prnList(p); });
}
