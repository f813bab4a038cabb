/*
 * Gives the registry a creator for each core window; nothing is built until asked for.
 */
#include "FinestreBase.h"

#include "FormRegistry.h"
#include "Logo.h"
#include "infoForm.h"

void registraFinestreBase()
{
    FormRegistry::set(QStringLiteral("Logo"), [](QWidget *p) { return new Logo(p); });
    FormRegistry::set(QStringLiteral("infoForm"), [](QWidget *p) { return new infoForm(p); });
}
