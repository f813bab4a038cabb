/*
 * Ties the name "Verifica" to a factory building that window.
 */
#include "RegistraVerifica.h"

#include "FormRegistry.h"
#include "Verifica.h"

void registraDialoghiVerifica()
{
    FormRegistry::set(QStringLiteral("Verifica"), [](QWidget *p) { return new Verifica(p); });
}
