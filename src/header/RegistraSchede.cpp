/*
 * Enters five card and summary windows in the form registry. SA2 and Anagrafiche are also set by
 * registraFinestreHeader with equal factories, so a change here belongs there too.
 */
#include "RegistraSchede.h"

#include "Anagrafiche.h"
#include "FormRegistry.h"
#include "SA2.h"
#include "SA_AUT.h"
#include "SA_MAT.h"
#include "SezAnag.h"

void registraSchedeTestata()
{
    FormRegistry::set(QStringLiteral("SezAnag"), [](QWidget *p) { return new SezAnag(p); });
    FormRegistry::set(QStringLiteral("SA_AUT"), [](QWidget *p) { return new SA_AUT(p); });
    FormRegistry::set(QStringLiteral("SA_MAT"), [](QWidget *p) { return new SA_MAT(p); });
    FormRegistry::set(QStringLiteral("SA2"), [](QWidget *p) { return new SA2(p); });
    FormRegistry::set(QStringLiteral("Anagrafiche"), [](QWidget *p) { return new Anagrafiche(p); });
}
