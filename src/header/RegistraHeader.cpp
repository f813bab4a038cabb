/*
 * Fills the form registry with factories that build two windows under the given parent widget.
 */
#include "RegistraHeader.h"

#include "Anagrafiche.h"
#include "FormRegistry.h"
#include "SA2.h"

void registraFinestreHeader()
{
    FormRegistry::set(QStringLiteral("Anagrafiche"), [](QWidget *p) { return new Anagrafiche(p); });
    FormRegistry::set(QStringLiteral("SA2"), [](QWidget *p) { return new SA2(p); });
}
