#include "RegistraRifiuti.h"

#include "FormRegistry.h"
#include "Globals.h"
#include "MG_SP.h"
#include "RE_SP.h"
#include "ListBand.h"
#include "DR_SP.h"
#include "RT_SP.h"
#include "SK_INT.h"
#include "SezRif.h"
#include "TE_SP.h"
#include "UO_UD.h"

namespace {

// A workspace child that the user can neither move nor resize.
template <class T> FormBase *fissa(T *form)
{
    lists::finestraFissa(form);
    return form;
}

} // namespace

void registraSchedeRifiuti()
{
    FormRegistry::set(QStringLiteral("SezRif"), [](QWidget *) { return fissa(new SezRif); });
    FormRegistry::set(QStringLiteral("SK_INT"), [](QWidget *) { return fissa(new SK_INT); });
    FormRegistry::set(QStringLiteral("RT_SP"), [](QWidget *) { return fissa(new RT_SP); });
    FormRegistry::set(QStringLiteral("DR_SP"), [](QWidget *) { return fissa(new DR_SP); });
    FormRegistry::set(QStringLiteral("TE_SP"), [](QWidget *) { return fissa(new TE_SP); });
    FormRegistry::set(QStringLiteral("MG_SP"), [](QWidget *) { return fissa(new MG_SP); });
    FormRegistry::set(QStringLiteral("RE_SP"), [](QWidget *) { return fissa(new RE_SP); });
    // one window name for both modes: the card's open-child code says which (12 UD, any other UO)
    FormRegistry::set(QStringLiteral("UO_UD"),
                      [](QWidget *) { return fissa(new UO_UD(moduloAperto == 12 ? UO_UD::UD : UO_UD::UO)); });
}
