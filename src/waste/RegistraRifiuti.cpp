#include "RegistraRifiuti.h"

#include "FormRegistry.h"
#include "ListBand.h"
#include "ModuloProvvisorio.h"
#include "SK_INT.h"
#include "SezRif.h"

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
    struct Modulo
    {
        const char *name;
        const char *caption;
    };
    const Modulo moduli[] = {{"RT_SP", "Moduli RT"}, {"DR_SP", "Moduli DR"}, {"TE_SP", "Moduli TE"},
                             {"MG_SP", "Modulo MG"}, {"RE_SP", "Moduli RE"}, {"UO_UD", "Moduli UO/UD"}};
    for (const Modulo &m : moduli)
        ModuloProvvisorio::registra(m.name, m.caption);
}
