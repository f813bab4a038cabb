#include "RegistraEsportazioni.h"

#include "FormRegistry.h"
#include "Importa.h"
#include "expForm.h"
#include "expList.h"

void registraEsportazioni()
{
    FormRegistry::set(QStringLiteral("expForm"), [](QWidget *p) { return new expForm(p); });
    FormRegistry::set(QStringLiteral("Importa"), [](QWidget *p) { return new Importa(p); });
    FormRegistry::set(QStringLiteral("expList"), [](QWidget *p) { return new expList(p); });
}
