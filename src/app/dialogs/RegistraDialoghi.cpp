/*
 * Ties three dialog names to factories in the form registry, each building a new dialog under the
 * parent it is given.
 */
#include "RegistraDialoghi.h"

#include "Connetti.h"
#include "FormRegistry.h"
#include "Registra.h"
#include "importAnag.h"

void registraDialoghiBase()
{
    FormRegistry::set(QStringLiteral("Connetti"), [](QWidget *p) { return new Connetti(p); });
    FormRegistry::set(QStringLiteral("Registra"), [](QWidget *p) { return new Registra(p); });
    FormRegistry::set(QStringLiteral("importAnag"), [](QWidget *p) { return new importAnag(p); });
}
