/*
 * Enters six list and tree windows in the form registry under their class names, as factories that
 * create a new object when called.
 */
#include "RegistraListe.h"

#include "FormRegistry.h"
#include "listAtt.h"
#include "listDic.h"
#include "listMod.h"
#include "listRegCE.h"
#include "listRif.h"
#include "rifTree.h"

void registraListe()
{
    FormRegistry::set(QStringLiteral("listDic"), [](QWidget *p) { return new listDic(p); });
    FormRegistry::set(QStringLiteral("listAtt"), [](QWidget *p) { return new listAtt(p); });
    FormRegistry::set(QStringLiteral("listRegCE"), [](QWidget *p) { return new listRegCE(p); });
    FormRegistry::set(QStringLiteral("listMod"), [](QWidget *p) { return new listMod(p); });
    // The parent argument is ignored here and for rifTree, so both are built without it.
    FormRegistry::set(QStringLiteral("listRif"), [](QWidget *) { return new listRif(); });
    FormRegistry::set(QStringLiteral("rifTree"), [](QWidget *) { return new rifTree(); });
}
