#include "RegistraSezImb.h"

#include "FormRegistry.h"
#include "ListBand.h"
#include "ModuloProvvisorio.h"
#include "SezImb.h"

void registraSezImb()
{
    FormRegistry::set(QStringLiteral("sezImb"), [](QWidget *) {
        auto *card = new SezImb;
        // a workspace child that the user can neither move nor resize
        lists::finestraFissa(card);
        return card;
    });
    struct Modulo
    {
        const char *name;
        const char *caption;
    };
    const Modulo moduli[] = {{"RT_IMB", "Moduli RT-IMB"},
                             {"DR_IMB", "Moduli DR-IMB"},
                             {"TE_IMB", "Moduli TE-IMB"},
                             {"MG_IMB", "Moduli MG-IMB"}};
    for (const Modulo &m : moduli) {
        const QString caption = QString::fromUtf8(m.caption);
        FormRegistry::set(QString::fromLatin1(m.name), [caption](QWidget *) {
            auto *modulo = new ModuloProvvisorio(caption);
            lists::finestraFissa(modulo);
            return modulo;
        });
    }
}
